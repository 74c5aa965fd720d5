#pragma once

#include <span>
#include <vector>

#include "engine/io/field_writer.h"
#include "mux/vob/vob_tables.h"

namespace orvalt {

/// The VOBUs of one cell and angle, as the search pointers of their navigation packs see them.
class CellSearchIndex {
 public:
  CellSearchIndex() = default;
  /// `vobus` are in order of time; the last one lasts until `endFrame`.
  CellSearchIndex(std::span<const VobuEntry* const> vobus, uint32_t endFrame,
                  VideoStandard standard);

  /// Writes VOBU_SRI for the VOBU at `position` in the cell.
  void WriteSearchPointers(size_t position, FieldWriter& out) const;

 private:
  enum class Direction { kForward, kBackward };
  static constexpr size_t kIntervals = 19;

  std::array<uint32_t, kIntervals> IntervalPointers(size_t from, Direction direction) const;
  /// The last VOBU that starts by `frame`, searched for outwards from `near`, beside which it
  /// mostly lies.
  size_t PositionAt(int64_t frame, size_t near) const;
  uint32_t Pointer(size_t from, size_t to) const;
  bool HasVideoBetween(size_t one, size_t other) const;

  /// What the pointers need of each VOBU, side by side, as every navigation pack searches them.
  std::vector<uint32_t> m_startFrames;
  std::vector<uint32_t> m_startSectors;
  std::vector<bool> m_hasVideo;
  std::vector<size_t> m_withVideo;  // positions
  uint32_t m_endFrame = 0;
  uint32_t m_framesPerSecond = 0;
};

}  // namespace orvalt
