// What a VOB file set remembers of its VOBUs, VOBs and cells. Sectors count from the start of the
// file set, frames from the start of the VOB, ticks at 90 kHz.
#pragma once

#include <array>
#include <vector>

#include "mux/vob/bcd_time.h"

namespace orvalt {

inline constexpr size_t kMaxAudioStreams = 8;
inline constexpr size_t kMaxAngles = 9;
inline constexpr uint32_t kNoVobu = 0xFFFFFFFF;

/// Where the audio that starts with a VOBU lies, when that is only known some VOBUs later.
struct AudioSyncMark {
  uint16_t backCount = 0;  // 1 is the previous VOBU of the same angle
  uint8_t streamNumber = 0;
  bool secondary = false;
  uint32_t pts = 0;
  uint32_t sectorOffset = 0;  // from the navigation pack; 0 is none
};

struct VobuEntry {
  uint32_t startFrame = 0;  // counted for each angle on its own
  uint32_t startSector = 0;
  uint16_t frames = 0;
  uint16_t angleId = 0;  // 0 without angles
  bool hasVideo = true;
  uint32_t firstReferenceSectors = 0;  // from the navigation pack through the first picture
  uint32_t vobCellId = 0;              // VOB id << 16 | cell id, from CVobFile::AssignVobuIds on
  std::vector<AudioSyncMark> syncMarks;
};

/// One VOBU in an HD DVD time map.
struct TmapEntry {
  uint32_t firstReferenceSectors = 0;
  uint32_t sectors = 0;  // up to the next VOBU, so with any padding
  uint32_t frames = 0;
};

/// The pause in an audio stream at the end of a VOB, in ticks; 0 is none.
struct AudioGap {
  uint32_t stopPts = 0;
  uint32_t lengthTicks = 0;
};

/// By stream number; the counts reach up to the last stream that has a gap.
struct AudioGapRecord {
  uint16_t mainCount = 0;
  uint16_t secondaryCount = 0;
  std::array<AudioGap, kMaxAudioStreams> main = {};
  std::array<AudioGap, kMaxAudioStreams> secondary = {};
};

/// The host's text for a cell in the general control information of HD DVD.
using CellCode = std::array<uint8_t, 16>;

/// What the navigation packs of a cell say about it.
struct CellControl {
  uint32_t userOperationMask = 0;
  uint8_t category = 0;  // first byte of VOBU_CAT: analogue protection in bits 7 and 6
  CellCode code = {};
};

/// From `startFrame` of the VOB on, the VOBUs of a cell take other values.
struct CellChange {
  uint32_t startFrame = 0;
  CellControl control;
};

struct VobCellRecord {
  uint32_t startFrame = 0;
  uint32_t firstVobu = 0;
  uint32_t lastVobu = 0;
  BcdTime playbackTime = {};
  uint32_t frames = 0;
  uint32_t firstSector = 0;
  uint32_t firstIlvuEndSector = 0;
  uint32_t lastVobuStartSector = 0;
  uint32_t lastSector = 0;
  CellControl control;
  std::vector<CellChange> changes;
};

/// Consecutive VOBUs of one angle: an interleaved unit.
struct AngleRun {
  uint32_t firstSector = 0;
  uint32_t lastSector = 0;
  uint32_t vobuCount = 0;
};

/// What the multiplexer reports of a finished VOB.
struct VobSummary {
  uint32_t startPts = 0;  // of the video, from the multiplexer's PTS origin
  uint32_t endPts = 0;
  uint32_t frames = 0;
  VideoStandard standard = VideoStandard::k2997;
  uint32_t describedCells = 0;
  AudioGapRecord audioGaps = {};
};

// Bits of VobRecord::angleFlags.
inline constexpr uint32_t kSeamlessAngleFlag = 1U << 24;
inline constexpr uint32_t kNoAngleJumpsFlag = 1U << 25;  // interleaved, but not for angle changes

/// One VOB. Its id is its index in the file set's list + 1, as a cell's is in `cells`.
struct VobRecord : VobSummary {
  /// Grows the list up to `index` first, which moves the other cells.
  VobCellRecord& CellAt(size_t index) {
    if (index >= cells.size()) cells.resize(index + 1);
    return cells[index];
  }
  BcdTime PlaybackTimeOf(uint32_t frameCount, bool hdDvd) const {
    return EncodeBcdTime(standard, frameCount, hdDvd);
  }
  void AddAngleRun(const AngleRun& run) { angleRuns.push_back(run); }
  /// Whether a VOBU in its range is its own, and not that of another angle.
  bool Owns(const VobuEntry& vobu) const { return angleCount == 0 || vobu.angleId == angleId; }

  /// Entry k is the index in `cells` at which described cell k begins; a layer break may cut one
  /// into several. It has `describedCells` + 1 entries, or none without described cells.
  std::vector<uint32_t> cellTable;
  uint32_t firstVobu = 0;
  uint32_t vobuCount = 0;  // in an angle block, of all its angles
  uint32_t timeMapUnitSeconds = 0;
  bool still = false;
  uint32_t sectorCount = 0;
  uint32_t firstSector = 0;
  std::vector<AngleRun> angleRuns;
  uint32_t angleId = 0;  // 0 is none
  uint32_t angleFlags = 0;
  uint32_t angleCount = 0;  // 0 outside an angle block
  uint32_t angleIndex = 0;  // the block's first angle id is angleId - angleIndex
  std::vector<VobCellRecord> cells;
  /// A button's LinkCN to cell k of a PGC that plays this VOB leads to cell entry k - 1 once the
  /// layer break has cut cells; empty when it leads where it says.
  std::vector<uint32_t> buttonCellLinks;
};

using VobRecordList = std::vector<VobRecord>;

}  // namespace orvalt
