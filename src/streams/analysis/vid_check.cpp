/*
 * Opens a source, describes its video and, in a survey, the streams around it. Analyse looks at
 * the first block to choose between an audio check and one of three video scans; Open then works
 * out the decoding time. A multiplex is read further by FinishSurvey until its audio streams are
 * identified, whereas an elementary stream without video is opened again by the audio check.
 */
#include "streams/analysis/vid_check.h"

#include "engine/io/field_reader.h"
#include "engine/log/auth_log.h"
#include "streams/analysis/video_scanner.h"
#include "streams/audio/ac3.h"
#include "streams/audio/dts.h"
#include "streams/audio/pcm.h"
#include "streams/container/media_stream.h"
#include "streams/video/avc.h"
#include "streams/video/vc1.h"

namespace orvalt {
namespace {

using Block = std::array<uint8_t, 2048>;

constexpr uint32_t kMuxRateUnit = 400;  // bit/s
constexpr int kMaxSurveyBlocks = 512;

bool HasAudioSignature(std::span<const uint8_t> head) {
  const uint32_t sync = FieldReader(head).Be32();
  // The AC-3 sync word has 16 bits, so it is compared with the upper half of the 32 read.
  return IsChunkFile(head) || sync == kIec61937Preamble || sync == kDtsCoreSync ||
         IsDtsCptlFile(head) || sync >> 16 == kAc3SyncWord;
}

}  // namespace

HRESULT CVid_Check::Open(const char* name, IByteStream* stream, int selector) {
  Reset();
  CMediaStream media;
  if (selector == ZSELECT_VIDEO_SURVEY) media.AttachAudioCheck(&audio.emplace());
  if (const HRESULT result = media.Open(name, stream, selector, 1); FAILED(result)) {
    if (stream || !name) return result;
    return Fail(result, "*Error: CVid_Check cannot open media stream from file %s\n", name);
  }
  firstPts = media.Summary().pts;
  startPts = media.Summary().dts;
  hasNavigation = media.Summary().firstVobuStartPtm != ZPTS_NONE;
  if (!media.IsLpcmFromHost()) RETURN_IF_FAILED(Analyse(media));
  const uint32_t fourFrames = TicksPerFourFrames(frameRateCode);
  if (firstPts != ZPTS_NONE && fourFrames != 0 && temporalReference) {
    // The first picture is decoded one frame before the earliest display slot. Four frames are
    // used because one may not be whole: at 23.976 Hz it lasts 3753.75 ticks, four last 15015.
    // With a temporal reference of 2 the start is 3 * 15015 / 4 = 11261 ticks earlier.
    startPts = firstPts - (*temporalReference + 1) * fourFrames / 4;
  }

  streamKind = media.StreamKind();
  if (!audio) return S_OK;
  if (streamKind != ZKIND_ELEMENTARY) return FinishSurvey(media);
  if (videoType != ZVIDEO_NONE) return S_OK;
  return stream ? audio->OpenStream(stream, ZSELECT_RAW) : audio->OpenFile(name, ZSELECT_RAW);
}

HRESULT CVid_Check::FinishSurvey(CMediaStream& media) {
  const StreamSummary& summary = media.Summary();
  Block block;
  // Gives up after 512 blocks of 2048 bytes, 1 MiB, or at the first short block, which marks the
  // end of the data.
  for (int i = 0; i < kMaxSurveyBlocks && summary.audioIdentified < summary.audioCount; ++i) {
    size_t read = 0;
    RETURN_IF_FAILED(ReadMedia(media, block, &read));
    if (read < block.size()) break;
  }
  audioCount = summary.audioCount;
  subpictureCount = summary.subpictureCount;
  subpictureMask = summary.subpictureMask;
  videoPackSize = summary.videoPackSize;
  audioPackSize = summary.audioPackSize;
  systemPackSize = summary.systemPackSize;
  // A coded rate of 25200 becomes 10080000 bit/s.
  muxRate = summary.muxRate * kMuxRateUnit;
  cdxa = media.IsCdxa();
  return S_OK;
}

HRESULT CVid_Check::Analyse(IMediaStream& stream) {
  Block block;
  size_t read = 0;
  RETURN_IF_FAILED(stream.Rewind());
  RETURN_IF_FAILED(ReadMedia(stream, block, &read));
  const auto head = std::span(block).first(read);
  // The check runs on a temporary, so just its result is kept and videoType stays ZVIDEO_NONE.
  if (HasAudioSignature(head)) return CAud_Check().Check(stream);

  RETURN_IF_FAILED(stream.Rewind());
  VideoScanner scanner(stream, *this, audio ? &*audio : nullptr);
  if (IsAvcStream(head)) {
    scanner.ScanAvc();
  } else if (IsVc1Stream(head)) {
    scanner.ScanVc1();
  } else {
    scanner.ScanMpegVideo();
  }
  return scanner.Result();
}

}  // namespace orvalt
