#pragma once

#include "streams/analysis/unit_reader.h"
#include "streams/analysis/vid_check.h"

namespace orvalt {

/// Fills a VideoDescription from the sequence header and the first few GOPs of a rewound stream.
/// Each scan leaves videoType at ZVIDEO_NONE when it finds no header with a size and a bit rate.
class VideoScanner {
 public:
  /// `audio` is the survey that reading feeds, if any: the scan goes on longer while it is empty.
  VideoScanner(IMediaStream& stream, VideoDescription& video, const CAud_Check* audio)
      : m_stream(stream), m_units(stream), m_video(video), m_audio(audio) {}

  void ScanMpegVideo();
  void ScanAvc();
  void ScanVc1();
  [[nodiscard]] HRESULT Result() const { return FAILED(m_result) ? m_result : m_units.Result(); }

 private:
  using CodeTest = bool (*)(uint8_t code);

  bool FindSequenceHeader(CodeTest isSequenceHeader);
  /// Gives the first start code that is not part of the extensions.
  std::optional<uint8_t> ReadMpegExtensions(uint32_t bitRateValue);
  void WalkMpegGops(std::optional<uint8_t> code, bool rateIsVariable);
  /// For the codecs in which a sequence header opens each GOP.
  void WalkSequences(ZMPEG_VIDEO_TYPE type, CodeTest isSequenceHeader, CodeTest isPicture);
  void RecordGopLength(uint32_t pictures);
  bool HasSeenEnough(uint32_t gopHeaders) const;

  IMediaStream& m_stream;
  UnitReader m_units;
  VideoDescription& m_video;
  const CAud_Check* m_audio;
  HRESULT m_result = S_OK;
};

}  // namespace orvalt
