// The check of a VOB-model project and its passes, in the order in which they run. Each logs why it
// fails, relies on those before it, and fills in what it derives.
#pragma once

#include "dvd/project/build_dvd_ex_base.h"

namespace orvalt {

using AudioControl = std::array<uint8_t, 2>;

inline constexpr AudioControl kUnavailableAudio = {0, ZDVDEX_NO_DOWNMIX};
inline constexpr uint8_t kAvailabilityMask =
    ZDVDEX_SUBPIC_AVAILABLE_SD | ZDVDEX_SUBPIC_AVAILABLE_HD;

[[nodiscard]] HRESULT CheckProject(CBuildDvdExBase& project);

/// The layer break, the angle blocks and the chains of continuing VOBs.
[[nodiscard]] HRESULT CheckVobs(CBuildDvdExBase& project, DomainId domain);
/// Programs, cells and streams of each PGC. Streams that disagree are all logged: they leave their
/// code in `pending` and do not end the pass.
[[nodiscard]] HRESULT CheckPgcs(CBuildDvdExBase& project, DomainId domain, HRESULT* pending);
/// The chapters of each title, and which title each PGC belongs to.
[[nodiscard]] HRESULT CheckVtsTitles(CVtsData& titleSet, size_t vts);
void NumberStrayPgcs(CVtsData& titleSet, size_t vts);
/// The PGCs of a title or a language unit should offer the same streams: warns, or makes it so.
void CompareStreamControls(CBuildDvdExBase& project, DomainId domain);
[[nodiscard]] HRESULT CheckTitles(CBuildDvdExBase& project);
/// Whether the navigation files can record the project without cutting a value short.
[[nodiscard]] HRESULT CheckLimits(const CBuildDvdExBase& project);

/// The codes that name the domain in which something is wrong.
HRESULT VideoCheckError(Domain domain);
HRESULT AudioCheckError(Domain domain);
HRESULT SubpictureCheckError(Domain domain);
HRESULT VobCheckError(Domain domain);

/// A domain as the check's log lines name it.
std::string DomainLabel(DomainId domain);

/// One PGC and where it lies, by indices.
template <class Pgc>
struct PlacedPgc {
  DomainId domain;
  size_t unit = 0;
  size_t index = 0;
  Pgc* pgc = nullptr;
};

/// All PGCs of a domain, unit by unit.
template <class Data>
auto ListPgcs(Data& data, DomainId domain) {
  std::vector<PlacedPgc<std::remove_reference_t<decltype(data.pgcs[0])>>> list;
  for (size_t i = 0; i < data.pgcs.size(); ++i) list.push_back({domain, 0, i, &data.pgcs[i]});
  for (size_t unit = 0; unit < data.units.size(); ++unit) {
    auto& pgcs = data.units[unit].pgcs;
    for (size_t i = 0; i < pgcs.size(); ++i) list.push_back({domain, unit, i, &pgcs[i]});
  }
  return list;
}

/// The lines that say where a fault lies, logged before the one that says what it is.
void LogVobCheckError(DomainId domain, size_t vob);
void LogPgcCheckError(DomainId domain, size_t unit, size_t pgc);

template <class Pgc>
void LogPgcCheckError(const PlacedPgc<Pgc>& place) {
  LogPgcCheckError(place.domain, place.unit, place.index);
}

/// Whether `number` counts, from 1, an element of `list`.
template <class T>
bool IsNumberIn(int64_t number, const std::vector<T>& list) {
  return number >= 1 && static_cast<uint64_t>(number) <= list.size();
}

}  // namespace orvalt
