// Where a build has put the titles and menus, and what it found in them.
#pragma once

#include <vector>

#include "disc/tree/disc_entry.h"
#include "streams/video/frame_rate.h"

namespace orvalt {

/// A sequence header or GOP, where a player can begin to decode.
struct VcdEntryPoint {
  int32_t pictures = 0;  // before it
  uint32_t pack = 0;     // in which it begins, counted from 0 in its track
};

/// What a track's source has seen by its end.
struct TrackVideo {
  bool IsPal() const { return frameRate == FrameRate::k25; }
  bool HasDiscFrameRate() const { return IsPal() || frameRate == FrameRate::k29_97; }

  FrameRate frameRate = FrameRate::kUnknown;  // of the first sequence header
  int32_t pictures = 0;
  std::vector<VcdEntryPoint> entryPoints;
  /// Of a track that is multiplexed at more packs a second than the disc reads at single speed:
  /// the pictures that would arrive at that speed after their decoding time, and how late the
  /// latest would be, in ticks.
  uint32_t packRate = 0;
  int32_t latePictures = 0;
  int64_t lateTicksAtDiscRate = 0;
  /// Where the track waits, at the start of a joined file, for that file's video to fill the
  /// buffer as its encoder planned.
  struct Pause {
    int32_t file = 0;  // counted from 1
    int64_t ticks = 0;
  };
  std::vector<Pause> pauses;
};

struct WrittenTrack {
  SectorRun sectors;  // with both margins
  bool hasAudio = false;
  TrackVideo video;
  std::vector<uint32_t> entrySectors;  // for each entry of the title
};

/// The run of segment play items that holds one menu.
struct WrittenSegment {
  SectorRun sectors;
  uint32_t firstItem = 0;  // counted from 1
  uint32_t itemCount = 0;
  bool pal = false;
  bool hasAudio = false;
};

struct DiscContents {
  std::vector<WrittenTrack> tracks;      // one for each title
  std::vector<WrittenSegment> segments;  // one for each menu
};

/// Track 1 holds the file system.
constexpr uint32_t TrackNumberOf(size_t titleIndex) {
  return static_cast<uint32_t>(titleIndex) + 2;
}

}  // namespace orvalt
