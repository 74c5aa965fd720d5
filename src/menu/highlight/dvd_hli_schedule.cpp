#include "menu/highlight/dvd_hli_schedule.h"

namespace orvalt {

bool DvdHliSchedule::GetHli(uint32_t vobuEnd, uint32_t ptsOrigin, DvdHli* hli) {
  if (m_repeated) {
    if (m_end >= vobuEnd) {
      *hli = *m_repeated;
      return true;
    }
    m_repeated.reset();
    m_sets = m_sets.subspan(1);
  }
  if (m_sets.empty()) return false;

  const HliTimes times = HliTimes::Of(m_sets[0].record, m_basePts - ptsOrigin, 2 * m_ticksPerFrame);
  if (times.start > vobuEnd) return false;
  *hli = BuildDvdHli(m_sets[0], times);
  m_repeated = *hli;
  (*m_repeated)[kDvdHliStatusOffset] = kHliRepeated;
  m_end = times.end;
  return true;
}

}  // namespace orvalt
