#pragma once

#include "mux/audio/aud_pack_stream.h"
#include "streams/audio/dts.h"

namespace orvalt {

/// DTS and DTS-HD: bare streams, IEC 61937 bursts and files with a "CPTL HDR" header.
class CAudDTS final : public CAudPackStream {
 public:
  CAudDTS(IMediaStream* stream, const AudioPackOptions& options)
      : CAudPackStream("CAudDTS", stream, options) {}

 private:
  [[nodiscard]] HRESULT Prepare(Packing* packing) override;
  [[nodiscard]] HRESULT ReadFrame(std::vector<uint8_t>& frame) override;
  void WriteSubStreamHeader(FieldWriter& out, const Payload& payload) override;

  [[nodiscard]] HRESULT ExamineBursts(std::span<const uint8_t> start, DtsHeader* header);
  [[nodiscard]] HRESULT ExamineFrames(std::span<const uint8_t> start, bool cptl, DtsHeader* header);
  [[nodiscard]] HRESULT ReadVariableFrame(std::vector<uint8_t>& frame);

  bool m_bursts = false;
  bool m_variableRate = false;
  size_t m_frameBytes = 0;  // at a variable rate, of the first frame
};

}  // namespace orvalt
