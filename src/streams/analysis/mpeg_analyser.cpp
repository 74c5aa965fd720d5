/*
 * Turns the findings of a CVid_Check survey into an MpegFileInfo. Survey opens the source, copies
 * the video and multiplex fields, adds the audio records and narrows the fitness bits to those
 * that the streams share. The entry points differ in how they treat failure: AnalyseMpegFile
 * reports lack of memory alone, while the two for builds zero the record first and forgive just
 * the results that mean there was nothing to read.
 */
#include "streams/analysis/mpeg_analyser.h"

#include <algorithm>

#include "engine/io/file_system.h"
#include "streams/analysis/disc_fitness.h"

namespace orvalt {
namespace {

void CopyVideo(const CVid_Check& source, MpegFileInfo& info) {
  info.nStreamKind = source.streamKind;
  info.nVideoType = source.videoType;
  // CD-XA sectors take precedence, so a source with both sectors and navigation packs is reported
  // as CD-XA.
  info.nContainer = source.cdxa            ? ZCONTAINER_CDXA
                    : source.hasNavigation ? ZCONTAINER_VOB
                                           : ZCONTAINER_PLAIN;
  info.nMuxRate = source.muxRate;
  info.nVideoPackSize = source.videoPackSize;
  info.nAudioPackSize = source.audioPackSize;
  info.nWidth = source.width;
  info.nHeight = source.height;
  info.nFrameRate = MilliFramesPerSecond(source.frameRateCode);
  // An MPEG-1 header codes the shape of a pel here rather than that of the display, so its code
  // cannot be passed on.
  info.nAspect = source.videoType == ZVIDEO_MPEG1 ? uint8_t{ZASPECT_4_3} : source.aspectCode;
  info.nVideoBitRate = source.bitRate;
  info.nGopLength = source.gopLength;
  info.nChromaFormat = source.chromaFormat;
  info.bSeqHeaderEveryGop = source.seqHeaderEveryGop;
  info.bVbr = source.vbr;
  info.nFieldOrder = source.fieldOrder;
  info.nVideoFlags = VideoFitness(source);
  info.nNumSubpictures = source.subpictureCount;
  info.nSubpictureMask = source.subpictureMask;
  info.nFirstPts = source.firstPts;
  info.nStartPts = source.startPts;
  info.nDisplayFlags = source.forced16x9 ? ZDISPLAY_FORCED_16_9 : 0;
}

MpegAudioInfo AudioRecord(const AudioDescription& audio) {
  MpegAudioInfo record = {.nType = audio.type,
                          .nChannels = audio.channelCode + 1U,
                          .nBitsPerSample = audio.bits,
                          .nSampleRate = audio.sampleRate,
                          .nLayer = audio.layer,
                          .nBitRate = audio.bitRate,
                          .nFirstPts = audio.firstPts,
                          .nBsid = audio.ac3Bsid};
  // AudioFitness judges the finished record, so this has to follow the fields above.
  record.nFlags = AudioFitness(record);
  return record;
}

/// Leaves `info` alone on failure.
HRESULT Survey(const char* name, IByteStream* stream, bool allAudio, MpegFileInfo* info) {
  CVid_Check source;
  RETURN_IF_FAILED(source.Open(name, stream, ZSELECT_VIDEO_SURVEY));
  if (source.streamKind != ZKIND_ELEMENTARY || source.videoType != ZVIDEO_NONE) {
    CopyVideo(source, *info);
  }

  // An elementary stream without video skipped CopyVideo, so this starts at 0 and no audio record
  // can add a bit.
  uint32_t shared = info->nVideoFlags;
  info->nNumAudio = source.audio->count;
  // With three streams and no `allAudio`, one record is filled while nNumAudio still says 3; the
  // known count and the shared bits then rest on that first stream.
  const uint32_t records = std::min(info->nNumAudio, allAudio ? ZMPEG_MAX_AUDIO : 1);
  for (uint32_t n = 0; n < records; ++n) {
    const MpegAudioInfo record = AudioRecord(source.audio->streams[n]);
    info->audio[n] = record;
    if (record.nType != ZAUDIO_NONE && record.nType != ZAUDIO_SDDS) ++info->nNumKnownAudio;
    shared &= record.nFlags;
  }
  info->nStreamFlags = shared | CdTrackFitness(source, shared);
  return S_OK;
}

bool IsEmpty(const char* name, IByteStream* stream) {
  uint64_t size = 0;
  // A size that cannot be had counts as not empty, so the read error reaches the caller.
  if (stream) return SUCCEEDED(stream->GetSize(&size)) && size == 0;
  FileInfo file;
  return SUCCEEDED(GetFileInfo(name, &file)) && file.size == 0;
}

HRESULT SurveyForBuild(const char* name, IByteStream* stream, MpegFileInfo* info) {
  *info = {};
  if (!name && !stream) return S_OK;
  const HRESULT result = Survey(name, stream, true, info);
  // A read error is forgiven just for an empty source; on one with data it must stop the build.
  const bool nothingToRead = result == ORV_E_OPEN || result == ORV_E_FILE ||
                             result == ORV_E_FORMAT ||
                             (result == ORV_E_READ && IsEmpty(name, stream));
  return nothingToRead ? S_OK : result;
}

}  // namespace

HRESULT AnalyseMpegFile(const char* name, IByteStream* stream, uint32_t reserved, bool allAudio,
                        MpegFileInfo* info) {
  if (reserved != 0) return ORV_E_NOT_SUPPORTED;
  return Survey(name, stream, allAudio, info) == E_OUTOFMEMORY ? E_OUTOFMEMORY : S_OK;
}

HRESULT AnalyseMpegFileByName(const char* name, MpegFileInfo* info) {
  return SurveyForBuild(name, nullptr, info);
}

HRESULT AnalyseMpegFileByStream(IByteStream* stream, MpegFileInfo* info) {
  return SurveyForBuild(nullptr, stream, info);
}

std::string UnfitVideoReason(const char* name, IByteStream* stream, uint32_t wanted) {
  CVid_Check source;
  // Open can fail with the description half filled, as when a read breaks off during the scan, so
  // that part is dropped.
  if (FAILED(source.Open(name, stream, ZSELECT_VIDEO_SURVEY))) source.Reset();
  return UnfitVideoReason(static_cast<const VideoDescription&>(source), wanted);
}

}  // namespace orvalt
