// From the description of a VOB to a multiplexer with its sources, in steps that the binders of all
// kinds of VOB and EVOB put together.
#pragma once

#include "dvd/project/vob_desc.h"
#include "mux/audio/audio_mux_source.h"
#include "mux/start_timing.h"
#include "mux/super_mux.h"

namespace orvalt {

VideoStartFacts VideoFactsOf(const VobDesc& vob, bool hd);
/// One for each audio entry, present or not.
std::vector<AudioStartFacts> AudioFactsOf(const VobDesc& vob);
/// The timing of the VOB's own video and audio.
StartPlan PlanVobStart(StartRule rule, const VobDesc& vob, bool hd);

MuxSettings MuxSettingsOf(const VobDesc& vob, bool hd, const MuxTiming& timing);

/// Opens the present audio entries of `vob` as the sources from `firstSource` on, which must exist
/// and have their timing in `plan`. Of `kind` only the two secondary-stream flags count.
[[nodiscard]] HRESULT OpenAudioSources(CSuperMux& mux, const VobDesc& vob, const StartPlan& plan,
                                       size_t firstSource = 0, AudioTrack kind = {});
/// The sub-picture streams and, for HD DVD, the highlight stream. `vob` must outlive `mux`.
[[nodiscard]] HRESULT OpenSubpictureSources(CSuperMux& mux, const VobDesc& vob);
/// All sources of a VOB of standard content.
[[nodiscard]] HRESULT ConfigureMuxer(CSuperMux& mux, const VobDesc& vob, const StartPlan& plan);

}  // namespace orvalt
