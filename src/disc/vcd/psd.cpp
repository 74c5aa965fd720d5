/*
 * Lays out and writes the lists that lead a Video CD player through the disc, and the table that
 * finds them by their LID. LayoutPsd comes first: it measures the lists, gives each an LID and an
 * offset, and checks that every link has a target. BuildPsd and BuildLot then write from the
 * places it left in m_places. That vector holds the menus, the entries of all titles, the play
 * lists, the selection lists and last the end list; MeasureLists, FindList and BuildPsd must agree
 * on this order.
 */
#include "disc/vcd/psd.h"

#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

constexpr uint8_t kPlayListType = 0x10;
constexpr uint8_t kSelectionListType = 0x18;
constexpr uint8_t kEndListType = 0x1F;
// The head sizes must match what the two Write methods put before the items or selections: here 1
// + 1 + 2 bytes, three links of 2, then 2 + 1 + 1, which makes 14.
constexpr uint32_t kPlayListHeadBytes = 14;
constexpr uint32_t kSelectionListHeadBytes = 20;
constexpr uint32_t kEndListBytes = 8;

// Written for a target that leads to no list, and the value of unused slots in the table of
// BuildLot.
constexpr uint16_t kNoOffset = 0xFFFF;
// BuildLot puts the offset of an LID at twice its number, so this one takes bytes 65534 and 65535.
constexpr uint32_t kMaxLid = 32767;
constexpr uint32_t kMaxPsdBytes = 0x80000;

// Play item numbers below the first of these are tracks.
constexpr size_t kFirstEntryItem = 100;
constexpr uint32_t kFirstSegmentItem = 1000;

bool IsEntry(const VcdLinkTarget& target) { return target.nTitle > 0; }
bool IsItem(const VcdLinkTarget& target, ZVCD_ITEM_KIND kind) {
  return target.nTitle == ZVCD_LINK_ITEM && target.nKind == kind;
}
// Whether the target is meant to lead somewhere. CheckLinks passes over the others, and
// GetPsdOffset turns them into kNoOffset.
bool IsLink(const VcdLinkTarget& target) {
  return IsEntry(target) || (target.nTitle == ZVCD_LINK_ITEM && target.nKind <= ZVCD_KIND_END);
}

// Offsets are stored divided by the multiplier, so each list must fill a whole number of such
// units. With a multiplier of 8, a selection list with 3 selections takes 20 + 6 = 26 bytes,
// rounded up to 32.
uint32_t ListBytes(uint32_t headBytes, size_t elements) {
  return RoundUp(headBytes + static_cast<uint32_t>(elements * sizeof(uint16_t)),
                 Psd::kOffsetMultiplier);
}

// The top bit is the jump flag and the other seven are the count: 3 loops with a jump give 0x83. A
// count of 130 would reach into the flag, so it is cut to 2. A record that sets no loop gets 0x81,
// one play and the jump.
template <class Record>
uint8_t LoopByte(const Record& record) {
  constexpr uint8_t kJumpAfterPlay = 0x80;
  if (!record.bLoopSet) return kJumpAfterPlay | 1;
  return (record.nLoopCount & ~kJumpAfterPlay) | (record.bJumpAfterPlay ? kJumpAfterPlay : 0);
}

// Numbers outside 1 to 99, such as 0 or 100, give way to the fallback.
uint8_t BaseSelectionOr(int32_t base, uint8_t fallback) {
  constexpr int32_t kMaxSelectionNumber = 99;
  return base >= 1 && base <= kMaxSelectionNumber ? static_cast<uint8_t>(base) : fallback;
}

// Any target but ZVCD_LINK_INHERIT replaces the inherited one, even one that leads nowhere; a list
// can thus switch off a link of its item.
void Override(VcdLinkTarget& inherited, const VcdLinkTarget& own) {
  if (own.nTitle != ZVCD_LINK_INHERIT) inherited = own;
}

/// The links that every kind of list has.
struct KeyLinks {
  template <class Record>
  static KeyLinks Of(const Record& record) {
    return {record.prevTarget, record.nextTarget, record.returnTarget};
  }
  void OverrideWith(const KeyLinks& own) {
    Override(prev, own.prev);
    Override(next, own.next);
    Override(back, own.back);
  }
  // In the order in which both Write methods store them.
  std::array<VcdLinkTarget, 3> All() const { return {prev, next, back}; }

  VcdLinkTarget prev;
  VcdLinkTarget next;
  VcdLinkTarget back;
};

template <class Record>
std::array<VcdLinkTarget, 5> SelectionLinks(const Record& record) {
  return {record.prevTarget, record.nextTarget, record.returnTarget, record.defaultTarget,
          record.timeoutTarget};
}

}  // namespace

// A play list with its inheritance resolved, ready for Write. It owns its items, since the list of
// a single entry has no vector in the project to refer to.
struct Psd::PlayList {
  KeyLinks keys;
  uint16_t playingTime = 0;
  uint8_t waitTime = 0;
  uint8_t autoWaitTime = 0;
  std::vector<VcdLinkTarget> items;
};

struct Psd::SelectionList {
  KeyLinks keys;
  VcdLinkTarget byDefault = ZVCD_NO_TARGET;
  VcdLinkTarget onTimeout = ZVCD_NO_TARGET;
  uint8_t baseSelection = 1;
  uint8_t waitTime = 0;
  uint8_t loop = 0;
  VcdLinkTarget item;
  // Refers to the vector of the project's menu or list, which must outlive this.
  std::span<const VcdLinkTarget> selections = {};
};

HRESULT Psd::LayoutPsd() {
  MeasureLists();
  m_endListUsed = false;
  uint32_t lids = 0;
  uint64_t bytes = 0;
  // An LID of 0 marks a list without a place, so the start list, which is placed first, is not
  // placed again by the loop over all.
  const auto assign = [&](Place& place) {
    if (place.lid != 0) return;
    place.lid = ++lids;
    place.offset = static_cast<uint32_t>(bytes);
    bytes += place.bytes;
  };
  // A player begins with LID 1.
  const VcdLinkTarget& start = m_project.StartItem();
  // The end list is not moved to the front even as the start item, so it keeps the highest LID, on
  // which HighestLid relies.
  const bool hasStart = IsLink(start) && !IsItem(start, ZVCD_KIND_END);
  if (const auto list = FindList(start); list && hasStart) assign(m_places[*list]);
  for (Place& place : m_places) assign(place);
  // The sum has 64 bits, so it cannot wrap before this test, and offsets that were cut to 32 bits
  // are refused with it.
  if (HighestLid() > kMaxLid || bytes > kMaxPsdBytes) return ORV_E_PSD_TOO_LARGE;
  m_bytes = static_cast<uint32_t>(bytes);

  if (hasStart) RETURN_IF_FAILED(CheckLinks({&start, 1}));
  RETURN_IF_FAILED(CheckLists());
  // Checked again, because the links may have brought the end list into use: with 32767 other
  // lists its LID is 32768, which matters only then.
  return HighestLid() > kMaxLid ? ORV_E_PSD_TOO_LARGE : S_OK;
}

// The end list has an LID and bytes in any case, but its LID counts only if a link leads to it.
uint32_t Psd::HighestLid() const { return m_places.back().lid - (m_endListUsed ? 0 : 1); }

void Psd::MeasureLists() {
  m_places.clear();
  m_firstEntry.clear();
  for (const CVcdMenu& menu : m_project.Menus()) {
    m_places.push_back({.bytes = ListBytes(kSelectionListHeadBytes, menu.selections.size())});
  }
  for (const CVcdTitle& title : m_project.Titles()) {
    // The index in m_places of the title's first entry. Each entry gets a play list of its own
    // with one item.
    m_firstEntry.push_back(m_places.size());
    m_places.insert(m_places.end(), title.entries.size(),
                    Place{.bytes = ListBytes(kPlayListHeadBytes, 1)});
  }
  m_firstPlayList = m_places.size();
  for (const CVcdPlayList& list : m_project.PlayLists()) {
    m_places.push_back({.bytes = ListBytes(kPlayListHeadBytes, list.items.size())});
  }
  m_firstSelectionList = m_places.size();
  for (const CVcdSelectionList& list : m_project.SelectionLists()) {
    m_places.push_back({.bytes = ListBytes(kSelectionListHeadBytes, list.selections.size())});
  }
  m_places.push_back({.bytes = kEndListBytes});
}

// The index in m_places, or nothing if the target is no link or its index is out of range. With 2
// menus, the entry with index 2 of title 1 is at 2 + 2 = 4. Title numbers start at 1, indices at
// 0.
std::optional<size_t> Psd::FindList(const VcdLinkTarget& target) const {
  const auto among = [&](size_t first, size_t count) {
    return target.nIndex < count ? std::optional(first + target.nIndex) : std::nullopt;
  };
  if (IsEntry(target)) {
    const auto title = static_cast<size_t>(target.nTitle - 1);
    if (title >= m_firstEntry.size()) return std::nullopt;
    return among(m_firstEntry[title], m_project.Titles()[title].entries.size());
  }
  if (IsItem(target, ZVCD_KIND_MENU)) return among(0, m_project.Menus().size());
  if (IsItem(target, ZVCD_KIND_PLAYLIST)) {
    return among(m_firstPlayList, m_project.PlayLists().size());
  }
  if (IsItem(target, ZVCD_KIND_SELECTION_LIST)) {
    return among(m_firstSelectionList, m_project.SelectionLists().size());
  }
  if (IsItem(target, ZVCD_KIND_END)) return m_places.size() - 1;
  return std::nullopt;
}

HRESULT Psd::CheckLinks(std::span<const VcdLinkTarget> links) {
  for (const VcdLinkTarget& link : links) {
    if (IsLink(link) && !FindList(link)) {
      return Fail(ORV_E_BAD_REFERENCE,
                  "*Error: LayoutPsd: no item for the link with title %d, index %d, kind %d\n",
                  link.nTitle, link.nIndex, link.nKind);
    }
    // LayoutPsd needs this for its last test, so every link that gets written must pass through
    // here.
    m_endListUsed = m_endListUsed || IsItem(link, ZVCD_KIND_END);
  }
  return S_OK;
}

// Resolve takes the first item without looking, and GetPlayItemNumber takes whatever is not an
// entry for a menu; both rely on these tests.
HRESULT Psd::CheckPlayItems(std::span<const VcdLinkTarget> items) {
  if (items.empty()) return Fail(ORV_E_INCONSISTENT, "*Error: LayoutPsd: a play list is empty\n");
  for (const VcdLinkTarget& item : items) {
    if (!IsEntry(item) && !IsItem(item, ZVCD_KIND_MENU)) {
      return Fail(ORV_E_INCONSISTENT,
                  "*Error: LayoutPsd: a list can play only entries and menus\n");
    }
  }
  return CheckLinks(items);
}

// Links are checked as the records hold them, before inheritance. That is enough, because what a
// list inherits comes from a menu or an entry whose links are checked here too.
HRESULT Psd::CheckLists() {
  for (const CVcdMenu& menu : m_project.Menus()) {
    RETURN_IF_FAILED(CheckLinks(SelectionLinks(menu.record)));
    RETURN_IF_FAILED(CheckLinks(menu.selections));
  }
  for (size_t i = 0; i < m_project.Titles().size(); ++i) {
    const CVcdTitle& title = m_project.Titles()[i];
    // A title of one entry is played as its track, which needs no place in ENTRIES.
    const size_t entriesUpTo = m_firstEntry[i] - m_firstEntry.front() + title.entries.size();
    if (title.entries.size() > 1 && entriesUpTo > kMaxEntries) {
      return Fail(ORV_E_ENTRY_LIST,
                  "*Error: LayoutPsd: ENTRIES holds %zu entries, and title %zu ends at entry %zu\n",
                  kMaxEntries, i + 1, entriesUpTo);
    }
    for (const ZVCD_ENTRY& entry : title.entries) {
      RETURN_IF_FAILED(CheckLinks(KeyLinks::Of(entry).All()));
    }
  }
  for (const CVcdPlayList& list : m_project.PlayLists()) {
    RETURN_IF_FAILED(CheckPlayItems(list.items));
    RETURN_IF_FAILED(CheckLinks(KeyLinks::Of(list.record).All()));
  }
  for (const CVcdSelectionList& list : m_project.SelectionLists()) {
    RETURN_IF_FAILED(CheckPlayItems({&list.record.playItem, 1}));
    RETURN_IF_FAILED(CheckLinks(SelectionLinks(list.record)));
    RETURN_IF_FAILED(CheckLinks(list.selections));
  }
  return S_OK;
}

// Valid once LayoutPsd has given the lists their offsets. The division leaves no remainder, as
// ListBytes rounds the sizes.
uint16_t Psd::GetPsdOffset(const VcdLinkTarget& target) const {
  const auto list = FindList(target);
  return list ? static_cast<uint16_t>(m_places[*list].offset / kOffsetMultiplier) : kNoOffset;
}

// `segments` is indexed like the project's menus, and firstItem counts from 1, so the first
// segment is item 1000. With titles of 1 and 3 entries, the entry with index 1 of the second title
// is 100 + 1 + 1 = 102, while the first title is played by its track number.
uint16_t Psd::GetPlayItemNumber(const VcdLinkTarget& item,
                                std::span<const WrittenSegment> segments) const {
  if (!IsEntry(item)) {
    return static_cast<uint16_t>(kFirstSegmentItem + segments[item.nIndex].firstItem - 1);
  }
  const auto title = static_cast<size_t>(item.nTitle - 1);
  if (m_project.Titles()[title].entries.size() == 1) {
    return static_cast<uint16_t>(TrackNumberOf(title));
  }
  const size_t entriesBefore = m_firstEntry[title] - m_firstEntry.front();
  return static_cast<uint16_t>(kFirstEntryItem + entriesBefore + item.nIndex);
}

/// The play list of an entry, and what a host's play list inherits from its first item.
Psd::PlayList Psd::PlayListOf(const VcdLinkTarget& item) const {
  if (!IsEntry(item)) {
    const ZVCD_MENU& menu = m_project.Menus()[item.nIndex].record;
    return {.keys = KeyLinks::Of(menu), .waitTime = menu.nWaitTime, .items = {item}};
  }
  const ZVCD_ENTRY& entry =
      m_project.Titles()[static_cast<size_t>(item.nTitle - 1)].entries[item.nIndex];
  return {KeyLinks::Of(entry), entry.nPlayingTime, entry.nWaitTime, entry.nAutoWaitTime, {item}};
}

/// The selection list of a menu, and what a host's selection list inherits from its play item.
Psd::SelectionList Psd::SelectionListOf(const VcdLinkTarget& item) const {
  // A selection list has no playing time or automatic wait, so these are dropped, and an entry
  // supplies no selections, default or timeout.
  if (IsEntry(item)) {
    const PlayList entry = PlayListOf(item);
    return {.keys = entry.keys, .waitTime = entry.waitTime, .item = item};
  }
  const CVcdMenu& menu = m_project.Menus()[item.nIndex];
  return {.keys = KeyLinks::Of(menu.record),
          .byDefault = menu.record.defaultTarget,
          .onTimeout = menu.record.timeoutTarget,
          .baseSelection = BaseSelectionOr(menu.record.nBaseSelection, 1),
          .waitTime = menu.record.nWaitTime,
          .loop = LoopByte(menu.record),
          .item = item,
          .selections = menu.selections};
}

// Just the first item hands down links and times, however many follow. With bTimingSet the three
// times replace the inherited ones together, zeros included.
Psd::PlayList Psd::Resolve(const CVcdPlayList& list) const {
  PlayList resolved = PlayListOf(list.items.front());
  resolved.keys.OverrideWith(KeyLinks::Of(list.record));
  if (list.record.bTimingSet) {
    resolved.playingTime = list.record.nPlayingTime;
    resolved.waitTime = list.record.nWaitTime;
    resolved.autoWaitTime = list.record.nAutoWaitTime;
  }
  resolved.items = list.items;
  return resolved;
}

Psd::SelectionList Psd::Resolve(const CVcdSelectionList& list) const {
  SelectionList resolved = SelectionListOf(list.record.playItem);
  resolved.keys.OverrideWith(KeyLinks::Of(list.record));
  Override(resolved.byDefault, list.record.defaultTarget);
  Override(resolved.onTimeout, list.record.timeoutTarget);
  resolved.baseSelection = BaseSelectionOr(list.record.nBaseSelection, resolved.baseSelection);
  if (list.record.bTimingSet) {
    resolved.waitTime = list.record.nWaitTime;
    resolved.loop = LoopByte(list.record);
  }
  // Selections are not inherited: a list without any hides those of its menu.
  resolved.selections = list.selections;
  return resolved;
}

void Psd::Write(const PlayList& list, const Place& place, std::span<const WrittenSegment> segments,
                FieldWriter& out) const {
  // At() goes to the list's own offset, so the lists can be written in the order of m_places
  // although the start list lies first. The count fits its byte because CopyTargets limits it.
  out.At(place.offset).U8(kPlayListType).U8(list.items.size()).Be16(place.lid);
  for (const VcdLinkTarget& link : list.keys.All()) out.Be16(GetPsdOffset(link));
  out.Be16(list.playingTime).U8(list.waitTime).U8(list.autoWaitTime);
  for (const VcdLinkTarget& item : list.items) out.Be16(GetPlayItemNumber(item, segments));
}

void Psd::Write(const SelectionList& list, const Place& place,
                std::span<const WrittenSegment> segments, FieldWriter& out) const {
  // The head up to the play item makes 20 bytes, kSelectionListHeadBytes; the selections follow
  // it.
  out.At(place.offset)
      .U8(kSelectionListType)
      .U8(0)  // flags
      .U8(list.selections.size())
      .U8(list.baseSelection)
      .Be16(place.lid);
  for (const VcdLinkTarget& link : list.keys.All()) out.Be16(GetPsdOffset(link));
  out.Be16(GetPsdOffset(list.byDefault))
      .Be16(GetPsdOffset(list.onTimeout))
      .U8(list.waitTime)
      .U8(list.loop)
      .Be16(GetPlayItemNumber(list.item, segments));
  for (const VcdLinkTarget& link : list.selections) out.Be16(GetPsdOffset(link));
}

std::vector<uint8_t> Psd::BuildPsd(std::span<const WrittenSegment> segments) const {
  // The zeros stay as the padding after each list, the rest of the end list, and the fill up to a
  // whole sector.
  std::vector<uint8_t> bytes(RoundUp(m_bytes, kSectorBytes));
  FieldWriter out(bytes);
  // Steps through m_places in the order in which MeasureLists filled it, one step per list, and so
  // stands at the end list after the loops.
  auto place = m_places.begin();
  for (size_t menu = 0; menu < m_project.Menus().size(); ++menu) {
    const VcdLinkTarget item = {ZVCD_LINK_ITEM, static_cast<uint16_t>(menu), ZVCD_KIND_MENU};
    Write(SelectionListOf(item), *place++, segments, out);
  }
  for (size_t title = 0; title < m_project.Titles().size(); ++title) {
    for (size_t entry = 0; entry < m_project.Titles()[title].entries.size(); ++entry) {
      const VcdLinkTarget item = {static_cast<int32_t>(title + 1), static_cast<uint16_t>(entry), 0};
      Write(PlayListOf(item), *place++, segments, out);
    }
  }
  for (const auto& list : m_project.PlayLists()) Write(Resolve(list), *place++, segments, out);
  for (const auto& list : m_project.SelectionLists()) Write(Resolve(list), *place++, segments, out);
  out.At(place->offset).U8(kEndListType);
  return bytes;
}

std::vector<uint8_t> Psd::BuildLot() const {
  // Both bytes of kNoOffset are 0xFF, so a slot that is not written below reads as kNoOffset.
  std::vector<uint8_t> bytes(kLotBytes, static_cast<uint8_t>(kNoOffset));
  FieldWriter out(bytes);
  out.Be16(0).Be16(0);  // reserved; LID 1, even on a disc without lists
  for (const Place& place : m_places) {
    // Skips the end list when no link uses it.
    if (place.lid > HighestLid()) continue;
    // Each slot has two bytes, so LID 3 is at byte 6.
    out.At(place.lid * sizeof(uint16_t)).Be16(place.offset / kOffsetMultiplier);
  }
  return bytes;
}

}  // namespace orvalt
