// IZdvdAuthor and IZdvdAuthorPlace: the title model.
#include "dvd/project/build_dvd.h"
#include "dvd/zdvd_video.h"

namespace orvalt {
namespace {

using Placement = CBuildDvd::Placement;

constexpr uint32_t kAuthorVersion = 31135;

/// A missing number counts as 0, which names no place.
TitlePlace PlaceOf(const uint32_t* vts, const uint32_t* vtsTitle) {
  return {vts ? *vts : 0, vtsTitle ? *vtsTitle : 0};
}

HRESULT TellPlace(TitlePlace place, uint32_t* vts, uint32_t* vtsTitle) {
  if (vts) *vts = place.vts;
  if (vtsTitle) *vtsTitle = place.vtsTitle;
  return S_OK;
}

HRESULT SetCommands(CPgcVob* chain, int32_t numPre, int32_t numPost, int32_t numCell,
                    const ZDVD_COMMAND* commands) {
  return chain ? chain->SetCommands(numPre, numPost, numCell, commands) : E_INVALIDARG;
}

HRESULT SetButtonCommand(CPgcVob* menu, uint32_t button, const ZDVD_COMMAND* command) {
  return menu && command ? menu->SetButtonCommand(button - 1, *command) : E_INVALIDARG;
}

}  // namespace

template <class Call>
HRESULT CZdvdVideo::WithTitleProject(Call call) {
  return m_titleProject ? Guard([&] { return call(*m_titleProject); }) : ORV_E_NOT_READY;
}

template <class Call>
HRESULT CZdvdVideo::InTitleModel(Call call) {
  return m_vobProject ? ORV_E_WRONG_MODEL : WithTitleProject(call);
}

HRESULT CZdvdVideo::NewProject() {
  if (m_vobProject) return ORV_E_WRONG_MODEL;
  return Guard([&] {
    m_titleProject.reset();  // its section of the log ends before the new one begins
    m_titleProject = std::make_unique<CBuildDvd>();
    return S_OK;
  });
}

HRESULT CZdvdVideo::AddTitle(const ZDVD_TITLE* record) {
  TitlePlace place;
  return InTitleModel(
      [&](CBuildDvd& project) { return project.AddTitle(record, Placement::kFirstVts, &place); });
}

HRESULT CZdvdVideo::AddMenu(const ZDVD_MENU* record) {
  return InTitleModel([&](CBuildDvd& project) { return project.AddVtsMenu(1, record, nullptr); });
}

HRESULT CZdvdVideo::SetVmgMenu(uint16_t language, int32_t count, const ZDVD_COMMAND* commands) {
  return InTitleModel(
      [&](CBuildDvd& project) { return project.SetVmgMenu(language, count, commands); });
}

HRESULT CZdvdVideo::AddStillTitle(const ZDVD_PHOTO_TITLE* record) {
  TitlePlace place;
  return InTitleModel([&](CBuildDvd& project) {
    return project.AddStillTitle(record, Placement::kFirstVts, &place);
  });
}

HRESULT CZdvdVideo::GetVersion(uint32_t* version) {
  if (!version) return E_POINTER;
  *version = kAuthorVersion;
  return S_OK;
}

HRESULT CZdvdVideo::AddTitleEx(const ZDVD_TITLE* record, uint32_t* vts, uint32_t* vtsTitle) {
  return WithTitleProject([&](CBuildDvd& project) {
    TitlePlace place;
    RETURN_IF_FAILED(project.AddTitle(record, Placement::kAnyVts, &place));
    return TellPlace(place, vts, vtsTitle);
  });
}

HRESULT CZdvdVideo::AddStillTitleEx(const ZDVD_PHOTO_TITLE* record, uint32_t* vts,
                                    uint32_t* vtsTitle) {
  return WithTitleProject([&](CBuildDvd& project) {
    TitlePlace place;
    RETURN_IF_FAILED(project.AddStillTitle(record, Placement::kAnyVts, &place));
    return TellPlace(place, vts, vtsTitle);
  });
}

HRESULT CZdvdVideo::SetTitleCommands(uint32_t vts, uint32_t vtsTitle, int32_t numPre,
                                     int32_t numPost, int32_t numCell,
                                     const ZDVD_COMMAND* commands) {
  return WithTitleProject([&](CBuildDvd& project) {
    return SetCommands(project.FindTitle({vts, vtsTitle}), numPre, numPost, numCell, commands);
  });
}

HRESULT CZdvdVideo::SetTitleChapters(uint32_t vts, uint32_t vtsTitle, int32_t count,
                                     const ZDVD_CHAPTER* chapters) {
  return WithTitleProject([&](CBuildDvd& project) {
    CPgcVob* title = project.FindTitle({vts, vtsTitle});
    return title ? title->SetChapters(count, chapters) : E_INVALIDARG;
  });
}

HRESULT CZdvdVideo::AddVmgMenu(const ZDVD_MENU* record, uint32_t* menu) {
  return WithTitleProject([&](CBuildDvd& project) { return project.AddVmgMenu(record, menu); });
}

HRESULT CZdvdVideo::SetVmgMenuCommands(uint32_t menu, int32_t numPre, int32_t numPost,
                                       int32_t numCell, const ZDVD_COMMAND* commands) {
  return WithTitleProject([&](CBuildDvd& project) {
    return SetCommands(project.FindVmgMenu(menu), numPre, numPost, numCell, commands);
  });
}

HRESULT CZdvdVideo::SetVmgMenuButtonCommand(uint32_t menu, uint32_t button,
                                            const ZDVD_COMMAND* command) {
  return WithTitleProject([&](CBuildDvd& project) {
    return SetButtonCommand(project.FindVmgMenu(menu), button, command);
  });
}

HRESULT CZdvdVideo::AddVtsMenu(uint32_t vts, const ZDVD_MENU* record, uint32_t* menu) {
  return WithTitleProject(
      [&](CBuildDvd& project) { return project.AddVtsMenu(vts, record, menu); });
}

HRESULT CZdvdVideo::SetVtsMenuCommands(uint32_t vts, uint32_t menu, int32_t numPre, int32_t numPost,
                                       int32_t numCell, const ZDVD_COMMAND* commands) {
  return WithTitleProject([&](CBuildDvd& project) {
    return SetCommands(project.FindVtsMenu(vts, menu), numPre, numPost, numCell, commands);
  });
}

HRESULT CZdvdVideo::SetVtsMenuButtonCommand(uint32_t vts, uint32_t menu, uint32_t button,
                                            const ZDVD_COMMAND* command) {
  return WithTitleProject([&](CBuildDvd& project) {
    return SetButtonCommand(project.FindVtsMenu(vts, menu), button, command);
  });
}

HRESULT CZdvdVideo::NotSupported(uint32_t, uint32_t, uint32_t, uint32_t) {
  return ORV_E_NOT_SUPPORTED;
}

HRESULT CZdvdVideo::SetDiscProperties(const ZDVD_DISC_PROPERTIES* record) {
  return WithTitleProject([&](CBuildDvd& project) { return project.SetDiscProperties(record); });
}

HRESULT CZdvdVideo::AddTitleAt(const ZDVD_TITLE* record, uint32_t* vts, uint32_t* vtsTitle) {
  return WithTitleProject([&](CBuildDvd& project) {
    TitlePlace place = PlaceOf(vts, vtsTitle);
    return project.AddTitle(record, Placement::kGiven, &place);
  });
}

HRESULT CZdvdVideo::AddStillTitleAt(const ZDVD_PHOTO_TITLE* record, uint32_t* vts,
                                    uint32_t* vtsTitle) {
  return WithTitleProject([&](CBuildDvd& project) {
    TitlePlace place = PlaceOf(vts, vtsTitle);
    return project.AddStillTitle(record, Placement::kGiven, &place);
  });
}

}  // namespace orvalt
