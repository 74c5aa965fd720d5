/*
 * Collects the titles, menus and lists that the host describes, joined by links that name an item
 * by its kind and index. New items are built in local objects and moved into the project only when
 * nothing more can be refused, so a failed call changes no list. Items are appended or replaced
 * but never removed, which keeps the indexes in existing links valid. The pages of a menu source
 * become either a chain of linked menus or one menu that covers them all.
 */
#include "disc/vcd/vcd_project.h"

#include <algorithm>
#include <iterator>

#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

/// A CD has 99 tracks, and the first holds the file system.
constexpr size_t kMaxTitles = 98;
/// A link names an item by a 16-bit index.
constexpr int32_t kMaxItemIndex = UINT16_MAX;

VcdLinkTarget MenuTarget(size_t index) {
  // The cast needs an index of at most 65535, which AddMenuPages checks before it makes any
  // target.
  return {ZVCD_LINK_ITEM, static_cast<uint16_t>(index), ZVCD_KIND_MENU};
}

VcdLinkTarget TargetOr(const VcdLinkTarget* target, VcdLinkTarget fallback = ZVCD_NO_TARGET) {
  return target ? *target : fallback;
}

/// Up to a minute the code counts seconds, then tens of seconds, to the nearest.
uint8_t WaitCode(int32_t seconds) {
  constexpr int32_t kMinute = 60;
  if (seconds < 0) return ZVCD_WAIT_FOREVER;
  if (seconds <= kMinute) return static_cast<uint8_t>(seconds);
  // 64 seconds still give 60, 65 give 61 and 90 give 63. The cap keeps a very long wait from
  // becoming the code for no end.
  return static_cast<uint8_t>(
      std::min(ZVCD_WAIT_FOREVER - 1, kMinute + (seconds - kMinute + 5) / 10));
}

HRESULT CountPages(IZvcdMenuSource& source, ULONG* pages) {
  RETURN_IF_FAILED(source.GetPageCount(pages));
  // Callers rely on at least one page: AddMenuPages subtracts 1 from the count and links to the
  // first page.
  return *pages == 0 ? E_INVALIDARG : S_OK;
}

HRESULT ReadPageTiming(IZvcdMenuSource& source, int32_t page, ZVCD_MENU* menu) {
  int32_t border = 0;
  int32_t filter = 0;
  int32_t seconds = 0;
  RETURN_IF_FAILED(source.GetPageLayout(page, &border, &filter, &seconds));
  menu->bLoopSet = 1;
  // Zero seconds in the layout leave wait, loops and jump to the source's own timing. Any other
  // value means one play, the wait, then the jump.
  if (seconds == 0) {
    return source.GetPageTiming(page, &menu->nWaitTime, &menu->nLoopCount, &menu->bJumpAfterPlay);
  }
  menu->nWaitTime = WaitCode(seconds);
  menu->nLoopCount = 1;
  menu->bJumpAfterPlay = 1;
  return S_OK;
}

// Loads into a local item, so a failure leaves even the length of the list alone. An index equal
// to the size appends and a lower one replaces. A higher one fills the gap with default items:
// index 5 in a list of two makes it six long.
template <class Item, class... Arguments>
HRESULT LoadAt(std::vector<Item>& items, size_t index, const Arguments&... arguments) {
  Item item;
  RETURN_IF_FAILED(item.Load(arguments...));
  if (index >= items.size()) items.resize(index + 1);
  items[index] = std::move(item);
  return S_OK;
}

}  // namespace

HRESULT VcdProject::AddTitle(const ZVCD_TITLE& record, const VcdFormat& format) {
  if (m_titles.size() >= kMaxTitles) {
    return Fail(ORV_E_TOO_MANY_TITLES, "*Error: AddTitle: a disc holds at most %zu titles\n",
                kMaxTitles);
  }
  return LoadAt(m_titles, m_titles.size(), record, format);
}

HRESULT VcdProject::AddMenu(const ZVCD_MENU& record) {
  return LoadAt(m_menus, m_menus.size(), record);
}

HRESULT VcdProject::AddMenuPages(bool pal, IZvcdMenuSource& source, const PageLinks& links,
                                 VcdLinkTarget* firstPage, ULONG* menuCount) {
  ULONG pageCount = 0;
  RETURN_IF_FAILED(CountPages(source, &pageCount));
  const size_t first = m_menus.size();
  // Tests the index of the last page, in 64 bits so that the sum cannot wrap. From index 65530,
  // six pages fit and seven do not.
  if (uint64_t{first} + pageCount - 1 > kMaxItemIndex) return ORV_E_TOO_MANY_SEGMENTS;
  const VcdLinkTarget back = TargetOr(links.back, MenuTarget(first));
  if (firstPage) *firstPage = MenuTarget(first);

  std::vector<CVcdMenu> pages(pageCount);
  // Three pages from index 4, without outer links, get next links to 5, 6 and 4, previous links to
  // none, 4 and 5, and return links to none, 4 and 4.
  for (size_t i = 0; i < pages.size(); ++i) {
    CVcdMenu& menu = pages[i];
    menu.source = &source;
    menu.pal = pal;
    menu.page = static_cast<int32_t>(i);
    ZVCD_MENU& record = menu.record;
    record.prevTarget = i == 0 ? TargetOr(links.prev) : MenuTarget(first + i - 1);
    record.nextTarget =
        i + 1 == pages.size() ? TargetOr(links.next, back) : MenuTarget(first + i + 1);
    record.returnTarget = i == 0 ? TargetOr(links.back) : back;
    record.defaultTarget = ZVCD_NO_TARGET;
    record.timeoutTarget = record.nextTarget;
    RETURN_IF_FAILED(ReadPageTiming(source, menu.page, &record));
  }
  m_menus.reserve(first + pages.size());
  std::ranges::move(pages, std::back_inserter(m_menus));
  // The number of all menus in the project, not of those just added.
  if (menuCount) *menuCount = static_cast<ULONG>(m_menus.size());
  return S_OK;
}

HRESULT VcdProject::AddMenuWithLinks(bool pal, IZvcdMenuSource& source, const char* audioFile,
                                     const PageLinks& links) {
  ULONG pageCount = 0;
  RETURN_IF_FAILED(CountPages(source, &pageCount));
  CVcdMenu menu;
  menu.source = &source;
  menu.pal = pal;
  menu.pageCount = pageCount;
  if (audioFile) menu.audioFile = audioFile;
  ZVCD_MENU& record = menu.record;
  record.prevTarget = TargetOr(links.prev);
  record.nextTarget = TargetOr(links.next);
  record.returnTarget = TargetOr(links.back);
  record.defaultTarget = ZVCD_NO_TARGET;
  // A negative nTitle marks a missing next link. The timeout then takes the return link, which may
  // be missing too.
  record.timeoutTarget = record.nextTarget.nTitle >= 0 ? record.nextTarget : record.returnTarget;
  record.bLoopSet = 1;
  record.nLoopCount = 1;
  m_menus.push_back(std::move(menu));
  return S_OK;
}

HRESULT VcdProject::AddPlayList(const ZVCD_PLAYLIST& record) {
  return LoadAt(m_playLists, m_playLists.size(), record);
}

HRESULT VcdProject::AddSelectionList(const ZVCD_SELECTIONLIST& record) {
  return LoadAt(m_selectionLists, m_selectionLists.size(), record);
}

HRESULT VcdProject::SetPlayList(int32_t index, const ZVCD_PLAYLIST& record) {
  // Lists may be set in any order, as LoadAt fills gaps, and setting an index again replaces its
  // list.
  if (index < 0 || index > kMaxItemIndex) return E_INVALIDARG;
  return LoadAt(m_playLists, static_cast<size_t>(index), record);
}

HRESULT VcdProject::SetSelectionList(int32_t index, const ZVCD_SELECTIONLIST& record) {
  if (index < 0 || index > kMaxItemIndex) return E_INVALIDARG;
  return LoadAt(m_selectionLists, static_cast<size_t>(index), record);
}

}  // namespace orvalt
