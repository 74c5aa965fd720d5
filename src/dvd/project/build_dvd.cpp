/*
 * Sorts titles and menus into title sets and keeps merged stream attributes for each set's titles
 * and for each group of menus. Adding builds the object from its record, merges its streams into a
 * copy of the attributes, and stores both only if the merge succeeds. Titles pass through
 * CheckRoom, Place and PlaceTitle, menus through AppendMenu, and EditVts creates title sets on
 * demand. The order of the titles on the disc is kept in a list apart from the sets. Numbers may
 * be given out of order, which can leave gaps; Check reports them.
 */
#include "dvd/project/build_dvd.h"

#include <algorithm>

namespace orvalt {
namespace {

constexpr size_t kMaxTitles = FormatLimits::Of(DiscMode::kDvd).titles;

/// Of a title set, or of a title within one.
bool IsPlaceNumber(uint32_t number) { return number >= 1 && number <= kMaxTitles; }

template <class T>
T* FindByNumber(std::vector<T>& list, uint32_t number) {
  // Zero needs its own test, since number - 1 would wrap round.
  return number >= 1 && number <= list.size() ? &list[number - 1] : nullptr;
}

/// Lets `edit` work on a title set. One that is not there yet is created, with those before it,
/// only when that succeeds.
template <class Edit>
HRESULT EditVts(std::vector<CBuildDvdVts>& vtsList, uint32_t vts, Edit edit) {
  // `vts` must be at least 1, as the callers make sure: 0 would pass this test and index before
  // the list. An existing set is edited in place, so `edit` must change nothing when it fails.
  if (vts <= vtsList.size()) return edit(vtsList[vts - 1]);
  CBuildDvdVts added;
  RETURN_IF_FAILED(edit(added));
  // With two sets and `vts` 5, sets 3 and 4 are created empty, and Check fails until they have
  // titles.
  vtsList.resize(vts);
  vtsList.back() = std::move(added);
  return S_OK;
}

/// `otherAudio` is the code for a menu whose audio differs from that of the menus before it: the
/// menus of a domain share the one audio stream that its attributes describe.
HRESULT AppendMenu(MenuSpace& space, const ZDVD_MENU& record, HRESULT otherAudio) {
  // Keeps the menu numbers, which are places in this list, within 16 bits.
  if (space.menus.size() == UINT16_MAX) return ORV_E_PGC_NUMBER;
  CPgcVob menu;
  RETURN_IF_FAILED(menu.SetFromMenu(record));
  VobAttributeBlock attributes = space.attributes;
  if (!attributes.MergeStreams(menu.desc)) return ORV_E_INCONSISTENT;
  // Counted after the merge, so a menu without audio, or with the audio that is already there,
  // still passes.
  if (std::ranges::count_if(attributes.audio, &AudioEntry::IsPresent) > 1) return otherAudio;
  space.menus.push_back(std::move(menu));
  space.attributes = std::move(attributes);
  return S_OK;
}

}  // namespace

HRESULT CBuildDvd::AddTitle(const ZDVD_TITLE* record, Placement placement, TitlePlace* place) {
  // The order of the tests decides which code the caller gets: a full project or a bad place is
  // reported before a null record. `place` is read here for all placements, so it must not be null
  // even where it only takes the result.
  RETURN_IF_FAILED(CheckRoom(placement, *place));
  if (!record) return E_POINTER;
  CPgcVob title;
  RETURN_IF_FAILED(title.SetFromTitle(*record));
  RETURN_IF_FAILED(Place(std::move(title), placement, place));
  LogTitle(placement == Placement::kFirstVts ? ", AddTitle" : "");
  return S_OK;
}

HRESULT CBuildDvd::AddStillTitle(const ZDVD_PHOTO_TITLE* record, Placement placement,
                                 TitlePlace* place) {
  RETURN_IF_FAILED(CheckRoom(placement, *place));
  if (!record) return E_POINTER;
  CPgcVob title;
  RETURN_IF_FAILED(title.SetFromStillTitle(*record));
  RETURN_IF_FAILED(Place(std::move(title), placement, place));
  LogTitle(placement == Placement::kFirstVts ? ", AddStillTitle"
           : placement == Placement::kAnyVts ? ", still"
                                             : "");
  return S_OK;
}

HRESULT CBuildDvd::CheckRoom(Placement placement, TitlePlace place) const {
  if (m_state.titles.size() == kMaxTitles) return ORV_E_TOO_MANY_TITLES;
  if (placement != Placement::kGiven) return S_OK;
  return IsPlaceNumber(place.vts) && IsPlaceNumber(place.vtsTitle) ? S_OK : E_INVALIDARG;
}

HRESULT CBuildDvd::Place(CPgcVob title, Placement placement, TitlePlace* place) {
  if (placement == Placement::kGiven) return PlaceTitle(title, *place);
  // With three sets, kAnyVts tries 1 to 4, where 4 is a new set; kFirstVts has one try.
  const size_t lastVts = placement == Placement::kFirstVts ? 1 : m_state.vtsList.size() + 1;
  for (uint32_t vts = 1; vts <= lastVts; ++vts) {
    const CBuildDvdVts* titleSet = FindByNumber(m_state.vtsList, vts);
    // The place behind the set's last title: 5 after four titles, 1 in a set that does not exist
    // yet.
    const TitlePlace end = {vts, static_cast<uint32_t>(titleSet ? titleSet->titles.size() + 1 : 1)};
    // The title can be offered again because PlaceTitle moves from it only on success. A set that
    // is full fails here too, as its next number is out of range. The reason is dropped, so the
    // caller sees ORV_E_FORMAT.
    if (FAILED(PlaceTitle(title, end))) continue;
    *place = end;
    return S_OK;
  }
  return ORV_E_FORMAT;
}

/// Leaves `title` as it is when the place is taken or does not suit it.
HRESULT CBuildDvd::PlaceTitle(CPgcVob& title, TitlePlace place) {
  // FindTitle gives null for an empty slot as well, so a gap can still be filled.
  if (!IsPlaceNumber(place.vts) || !IsPlaceNumber(place.vtsTitle) || FindTitle(place)) {
    return ORV_E_FORMAT;
  }
  m_state.titles.reserve(kMaxTitles);  // so that listing the title cannot fail once it is placed
  RETURN_IF_FAILED(EditVts(m_state.vtsList, place.vts, [&](CBuildDvdVts& titleSet) {
    VobAttributeBlock attributes = titleSet.titleAttributes;
    // The one step here that returns a failure comes before the set or the title is touched.
    if (!attributes.MergeStreams(title.desc)) return ORV_E_FORMAT;
    // Title 4 in a set of one leaves 2 and 3 as empty slots. A lower number fills its slot and
    // must not shorten the list.
    if (titleSet.titles.size() < place.vtsTitle) titleSet.titles.resize(place.vtsTitle);
    titleSet.titles[place.vtsTitle - 1] = std::move(title);
    titleSet.titleAttributes = std::move(attributes);
    return S_OK;
  }));
  // The order of the disc is that in which titles were placed, whatever their numbers.
  m_state.titles.push_back(place);
  return S_OK;
}

// Logs the title listed last, so it must follow a Place that succeeded.
void CBuildDvd::LogTitle(const char* suffix) const {
  const TitlePlace place = m_state.titles.back();
  g_authLog.Printf("Title %zu: vts %u, vts_tt %u%s\n", m_state.titles.size(), place.vts,
                   place.vtsTitle, suffix);
}

HRESULT CBuildDvd::AddVmgMenu(const ZDVD_MENU* record, uint32_t* menu) {
  if (!record) return E_POINTER;
  RETURN_IF_FAILED(AppendMenu(m_state.vmgMenus, *record, ORV_E_VMGM_AUDIO));
  const auto number = static_cast<uint32_t>(m_state.vmgMenus.menus.size());
  if (menu) *menu = number;
  g_authLog.Printf("VMG menu %u\n", number);
  return S_OK;
}

HRESULT CBuildDvd::AddVtsMenu(uint32_t vts, const ZDVD_MENU* record, uint32_t* menu) {
  if (!IsPlaceNumber(vts)) return E_INVALIDARG;
  if (!record) return E_POINTER;
  RETURN_IF_FAILED(EditVts(m_state.vtsList, vts, [&](CBuildDvdVts& titleSet) {
    return AppendMenu(titleSet.menuSpace, *record, ORV_E_VTSM_AUDIO);
  }));
  // The set is looked up again by its number, because EditVts may have grown the list. It exists
  // by now, with at least this menu.
  const auto number = static_cast<uint32_t>(m_state.vtsList[vts - 1].menuSpace.menus.size());
  if (menu) *menu = number;
  g_authLog.Printf("VTS %u menu %u\n", vts, number);
  return S_OK;
}

HRESULT CBuildDvd::SetVmgMenu(uint16_t language, int32_t count, const ZDVD_COMMAND* commands) {
  // When there is a first menu, only its commands are set and `language` is not used.
  if (CPgcVob* first = FindVmgMenu(1)) return first->SetCommands(count, 0, 0, commands);
  const ZDVD_MENU record = {.nNumPreCommands = static_cast<uint32_t>(count),
                            .pCommands = commands,
                            .nLanguage = language};
  return AddVmgMenu(&record, nullptr);
}

HRESULT CBuildDvd::SetFirstPlayCommands(int32_t count, const ZDVD_COMMAND* commands) {
  return m_state.firstPlay.SetCommands(count, 0, 0, commands);
}

HRESULT CBuildDvd::SetDiscProperties(const ZDVD_DISC_PROPERTIES* record) {
  if (!record) return E_POINTER;
  m_state.disc.SetLayout(record->nRegionMask, record->nAdaptationId, record->nOptions);
  return record->nMode == ZDVDEX_MODE_DVD ? S_OK : E_INVALIDARG;
}

// The result points into the project's vectors, so adding titles or menus can make it invalid.
CPgcVob* CBuildDvd::FindTitle(TitlePlace place) {
  CBuildDvdVts* titleSet = FindByNumber(m_state.vtsList, place.vts);
  auto* slot = titleSet ? FindByNumber(titleSet->titles, place.vtsTitle) : nullptr;
  return slot && *slot ? &**slot : nullptr;
}

CPgcVob* CBuildDvd::FindVmgMenu(uint32_t menu) {
  return FindByNumber(m_state.vmgMenus.menus, menu);
}

CPgcVob* CBuildDvd::FindVtsMenu(uint32_t vts, uint32_t menu) {
  CBuildDvdVts* titleSet = FindByNumber(m_state.vtsList, vts);
  return titleSet ? FindByNumber(titleSet->menuSpace.menus, menu) : nullptr;
}

HRESULT CBuildDvd::Check() const {
  if (m_state.vtsList.empty()) {
    return Fail(ORV_E_NO_TITLES, "*Error: Title Check, no title inserted to this volume\n");
  }
  for (size_t vts = 0; vts < m_state.vtsList.size(); ++vts) {
    const auto& titles = m_state.vtsList[vts].titles;
    const auto gap = std::ranges::find_if(titles, [](const auto& title) { return !title; });
    // A set without titles has its end as the gap and is reported as missing title 1, even if it
    // has menus. With titles 1 and 3 placed, the report names 2.
    if (!titles.empty() && gap == titles.end()) continue;
    return Fail(E_INVALIDARG, "*Error: Title Check, no title inserted at vts %zu, vts_tt %td\n",
                vts + 1, gap - titles.begin() + 1);
  }
  return S_OK;
}

}  // namespace orvalt
