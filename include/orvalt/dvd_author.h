// The title model of ZdvdVideo: the host hands over whole titles and menus, and the engine lays
// out the DVD-Video disc.
#pragma once

#include "orvalt/dvd_title_records.h"
#include "orvalt/progress.h"

inline constexpr IID IID_IZdvdAuthor = orvalt::ParseGuid("e8e030d7-bb7f-4e2c-86dd-1224467958e0");
inline constexpr IID IID_IZdvdAuthor2 = orvalt::ParseGuid("dd49cea1-a635-4532-83ba-75267e25d266");
inline constexpr IID IID_IZdvdAuthor3 = orvalt::ParseGuid("8aca5282-2854-4bba-80d2-bc151a836d3d");
inline constexpr IID IID_IZdvdAuthor4 = orvalt::ParseGuid("9c4b8de4-bbbb-4349-abe3-40cf0e30075c");
inline constexpr IID IID_IZdvdAuthor5 = orvalt::ParseGuid("33fd1415-9eb2-4112-b2ed-2975a821cb53");

/// Every number counts from 1; titles are numbered on the disc in the order in which they are
/// added. Records are copied and host objects referenced; source files must stay as they are until
/// the build has ended. Pointers that only receive a number may be null.
struct IZdvdAuthor : IUnknown {
  static constexpr IID kIids[] = {IID_IZdvdAuthor, IID_IZdvdAuthor2, IID_IZdvdAuthor3,
                                  IID_IZdvdAuthor4, IID_IZdvdAuthor5};

  virtual HRESULT ORVALT_CALL NewProject() = 0;
  /// Both add to VTS 1.
  virtual HRESULT ORVALT_CALL AddTitle(const ZDVD_TITLE* record) = 0;
  virtual HRESULT ORVALT_CALL AddMenu(const ZDVD_MENU* record) = 0;
  /// What runs when the disc is inserted.
  virtual HRESULT ORVALT_CALL SetFirstPlayCommands(int32_t count, const ZDVD_COMMAND* commands) = 0;
  /// Makes these the only commands of VMG menu 1, which is added without a picture if need be.
  virtual HRESULT ORVALT_CALL SetVmgMenu(uint16_t language, int32_t count,
                                         const ZDVD_COMMAND* commands) = 0;
  /// Chooses the ZIMAGE_FILTER for menu bitmaps.
  virtual HRESULT ORVALT_CALL SetImageFilter(uint32_t filter, uint32_t reserved) = 0;
  /// Replaces the files in the VIDEO_TS folder that the host has made in `outputFolder`, which may
  /// end with a separator or not.
  virtual HRESULT ORVALT_CALL Build(const char* outputFolder, IZprogressSink* progress) = 0;
  /// Adds to VTS 1.
  virtual HRESULT ORVALT_CALL AddStillTitle(const ZDVD_PHOTO_TITLE* record) = 0;
  virtual HRESULT ORVALT_CALL GetVersion(uint32_t* version) = 0;

  /// Both add to the first VTS whose attributes suit the title, or to a new one, and tell where.
  virtual HRESULT ORVALT_CALL AddTitleEx(const ZDVD_TITLE* record, uint32_t* vts,
                                         uint32_t* vtsTitle) = 0;
  virtual HRESULT ORVALT_CALL AddStillTitleEx(const ZDVD_PHOTO_TITLE* record, uint32_t* vts,
                                              uint32_t* vtsTitle) = 0;
  virtual HRESULT ORVALT_CALL SetTitleCommands(uint32_t vts, uint32_t vtsTitle, int32_t numPre,
                                               int32_t numPost, int32_t numCell,
                                               const ZDVD_COMMAND* commands) = 0;
  virtual HRESULT ORVALT_CALL SetTitleChapters(uint32_t vts, uint32_t vtsTitle, int32_t count,
                                               const ZDVD_CHAPTER* chapters) = 0;

  /// The first VMG menu is the disc's title menu.
  virtual HRESULT ORVALT_CALL AddVmgMenu(const ZDVD_MENU* record, uint32_t* menu) = 0;
  virtual HRESULT ORVALT_CALL SetVmgMenuCommands(uint32_t menu, int32_t numPre, int32_t numPost,
                                                 int32_t numCell, const ZDVD_COMMAND* commands) = 0;
  virtual HRESULT ORVALT_CALL SetVmgMenuButtonCommand(uint32_t menu, uint32_t button,
                                                      const ZDVD_COMMAND* command) = 0;

  /// The first menu of a VTS is its root menu. Missing title sets up to `vts` are created.
  virtual HRESULT ORVALT_CALL AddVtsMenu(uint32_t vts, const ZDVD_MENU* record, uint32_t* menu) = 0;
  virtual HRESULT ORVALT_CALL SetVtsMenuCommands(uint32_t vts, uint32_t menu, int32_t numPre,
                                                 int32_t numPost, int32_t numCell,
                                                 const ZDVD_COMMAND* commands) = 0;
  virtual HRESULT ORVALT_CALL SetVtsMenuButtonCommand(uint32_t vts, uint32_t menu, uint32_t button,
                                                      const ZDVD_COMMAND* command) = 0;

  /// Always ORV_E_NOT_SUPPORTED.
  virtual HRESULT ORVALT_CALL NotSupported(uint32_t, uint32_t, uint32_t, uint32_t) = 0;
  virtual HRESULT ORVALT_CALL SetDiscProperties(const ZDVD_DISC_PROPERTIES* record) = 0;
};

inline constexpr IID IID_IZdvdAuthorPlace =
    orvalt::ParseGuid("8d30a8e0-c951-4bf9-b000-f1603797ec40");

/// Adds a title to the project of IZdvdAuthor at the place that `*vts` and `*vtsTitle` name. Every
/// place before it must have been filled by the time of the build.
struct IZdvdAuthorPlace : IUnknown {
  static constexpr IID kIids[] = {IID_IZdvdAuthorPlace};

  virtual HRESULT ORVALT_CALL AddTitleAt(const ZDVD_TITLE* record, uint32_t* vts,
                                         uint32_t* vtsTitle) = 0;
  virtual HRESULT ORVALT_CALL AddStillTitleAt(const ZDVD_PHOTO_TITLE* record, uint32_t* vts,
                                              uint32_t* vtsTitle) = 0;
};
