// What a driver tells the multiplexer. Times are in ticks of the 90 kHz system clock.
#pragma once

#include <optional>

#include "mux/video/video_format.h"
#include "mux/vob/mux_sink.h"

namespace orvalt {

/// How the video of a VOB lies on the system clock; see PlanStart.
struct MuxTiming {
  FrameDuration frame;
  uint32_t videoStartPts = 8003;
  uint32_t startDelay = 5000;   // from the first SCR to the first decoding
  uint32_t scrStartOffset = 0;  // the SCR of the first VOBU
  uint32_t videoDelay = 5000;   // how long a pack may precede the decoding of its data

  /// Whether two angles can be interleaved seamlessly.
  bool SharesClockWith(const MuxTiming& other) const {
    return frame == other.frame && videoStartPts == other.videoStartPts &&
           startDelay == other.startDelay && scrStartOffset == other.scrStartOffset;
  }
};

/// Holds for the life of a multiplexer, and so for a whole chain of continuing VOBs.
struct MuxSettings {
  VideoStandard standard = VideoStandard::k2997;
  MuxTiming timing;
  VideoFormat video;             // its `hdDvd` makes the output an EVOB
  bool useSourcePts = false;     // follow the time stamps of source program streams
  bool keepHliStatus = false;    // leave HLI_SS as the first sub-picture source wrote it
  bool advancedContent = false;  // HD DVD navigation packs without PCI
  bool omitDsiFields = false;    // HD DVD: leave the multiplexer's fields of the DSI zero
  CellCode gciCode = {};         // HD DVD: goes into every navigation pack
  uint32_t totalFrames = 0;      // for the progress; with 0 the video stream is asked
};

/// What a driver may change from one VOB, or one VOBU, to the next.
struct VobControl {
  IMuxPaddingSink* paddingSink = nullptr;  // not owned; without it nothing is padded
  bool noSequenceEnd = false;              // another VOB continues the video
  bool flushAllAudio = false;              // end the audio at its next frame, without waiting
  bool closeEveryVobu = false;             // end the audio in every VOBU as in the last
  bool computeAudioGaps = false;
  uint32_t frameLimit = 0;    // counts the frames of the whole chain; 0 is none
  uint32_t extendFrames = 0;  // the last picture stays this much longer; counts down
  uint32_t idleDivisor = 2;   // while nothing is due, the clock moves by this part of a pack
  uint32_t angle = 0;
  bool seamless = false;  // the angle shares its clock with the others of its block
  bool preUnit = false;   // the VOBUs from here on lead up to an interleaved block
};

/// Where a VOBU stands in the interleaved unit of a seamless angle.
struct UnitPosition {
  bool first = false;
  bool last = false;
};

/// A frame limit, like a mark-in, counts as reached from two frames before it on.
constexpr bool HasReachedFrame(uint32_t frames, uint32_t mark) {
  return uint64_t{frames} + 2 >= mark;
}

}  // namespace orvalt
