#pragma once

#include "dvd/project/pgc_vob.h"
#include "engine/log/auth_log.h"

namespace orvalt {

/// The menus of the VMG or of one title set.
struct MenuSpace {
  std::vector<CPgcVob> menus;
  VobAttributeBlock attributes;
};

struct CBuildDvdVts {
  MenuSpace menuSpace;
  std::vector<std::optional<CPgcVob>> titles;  // none is missing in a project that passed Check
  VobAttributeBlock titleAttributes;
};

/// Where a title lies, by numbers from 1.
struct TitlePlace {
  uint32_t vts = 0;
  uint32_t vtsTitle = 0;
};

/// The state of a title-model project, which is always DVD-Video.
struct CBuildDvdBase {
  DiscProperties disc = {.providerId = "TAVRO-DVD"};
  uint32_t imageFilter = 0;
  CPgcVob firstPlay;  // only its commands count
  MenuSpace vmgMenus;
  std::vector<CBuildDvdVts> vtsList;
  std::vector<TitlePlace> titles;  // in the order of the disc
};

/// The project behind IZdvdAuthor, whose numbers it takes. It places titles into title sets by
/// their attributes. A call that fails changes nothing, except that SetDiscProperties takes the
/// other fields of a record whose mode it refuses.
class CBuildDvd {
 public:
  enum class Placement {
    kFirstVts,  // append to VTS 1
    kAnyVts,    // append to the first that suits, or to a new one
    kGiven,     // at the place that the caller names
  };

  [[nodiscard]] HRESULT AddTitle(const ZDVD_TITLE* record, Placement placement, TitlePlace* place);
  [[nodiscard]] HRESULT AddStillTitle(const ZDVD_PHOTO_TITLE* record, Placement placement,
                                      TitlePlace* place);
  /// `menu` may be null.
  [[nodiscard]] HRESULT AddVmgMenu(const ZDVD_MENU* record, uint32_t* menu);
  [[nodiscard]] HRESULT AddVtsMenu(uint32_t vts, const ZDVD_MENU* record, uint32_t* menu);
  [[nodiscard]] HRESULT SetVmgMenu(uint16_t language, int32_t count, const ZDVD_COMMAND* commands);
  [[nodiscard]] HRESULT SetFirstPlayCommands(int32_t count, const ZDVD_COMMAND* commands);
  [[nodiscard]] HRESULT SetDiscProperties(const ZDVD_DISC_PROPERTIES* record);
  void SetImageFilter(uint32_t filter) { m_state.imageFilter = filter; }

  /// For setting commands and chapters; null when the numbers name nothing.
  CPgcVob* FindTitle(TitlePlace place);
  CPgcVob* FindVmgMenu(uint32_t menu);
  CPgcVob* FindVtsMenu(uint32_t vts, uint32_t menu);

  /// Fails unless there is a title, every title set has one and no place is left empty.
  [[nodiscard]] HRESULT Check() const;
  const CBuildDvdBase& State() const { return m_state; }

 private:
  [[nodiscard]] HRESULT CheckRoom(Placement placement, TitlePlace place) const;
  [[nodiscard]] HRESULT Place(CPgcVob title, Placement placement, TitlePlace* place);
  [[nodiscard]] HRESULT PlaceTitle(CPgcVob& title, TitlePlace place);
  void LogTitle(const char* suffix) const;

  LogSection m_logSection{"BuildDVD"};
  CBuildDvdBase m_state;
};

}  // namespace orvalt
