/*
 * Builds the disc of whichever project the object holds and passes on the settings common to both
 * models. Build takes the title project if there is one, else the VOB project, and returns
 * ORV_E_NOT_READY when there is neither. For the VOB project, standard content comes first, then
 * advanced content, and the playlists last.
 */
#include "dvd/zdvd_video.h"

#include "disc/image/udf_image_builder.h"
#include "dvd/binder/build.h"
#include "dvd/hddvd/advanced_vts.h"

namespace orvalt {

CZdvdVideo::CZdvdVideo() = default;
// Defined where the included headers complete the classes that the unique_ptr members delete.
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
    // Taken once, so that every file of the disc is joined onto the same folder.
    const FolderPath folder(outputFolder ? outputFolder : "");
    // Stays null when the host gave no folder, so the builders can tell that from an empty path.
    const FolderPath* given = outputFolder ? &folder : nullptr;
    if (m_titleProject) return BuildTitleModel(*m_titleProject, given, Progress(progress));
    return m_vobProject ? BuildVobProject(given, Progress(progress)) : ORV_E_NOT_READY;
  });
}

HRESULT CZdvdVideo::BuildVobProject(const FolderPath* outputFolder, const Progress& progress) {
  std::vector<VtiEntry> standardContent;
  LaterFiles advanced;
  if (m_advanced) {
    advanced.sources = m_advanced->Sources();
    if (outputFolder) advanced.outputs = m_advanced->Outputs(*outputFolder);
  }
  if (m_vobProject->HasVobs()) {
    RETURN_IF_FAILED(
        BuildVobModel(*m_vobProject, outputFolder, progress, advanced, &standardContent));
    if (m_advanced) RETURN_IF_FAILED(m_advanced->CheckNoFileIsReplaced(*outputFolder));
  } else if (!m_advanced || m_advanced->IsEmpty() || !outputFolder) {
    return ORV_E_NOT_READY;
  } else {
    // With no VOBs to build, the names are compared here, ahead of Build, so that no output
    // replaces a file still to be read.
    RETURN_IF_FAILED(advanced.sources.CheckNoneIsAmong(advanced.outputs));
  }
  if (!m_advanced) return S_OK;
  RETURN_IF_FAILED(m_advanced->Build(*outputFolder, standardContent, progress));
  return m_advanced->WritePlaylists(*outputFolder);
}

HRESULT CZdvdVideo::SetCopyrightFile(const ZCOPYRIGHT_FILE* record) {
  m_copyright.Set(record);
  return S_OK;
}

}  // namespace orvalt
