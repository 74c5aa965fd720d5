#pragma once

#include <array>

#include "mux/audio/aud_pack_stream.h"
#include "streams/audio/ac3.h"

namespace orvalt {

/// AC-3 and E-AC-3 ("DD+"), also from files that hold their 16-bit words byte-swapped.
class CAudAC3 final : public CAudPackStream {
 public:
  CAudAC3(IMediaStream* stream, const AudioPackOptions& options, bool ddPlus)
      : CAudPackStream("CAudAC3", stream, options), m_ddPlus(ddPlus) {}

 private:
  [[nodiscard]] HRESULT Prepare(Packing* packing) override;
  [[nodiscard]] HRESULT ReadFrame(std::vector<uint8_t>& frame) override;
  void WriteSubStreamHeader(FieldWriter& out, const Payload& payload) override;

  void ChooseSubStreamId(uint8_t bsid);
  [[nodiscard]] HRESULT PrepareAc3(std::span<const uint8_t> header, Packing* packing);
  [[nodiscard]] HRESULT PrepareDdPlus(std::span<const uint8_t> header, Packing* packing);
  [[nodiscard]] HRESULT ReadAccessUnit(std::vector<uint8_t>& unit);
  /// The start of a frame in its proper byte order, filled up with zeros.
  std::array<uint8_t, kAc3HeaderBytes> HeaderOf(std::span<const uint8_t> frame) const;

  bool m_ddPlus;
  bool m_swapped = false;
  uint8_t m_subStreamId = 0;
  size_t m_frameBytes = 0;  // AC-3 only
  size_t m_bytesBetweenFrames = 0;
};

}  // namespace orvalt
