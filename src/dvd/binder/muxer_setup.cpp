/*
 * Translates a VOB description into start timing, multiplexer settings and opened sources. A
 * binder first plans the timing with PlanVobStart, builds the multiplexer from MuxSettingsOf with
 * that timing, and then opens the sources. The plan must come from the same VOB, because audio
 * timing is matched to audio entries by index.
 */
#include "dvd/binder/muxer_setup.h"

#include "menu/highlight/hli_mux_source.h"
#include "menu/subpicture/subpic_mux_source.h"

namespace orvalt {

VideoStartFacts VideoFactsOf(const VobDesc& vob, bool hd) {
  const bool still = vob.sourceKind != VobSourceKind::kVideo;
  return {.frame = still ? FrameDuration::OfTv(IsPalFamily(vob.standard)) : vob.frame,
          .hdDvd = hd,
          .hdPicture = vob.IsHighDefinition(),
          .firstPts = vob.videoFirstPts,
          .startPts = vob.videoStartPts,
          .bitRate = vob.videoBitRate,
          .hostStartPts = vob.videoDelay};
}

std::vector<AudioStartFacts> AudioFactsOf(const VobDesc& vob) {
  std::vector<AudioStartFacts> facts;
  facts.reserve(vob.audio.size());
  for (const AudioEntry& entry : vob.audio) {
    // Absent entries are kept as well, so that an index means the same entry here, in the plan and
    // among the multiplexer's sources.
    facts.push_back({.mlp = entry.type == ZAUDIO_MLP,
                     .bitRate = entry.bitRate,
                     .firstPts = entry.firstPts,
                     .hostOffset = entry.startOffsetTicks});
  }
  return facts;
}

StartPlan PlanVobStart(StartRule rule, const VobDesc& vob, bool hd) {
  return PlanStart(rule, VideoFactsOf(vob, hd), AudioFactsOf(vob));
}

MuxSettings MuxSettingsOf(const VobDesc& vob, bool hd, const MuxTiming& timing) {
  return {.standard = vob.standard,
          .timing = timing,
          .video = {.codec = vob.Codec(), .hdDvd = hd, .hdPicture = vob.IsHighDefinition()},
          .useSourcePts = vob.useSourcePts,
          .keepHliStatus = true,
          .totalFrames = vob.carriedMarkOut};
}

HRESULT OpenAudioSources(CSuperMux& mux, const VobDesc& vob, const StartPlan& plan,
                         size_t firstSource, AudioTrack kind) {
  for (size_t i = 0; i < vob.audio.size(); ++i) {
    const AudioEntry& entry = vob.audio[i];
    if (!entry.IsPresent()) continue;
    // The plan and the multiplexer count from firstSource, the VOB's own lists from 0: with
    // firstSource 2, entry 1 uses timing 3, source 3 and audioSources[1].
    const AudioTiming& timing = plan.audio[firstSource + i];
    CAudioMuxSource& source = mux.Audio(firstSource + i);
    source.m_ptsBase = timing.ptsBase;
    source.m_leadTicks = timing.leadTicks;
    source.m_followsFirstPicture = timing.followsFirstPicture;
    source.m_repeatCount = entry.repeatCount;
    const MediaSource& media = vob.audioSources[i];
    // Audio is paired file by file with the video only if both have the same number of files, more
    // than one, and begin alike.
    source.m_followsVideoFiles = media.FileCount() > 1 &&
                                 media.FileCount() == vob.videoSource.FileCount() &&
                                 media.BeginsLike(vob.videoSource);

    // Overwrites the per-stream fields on each pass, so only the caller's remaining flags carry
    // over from one entry to the next.
    kind.type = entry.type;
    kind.startOffset = plan.timing.videoStartPts;
    kind.streamNumber = entry.index;
    RETURN_IF_FAILED(source.Open(kind,
                                 {media.Names(), media.Stream(), entry.selector, media.FileCount()},
                                 entry.gapBaseTicks));
  }
  return S_OK;
}

HRESULT OpenSubpictureSources(CSuperMux& mux, const VobDesc& vob) {
  const uint32_t startPts = mux.Settings().timing.videoStartPts;
  mux.SetSubpictureSourceCount(vob.subpictureSources.size());
  for (size_t i = 0; i < vob.subpictureSources.size(); ++i) {
    const SubpictureEntry& entry = vob.subpictureSources[i];
    const MediaSource& media = entry.source;
    // A provider takes precedence over a file. An entry with neither keeps its place in the
    // numbering, but its source is not opened.
    if (entry.provider) {
      RETURN_IF_FAILED(mux.Subpicture(i).InitFromProvider(
          *entry.provider.Get(), startPts, entry.format, entry.number, vob.hlis, entry.leadTicks));
    } else if (media) {
      RETURN_IF_FAILED(mux.Subpicture(i).InitFromFile(media.Names(), media.Stream(), entry.streamId,
                                                      media.FileCount(), startPts, entry.number,
                                                      entry.leadTicks));
    }
  }
  // Only HD DVD has a separate highlight source; otherwise the highlights reach the multiplexer
  // just through the sub-picture providers above.
  if (mux.Settings().video.hdDvd && !vob.hlis.empty()) {
    mux.SetHliSourceCount(1);
    mux.Hli(0).Init(startPts, vob.standard, vob.hlis);
  }
  return S_OK;
}

HRESULT ConfigureMuxer(CSuperMux& mux, const VobDesc& vob, const StartPlan& plan) {
  // The sources must exist before OpenAudioSources fills them in, and absent entries are counted
  // too, since sources are addressed by entry index.
  mux.SetAudioSourceCount(vob.audio.size());
  RETURN_IF_FAILED(OpenAudioSources(mux, vob, plan));
  return OpenSubpictureSources(mux, vob);
}

}  // namespace orvalt
