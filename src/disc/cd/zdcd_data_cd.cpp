/*
 * Puts the COM methods in front of one builder, which holds the whole project. NewProject must
 * succeed first; without a builder the other calls return ORV_E_NOT_READY.
 */
#include "disc/cd/zdcd_data_cd.h"

namespace orvalt {

HRESULT CZdcdDataCd::NewProject() {
  return Guard([&] {
    m_builder.reset();  // its log section ends before the new one begins
    // If this throws, m_builder stays null and the object has no project.
    m_builder = std::make_unique<CDataCdBuilder>();
    return S_OK;
  });
}

// The root belongs to the builder and no reference is added here, so the next NewProject ends the
// pointer's life.
HRESULT CZdcdDataCd::GetRootDirectory(IDiscDirectory** root) {
  if (!m_builder) return ORV_E_NOT_READY;
  if (!root) return E_POINTER;
  *root = &m_builder->GetRootDirectory();
  return S_OK;
}

HRESULT CZdcdDataCd::BuildImage(uint32_t flags, uint32_t /*reserved*/, const char* imagePath,
                                const char* volumeName, IZprogressSink* progress) {
  return Build(flags, imagePath, volumeName, progress);
}

HRESULT CZdcdDataCd::BuildImageW(uint32_t flags, uint32_t /*reserved*/, const WCHAR* imagePath,
                                 const WCHAR* volumeName, IZprogressSink* progress) {
  return Build(flags, imagePath, volumeName, progress);
}

HRESULT CZdcdDataCd::Build(uint32_t flags, PathRef imagePath, TextRef volumeName,
                           IZprogressSink* progress) {
  if (!m_builder) return ORV_E_NOT_READY;
  return Guard([&] { return m_builder->BuildImage(flags, imagePath, volumeName, progress); });
}

}  // namespace orvalt
