/*
 * Describes a title's video and turns the description into video attributes. DescribeTitleVideo
 * may replace the source in the VOB by a filtered one, so the description it returns, and not an
 * earlier one, belongs in SetVideoAttributes.
 */
#include "dvd/project/title_video.h"

#include "engine/log/auth_log.h"
#include "streams/video/frame_rate.h"
#include "streams/video/pulldown_stream.h"

namespace orvalt {
namespace {

HRESULT InsertPulldownFilter(MediaSource& source) {
  g_authLog.Printf("convert to 2:3 pull-down\n");
  ComPtr<IByteStream> film;
  ComPtr<IByteStream> filter;
  RETURN_IF_FAILED(source.Open(&film));
  RETURN_IF_FAILED(CreatePulldownStream(film.Get(), filter.Put()));
  source.ReadThrough(filter.Get());
  return S_OK;
}

}  // namespace

HRESULT DescribeTitleVideo(VobDesc& desc, SourceAnalyser& analyser, MpegFileInfo* info) {
  RETURN_IF_FAILED(analyser.Describe(desc.videoSource, info));
  const bool palLines = info->nHeight == 576 || info->nHeight == 288;
  // Film of 576 or 288 lines keeps its rate and gets no filter.
  if (FrameRateOf(info->nFrameRate) != FrameRate::k23_976 || palLines) return S_OK;
  RETURN_IF_FAILED(InsertPulldownFilter(desc.videoSource));
  return analyser.Describe(desc.videoSource, info);
}

HRESULT SetVideoAttributes(VobDesc& desc, const MpegFileInfo& info, uint8_t display,
                           uint8_t videoFlags) {
  if (!HasUsableVideo(info)) return ORV_E_VIDEO_UNUSABLE;
  desc.SetVideoFromStream(info);
  // A 4:3 picture keeps the display mode that SetVideoFromStream gave it, whatever the host asks.
  if (desc.video.wide) desc.video.display = DisplayModeOf(display);
  desc.video.hostFlags = videoFlags & VideoAttribute::kDvdHostFlagsMask;
  return S_OK;
}

}  // namespace orvalt
