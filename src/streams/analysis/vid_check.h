#pragma once

#include <optional>

#include "streams/analysis/aud_check.h"
#include "streams/video/frame_rate.h"

namespace orvalt {

class CMediaStream;

/// What the head of a video elementary stream tells.
struct VideoDescription {
  ZMPEG_VIDEO_TYPE videoType = ZVIDEO_NONE;
  /// Of the sequence header found, also where it lacked a size or a bit rate; MPEG-1 is given as
  /// ZVIDEO_MPEG2.
  ZMPEG_VIDEO_TYPE headerType = ZVIDEO_NONE;
  uint32_t firstPts = ZPTS_NONE;  // of the first coded picture
  uint32_t startPts = ZPTS_NONE;  // at which that picture is decoded
  uint32_t width = 0;
  uint32_t height = 0;
  FrameRate frameRateCode = FrameRate::kUnknown;
  uint8_t gopLength = ZGOP_NOT_MEASURED;
  /// MPEG-2 without a second GOP: the pictures of the one there is, as far as the scan went.
  uint32_t loneGopPictures = 0;
  uint8_t aspectCode = ZASPECT_4_3;
  uint8_t chromaFormat = ZCHROMA_420;
  bool seqHeaderEveryGop = false;
  bool vbr = false;
  ZMPEG_FIELD_ORDER fieldOrder = ZFIELDS_PROGRESSIVE;
  bool forced16x9 = false;  // coded as 4:3, but the display extension makes it 16:9
  uint32_t bitRate = 0;     // bit/s
  std::optional<uint32_t> temporalReference;  // of the first picture
  uint32_t profile = 0;                       // for VC-1 its level
  uint32_t level = 0;
  bool progressiveFlag = false;  // the sequence holds no interlaced pictures
};

/// Describes the video of a source and the multiplex around it. A source without video is no
/// failure: its videoType stays ZVIDEO_NONE.
class CVid_Check : public VideoDescription {
 public:
  void Reset() { *this = {}; }

  /// ZSELECT_VIDEO_SURVEY also fills `audio` and the counts, sizes and rate of the multiplex.
  [[nodiscard]] HRESULT OpenFile(const char* name, int selector) {
    return Open(name, nullptr, selector);
  }
  [[nodiscard]] HRESULT OpenStream(IByteStream* stream, int selector) {
    return Open(nullptr, stream, selector);
  }
  [[nodiscard]] HRESULT Open(const char* name, IByteStream* stream, int selector);
  /// Rewinds `stream` and fills the VideoDescription from it.
  [[nodiscard]] HRESULT Analyse(IMediaStream& stream);

  ZMPEG_STREAM_KIND streamKind = ZKIND_ELEMENTARY;
  bool hasNavigation = false;
  bool cdxa = false;
  uint32_t audioCount = 0;
  uint32_t subpictureCount = 0;
  uint32_t subpictureMask = 0;
  uint32_t videoPackSize = 0;  // bytes
  uint32_t audioPackSize = 0;
  uint32_t systemPackSize = 0;
  uint32_t muxRate = 0;  // bit/s
  std::optional<CAud_Check> audio;

 private:
  [[nodiscard]] HRESULT FinishSurvey(CMediaStream& media);
};

}  // namespace orvalt
