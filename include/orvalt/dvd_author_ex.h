// The VOB model of ZdvdVideo: the host sets every VOB, program chain and title of a DVD-Video or
// HD DVD disc by number.
#pragma once

#include "orvalt/dvd_navigation_records.h"
#include "orvalt/progress.h"

struct ZDVDEX_EVOB;

enum ZDVDEX_MODE : uint32_t {
  ZDVDEX_MODE_DVD = 0,     // a VIDEO_TS folder
  ZDVDEX_MODE_HD_DVD = 1,  // an HVDVD_TS folder
};

enum ZDVDEX_DOMAIN : uint32_t {
  ZDVDEX_DOMAIN_FIRST_PLAY = 0,  // has VOBs only on HD DVD
  ZDVDEX_DOMAIN_VMGM = 1,        // the menus of the disc
  ZDVDEX_DOMAIN_VTSM = 2,        // the menus of a title set
  ZDVDEX_DOMAIN_VTS_TT = 3,      // the titles of a title set
};

/// How the angles of a block take turns.
enum ZDVDEX_INTERLEAVE : uint32_t {
  ZDVDEX_VOBUS_PER_ILVU_MASK = 0x000000FF,  // nNumVobusPerIlvu, the length of a turn; 0: usual
  ZDVDEX_ANGLES_SEAMLESS = 0x01000000,      // the angle changes without a pause
  ZDVDEX_ANGLES_NON_SEAMLESS = 0x02000000,  // stories, not angles; needs nMarkOutVideoFrameNo
};

inline constexpr IID IID_IZdvdAuthorEx = orvalt::ParseGuid("5175e870-1b0c-4606-a846-f9f5a0d4a599");
inline constexpr IID IID_IZdvdAuthorEx2 = orvalt::ParseGuid("b243bbcc-a398-46bf-92e6-0c4c8139d8aa");
inline constexpr IID IID_IZdvdAuthorEx3 = orvalt::ParseGuid("0bd147a4-733f-439b-8acd-a2fa80c7addd");

/// Every number counts from 1: one that exists replaces that element, and the next free one
/// appends. Records are copied and host objects referenced; source files must stay as they are
/// until the build has ended. References between elements are checked by Build.
struct IZdvdAuthorEx : IUnknown {
  static constexpr IID kIids[] = {IID_IZdvdAuthorEx, IID_IZdvdAuthorEx2, IID_IZdvdAuthorEx3};

  /// Begins an empty project of a ZDVDEX_MODE. `reserved` must be 0.
  virtual HRESULT ORVALT_CALL NewProjectEx(uint32_t mode, uint32_t reserved) = 0;

  /// Sets one VOB, or `numAngles` VOBs with consecutive numbers. `vts` counts in the VTS domains.
  virtual HRESULT ORVALT_CALL SetVob(uint32_t domain, int32_t vts, int32_t numAngles,
                                     uint32_t interleave, int32_t vob,
                                     const ZDVDEX_VOB* angles) = 0;
  virtual HRESULT ORVALT_CALL SetPhotoSetVob(uint32_t domain, int32_t vts, int32_t vob,
                                             const ZDVDEX_PHOTOSET_VOB* record) = 0;
  virtual HRESULT ORVALT_CALL SetStillVob(uint32_t domain, int32_t vts, int32_t vob,
                                          const ZDVDEX_STILL_VOB* record) = 0;

  /// What runs when the disc is inserted: a whole PGC, or just its pre commands.
  virtual HRESULT ORVALT_CALL SetFirstPlayPgc(const ZDVDEX_PGC* record) = 0;
  virtual HRESULT ORVALT_CALL SetFirstPlayCommands(int32_t count, const ZDVD_COMMAND* commands) = 0;

  /// Menus come in language units, each with its language (see LetterCode) and its own PGCs.
  virtual HRESULT ORVALT_CALL SetVmgmMenu(int32_t unit, uint32_t language, uint32_t reserved) = 0;
  virtual HRESULT ORVALT_CALL SetVmgmPgc(int32_t unit, int32_t pgc, const ZDVDEX_PGC* record) = 0;
  virtual HRESULT ORVALT_CALL SetVtsmMenu(int32_t vts, int32_t unit, uint32_t language,
                                          uint32_t reserved) = 0;
  virtual HRESULT ORVALT_CALL SetVtsmPgc(int32_t vts, int32_t unit, int32_t pgc,
                                         const ZDVDEX_PGC* record) = 0;

  virtual HRESULT ORVALT_CALL SetTitlePgc(int32_t vts, int32_t pgc, const ZDVDEX_PGC* record) = 0;
  /// Sets one title of a VTS from its chapters.
  virtual HRESULT ORVALT_CALL SetVtsTitles(int32_t vts, int32_t vtsTitle, int32_t numPtts,
                                           const ZDVDEX_PTT* ptts, uint32_t reserved) = 0;

  virtual HRESULT ORVALT_CALL SetFpAttributes(const ZDVDEX_DOMAIN_ATTR* record) = 0;
  virtual HRESULT ORVALT_CALL SetVmgmAttributes(const ZDVDEX_DOMAIN_ATTR* record) = 0;
  virtual HRESULT ORVALT_CALL SetVtsmAttributes(int32_t vts, const ZDVDEX_DOMAIN_ATTR* record) = 0;
  virtual HRESULT ORVALT_CALL SetVtsTitleAttributes(int32_t vts,
                                                    const ZDVDEX_DOMAIN_ATTR* record) = 0;

  /// Gives a title of a VTS its number on the disc. A disc needs at least one.
  virtual HRESULT ORVALT_CALL SetTitle(int32_t title, const ZDVDEX_TITLE* record) = 0;
  /// `rows` has one row for the VMG, then one for each VTS.
  virtual HRESULT ORVALT_CALL SetParentalUnit(int32_t unit, uint16_t country, int32_t numRows,
                                              const ZDVDEX_PARENTAL_ROW* rows) = 0;
  /// Always fails.
  virtual HRESULT ORVALT_CALL NotSupportedEx(uint32_t, uint32_t, uint32_t, uint32_t) = 0;
  virtual HRESULT ORVALT_CALL SetDiscPropertiesEx(const ZDVDEX_DISC_PROPERTIES* record) = 0;
  /// Chooses the ZIMAGE_FILTER for menu bitmaps.
  virtual HRESULT ORVALT_CALL SetImageFilter(uint32_t filter, uint32_t reserved) = 0;

  /// Checks the project, then replaces the files in the VIDEO_TS or HVDVD_TS folder that the host
  /// has made in `outputFolder`, which may end with a separator or not.
  virtual HRESULT ORVALT_CALL Build(const char* outputFolder, IZprogressSink* progress) = 0;

  /// HD DVD advanced content: an EVOB of HVDVD_TS, one of ADV_OBJ, and a block of `count` angles.
  virtual HRESULT ORVALT_CALL AddAdvancedEvob(const ZDVDEX_EVOB* record, const char* name) = 0;
  virtual HRESULT ORVALT_CALL AddAdvancedObject(const ZDVDEX_EVOB* record, const char* name) = 0;
  virtual HRESULT ORVALT_CALL AddInterleavedAdvancedEvobs(const ZDVDEX_EVOB* angles, int32_t count,
                                                          uint32_t vobusPerIlvu,
                                                          uint32_t interleave,
                                                          const char* name) = 0;
  /// Always E_NOTIMPL.
  virtual HRESULT ORVALT_CALL NotImplemented(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) = 0;
};
