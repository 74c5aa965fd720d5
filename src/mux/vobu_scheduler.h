// The order of the packs in each kind of VOBU. Each function lays a whole VOBU out in `buffer`.
#pragma once

#include "mux/mux_state.h"
#include "mux/video/video_packetiser.h"
#include "mux/video_timeline.h"

namespace orvalt {

/// A GOP with all that falls due while it is sent, and until the next one is. The frames and the
/// sync marks of `vobu` are left to the caller, here and below.
[[nodiscard]] HRESULT ScheduleVobu(MuxState& state, const PackedGop& video, const VobuTimes& times,
                                   UnitPosition position, CHeapBlock& buffer, MuxedVobu* vobu);

struct StillVobu {
  uint32_t startFrame = 0;
  uint32_t frames = 0;
  bool last = false;
};

/// A still picture, or with an empty `picture` a stretch of the time for which one stays.
[[nodiscard]] HRESULT BuildStillVobu(MuxState& state, const PackedGop& picture,
                                     const StillVobu& still, CHeapBlock& buffer, MuxedVobu* vobu);

/// The audio from `startPts` to `endPts`. `reachedPts` is how far all its streams have come.
[[nodiscard]] HRESULT BuildAudioVobu(MuxState& state, uint64_t startPts, uint64_t endPts,
                                     CHeapBlock& buffer, MuxedVobu* vobu, uint32_t* reachedPts);

}  // namespace orvalt
