#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "orvalt/mpeg_info.h"

namespace orvalt {

class CAud_Check;

/// One of several files read as one, after the first: where the chosen stream goes on in it, and
/// the time stamp of the first packet of each stream in it, which ties the stream to the others.
struct SourcePart {
  std::optional<uint32_t> FirstPtsOf(uint16_t streamKey) const {
    for (const auto& [key, pts] : firstPts) {
      if (key == streamKey) return pts;
    }
    return std::nullopt;
  }

  std::optional<uint64_t> offset;  // in the chosen stream's bytes; none before it is reached
  std::vector<std::pair<uint16_t, uint32_t>> firstPts;  // by a key of the demultiplexer's own
};

/// Whether an audio frame of one file that begins at `framePts` runs into the next file's audio,
/// due at `nextStart`, so far that it is left out: by more than half of its `frameTicks`. Times
/// are in 90 kHz ticks, modulo 2^32.
inline bool RunsIntoNextFile(uint32_t framePts, uint32_t nextStart, uint32_t frameTicks) {
  return static_cast<int32_t>(nextStart - framePts) <= static_cast<int32_t>(frameTicks / 2);
}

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

  // A list of files. Each part is known once the demultiplexer has come to it.
  std::vector<SourcePart> parts;
  std::optional<uint16_t> chosenKey;  // of the chosen stream, in the keys of the parts
};

}  // namespace orvalt
