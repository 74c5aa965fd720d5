/*
 * Runs the checks of a project in a fixed order and supplies the error codes and log labels that
 * the passes share. CheckProject stops at the first failure, but disagreeing streams are gathered
 * over the domains before they end it. The passes hand results on through the project itself: the
 * title check numbers the PGCs, the stream comparison groups by those numbers, and the domain
 * settings take in the VOB attributes near the end. A changed order would let a pass read values
 * that are not yet derived.
 */
#include "dvd/project/check/project_check.h"

#include <algorithm>

#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

// The numeric value of the domain is the index, so callers must list the codes as first play,
// VMGM, VTSM, titles.
HRESULT ForDomain(Domain domain, std::array<HRESULT, 4> codes) {
  return codes[static_cast<size_t>(domain)];
}

// A unit needs one row per title set and one more: with 3 title sets, 4 rows pass and 3 fail. A
// project without units passes.
HRESULT CheckParentalUnits(const CBuildDvdExBase& project) {
  for (size_t i = 0; i < project.parentalUnits.size(); ++i) {
    const size_t rows = project.parentalUnits[i].rows.size();
    if (rows == project.vtsList.size() + 1) continue;
    g_authLog.Printf("*Error: Parental check for Parental Unit %zu\n", i + 1);
    return Fail(ORV_E_PARENTAL_ROWS,
                "*Error: Number of parental_id data (%zu) must be one plus total vts no\n", rows);
  }
  return S_OK;
}

uint8_t MenuExistenceBit(uint8_t menuId) {
  constexpr uint8_t kMainMenuExists = 0x80;  // the others follow in the order of their ids
  if (menuId < ZDVDEX_MENU_TITLE || menuId > ZDVDEX_MENU_CHAPTER) return 0;
  // Ids up to ZDVDEX_MENU_ROOT share 0x80, as the shift is held at 0; the id one above it gives
  // 0x40, two above 0x20.
  return kMainMenuExists >> std::max(menuId - ZDVDEX_MENU_ROOT, 0);
}

void CompleteDomain(DomainData& data) {
  for (CLangUnit& unit : data.units) {
    for (const CPgcData& pgc : unit.pgcs) unit.menuExistence |= MenuExistenceBit(pgc.menuId);
  }
  if (!data.vobs.empty()) data.settings.MergeVobAttributes(data.attributes);
}

}  // namespace

HRESULT CheckProject(CBuildDvdExBase& project) {
  if (project.vtsList.empty()) return ORV_E_NO_VTS;
  const std::vector<DomainId> domains = project.ListDomains();
  for (const DomainId domain : domains) RETURN_IF_FAILED(CheckVobs(project, domain));
  RETURN_IF_FAILED(CheckParentalUnits(project));

  HRESULT pending = S_OK;
  for (const DomainId domain : domains) {
    DomainData& data = project.GetDomain(domain);
    // May set the wide flag in the VOB attributes, so it has to come before CompleteDomain copies
    // them into the settings.
    if (!data.vobs.empty()) data.settings.ApplyDisplay(data.attributes);
    RETURN_IF_FAILED(CheckPgcs(project, domain, &pending));
  }
  // Held back until the loop is through, so that one run can log the disagreements of several
  // domains.
  RETURN_IF_FAILED(pending);

  for (size_t vts = 0; vts < project.vtsList.size(); ++vts) {
    RETURN_IF_FAILED(CheckVtsTitles(project.vtsList[vts], vts));
  }
  // Must wait until the titles have claimed their PGCs, since a title number of 0 is what marks a
  // stray.
  for (size_t vts = 0; vts < project.vtsList.size(); ++vts) {
    NumberStrayPgcs(project.vtsList[vts], vts);
  }
  for (const DomainId domain : domains) CompareStreamControls(project, domain);
  RETURN_IF_FAILED(CheckTitles(project));
  for (const DomainId domain : domains) CompleteDomain(project.GetDomain(domain));
  return CheckLimits(project);
}

HRESULT VideoCheckError(Domain domain) {
  return ForDomain(domain, {ORV_E_FP_VIDEO, ORV_E_VMGM_VIDEO, ORV_E_VTSM_VIDEO, ORV_E_TITLE_VIDEO});
}

HRESULT AudioCheckError(Domain domain) {
  return ForDomain(domain, {ORV_E_FP_AUDIO, ORV_E_VMGM_AUDIO, ORV_E_VTSM_AUDIO, ORV_E_TITLE_AUDIO});
}

HRESULT SubpictureCheckError(Domain domain) {
  return ForDomain(domain, {ORV_E_FP_SUBPICTURE, ORV_E_VMGM_SUBPICTURE, ORV_E_VTSM_SUBPICTURE,
                            ORV_E_TITLE_SUBPICTURE});
}

HRESULT VobCheckError(Domain domain) {
  return ForDomain(domain, {ORV_E_FP_VOB, ORV_E_VMGM_VOB, ORV_E_VTSM_VOB, ORV_E_TITLE_VOB});
}

std::string DomainLabel(DomainId domain) {
  if (!IsVtsDomain(domain.kind)) return domain.kind == Domain::kVmgm ? "VMGM" : "FP_PGCM";
  return Format("VTS#%zu %s", domain.vts + 1, domain.kind == Domain::kVtsm ? "VTSM" : "VTS_TT");
}

void LogVobCheckError(DomainId domain, size_t vob) {
  g_authLog.Printf("*Error: VOB check for %s VOB#%zu\n", DomainLabel(domain).c_str(), vob + 1);
}

void LogPgcCheckError(DomainId domain, size_t unit, size_t pgc) {
  // Menu PGCs are counted within their language unit: unit 0, PGC 2 of the VMGM reads "VMGM LU#1
  // PGC#3".
  const std::string where = IsMenuDomain(domain.kind)           ? Format("LU#%zu PGC", unit + 1)
                            : domain.kind == Domain::kFirstPlay ? "PGC "
                                                                : "PGC";
  g_authLog.Printf("*Error: PGC check for %s %s#%zu\n", DomainLabel(domain).c_str(), where.c_str(),
                   pgc + 1);
}

}  // namespace orvalt
