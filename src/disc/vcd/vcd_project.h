#pragma once

#include "disc/vcd/project_items.h"

namespace orvalt {

/// The links that lead out of a group of menu pages. Each may be null.
struct PageLinks {
  const VcdLinkTarget* prev = nullptr;
  const VcdLinkTarget* next = nullptr;
  const VcdLinkTarget* back = nullptr;  // the return key
};

/// What the host has said about a Video CD or Super Video CD. A build only reads it, and a call
/// that fails leaves it as it was.
class VcdProject {
 public:
  [[nodiscard]] HRESULT AddTitle(const ZVCD_TITLE& record, const VcdFormat& format);
  [[nodiscard]] HRESULT AddMenu(const ZVCD_MENU& record);
  /// One menu for each page. `firstPage` and `menuCount` may be null.
  [[nodiscard]] HRESULT AddMenuPages(bool pal, IZvcdMenuSource& source, const PageLinks& links,
                                     VcdLinkTarget* firstPage, ULONG* menuCount);
  /// One menu for all pages. `audioFile` may be null.
  [[nodiscard]] HRESULT AddMenuWithLinks(bool pal, IZvcdMenuSource& source, const char* audioFile,
                                         const PageLinks& links);
  [[nodiscard]] HRESULT AddPlayList(const ZVCD_PLAYLIST& record);
  [[nodiscard]] HRESULT AddSelectionList(const ZVCD_SELECTIONLIST& record);
  [[nodiscard]] HRESULT SetPlayList(int32_t index, const ZVCD_PLAYLIST& record);
  [[nodiscard]] HRESULT SetSelectionList(int32_t index, const ZVCD_SELECTIONLIST& record);
  void SetStartItem(const VcdLinkTarget& target) { m_startItem = target; }
  void SetMenuImageFilter(int32_t filter) { m_menuImageFilter = filter; }

  const std::vector<CVcdTitle>& Titles() const { return m_titles; }
  const std::vector<CVcdMenu>& Menus() const { return m_menus; }
  const std::vector<CVcdPlayList>& PlayLists() const { return m_playLists; }
  const std::vector<CVcdSelectionList>& SelectionLists() const { return m_selectionLists; }
  const VcdLinkTarget& StartItem() const { return m_startItem; }
  int32_t MenuImageFilter() const { return m_menuImageFilter; }

 private:
  std::vector<CVcdTitle> m_titles;
  std::vector<CVcdMenu> m_menus;
  std::vector<CVcdPlayList> m_playLists;
  std::vector<CVcdSelectionList> m_selectionLists;
  VcdLinkTarget m_startItem = ZVCD_NO_TARGET;
  int32_t m_menuImageFilter = 0;
};

}  // namespace orvalt
