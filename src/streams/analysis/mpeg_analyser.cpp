#include "streams/analysis/mpeg_analyser.h"

#include <algorithm>

#include "engine/com/result.h"
#include "streams/analysis/disc_fitness.h"

namespace orvalt {
namespace {

void CopyVideo(const CVid_Check& source, MpegFileInfo& info) {
  info.nStreamKind = source.streamKind;
  info.nVideoType = source.videoType;
  info.nContainer = source.cdxa            ? ZCONTAINER_CDXA
                    : source.hasNavigation ? ZCONTAINER_VOB
                                           : ZCONTAINER_PLAIN;
  info.nMuxRate = source.muxRate;
  info.nVideoPackSize = source.videoPackSize;
  info.nAudioPackSize = source.audioPackSize;
  info.nWidth = source.width;
  info.nHeight = source.height;
  info.nFrameRate = MilliFramesPerSecond(source.frameRateCode);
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
  record.nFlags = AudioFitness(record);
  return record;
}

}  // namespace

HRESULT AnalyseMpegFile(const char* name, IByteStream* stream, uint32_t reserved, bool allAudio,
                        MpegFileInfo* info) {
  if (reserved != 0) return ORV_E_NOT_SUPPORTED;
  CVid_Check source;
  if (const HRESULT result = source.Open(name, stream, ZSELECT_VIDEO_SURVEY); result != S_OK) {
    return result == E_OUTOFMEMORY ? result : S_OK;
  }
  if (source.streamKind != ZKIND_ELEMENTARY || source.videoType != ZVIDEO_NONE) {
    CopyVideo(source, *info);
  }

  uint32_t shared = info->nVideoFlags;
  info->nNumAudio = source.audio->count;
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

HRESULT AnalyseMpegFileByName(const char* name, MpegFileInfo* info) {
  *info = {};
  return AnalyseMpegFile(name, nullptr, 0, true, info);
}

HRESULT AnalyseMpegFileByStream(IByteStream* stream, MpegFileInfo* info) {
  *info = {};
  return AnalyseMpegFile(nullptr, stream, 0, true, info);
}

}  // namespace orvalt
