// IZdvdAuthorEx: the VOB model.
#include "dvd/hddvd/advanced_vts.h"
#include "dvd/project/build_dvd_ex.h"
#include "dvd/zdvd_video.h"

namespace orvalt {

template <class Call>
HRESULT CZdvdVideo::InVobModel(Call call) {
  if (m_titleProject) return ORV_E_WRONG_MODEL;
  return m_vobProject ? Guard([&] { return call(*m_vobProject); }) : ORV_E_NOT_READY;
}

HRESULT CZdvdVideo::NewProjectEx(uint32_t mode, uint32_t reserved) {
  if (m_titleProject) return ORV_E_WRONG_MODEL;
  if (mode > ZDVDEX_MODE_HD_DVD || reserved != 0) return E_INVALIDARG;
  return Guard([&] {
    if (mode == ZDVDEX_MODE_HD_DVD) m_advanced = std::make_unique<CAdvancedVts>();
    m_vobProject.reset();  // its section of the log ends before the new one begins
    m_vobProject = std::make_unique<CBuildDvdEx>(static_cast<DiscMode>(mode));
    return S_OK;
  });
}

HRESULT CZdvdVideo::SetVob(uint32_t domain, int32_t vts, int32_t numAngles, uint32_t interleave,
                           int32_t vob, const ZDVDEX_VOB* angles) {
  return InVobModel([&](CBuildDvdEx& project) {
    return project.SetVob(domain, vts, numAngles, interleave, vob, angles);
  });
}

HRESULT CZdvdVideo::SetPhotoSetVob(uint32_t domain, int32_t vts, int32_t vob,
                                   const ZDVDEX_PHOTOSET_VOB* record) {
  return InVobModel(
      [&](CBuildDvdEx& project) { return project.SetPhotoSetVob(domain, vts, vob, record); });
}

HRESULT CZdvdVideo::SetStillVob(uint32_t domain, int32_t vts, int32_t vob,
                                const ZDVDEX_STILL_VOB* record) {
  return InVobModel(
      [&](CBuildDvdEx& project) { return project.SetStillVob(domain, vts, vob, record); });
}

HRESULT CZdvdVideo::SetFirstPlayPgc(const ZDVDEX_PGC* record) {
  return InVobModel([&](CBuildDvdEx& project) { return project.SetFirstPlayPgc(record); });
}

HRESULT CZdvdVideo::SetVmgmMenu(int32_t unit, uint32_t language, uint32_t /*reserved*/) {
  return InVobModel([&](CBuildDvdEx& project) {
    return project.SetMenuLanguage(Domain::kVmgm, 0, unit, language);
  });
}

HRESULT CZdvdVideo::SetVmgmPgc(int32_t unit, int32_t pgc, const ZDVDEX_PGC* record) {
  return InVobModel([&](CBuildDvdEx& project) {
    return project.SetMenuPgc(Domain::kVmgm, 0, unit, pgc, record);
  });
}

HRESULT CZdvdVideo::SetVtsmMenu(int32_t vts, int32_t unit, uint32_t language,
                                uint32_t /*reserved*/) {
  return InVobModel([&](CBuildDvdEx& project) {
    return project.SetMenuLanguage(Domain::kVtsm, vts, unit, language);
  });
}

HRESULT CZdvdVideo::SetVtsmPgc(int32_t vts, int32_t unit, int32_t pgc, const ZDVDEX_PGC* record) {
  return InVobModel([&](CBuildDvdEx& project) {
    return project.SetMenuPgc(Domain::kVtsm, vts, unit, pgc, record);
  });
}

HRESULT CZdvdVideo::SetTitlePgc(int32_t vts, int32_t pgc, const ZDVDEX_PGC* record) {
  return InVobModel([&](CBuildDvdEx& project) { return project.SetTitlePgc(vts, pgc, record); });
}

HRESULT CZdvdVideo::SetVtsTitles(int32_t vts, int32_t vtsTitle, int32_t numPtts,
                                 const ZDVDEX_PTT* ptts, uint32_t /*reserved*/) {
  return InVobModel(
      [&](CBuildDvdEx& project) { return project.SetVtsTitles(vts, vtsTitle, numPtts, ptts); });
}

HRESULT CZdvdVideo::SetFpAttributes(const ZDVDEX_DOMAIN_ATTR* record) {
  return InVobModel(
      [&](CBuildDvdEx& project) { return project.SetAttributes(Domain::kFirstPlay, 0, record); });
}

HRESULT CZdvdVideo::SetVmgmAttributes(const ZDVDEX_DOMAIN_ATTR* record) {
  return InVobModel(
      [&](CBuildDvdEx& project) { return project.SetAttributes(Domain::kVmgm, 0, record); });
}

HRESULT CZdvdVideo::SetVtsmAttributes(int32_t vts, const ZDVDEX_DOMAIN_ATTR* record) {
  return InVobModel(
      [&](CBuildDvdEx& project) { return project.SetAttributes(Domain::kVtsm, vts, record); });
}

HRESULT CZdvdVideo::SetVtsTitleAttributes(int32_t vts, const ZDVDEX_DOMAIN_ATTR* record) {
  return InVobModel(
      [&](CBuildDvdEx& project) { return project.SetAttributes(Domain::kVtsTitles, vts, record); });
}

HRESULT CZdvdVideo::SetTitle(int32_t title, const ZDVDEX_TITLE* record) {
  return InVobModel([&](CBuildDvdEx& project) { return project.SetTitle(title, record); });
}

HRESULT CZdvdVideo::SetParentalUnit(int32_t unit, uint16_t country, int32_t numRows,
                                    const ZDVDEX_PARENTAL_ROW* rows) {
  return InVobModel(
      [&](CBuildDvdEx& project) { return project.SetParentalUnit(unit, country, numRows, rows); });
}

HRESULT CZdvdVideo::NotSupportedEx(uint32_t, uint32_t, uint32_t, uint32_t) {
  return InVobModel([](CBuildDvdEx&) { return ORV_E_NOT_SUPPORTED; });
}

HRESULT CZdvdVideo::SetDiscPropertiesEx(const ZDVDEX_DISC_PROPERTIES* record) {
  return InVobModel([&](CBuildDvdEx& project) { return project.SetDiscProperties(record); });
}

HRESULT CZdvdVideo::NotImplemented(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  return E_NOTIMPL;
}

}  // namespace orvalt
