/*
 * Checks that the counts and numbers of a project fit the fields that will hold them on the disc.
 * CheckLimits tests the totals, then goes through each domain, its PGCs and their cells, and stops
 * at the first value that is too large. It reads values that PgcCheck derives, such as maxAngleRun
 * and audioControl, so it is of use only after that has run.
 */
#include <algorithm>

#include "dvd/project/check/project_check.h"
#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

constexpr size_t kMaxMenuId = 15;

/// A value and the most that its field on the disc can hold.
struct Field {
  const char* name;
  size_t value;
  size_t most;
  HRESULT code;
};

/// `locate` logs where the fields lie.
template <class Locate>
HRESULT CheckFields(std::initializer_list<Field> fields, Locate locate) {
  for (const Field& field : fields) {
    // A value equal to the limit still fits. The place is logged only for a field that fails, just
    // before the error line.
    if (field.value <= field.most) continue;
    locate();
    return Fail(field.code, "*Error: %s (%zu) exceeds maximum limit (%zu)\n", field.name,
                field.value, field.most);
  }
  return S_OK;
}

HRESULT CheckPgcCells(const PlacedPgc<const CPgcData>& place, const FormatLimits& limits) {
  const std::vector<PgcCell>& cells = place.pgc->cells;
  const auto locate = [&] { LogPgcCheckError(place); };
  for (size_t i = 0; i < cells.size(); ++i) {
    RETURN_IF_FAILED(CheckFields(
        {{"Cell command number", cells[i].commandNumber, limits.cellCommand, ORV_E_INCONSISTENT},
         {"Cell block mode", cells[i].blockMode, ZDVDEX_BLOCK_LAST, ORV_E_INCONSISTENT}},
        locate));
    // A further angle has to follow the cell that opens its block, so one that is still numbered 1
    // has no such cell before it.
    if (cells[i].IsFurtherAngle() && cells[i].angleNumber == 1) {
      locate();
      return Fail(VobCheckError(place.domain.kind),
                  "*Error: In Cell#%zu, the angle block has no first cell\n", i + 1);
    }
  }
  return S_OK;
}

size_t HighestAudioStream(const CPgcData& pgc) {
  int highest = 0;
  for (const auto& control : pgc.audioControl) {
    // The flag has to be masked off, or each available stream would seem far above the limit.
    highest = std::max(highest, control[0] & ~CPgcData::kAvailable);
  }
  return highest;
}

HRESULT CheckPgc(const PlacedPgc<const CPgcData>& place, DiscMode mode) {
  const CPgcData& pgc = *place.pgc;
  const FormatLimits limits = FormatLimits::Of(mode);
  // The three links share one limit, so testing the highest covers them all.
  const uint32_t highestLink = std::max({pgc.nextPgc, pgc.previousPgc, pgc.goUpPgc});
  RETURN_IF_FAILED(CheckFields(
      {{"PGC number", place.index + 1, UINT16_MAX, ORV_E_PGC_NUMBER},
       {"Number of cells", pgc.cells.size(), limits.cells, ORV_E_TOO_MANY_CELLS},
       {"Number of programs", pgc.programs.size(), limits.cells, ORV_E_PROGRAM_NUMBER},
       {"Number of angles", pgc.maxAngleRun, kMaxAngles, ORV_E_TOO_MANY_ANGLES},
       {"Linked PGC number", highestLink, UINT16_MAX, ORV_E_PGC_NUMBER},
       {"VTS_TTN", pgc.titleNumber, limits.titles, ORV_E_VTS_TITLE_NUMBER},
       {"Audio decode_stream", HighestAudioStream(pgc), kMaxAudioStreams - 1, ORV_E_AUDIO_COUNT},
       {"Menu ID", pgc.menuId, kMaxMenuId, ORV_E_INCONSISTENT},
       {"Parental block mode", pgc.parentalBlockMode, ZDVDEX_BLOCK_LAST, ORV_E_INCONSISTENT}},
      [&] { LogPgcCheckError(place); }));
  // Each count can be within its own limit while the tables together still outgrow the PGC, hence
  // this joint test.
  if (!PgcOffsetsFit(mode, pgc.commands.all.size(), pgc.programs.size(), pgc.cells.size())) {
    LogPgcCheckError(place);
    return Fail(ORV_E_INCONSISTENT, "*Error: Commands, programs and cells do not fit in one PGC\n");
  }
  return CheckPgcCells(place, limits);
}

HRESULT CheckDomain(const CBuildDvdExBase& project, DomainId domain) {
  const DomainData& data = project.GetDomain(domain);
  RETURN_IF_FAILED(CheckFields(
      {{"Number of VOBs", data.vobs.size(), UINT16_MAX, ORV_E_VOB_NUMBER},
       {"Number of language units", data.units.size(), UINT16_MAX, ORV_E_UNIT_NUMBER}},
      [&] { g_authLog.Printf("*Error: Domain check for %s\n", DomainLabel(domain).c_str()); }));
  for (size_t i = 0; i < data.vobs.size(); ++i) {
    // A VOB without cells is refused even if no PGC plays it.
    if (!data.vobs[i].cells.empty()) continue;
    LogVobCheckError(domain, i);
    return Fail(VobCheckError(domain.kind), "*Error: The VOB has no cell\n");
  }
  for (const auto& place : ListPgcs(data, domain)) RETURN_IF_FAILED(CheckPgc(place, project.mode));
  return S_OK;
}

/// PTL_MAIT finds the table of each country by a 16-bit offset.
size_t MostParentalUnits(size_t vtsCount) {
  constexpr size_t kHeaderBytes = 8;
  constexpr size_t kPointerBytes = 8;
  // One row of masks for the VMG and one for each title set.
  const size_t tableBytes = (vtsCount + 1) * sizeof(ZDVDEX_PARENTAL_ROW::masks);
  // For n units the last table starts at header + n * pointer + (n - 1) * table, which must not
  // exceed 65535; solved for n, this gives the quotient. With 32-byte tables it is 65559 / 40 =
  // 1638: the last table then starts at 65496, and one more unit would move it to 65536.
  return (UINT16_MAX - kHeaderBytes + tableBytes) / (kPointerBytes + tableBytes);
}

}  // namespace

HRESULT CheckLimits(const CBuildDvdExBase& project) {
  const size_t mostTitles = FormatLimits::Of(project.mode).titles;
  const size_t vtsCount = project.vtsList.size();
  // These are totals of the whole disc, so there is no place to log and `locate` does nothing.
  RETURN_IF_FAILED(
      CheckFields({{"Number of titles", project.titles.size(), mostTitles, ORV_E_TOO_MANY_TITLES},
                   {"Number of VTSs", vtsCount, mostTitles, ORV_E_VTS_NUMBER},
                   {"Number of parental units", project.parentalUnits.size(),
                    MostParentalUnits(vtsCount), ORV_E_PARENTAL_NUMBER}},
                  [] {}));
  // Each title has a PGC with its number, so the check of those also bounds a VTS's titles.
  for (const DomainId domain : project.ListDomains()) {
    RETURN_IF_FAILED(CheckDomain(project, domain));
  }
  // A title set that was created only by its menus or VOBs ends up here, since nothing but
  // SetVtsTitles gives it a title.
  for (size_t vts = 0; vts < vtsCount; ++vts) {
    if (!project.vtsList[vts].titles.empty()) continue;
    return Fail(ORV_E_NO_TITLES, "*Error: VTS Title Check, no title inserted to VTS#%zu\n",
                vts + 1);
  }
  return S_OK;
}

}  // namespace orvalt
