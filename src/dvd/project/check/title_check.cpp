/*
 * Checks the titles of each title set and then the disc's title list, which refers to them by
 * number. VtsTitleCheck validates a title's chapters one by one and claims the PGCs they name by
 * writing the title number into them; a PGC claimed by another title is an error. On the way it
 * gathers the angle count, the parental mask and whether the title is one sequential PGC.
 * NumberStrayPgcs then numbers what no title claimed, and CheckTitles copies the gathered values
 * into the disc's entries, so CheckVtsTitles has to run before both.
 */
#include <algorithm>

#include "dvd/project/check/project_check.h"
#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

/// TT_PB_TY of a title that is not one sequential PGC; it also forbids time play.
constexpr uint8_t kNotOneSequentialTitle = 0x41;

/// Checks the chapters of one title and claims the PGCs that they name.
class VtsTitleCheck {
 public:
  // Indices come in from 0, while the stored numbers count from 1 as the PGCs, entries and log
  // lines do.
  VtsTitleCheck(CVtsData& titleSet, size_t vts, size_t index)
      : m_pgcs(titleSet.titleDomain.pgcs),
        m_title(titleSet.titles[index]),
        m_vtsNumber(vts + 1),
        m_number(static_cast<uint32_t>(index + 1)) {}

  HRESULT Run() {
    // Later steps read the first chapter without asking, so a title without chapters must end
    // here.
    if (m_title.ptts.empty()) {
      g_authLog.Printf("*Error: VTS Title Check for VTS#%zu VTS_TT#%u\n", m_vtsNumber, m_number);
      return Fail(ORV_E_NO_CHAPTERS, "*Error: number of PTT is 0\n");
    }
    for (m_ptt = 0; m_ptt < m_title.ptts.size(); ++m_ptt) {
      RETURN_IF_FAILED(CheckPtt(m_title.ptts[m_ptt]));
      // Follows the check directly, which has proved that nPgc is at least 1 and in range. Later
      // chapters in the same PGC then find this title's own number and pass.
      Claim(m_title.ptts[m_ptt].nPgc - 1U);
    }
    m_pgcs[m_title.ptts[0].nPgc - 1].isEntry = true;
    // Counts the PGCs that bear this title's number, so it needs the claims of all chapters.
    m_title.oneSequential = IsOneSequential();
    return S_OK;
  }

 private:
  /// Logs which chapter is at fault.
  HRESULT LogPttCheckError(HRESULT code) const {
    return Fail(code, "*Error: VTS Title PTT Check for VTS#%zu VTS_TT#%u PTT#%zu\n", m_vtsNumber,
                m_number, m_ptt + 1);
  }

  HRESULT CheckPtt(const ZDVDEX_PTT& ptt) const {
    if (!IsNumberIn(ptt.nPgc, m_pgcs)) {
      return Fail(LogPttCheckError(ORV_E_PGC_NUMBER),
                  "*Error: PGC_ID %d is out of range [1..%zu]\n", ptt.nPgc, m_pgcs.size());
    }
    const CPgcData& pgc = m_pgcs[ptt.nPgc - 1];
    // A chapter may name only the PGC that opens a parental block; Claim takes in the rest of the
    // block.
    if (ContinuesBlock(pgc)) {
      return Fail(LogPttCheckError(ORV_E_PGC_NUMBER),
                  "*Error: PGC_ID %d is the middle or last PGC in parental block\n", ptt.nPgc);
    }
    if (!IsNumberIn(ptt.nProgram, pgc.programs)) {
      return Fail(LogPttCheckError(ORV_E_PROGRAM_NUMBER),
                  "*Error: In PGC#%d, ProgramNo %d is out of range [1..%zu]\n", ptt.nPgc,
                  ptt.nProgram, pgc.programs.size());
    }
    // 0 means unclaimed. As titles are checked in ascending order, the error falls on the later of
    // two that share a PGC.
    if (pgc.titleNumber != 0 && pgc.titleNumber != m_number) {
      return Fail(LogPttCheckError(ORV_E_PGC_SHARED),
                  "*Error: PGC#%d has been refered by VTS Title %u already\n", ptt.nPgc,
                  pgc.titleNumber);
    }
    return S_OK;
  }

  static bool ContinuesBlock(const CPgcData& pgc) {
    return pgc.parentalBlockMode == ZDVDEX_BLOCK_MIDDLE ||
           pgc.parentalBlockMode == ZDVDEX_BLOCK_LAST;
  }

  /// Takes the PGC, and the rest of the parental block that it opens.
  void Claim(size_t first) {
    // Limited before the cast, which would otherwise turn a run of 300 into 44 instead of 255.
    const auto angles =
        static_cast<uint8_t>(std::min<uint32_t>(m_pgcs[first].maxAngleRun, UINT8_MAX));
    m_title.angleCount = std::max(m_title.angleCount, angles);
    for (size_t i = first;; ++i) {
      CPgcData& pgc = m_pgcs[i];
      // Several chapters may claim the same PGC again. That does no harm: a number once set stays,
      // and the mask and the angle count only gather.
      if (pgc.titleNumber == 0) pgc.titleNumber = m_number;
      m_title.parentalMask |= pgc.parentalMask;
      const bool blockGoesOn = pgc.parentalBlockMode == ZDVDEX_BLOCK_FIRST ||
                               pgc.parentalBlockMode == ZDVDEX_BLOCK_MIDDLE;
      // With the modes first, middle, last at indices 2, 3 and 4, a claim of 2 numbers all three
      // and stops at the last. A block also ends where the list does, or where the next PGC does
      // not continue it.
      if (!blockGoesOn || i + 1 == m_pgcs.size() || !ContinuesBlock(m_pgcs[i + 1])) break;
    }
  }

  bool IsOneSequential() const {
    const std::vector<ZDVDEX_PTT>& ptts = m_title.ptts;
    const CPgcData& pgc = m_pgcs[ptts[0].nPgc - 1];
    if (pgc.nextPgc != 0 || pgc.previousPgc != 0 || pgc.goUpPgc != 0) return false;
    for (size_t i = 0; i < ptts.size(); ++i) {
      // Chapter i + 1 must start at program i + 1: chapters at programs 1, 2, 3 qualify, chapters
      // at 1 and 3 do not.
      if (ptts[i].nPgc != ptts[0].nPgc || ptts[i].nProgram != i + 1) return false;
    }
    // No program may be left without a chapter, and no second PGC, such as another of a parental
    // block, may belong to the title.
    return pgc.programs.size() == ptts.size() &&
           std::ranges::count(m_pgcs, m_number, &CPgcData::titleNumber) == 1;
  }

  std::vector<CPgcData>& m_pgcs;
  VtsTitle& m_title;
  size_t m_vtsNumber;
  uint32_t m_number;
  // Index of the chapter being checked, kept as a member so that LogPttCheckError can name it.
  size_t m_ptt = 0;
};

}  // namespace

HRESULT CheckVtsTitles(CVtsData& titleSet, size_t vts) {
  for (size_t i = 0; i < titleSet.titles.size(); ++i) {
    RETURN_IF_FAILED(VtsTitleCheck(titleSet, vts, i).Run());
  }
  return S_OK;
}

void NumberStrayPgcs(CVtsData& titleSet, size_t vts) {
  std::vector<CPgcData>& pgcs = titleSet.titleDomain.pgcs;
  for (size_t i = 0; i < pgcs.size(); ++i) {
    if (pgcs[i].titleNumber != 0) continue;
    g_authLog.Printf("*Warning: VTS_TTN is not assigned for VTS#%zu Title PGCN#%zu\n", vts + 1,
                     i + 1);
    g_authLog.Printf("*Warning: Use VTS_TTN from the previous PGC, VTS_TTN#d\n");
    // Going upwards means that the PGC before already has a number: 0, 2, 0, 0, 3 becomes 1, 2, 2,
    // 2, 3.
    pgcs[i].titleNumber = i == 0 ? 1 : pgcs[i - 1].titleNumber;
  }
}

HRESULT CheckTitles(CBuildDvdExBase& project) {
  if (project.titles.empty()) {
    return Fail(ORV_E_NO_TITLES, "*Error: Title Check, no title inserted to this volume\n");
  }
  for (size_t i = 0; i < project.titles.size(); ++i) {
    TtSrptEntry& entry = project.titles[i];
    const auto locate = [&](HRESULT code) {
      return Fail(code, "*Error: Title Check for Title #%zu\n", i + 1);
    };
    if (!IsNumberIn(entry.vtsNumber, project.vtsList)) {
      return Fail(locate(ORV_E_VTS_NUMBER), "*Error: VTS_ID %d is out of range [1..%zu]\n",
                  entry.vtsNumber, project.vtsList.size());
    }
    const std::vector<VtsTitle>& titles = project.vtsList[entry.vtsNumber - 1].titles;
    if (!IsNumberIn(entry.vtsTitleNumber, titles)) {
      return Fail(locate(ORV_E_VTS_TITLE_NUMBER),
                  "*Error: VTS#%d, VTS_TTN ID %d is out of range [1..%zu]\n", entry.vtsNumber,
                  entry.vtsTitleNumber, titles.size());
    }
    const VtsTitle& title = titles[entry.vtsTitleNumber - 1];
    // These values are derived from the title itself and replace whatever the entry held.
    entry.angleCount = title.angleCount;
    entry.pttCount = static_cast<uint16_t>(title.ptts.size());
    entry.parentalMask = title.parentalMask;
    // Bits are only added here, so those already in the playback type remain.
    if (!title.oneSequential) entry.playbackType |= kNotOneSequentialTitle;
  }
  return S_OK;
}

}  // namespace orvalt
