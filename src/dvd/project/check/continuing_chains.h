#pragma once

#include <functional>
#include <vector>

#include "dvd/project/vob_desc.h"

namespace orvalt {

/// Joins each continuing VOB, or EVOB, to the one that it continues, and fills in the fields of
/// VobDesc that follow from that. A broken chain is logged and gives ORV_E_INTERNAL.
class ContinuingChains {
 public:
  /// `beforeError` may log which VOB the line that follows is about.
  explicit ContinuingChains(std::function<void()> beforeError = {})
      : m_beforeError(std::move(beforeError)) {}

  /// Takes the VOBs in their order. Each must outlive this object.
  [[nodiscard]] HRESULT Add(VobDesc& vob);

 private:
  HRESULT Broken() const;
  size_t DefaultParent(const VobDesc& vob, size_t previous) const;
  [[nodiscard]] HRESULT FindParent(VobDesc& vob) const;
  [[nodiscard]] HRESULT CheckMarkIn(VobDesc& vob, const VobDesc& parent) const;
  [[nodiscard]] HRESULT Continue(VobDesc& vob);

  std::function<void()> m_beforeError;
  std::vector<VobDesc*> m_earlier;
};

}  // namespace orvalt
