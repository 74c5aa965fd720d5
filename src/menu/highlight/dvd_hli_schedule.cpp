/*
 * Walks the button sets in step with the VOBUs, keeping a repeat copy of the current set until a
 * VOBU ends after it.
 */
#include "menu/highlight/dvd_hli_schedule.h"

namespace orvalt {

bool DvdHliSchedule::GetHli(uint32_t vobuStart, uint32_t vobuEnd, uint32_t ptsOrigin, DvdHli* hli) {
  if (m_repeated) {
    // A set ending at 9000 is repeated in a VOBU ending at 9000, not in one ending at 9001.
    if (m_end >= vobuEnd) {
      *hli = *m_repeated;
      return true;
    }
    m_repeated.reset();
    m_sets = m_sets.subspan(1);
  }
  const auto timesOf = [&](const HliData& set) {
    return HliTimes::Of(set.record, m_basePts - ptsOrigin, 2 * m_ticksPerFrame);
  };
  while (!m_sets.empty() && timesOf(m_sets[0]).end < vobuStart) m_sets = m_sets.subspan(1);
  if (m_sets.empty()) return false;

  const HliTimes times = timesOf(m_sets[0]);
  if (times.start > vobuEnd) return false;
  *hli = BuildDvdHli(m_sets[0], times);
  m_repeated = *hli;
  (*m_repeated)[kDvdHliStatusOffset] = kHliRepeated;
  m_end = times.end;
  return true;
}

}  // namespace orvalt
