/*
 * Exposes Video CD and Super Video CD authoring as COM objects with one shared implementation. A
 * host starts a project, adds titles, menus and lists, then asks for an image; these calls share
 * one builder held by the object. The interface methods are final in the base, so a derived class
 * settles nothing but the format, which it passes to the constructor.
 */
#pragma once

#include <memory>

#include "disc/vcd/vcd_builder.h"
#include "engine/com/com_object.h"
#include "engine/com/copyright_text.h"

namespace orvalt {

/// The classes ZvcdVideo and ZsvdVideo, which differ only in their format.
class CZvcdVideoBase : public ComObject<IZvcdAuthor, IZcopyrightFile> {
 public:
  HRESULT ORVALT_CALL NewProject() final;
  HRESULT ORVALT_CALL AddTitle(const ZVCD_TITLE* title) final;
  HRESULT ORVALT_CALL AddMenu(const ZVCD_MENU* menu) final;
  HRESULT ORVALT_CALL SetStartItem(const VcdLinkTarget* start) final;
  HRESULT ORVALT_CALL SetMenuImageFilter(int32_t filterMode, uint32_t reserved) final;
  HRESULT ORVALT_CALL BuildImage(uint32_t flags, const char* imagePath, const char* volumeName,
                                 IZprogressSink* progress) final;
  HRESULT ORVALT_CALL AddMenuPages(int32_t videoStandard, IZvcdMenuSource* source,
                                   const VcdLinkTarget* returnTarget, VcdLinkTarget* firstPage,
                                   ULONG* menuCount) final;
  HRESULT ORVALT_CALL AddMenuWithLinks(int32_t videoStandard, IZvcdMenuSource* source,
                                       const char* audioFile, const VcdLinkTarget* prevTarget,
                                       const VcdLinkTarget* nextTarget,
                                       const VcdLinkTarget* returnTarget) final;
  HRESULT ORVALT_CALL AddPlayList(const ZVCD_PLAYLIST* list) final;
  HRESULT ORVALT_CALL AddSelectionList(const ZVCD_SELECTIONLIST* list) final;
  // Answers the same before and after NewProject, as it looks at neither its argument nor the
  // project.
  HRESULT ORVALT_CALL NotImplemented(void* /*reserved*/) final { return E_NOTIMPL; }
  HRESULT ORVALT_CALL AddMenuPagesLinked(int32_t videoStandard, IZvcdMenuSource* source,
                                         const VcdLinkTarget* prevTarget,
                                         const VcdLinkTarget* nextTarget,
                                         const VcdLinkTarget* returnTarget) final;
  HRESULT ORVALT_CALL SetPlayList(int32_t index, const ZVCD_PLAYLIST* list) final;
  HRESULT ORVALT_CALL SetSelectionList(int32_t index, const ZVCD_SELECTIONLIST* list) final;
  HRESULT ORVALT_CALL GetRootDirectory(IDiscDirectory** root) final;
  HRESULT ORVALT_CALL BuildImageW(uint32_t flags, const WCHAR* imagePath, const WCHAR* volumeName,
                                  IZprogressSink* progress) final;
  HRESULT ORVALT_CALL GetVersion(ULONG* version) final;
  // Gives the library's own code where NotImplemented gives the standard COM one, so the two
  // should not be merged.
  HRESULT ORVALT_CALL Unsupported(void* /*reserved*/) final { return ORV_E_NOT_SUPPORTED; }

  HRESULT ORVALT_CALL SetCopyrightFile(const ZCOPYRIGHT_FILE* record) final;

 protected:
  // Binds the format by reference without copying it, so the argument has to outlive the object.
  // Passing a temporary here would leave m_format dangling.
  explicit CZvcdVideoBase(const VcdFormat& format) : m_format(format) {}

 private:
  /// Runs `body` on the project, if there is one and `needed` is not null.
  template <class Body>
  HRESULT WithProject(const void* needed, Body&& body);
  HRESULT Build(uint32_t flags, PathRef imagePath, TextRef volumeName, IZprogressSink* progress);

  const VcdFormat& m_format;
  // Null in a new object, since the constructor does not create it. Code that uses the builder has
  // to allow for a call that comes too early.
  std::unique_ptr<CVcdBuilder> m_builder;
  // Kept beside the builder and not inside it, so replacing m_builder does not by itself change
  // it.
  CopyrightText m_copyright;
};

class CZvcdVideo final : public CZvcdVideoBase {
 public:
  CZvcdVideo() : CZvcdVideoBase(kVcdFormat) {}
};

class CZsvdVideo final : public CZvcdVideoBase {
 public:
  CZsvdVideo() : CZvcdVideoBase(kSvcdFormat) {}
};

}  // namespace orvalt
