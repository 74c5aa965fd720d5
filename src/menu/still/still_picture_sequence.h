#pragma once

#include <algorithm>
#include <span>

#include "engine/com/result.h"

namespace orvalt {

/// The video of a still or photo-set VOB: coded pictures, each a whole video sequence, that the
/// multiplexer asks for one after the other.
class CStillPictureSequence {
 public:
  virtual ~CStillPictureSequence() = default;

  virtual uint32_t GetPictureCount() const = 0;
  /// Copies the next picture into `buffer`; ORV_E_TOO_LARGE when that is too small.
  [[nodiscard]] virtual HRESULT GetNextPicture(std::span<uint8_t> buffer, uint32_t* usedBytes,
                                               uint32_t* durationFrames) = 0;

 protected:
  [[nodiscard]] static HRESULT CopyPicture(std::span<const uint8_t> picture,
                                           std::span<uint8_t> buffer, uint32_t* usedBytes) {
    if (picture.size() > buffer.size()) return ORV_E_TOO_LARGE;
    std::ranges::copy(picture, buffer.begin());
    *usedBytes = static_cast<uint32_t>(picture.size());
    return S_OK;
  }
};

}  // namespace orvalt
