/*
 * Turns the names, files and streams of a host record into media sources and describes them by
 * analysis. Each successful analysis is kept in a list, so a later source that begins alike gets
 * the stored description without being read again. ResolveVideoFiles has to run before Resolve,
 * which compares names with the pointer stored there. Bitmaps are described from their header
 * alone.
 */
#include "dvd/project/source_analyser.h"

#include "streams/analysis/mpeg_analyser.h"
#include "streams/video/frame_rate.h"

namespace orvalt {

MediaSource SourceAnalyser::ResolveVideoFiles(const char* names, int count) {
  m_videoNames = names;
  m_videoFileCount = count;
  return MediaSource::OfFiles(names, count);
}

MediaSource SourceAnalyser::Resolve(bool isStream, const char* const& name,
                                    IByteStream* const& stream) const {
  // The pointers are compared, not the text, so an equal name held at another address goes to
  // OfUnion.
  if (!isStream && name == m_videoNames) return MediaSource::OfFiles(name, m_videoFileCount);
  return MediaSource::OfUnion(isStream, name, stream);
}

HRESULT SourceAnalyser::Describe(const MediaSource& source, MpegFileInfo* info) {
  for (const Known& known : m_known) {
    if (known.source.BeginsLike(source)) {
      *info = known.info;
      return S_OK;
    }
  }
  RETURN_IF_FAILED(source.Stream() ? AnalyseMpegFileByStream(source.Stream(), info)
                                   : AnalyseMpegFileByName(source.Names(), info));
  // Failures have returned by now and are not kept, so a source that failed is analysed again when
  // next asked for.
  m_known.push_back({source, *info});
  return S_OK;
}

HRESULT SourceAnalyser::DescribeOptionalAudio(const MediaSource& source, MpegFileInfo* info) {
  RETURN_IF_FAILED(Describe(source, info));
  if (info->nNumAudio > 0 || info->nVideoType != ZVIDEO_NONE) return S_OK;
  ComPtr<IByteStream> stream;
  // Describe also succeeds for a source it does not recognise. Opening the source separates one
  // that cannot be opened, whose own error is returned, from one that opens but holds neither
  // audio nor video.
  RETURN_IF_FAILED(source.Open(&stream));
  return ORV_E_AUDIO_UNUSABLE;
}

std::string SourceAnalyser::WhyVideoIsUnusable(const MediaSource& source, DiscMode mode) {
  return UnfitVideoReason(source.Names(), source.Stream(), UsableVideoFlags(mode));
}

bool IsStandardFrame(const BmpHeader& bitmap) {
  return bitmap.width == 720 && (bitmap.height == 480 || bitmap.height == 576);
}

bool IsHighDefinitionFrame(const BmpHeader& bitmap) {
  return (bitmap.width == 1920 && bitmap.height == 1080) ||
         (bitmap.width == 1280 && bitmap.height == 720);
}

MpegFileInfo DescribeBitmap(const BmpHeader& bitmap, bool pal, bool wide) {
  const bool highDefinition = IsHighDefinitionFrame(bitmap);
  // A 720x480 bitmap thus gets 29.97 even when the caller passes `pal`.
  if (!highDefinition) pal = bitmap.height == 576;
  const FrameRate rate = bitmap.height == 720 ? (pal ? FrameRate::k50 : FrameRate::k59_94)
                                              : (pal ? FrameRate::k25 : FrameRate::k29_97);
  return {.nVideoType = ZVIDEO_MPEG2,
          .nWidth = static_cast<uint32_t>(bitmap.width),
          .nHeight = static_cast<uint32_t>(bitmap.height),
          .nFrameRate = MilliFramesPerSecond(rate),
          .nAspect = wide || highDefinition ? ZASPECT_16_9 : ZASPECT_4_3,
          .nVideoFlags = ZFIT_DVD_ANY,
          .nFirstPts = ZPTS_NONE,
          .nStartPts = ZPTS_NONE};
}

}  // namespace orvalt
