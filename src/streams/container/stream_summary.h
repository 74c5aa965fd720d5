#pragma once

#include <array>

#include "orvalt/mpeg_info.h"

namespace orvalt {

class CAud_Check;

/// What a demultiplexer has found out so far.
struct StreamSummary {
  uint32_t audioCount = 0;       // streams that the multiplex announces
  uint32_t audioIdentified = 0;  // streams that were met and described
  std::array<ZMPEG_AUDIO_TYPE, ZMPEG_MAX_AUDIO> audioKind = {};  // as their ids tell
  uint32_t subpictureCount = 0;
  uint32_t subpictureMask = 0;  // bit n: stream n is present
  uint32_t pts = ZPTS_NONE;     // the latest of the chosen stream
  uint32_t dts = ZPTS_NONE;
  CAud_Check* audio = nullptr;  // receives the descriptions of a survey; not owned

  // Program streams only. A survey of the video measures the first pack of each kind, in bytes.
  bool mpeg1 = false;    // the form of the current pack
  uint32_t muxRate = 0;  // of the first pack, in units of 50 bytes/s; surveys only
  uint32_t videoPackSize = 0;
  uint32_t audioPackSize = 0;
  uint32_t systemPackSize = 0;

  // From the navigation packs. Only the sub-picture selectors follow them beyond the first.
  uint32_t firstVobuStartPtm = ZPTS_NONE;
  uint32_t vobuStartPtm = ZPTS_NONE;
  uint32_t vobuEndPtm = ZPTS_NONE;
  bool hdDvd = false;

  LpcmHeaderInfo lpcm = {};  // of the chosen stream
};

}  // namespace orvalt
