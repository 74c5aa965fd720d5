// When the video and the audio of a VOB start on the system clock, and how early audio may be sent.
// Times are in 90 kHz ticks.
#pragma once

#include <span>
#include <vector>

#include "mux/mux_settings.h"
#include "orvalt/media_stream.h"

namespace orvalt {

/// The kinds of VOB, which differ in the bounds of their delays.
enum class StartRule {
  kSingleVob,
  kVideoVob,  // DVD-Video, and HD DVD standard content
  kStillVob,  // still pictures, photo sets and still menus
  kMotionMenu,
  kEvob,                // HD DVD advanced content
  kSecondaryVideoEvob,  // an EVOB whose only video is secondary video
};

struct VideoStartFacts {
  FrameDuration frame;
  bool hdDvd = false;
  bool hdPicture = false;
  uint32_t firstPts = ZPTS_NONE;
  uint32_t startPts = ZPTS_NONE;  // one frame before the first picture is shown
  uint32_t bitRate = 0;           // bit/s; 0 is unknown
  uint32_t hostStartPts = 0;      // the host's own choice, for kVideoVob and kEvob; 0 is none
};

struct AudioStartFacts {
  bool mlp = false;
  uint32_t bitRate = 0;  // bit/s; 0 is unknown
  uint32_t firstPts = ZPTS_NONE;
  int32_t hostOffset = 0;  // against the video, for kVideoVob and kEvob; 0 is none
};

struct AudioTiming {
  int32_t ptsBase = 0;     // how much later than the video it starts
  uint32_t leadTicks = 0;  // how long a pack may precede its time stamp
  /// ptsBase counts from the first picture shown, not from the video's first decoding as the time
  /// stamps of the sources give it; it then waits for the reordering that the video adds.
  bool followsFirstPicture = true;
};

struct StartPlan {
  MuxTiming timing;                // all other sources start at its `videoStartPts`
  std::vector<AudioTiming> audio;  // in the order of the facts
};

/// Delays the video by the time that its buffer takes to fill, or longer if audio starts before it.
StartPlan PlanStart(StartRule rule, const VideoStartFacts& video,
                    std::span<const AudioStartFacts> audio);

/// How long a pack of secondary video may precede its decoding.
uint32_t SecondaryVideoDelay(const VideoStartFacts& video);

}  // namespace orvalt
