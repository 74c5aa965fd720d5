#pragma once

#include <array>

#include "mux/audio/aud_pack_stream.h"
#include "streams/audio/pcm.h"

namespace orvalt {

/// Linear PCM: from WAV and AIFF files, whose samples are put into the order of the disc, or from a
/// stream that has an LPCM header and is in that order already.
class CAudLPCM final : public CAudPackStream {
 public:
  CAudLPCM(IMediaStream* stream, const AudioPackOptions& options)
      : CAudPackStream("CAudLPCM", stream, options) {}

 private:
  [[nodiscard]] HRESULT Prepare(Packing* packing) override;
  [[nodiscard]] HRESULT ReadFrame(std::vector<uint8_t>& frame) override;
  void WriteSubStreamHeader(FieldWriter& out, const Payload& payload) override;
  [[nodiscard]] HRESULT Restart() override;

  [[nodiscard]] HRESULT TakeSourceHeader(const LpcmHeaderInfo& source);
  [[nodiscard]] HRESULT TakeFileHeader();
  ZLPCM_FORM HeaderForm() const { return m_options.hdDvd ? ZLPCM_FORM_HDDVD : ZLPCM_FORM_DVD; }

  PcmFormat m_format;
  // The fields of the LPCM header that do not follow from the format.
  uint8_t m_flags = 0;  // emphasis and mute, in their place in its first byte
  uint8_t m_dynamicRange = 0;
  std::array<uint8_t, 2> m_channelLayout = {};  // down-mix code and channel assignment; HD DVD only

  bool m_pcmFile = false;  // WAV or AIFF
  bool m_wav = false;
  size_t m_frameBytes = 0;
  size_t m_sourceFrameBytes = 0;
  uint64_t m_dataBytes = UINT64_MAX;
  uint64_t m_dataLeft = 0;
  std::vector<uint8_t> m_fileFrame;
  uint32_t m_frameNumber = 0;
};

}  // namespace orvalt
