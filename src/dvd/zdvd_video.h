/*
 * Declares the one object that stands behind the authoring, multiplexing and imaging interfaces.
 * The methods share its private members, so a host prepares a project through some calls and has
 * the disc written by a later one. There are two project models, and calls common to both find out
 * at run time which project is there. Build needs a project beforehand and returns ORV_E_NOT_READY
 * without one.
 */
#pragma once

#include <memory>

#include "engine/com/com_object.h"
#include "engine/com/copyright_text.h"
#include "engine/com/progress.h"
#include "engine/io/path.h"
#include "mux/build_vob_job.h"
#include "orvalt/dvd_author.h"
#include "orvalt/dvd_author_ex.h"
#include "orvalt/dvd_image.h"
#include "orvalt/hd_playlist.h"
#include "orvalt/vob_mux.h"
#include "platform/file.h"

namespace orvalt {

// Declarations are enough for the unique_ptr members, which keeps the builders' headers out of the
// files that include this one. In return, code that destroys or resets such a member needs the
// full class.
class CAdvancedVts;
class CBuildDvd;
class CBuildDvdEx;
class CUdfImageBuilder;

/// The COM class ZdvdVideo. Its methods check what they need and hand the work on; those of each
/// group of interfaces are in a file of their own.
class CZdvdVideo final
    : public ComObject<IZdvdVobMux, IZdvdAuthor, IZdvdImageMaker, IZdvdImageItems2, IZdvdImage,
                       IZdvdAuthorPlace, IZcopyrightFile, IZdvdAuthorEx, IZhdAdvanced> {
 public:
  // Neither this nor the destructor can be defaulted inside the class: their inline code would
  // need the complete types of the unique_ptr members wherever it is compiled.
  CZdvdVideo();
  ~CZdvdVideo() override;

  // IZdvdVobMux
  HRESULT ORVALT_CALL SetVideoStream(IByteStream* stream) override;
  HRESULT ORVALT_CALL SetVideoFile(const char* path) override;
  HRESULT ORVALT_CALL SetAudioStream(IByteStream* stream) override;
  HRESULT ORVALT_CALL SetAudioFile(const char* path) override;
  // The arguments name just the output and the sink; the streams to multiplex come from the
  // setters above, so those calls go first.
  HRESULT ORVALT_CALL BuildVob(const char* outputPath, IZprogressSink* progress) override;

  // IZdvdAuthor and IZdvdAuthorEx alike
  HRESULT ORVALT_CALL SetFirstPlayCommands(int32_t count, const ZDVD_COMMAND* commands) override;
  // Gives the filter to the project that exists and returns ORV_E_NOT_READY before there is one,
  // so it has to follow the creation of a project. `reserved` is ignored. One override serves both
  // interfaces, as their signatures match.
  HRESULT ORVALT_CALL SetImageFilter(uint32_t filter, uint32_t reserved) override;
  // Works for either model and looks for a title project first. A null `outputFolder` is handed on
  // as null, not as an empty path. A VOB project without VOBs can still be built, but then it
  // needs advanced content that is not empty as well as a folder; otherwise the result is
  // ORV_E_NOT_READY.
  HRESULT ORVALT_CALL Build(const char* outputFolder, IZprogressSink* progress) override;

  // IZdvdAuthor
  HRESULT ORVALT_CALL NewProject() override;
  // The order of the overrides in this class is free, since a host calls through an interface,
  // whose own declaration fixes the slots.
  HRESULT ORVALT_CALL AddTitle(const ZDVD_TITLE* record) override;
  HRESULT ORVALT_CALL AddMenu(const ZDVD_MENU* record) override;
  HRESULT ORVALT_CALL SetVmgMenu(uint16_t language, int32_t count,
                                 const ZDVD_COMMAND* commands) override;
  HRESULT ORVALT_CALL AddStillTitle(const ZDVD_PHOTO_TITLE* record) override;
  HRESULT ORVALT_CALL GetVersion(uint32_t* version) override;
  HRESULT ORVALT_CALL AddTitleEx(const ZDVD_TITLE* record, uint32_t* vts,
                                 uint32_t* vtsTitle) override;
  HRESULT ORVALT_CALL AddStillTitleEx(const ZDVD_PHOTO_TITLE* record, uint32_t* vts,
                                      uint32_t* vtsTitle) override;
  HRESULT ORVALT_CALL SetTitleCommands(uint32_t vts, uint32_t vtsTitle, int32_t numPre,
                                       int32_t numPost, int32_t numCell,
                                       const ZDVD_COMMAND* commands) override;
  HRESULT ORVALT_CALL SetTitleChapters(uint32_t vts, uint32_t vtsTitle, int32_t count,
                                       const ZDVD_CHAPTER* chapters) override;
  HRESULT ORVALT_CALL AddVmgMenu(const ZDVD_MENU* record, uint32_t* menu) override;
  HRESULT ORVALT_CALL SetVmgMenuCommands(uint32_t menu, int32_t numPre, int32_t numPost,
                                         int32_t numCell, const ZDVD_COMMAND* commands) override;
  HRESULT ORVALT_CALL SetVmgMenuButtonCommand(uint32_t menu, uint32_t button,
                                              const ZDVD_COMMAND* command) override;
  HRESULT ORVALT_CALL AddVtsMenu(uint32_t vts, const ZDVD_MENU* record, uint32_t* menu) override;
  HRESULT ORVALT_CALL SetVtsMenuCommands(uint32_t vts, uint32_t menu, int32_t numPre,
                                         int32_t numPost, int32_t numCell,
                                         const ZDVD_COMMAND* commands) override;
  HRESULT ORVALT_CALL SetVtsMenuButtonCommand(uint32_t vts, uint32_t menu, uint32_t button,
                                              const ZDVD_COMMAND* command) override;
  HRESULT ORVALT_CALL NotSupported(uint32_t, uint32_t, uint32_t, uint32_t) override;
  HRESULT ORVALT_CALL SetDiscProperties(const ZDVD_DISC_PROPERTIES* record) override;

  // IZdvdImageMaker
  HRESULT ORVALT_CALL MakeImageOneCall(const char* folder, const char* imagePath,
                                       const char* volumeName, IZprogressSink* progress) override;

  // IZdvdImageItems2
  HRESULT ORVALT_CALL AddImageFileEx(const char* folder, uint32_t flags) override;
  HRESULT ORVALT_CALL AddImageFileExW(const WCHAR* folder, uint32_t flags) override;

  // IZdvdImage
  HRESULT ORVALT_CALL NewImage() override;
  HRESULT ORVALT_CALL AddImageFile(const char* folder) override;
  HRESULT ORVALT_CALL AddImageFileW(const WCHAR* folder) override;
  HRESULT ORVALT_CALL GetRootDirectory(IDiscDirectory** root) override;
  HRESULT ORVALT_CALL WriteImageFile(uint32_t flags, uint32_t reserved, const char* imagePath,
                                     const char* volumeName, IZprogressSink* progress) override;
  HRESULT ORVALT_CALL WriteImageFileW(uint32_t flags, uint32_t reserved, const WCHAR* imagePath,
                                      const WCHAR* volumeName, IZprogressSink* progress) override;
  HRESULT ORVALT_CALL GetImageVersion(uint32_t* version) override;

  // IZdvdAuthorPlace
  HRESULT ORVALT_CALL AddTitleAt(const ZDVD_TITLE* record, uint32_t* vts,
                                 uint32_t* vtsTitle) override;
  HRESULT ORVALT_CALL AddStillTitleAt(const ZDVD_PHOTO_TITLE* record, uint32_t* vts,
                                      uint32_t* vtsTitle) override;

  // IZcopyrightFile
  HRESULT ORVALT_CALL SetCopyrightFile(const ZCOPYRIGHT_FILE* record) override;

  // IZdvdAuthorEx
  HRESULT ORVALT_CALL NewProjectEx(uint32_t mode, uint32_t reserved) override;
  HRESULT ORVALT_CALL SetVob(uint32_t domain, int32_t vts, int32_t numAngles, uint32_t interleave,
                             int32_t vob, const ZDVDEX_VOB* angles) override;
  HRESULT ORVALT_CALL SetPhotoSetVob(uint32_t domain, int32_t vts, int32_t vob,
                                     const ZDVDEX_PHOTOSET_VOB* record) override;
  HRESULT ORVALT_CALL SetStillVob(uint32_t domain, int32_t vts, int32_t vob,
                                  const ZDVDEX_STILL_VOB* record) override;
  HRESULT ORVALT_CALL SetFirstPlayPgc(const ZDVDEX_PGC* record) override;
  HRESULT ORVALT_CALL SetVmgmMenu(int32_t unit, uint32_t language, uint32_t reserved) override;
  HRESULT ORVALT_CALL SetVmgmPgc(int32_t unit, int32_t pgc, const ZDVDEX_PGC* record) override;
  HRESULT ORVALT_CALL SetVtsmMenu(int32_t vts, int32_t unit, uint32_t language,
                                  uint32_t reserved) override;
  HRESULT ORVALT_CALL SetVtsmPgc(int32_t vts, int32_t unit, int32_t pgc,
                                 const ZDVDEX_PGC* record) override;
  HRESULT ORVALT_CALL SetTitlePgc(int32_t vts, int32_t pgc, const ZDVDEX_PGC* record) override;
  HRESULT ORVALT_CALL SetVtsTitles(int32_t vts, int32_t vtsTitle, int32_t numPtts,
                                   const ZDVDEX_PTT* ptts, uint32_t reserved) override;
  HRESULT ORVALT_CALL SetFpAttributes(const ZDVDEX_DOMAIN_ATTR* record) override;
  HRESULT ORVALT_CALL SetVmgmAttributes(const ZDVDEX_DOMAIN_ATTR* record) override;
  HRESULT ORVALT_CALL SetVtsmAttributes(int32_t vts, const ZDVDEX_DOMAIN_ATTR* record) override;
  HRESULT ORVALT_CALL SetVtsTitleAttributes(int32_t vts, const ZDVDEX_DOMAIN_ATTR* record) override;
  HRESULT ORVALT_CALL SetTitle(int32_t title, const ZDVDEX_TITLE* record) override;
  HRESULT ORVALT_CALL SetParentalUnit(int32_t unit, uint16_t country, int32_t numRows,
                                      const ZDVDEX_PARENTAL_ROW* rows) override;
  HRESULT ORVALT_CALL NotSupportedEx(uint32_t, uint32_t, uint32_t, uint32_t) override;
  HRESULT ORVALT_CALL SetDiscPropertiesEx(const ZDVDEX_DISC_PROPERTIES* record) override;
  HRESULT ORVALT_CALL AddAdvancedEvob(const ZDVDEX_EVOB* record, const char* name) override;
  HRESULT ORVALT_CALL AddAdvancedObject(const ZDVDEX_EVOB* record, const char* name) override;
  HRESULT ORVALT_CALL AddInterleavedAdvancedEvobs(const ZDVDEX_EVOB* angles, int32_t count,
                                                  uint32_t vobusPerIlvu, uint32_t interleave,
                                                  const char* name) override;
  HRESULT ORVALT_CALL NotImplemented(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override;

  // IZhdAdvanced
  HRESULT ORVALT_CALL AddPlaylist(const ZDVDEX_PLAYLIST* playlist, uint32_t* index) override;

 private:
  /// Each runs `call` on the project of its model, under Guard. Only the first two tell a project
  /// of the other model from none.
  template <class Call>
  HRESULT InTitleModel(Call call);
  // `Call` is a template parameter, so each lambda is a type of its own, and a source file that
  // uses one of these needs the template's definition in view.
  template <class Call>
  HRESULT InVobModel(Call call);
  template <class Call>
  HRESULT WithTitleProject(Call call);
  template <class Call>
  HRESULT WithAdvancedContent(Call call);

  // Expects `m_vobProject` to be set, which Build checks before the call; a null `outputFolder`
  // means that the host gave none. The VOBs are built first because they fill the list of standard
  // content that the advanced build takes. With 0 VOBs and some advanced content that step is
  // skipped and the list is empty. The first failure ends the run, so playlists are written just
  // after all else has succeeded.
  HRESULT BuildVobProject(const FolderPath* outputFolder, const Progress& progress);

  HRESULT AddDiscFolder(PathRef folder, uint32_t flags);
  HRESULT WriteImage(uint32_t flags, PathRef imagePath, TextRef volumeName,
                     IZprogressSink* progress);

  // Build relies on this rule: were both projects set, it would build this one and leave the other
  // out without an error, while SetImageFilter would change both.
  std::unique_ptr<CBuildDvd> m_titleProject;  // an object has projects of one model only
  std::unique_ptr<CBuildDvdEx> m_vobProject;
  // Null means that the advanced steps of a build are skipped. Being set is not enough for a build
  // without VOBs, which also asks whether it is empty.
  std::unique_ptr<CAdvancedVts> m_advanced;  // from the first HD DVD project on
  // Owned like the projects above, but Build does not touch it: making a disc folder and making an
  // image are separate jobs.
  std::unique_ptr<CUdfImageBuilder> m_imageBuilder;
  // Held by value and apart from the projects, so SetCopyrightFile can be called before there is
  // one, and it returns S_OK in each case.
  CopyrightText m_copyright;
  // Video and audio arrive in separate calls, so the object has to keep both sources until
  // BuildVob.
  VobJobSource m_vobVideo;
  VobJobSource m_vobAudio;
};

}  // namespace orvalt
