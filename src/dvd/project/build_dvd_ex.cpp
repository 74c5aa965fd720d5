/*
 * Keeps the disc project that the host builds piece by piece, and checks a copy of it on demand. A
 * number passed to a setter may name an existing element, which is replaced or edited, or the next
 * free place, so a gap in the numbering is refused. The setters that work inside a domain reach it
 * through EditDomain; those for VOBs go through AddVob, which sends each angle through EditDomain
 * to StoreVob. All of them write to m_state. Check hands a copy of that to CheckProject, so
 * derived values never flow back into it.
 */
#include "dvd/project/build_dvd_ex.h"

#include <algorithm>

#include "dvd/project/check/project_check.h"
#include "dvd/project/host_records.h"

namespace orvalt {
namespace {

constexpr size_t kProviderIdBytes = 32;

/// Whether `number` names an element or the place after the last.
template <class T>
bool IsSettable(int32_t number, const std::vector<T>& list) {
  // With 3 elements, 1 to 4 pass, while 0, 5 and negative numbers fail. The test against 1 comes
  // first, so the cast never sees a negative number.
  return number >= 1 && static_cast<size_t>(number) <= list.size() + 1;
}

template <class T>
void Store(std::vector<T>& list, int32_t number, T element) {
  // There is no range check here, so the caller must know that `number` is settable. A 9 on a list
  // of 2 would silently become element 3.
  if (static_cast<size_t>(number) > list.size()) {
    list.push_back(std::move(element));
  } else {
    list[number - 1] = std::move(element);
  }
}

/// Lets `edit` work on element `number`. A new element is appended only when that succeeds.
template <class T, class Edit>
HRESULT EditOrAppend(std::vector<T>& list, int32_t number, HRESULT rangeError, Edit edit) {
  if (!IsSettable(number, list)) return rangeError;
  // An existing element is edited in place with no copy to fall back on, so an `edit` that fails
  // has to do so before it changes anything.
  if (static_cast<size_t>(number) <= list.size()) return edit(list[number - 1]);
  T added;
  RETURN_IF_FAILED(edit(added));
  list.push_back(std::move(added));
  return S_OK;
}

const char* SpaceName(Domain domain) {
  // Indexed by the value of Domain, so the order must match that of the enumerators.
  constexpr const char* kNames[] = {"FP", "VMGM", "VTSM", "VTS_TT"};
  return kNames[static_cast<size_t>(domain)];
}

std::string DomainName(Domain domain, int32_t vts) {
  return IsVtsDomain(domain) ? Format("VTS %d %s", vts, SpaceName(domain)) : SpaceName(domain);
}

HRESULT StoreVob(DomainData& data, Domain domain, int32_t number, CVobData vob) {
  // The merge works on a copy, so a VOB whose video does not match leaves both the shared
  // attributes and the list as they were.
  VobAttributeBlock attributes = data.attributes;
  if (!attributes.MergeVideo(vob)) {
    return Fail(VideoCheckError(domain),
                "*Error: Video attributes is not consistent in the %s VOB space\n",
                SpaceName(domain));
  }
  Store(data.vobs, number, std::move(vob));
  data.attributes = std::move(attributes);
  return S_OK;
}

// Tests the host's raw number, so it has to run before AddVob casts that to Domain. First play can
// hold VOBs only in HD DVD mode.
bool HasVobDomain(uint32_t domain, DiscMode mode) {
  return domain <= ZDVDEX_DOMAIN_VTS_TT &&
         (domain != ZDVDEX_DOMAIN_FIRST_PLAY || mode == DiscMode::kHdDvd);
}

}  // namespace

template <class Edit>
HRESULT CBuildDvdEx::EditDomain(Domain domain, int32_t vts, Edit edit) {
  if (!IsVtsDomain(domain)) return edit(m_state.GetDomain({domain}));
  // One past the last title set creates a new one. With 2 sets, a refused SetTitlePgc for VTS 3
  // still leaves 2, because the new set joins the list only after `edit` succeeds.
  return EditOrAppend(m_state.vtsList, vts, ORV_E_VTS_NUMBER, [&](CVtsData& titleSet) {
    return edit(domain == Domain::kVtsm ? titleSet.menuDomain : titleSet.titleDomain);
  });
}

template <class Fill>
HRESULT CBuildDvdEx::AddVob(uint32_t domain, int32_t vts, int32_t numAngles, int32_t vob,
                            const char* operation, Fill fill) {
  if (!HasVobDomain(domain, m_state.mode)) return ORV_E_DOMAIN;
  if (numAngles > static_cast<int32_t>(kMaxAngles)) return ORV_E_TOO_MANY_ANGLES;
  const auto kind = static_cast<Domain>(domain);
  // A count of 0 or less still stores one VOB. Angles take consecutive numbers: with 2 VOBs
  // stored, `vob` 3 and 3 angles, they become VOBs 3, 4 and 5.
  for (int32_t angle = 0; angle < std::max(numAngles, 1); ++angle) {
    const auto addAngle = [&](DomainData& data) {
      // Testing the first number is enough. Each later angle follows one that has just been
      // stored, so `vob + angle` is at most one past the end.
      if (!IsSettable(vob, data.vobs)) return ORV_E_VOB_NUMBER;
      g_authLog.Printf("%s VOB %d%s, %s\n", DomainName(kind, vts).c_str(), vob + angle,
                       numAngles > 1 ? Format(" Angle %d", angle + 1).c_str() : "", operation);
      CVobData added;
      // Set before `fill` runs, so that the conversion of the record already sees the disc mode.
      added.mode = m_state.mode;
      RETURN_IF_FAILED(fill(added, angle));
      return StoreVob(data, kind, vob + angle, std::move(added));
    };
    RETURN_IF_FAILED(EditDomain(kind, vts, addAngle));
  }
  return S_OK;
}

HRESULT CBuildDvdEx::SetVob(uint32_t domain, int32_t vts, int32_t numAngles, uint32_t interleave,
                            int32_t vob, const ZDVDEX_VOB* angles) {
  return AddVob(domain, vts, numAngles, vob, "SetVob", [&](CVobData& added, int32_t angle) {
    // For a single VOB `interleave` is ignored and these fields keep their defaults. angleIndex
    // counts from 0, while the log line counts angles from 1.
    if (numAngles > 1) {
      added.interleave = interleave;
      added.angleCount = numAngles;
      added.angleIndex = angle;
    }
    // `angles` must point to one record per angle, and to one record even when numAngles is 0.
    return angles ? added.SetVob(angles[angle]) : E_POINTER;
  });
}

HRESULT CBuildDvdEx::SetPhotoSetVob(uint32_t domain, int32_t vts, int32_t vob,
                                    const ZDVDEX_PHOTOSET_VOB* record) {
  return AddVob(domain, vts, 1, vob, "SetPhotoSetVob", [&](CVobData& added, int32_t) {
    return record ? added.SetPhotoSetVob(*record) : E_POINTER;
  });
}

HRESULT CBuildDvdEx::SetStillVob(uint32_t domain, int32_t vts, int32_t vob,
                                 const ZDVDEX_STILL_VOB* record) {
  return AddVob(domain, vts, 1, vob, "SetStillVob", [&](CVobData& added, int32_t) {
    return record ? added.SetStillVob(*record) : E_POINTER;
  });
}

HRESULT CBuildDvdEx::SetFirstPlayPgc(const ZDVDEX_PGC* record) {
  if (!record) return E_POINTER;
  g_authLog.Printf("SetFirstPlayPgc\n");
  CPgcData pgc;
  RETURN_IF_FAILED(pgc.Set(*record, m_state.mode));
  // Number 1 appends on the first call and replaces on later ones. Commands that
  // SetFirstPlayCommands stored earlier are lost with the old PGC.
  Store(m_state.firstPlay.pgcs, 1, std::move(pgc));
  return S_OK;
}

HRESULT CBuildDvdEx::SetFirstPlayCommands(int32_t count, const ZDVD_COMMAND* commands) {
  g_authLog.Printf("SetFirstPlayCommands\n");
  // Changes only the commands of an existing PGC, or creates the PGC if there is none yet.
  return EditOrAppend(m_state.firstPlay.pgcs, 1, ORV_E_PGC_NUMBER,
                      [&](CPgcData& pgc) { return pgc.commands.Set(count, 0, 0, 0, commands); });
}

HRESULT CBuildDvdEx::SetMenuLanguage(Domain domain, int32_t vts, int32_t unit, uint32_t language) {
  return EditDomain(domain, vts, [&](DomainData& data) {
    return EditOrAppend(data.units, unit, ORV_E_UNIT_NUMBER, [&](CLangUnit& langUnit) {
      // Only the low 16 bits are kept. 0x656E, for example, is logged as (en).
      const auto code = static_cast<uint16_t>(language);
      // A NUL would cut the line short of its end.
      const auto letter = [](int byte) { return byte == 0 ? ' ' : byte; };
      g_authLog.Printf("%s LU %d, %s 0x%04X(%c%c)\n", DomainName(domain, vts).c_str(), unit,
                       domain == Domain::kVmgm ? "SetVmgmMenu" : "SetVtsmMenu", code,
                       letter(code >> 8), letter(code & 0xFF));
      // PGCs that the unit already holds stay in place when its language changes.
      langUnit.language = code;
      return S_OK;
    });
  });
}

HRESULT CBuildDvdEx::SetMenuPgc(Domain domain, int32_t vts, int32_t unit, int32_t pgc,
                                const ZDVDEX_PGC* record) {
  return EditDomain(domain, vts, [&](DomainData& data) {
    // Both levels can be new at once: unit 1 of a new title set creates the set and the unit
    // together, and an error further in drops both.
    return EditOrAppend(data.units, unit, ORV_E_UNIT_NUMBER, [&](CLangUnit& langUnit) {
      if (!IsSettable(pgc, langUnit.pgcs)) return ORV_E_PGC_NUMBER;
      if (!record) return E_POINTER;
      g_authLog.Printf("%s LU %d PGC %d, %s\n", DomainName(domain, vts).c_str(), unit, pgc,
                       domain == Domain::kVmgm ? "SetVmgmPgc" : "SetVtsmPgc");
      CPgcData added;
      RETURN_IF_FAILED(added.SetMenuPgc(*record, m_state.mode));
      Store(langUnit.pgcs, pgc, std::move(added));
      return S_OK;
    });
  });
}

HRESULT CBuildDvdEx::SetTitlePgc(int32_t vts, int32_t pgc, const ZDVDEX_PGC* record) {
  return EditDomain(Domain::kVtsTitles, vts, [&](DomainData& data) {
    if (!IsSettable(pgc, data.pgcs)) return ORV_E_PGC_NUMBER;
    if (!record) return E_POINTER;
    g_authLog.Printf("VTS %d VTS_TT PGC %d, SetTitlePgc\n", vts, pgc);
    CPgcData added;
    RETURN_IF_FAILED(added.SetTitlePgc(*record, m_state.mode));
    Store(data.pgcs, pgc, std::move(added));
    return S_OK;
  });
}

HRESULT CBuildDvdEx::SetAttributes(Domain domain, int32_t vts, const ZDVDEX_DOMAIN_ATTR* record) {
  return EditDomain(domain, vts, [&](DomainData& data) {
    return record ? data.settings.Set(*record, m_state.mode) : E_POINTER;
  });
}

HRESULT CBuildDvdEx::SetVtsTitles(int32_t vts, int32_t vtsTitle, int32_t numPtts,
                                  const ZDVDEX_PTT* ptts) {
  RETURN_IF_FAILED(EditOrAppend(m_state.vtsList, vts, ORV_E_VTS_NUMBER, [&](CVtsData& titleSet) {
    if (!IsSettable(vtsTitle, titleSet.titles)) return ORV_E_VTS_TITLE_NUMBER;
    // The count is held to 65535 because TtSrptEntry keeps the number of PTTs in 16 bits.
    if (!IsReadableArray(ptts, numPtts) || numPtts > UINT16_MAX) return E_INVALIDARG;
    Store(titleSet.titles, vtsTitle, {.ptts = CopyArray(ptts, numPtts)});
    return S_OK;
  }));
  // Logged only once the title is stored, whereas the PGC setters log before they convert the
  // record.
  g_authLog.Printf("VTS %d VTSTT %d, SetVtsTitles\n", vts, vtsTitle);
  return S_OK;
}

HRESULT CBuildDvdEx::SetTitle(int32_t title, const ZDVDEX_TITLE* record) {
  if (!IsSettable(title, m_state.titles)) return ORV_E_TITLE_NUMBER;
  if (!record) return E_POINTER;
  // The fields not listed start at zero, also when an existing title is replaced.
  Store(m_state.titles, title, {record->nVts, record->nVtsTitle, record->nPlaybackType});
  return S_OK;
}

HRESULT CBuildDvdEx::SetParentalUnit(int32_t unit, uint16_t country, int32_t numRows,
                                     const ZDVDEX_PARENTAL_ROW* rows) {
  if (!IsSettable(unit, m_state.parentalUnits)) return ORV_E_PARENTAL_NUMBER;
  if (!IsReadableArray(rows, numRows)) return E_INVALIDARG;
  Store(m_state.parentalUnits, unit, {country, CopyArray(rows, numRows)});
  return S_OK;
}

HRESULT CBuildDvdEx::SetDiscProperties(const ZDVDEX_DISC_PROPERTIES* record) {
  if (!record) return E_POINTER;
  DiscProperties& disc = m_state.disc;
  // A null id counts as an empty one, and a longer id is cut after 32 bytes.
  disc.providerId = std::string_view(record->pszProviderId ? record->pszProviderId : "")
                        .substr(0, kProviderIdBytes);
  disc.volumeCount = record->nNumVolumes;
  disc.volumeNumber = record->nVolume;
  disc.side = record->nSide;
  disc.SetLayout(record->nRegionMask, record->nAdaptationId, record->nOptions);
  // A dual-layer disc does not keep the split by cells; it falls back to no split.
  if (disc.dualLayer && disc.splitMode == SplitMode::kCells) disc.splitMode = SplitMode::kNone;
  disc.unifyStreams = record->nOptions & ZDVDEX_DISC_UNIFY_STREAMS;
  disc.serialNames = record->nOptions & ZDVDEX_DISC_SERIAL_NAMES;
  return S_OK;
}

bool CBuildDvdEx::HasVobs() const {
  const auto hasVobs = [](const CVtsData& titleSet) {
    return !titleSet.menuDomain.vobs.empty() || !titleSet.titleDomain.vobs.empty();
  };
  return !m_state.firstPlay.vobs.empty() || !m_state.vmgm.vobs.empty() ||
         std::ranges::any_of(m_state.vtsList, hasVobs);
}

// The check fills lists in place, as PgcCheck does by appending to audioControl, so it must start
// from the host's plain state each time. After a failure `checked` may be only partly filled in.
HRESULT CBuildDvdEx::Check(CBuildDvdExBase* checked) const {
  *checked = m_state;
  return CheckProject(*checked);
}

}  // namespace orvalt
