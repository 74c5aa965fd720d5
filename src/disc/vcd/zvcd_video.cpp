#include "disc/vcd/zvcd_video.h"

#include "disc/tree/disc_directory.h"

namespace orvalt {

// The body dereferences `needed` only after both checks here, so callers may write `*title` or
// `*source` in their lambdas. A missing project is reported ahead of a null pointer. Other
// pointers that a lambda captures are not checked here and reach the project as they are.
template <class Body>
HRESULT CZvcdVideoBase::WithProject(const void* needed, Body&& body) {
  if (!m_builder) return ORV_E_NOT_READY;
  if (!needed) return E_POINTER;
  return Guard([&] { return body(m_builder->Project()); });
}

HRESULT CZvcdVideoBase::NewProject() {
  return Guard([&] {
    // Assigning alone would construct the new builder while the old one still lived. If the
    // construction throws, m_builder stays empty and later calls return ORV_E_NOT_READY.
    m_builder.reset();  // its log section ends before the next begins
    m_builder = std::make_unique<CVcdBuilder>(m_format);
    return S_OK;
  });
}

HRESULT CZvcdVideoBase::AddTitle(const ZVCD_TITLE* title) {
  return WithProject(title,
                     [&](VcdProject& project) { return project.AddTitle(*title, m_format); });
}

HRESULT CZvcdVideoBase::AddMenu(const ZVCD_MENU* menu) {
  return WithProject(menu, [&](VcdProject& project) { return project.AddMenu(*menu); });
}

HRESULT CZvcdVideoBase::SetStartItem(const VcdLinkTarget* start) {
  return WithProject(start, [&](VcdProject& project) {
    // Its outcome is not passed on; the lambda supplies the result that WithProject has to return.
    project.SetStartItem(*start);
    return S_OK;
  });
}

HRESULT CZvcdVideoBase::SetMenuImageFilter(int32_t filterMode, uint32_t /*reserved*/) {
  if (!m_builder) return ORV_E_NOT_READY;
  m_builder->Project().SetMenuImageFilter(filterMode);
  return S_OK;
}

HRESULT CZvcdVideoBase::AddMenuPages(int32_t videoStandard, IZvcdMenuSource* source,
                                     const VcdLinkTarget* returnTarget, VcdLinkTarget* firstPage,
                                     ULONG* menuCount) {
  return WithProject(source, [&](VcdProject& project) {
    // Any standard but ZVCD_NTSC gives true. Only the back link is named, so the previous and next
    // links keep their defaults.
    return project.AddMenuPages(videoStandard != ZVCD_NTSC, *source, {.back = returnTarget},
                                firstPage, menuCount);
  });
}

HRESULT CZvcdVideoBase::AddMenuPagesLinked(int32_t videoStandard, IZvcdMenuSource* source,
                                           const VcdLinkTarget* prevTarget,
                                           const VcdLinkTarget* nextTarget,
                                           const VcdLinkTarget* returnTarget) {
  return WithProject(source, [&](VcdProject& project) {
    // The links go in the order previous, next, return. The two nulls stand where AddMenuPages
    // passes `firstPage` and `menuCount`, so this caller learns neither.
    return project.AddMenuPages(videoStandard != ZVCD_NTSC, *source,
                                {prevTarget, nextTarget, returnTarget}, nullptr, nullptr);
  });
}

HRESULT CZvcdVideoBase::AddMenuWithLinks(int32_t videoStandard, IZvcdMenuSource* source,
                                         const char* audioFile, const VcdLinkTarget* prevTarget,
                                         const VcdLinkTarget* nextTarget,
                                         const VcdLinkTarget* returnTarget) {
  return WithProject(source, [&](VcdProject& project) {
    return project.AddMenuWithLinks(videoStandard != ZVCD_NTSC, *source, audioFile,
                                    {prevTarget, nextTarget, returnTarget});
  });
}

HRESULT CZvcdVideoBase::AddPlayList(const ZVCD_PLAYLIST* list) {
  return WithProject(list, [&](VcdProject& project) { return project.AddPlayList(*list); });
}

HRESULT CZvcdVideoBase::AddSelectionList(const ZVCD_SELECTIONLIST* list) {
  return WithProject(list, [&](VcdProject& project) { return project.AddSelectionList(*list); });
}

HRESULT CZvcdVideoBase::SetPlayList(int32_t index, const ZVCD_PLAYLIST* list) {
  return WithProject(list, [&](VcdProject& project) { return project.SetPlayList(index, *list); });
}

HRESULT CZvcdVideoBase::SetSelectionList(int32_t index, const ZVCD_SELECTIONLIST* list) {
  return WithProject(list,
                     [&](VcdProject& project) { return project.SetSelectionList(index, *list); });
}

HRESULT CZvcdVideoBase::GetRootDirectory(IDiscDirectory** root) {
  if (!m_builder) return ORV_E_NOT_READY;
  if (!root) return E_POINTER;
  *root = &m_builder->GetRootDirectory();
  return S_OK;
}

HRESULT CZvcdVideoBase::BuildImage(uint32_t flags, const char* imagePath, const char* volumeName,
                                   IZprogressSink* progress) {
  return Build(flags, imagePath, volumeName, progress);
}

HRESULT CZvcdVideoBase::BuildImageW(uint32_t flags, const WCHAR* imagePath, const WCHAR* volumeName,
                                    IZprogressSink* progress) {
  return Build(flags, imagePath, volumeName, progress);
}

// Both overloads meet here, as PathRef and TextRef take narrow and wide strings alike.
HRESULT CZvcdVideoBase::Build(uint32_t flags, PathRef imagePath, TextRef volumeName,
                              IZprogressSink* progress) {
  if (!m_builder) return ORV_E_NOT_READY;
  return Guard([&] {
    // The record is kept in this object and not in the builder, so it outlasts NewProject and may
    // be set at any time before the build.
    m_builder->SetCopyrightFile(m_copyright.Get());
    return m_builder->BuildImage(flags, imagePath, volumeName, progress);
  });
}

HRESULT CZvcdVideoBase::GetVersion(ULONG* version) {
  if (!version) return E_POINTER;
  *version = ZVCD_AUTHOR_VERSION;
  return S_OK;
}

HRESULT CZvcdVideoBase::SetCopyrightFile(const ZCOPYRIGHT_FILE* record) {
  m_copyright.Set(record);
  return S_OK;
}

}  // namespace orvalt
