#pragma once

#include <optional>

#include "menu/highlight/hli_writer.h"

namespace orvalt {

/// Tells which button set each VOBU of a DVD-Video VOB carries: a set is new in the first VOBU that
/// ends at or after its start, and is repeated in those that it outlasts. A set that starts before
/// its predecessor has been retired follows it at once, unless it has ended before that VOBU
/// begins. Times are in 90 kHz ticks.
class DvdHliSchedule {
 public:
  DvdHliSchedule() = default;
  /// `sets` must outlive the schedule. Their frame 0 is shown at `basePts`.
  DvdHliSchedule(std::span<const HliData> sets, uint32_t basePts, uint32_t ticksPerFrame)
      : m_sets(sets), m_basePts(basePts), m_ticksPerFrame(ticksPerFrame) {}

  /// Is asked for every VOBU in turn, with its start and end times less `ptsOrigin`.
  bool GetHli(uint32_t vobuStart, uint32_t vobuEnd, uint32_t ptsOrigin, DvdHli* hli);

 private:
  std::span<const HliData> m_sets;  // from the current one on
  uint32_t m_basePts = 0;
  uint32_t m_ticksPerFrame = 0;
  std::optional<DvdHli> m_repeated;  // of the current set, once that has started
  uint32_t m_end = 0;                // likewise
};

}  // namespace orvalt
