#pragma once

#include "mux/audio/aud_pack_stream.h"

namespace orvalt {

/// MLP and TrueHD. An access unit says when it enters the decoder, which becomes the DTS.
class CAudMLP final : public CAudPackStream {
 public:
  CAudMLP(IMediaStream* stream, const AudioPackOptions& options)
      : CAudPackStream("CAudMLP", stream, options) {
    m_options.useSourcePts = false;
  }

 private:
  [[nodiscard]] HRESULT Prepare(Packing* packing) override;
  [[nodiscard]] HRESULT ReadFrame(std::vector<uint8_t>& frame) override;
  void WriteSubStreamHeader(FieldWriter& out, const Payload& payload) override;
  int64_t DecodeLeadTicks() const override;

  uint32_t m_sampleRate = 0;
  int64_t m_firstLeadTicks = 0;
  // From the source's first unit to the next one to be read.
  int64_t m_units = 0;
  int64_t m_inputSamples = 0;
  int64_t m_totalInputSamples = 0;  // over all plays
};

}  // namespace orvalt
