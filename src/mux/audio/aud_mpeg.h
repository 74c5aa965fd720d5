#pragma once

#include "mux/audio/aud_pack_stream.h"

namespace orvalt {

/// MPEG-1 Layer II at 48 kHz, which has a stream id of its own and no sub-stream header.
class CAudMPEG final : public CAudPackStream {
 public:
  CAudMPEG(IMediaStream* stream, const AudioPackOptions& options)
      : CAudPackStream("CAudMPEG", stream, options) {}

 private:
  [[nodiscard]] HRESULT Prepare(Packing* packing) override;
  [[nodiscard]] HRESULT ReadFrame(std::vector<uint8_t>& frame) override;
  void WriteSubStreamHeader(FieldWriter&, const Payload&) override {}

  uint32_t m_firstHeader = 0;
  size_t m_frameBytes = 0;
};

}  // namespace orvalt
