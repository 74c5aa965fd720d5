#include "dvd/zdvd_video.h"

#include "disc/image/udf_image_builder.h"
#include "dvd/binder/build.h"

namespace orvalt {

CZdvdVideo::CZdvdVideo() = default;
CZdvdVideo::~CZdvdVideo() = default;

HRESULT CZdvdVideo::SetFirstPlayCommands(int32_t count, const ZDVD_COMMAND* commands) {
  return Guard([&] {
    if (m_titleProject) return m_titleProject->SetFirstPlayCommands(count, commands);
    return m_vobProject ? m_vobProject->SetFirstPlayCommands(count, commands) : ORV_E_NOT_READY;
  });
}

HRESULT CZdvdVideo::SetImageFilter(uint32_t filter, uint32_t /*reserved*/) {
  if (m_titleProject) m_titleProject->SetImageFilter(filter);
  if (m_vobProject) m_vobProject->SetImageFilter(filter);
  return m_titleProject || m_vobProject ? S_OK : ORV_E_NOT_READY;
}

HRESULT CZdvdVideo::Build(const char* outputFolder, IZprogressSink* progress) {
  return Guard([&] {
    if (m_titleProject) return BuildTitleModel(*m_titleProject, outputFolder, Progress(progress));
    if (!m_vobProject || !m_vobProject->HasVobs()) return ORV_E_NOT_READY;
    return BuildVobModel(*m_vobProject, outputFolder, Progress(progress));
  });
}

HRESULT CZdvdVideo::SetCopyrightFile(const ZCOPYRIGHT_FILE* record) {
  m_copyright.Set(record);
  return S_OK;
}

}  // namespace orvalt
