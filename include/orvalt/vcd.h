// Video CD 2.0 and Super Video CD authoring (classes ZvcdVideo and ZsvdVideo). Records are copied
// when they are given, with the names and arrays that they point to.
#pragma once

#include "orvalt/data_cd.h"
#include "orvalt/photo_set.h"

/// Values of VcdLinkTarget::nTitle other than a title's number.
enum ZVCD_LINK : int32_t {
  ZVCD_LINK_ITEM = 0,      // the item that nKind and nIndex name
  ZVCD_LINK_NONE = -1,     // no link; so is any other negative value
  ZVCD_LINK_INHERIT = -2,  // in a play or selection list: the link of its first item
};

enum ZVCD_ITEM_KIND : uint16_t {
  ZVCD_KIND_MENU = 0,            // menus count in the order of adding, one for each page added
  ZVCD_KIND_PLAYLIST = 1,        // a play list
  ZVCD_KIND_SELECTION_LIST = 2,  // a selection list
  ZVCD_KIND_END = 3,             // stops playback; nIndex is not read
};

/// Where a key or a time-out leads, or what a list plays. All zeros name the first menu.
struct VcdLinkTarget {
  int32_t nTitle;   // a title, counted from 1, or a ZVCD_LINK
  uint16_t nIndex;  // the entry of that title, or the item in its list, counted from 0
  uint16_t nKind;   // a ZVCD_ITEM_KIND; read only with ZVCD_LINK_ITEM
};
ORVALT_ASSERT_SIZE32(VcdLinkTarget, 8);
ORVALT_ASSERT_OFFSET32(VcdLinkTarget, nIndex, 4);
ORVALT_ASSERT_OFFSET32(VcdLinkTarget, nKind, 6);

inline constexpr VcdLinkTarget ZVCD_NO_TARGET = {ZVCD_LINK_NONE, 0, 0};

/// Wait times are seconds up to 60, then steps of ten seconds, up to this value.
inline constexpr uint8_t ZVCD_WAIT_FOREVER = 255;

/// A place in a title that can be linked to: a chapter.
struct ZVCD_ENTRY {
  int32_t nPosition;  // in pictures from the start of the title; moved to the nearest GOP
  VcdLinkTarget prevTarget;
  VcdLinkTarget nextTarget;
  VcdLinkTarget returnTarget;
  uint16_t nPlayingTime;  // in 1/15 seconds; 0 plays to the end
  uint8_t nWaitTime;      // after playing
  uint8_t nAutoWaitTime;  // at an automatic pause
  uint8_t reserved[12];
};
ORVALT_ASSERT_SIZE32(ZVCD_ENTRY, 44);
ORVALT_ASSERT_OFFSET32(ZVCD_ENTRY, prevTarget, 4);
ORVALT_ASSERT_OFFSET32(ZVCD_ENTRY, nextTarget, 12);
ORVALT_ASSERT_OFFSET32(ZVCD_ENTRY, returnTarget, 20);
ORVALT_ASSERT_OFFSET32(ZVCD_ENTRY, nPlayingTime, 28);
ORVALT_ASSERT_OFFSET32(ZVCD_ENTRY, nWaitTime, 30);
ORVALT_ASSERT_OFFSET32(ZVCD_ENTRY, nAutoWaitTime, 31);

/// ZVCD_TITLE::nFlags: re-multiplex even a source that is ready for the disc.
inline constexpr uint8_t ZVCD_TITLE_REMUX = 0x01;
/// ZVCD_TITLE::nAudioStream: the stream to check is not the first but the one in the low bits.
inline constexpr uint8_t ZVCD_AUDIO_STREAM_CHOSEN = 0x08;
/// ZVCD_TITLE::nAudioStream: the bits that hold the stream's number.
inline constexpr uint8_t ZVCD_AUDIO_STREAM_MASK = 0x07;

/// One MPEG track.
struct ZVCD_TITLE {
  const char* pszVideoFiles;  // one name, or nNumVideoFiles names, each ended by its NUL
  uint16_t nNumEntries;       // at least 1
  uint16_t nNumVideoFiles;
  const ZVCD_ENTRY* pEntries;  // in rising order, the first at position 0
  const char* pszAudioFile;    // null: the audio of the video files, if they have any
  uint8_t nFlags;
  uint8_t nAudioStream;
  uint8_t reserved[14];
};
ORVALT_ASSERT_SIZE32(ZVCD_TITLE, 32);
ORVALT_ASSERT_OFFSET32(ZVCD_TITLE, nNumEntries, 4);
ORVALT_ASSERT_OFFSET32(ZVCD_TITLE, nNumVideoFiles, 6);
ORVALT_ASSERT_OFFSET32(ZVCD_TITLE, pEntries, 8);
ORVALT_ASSERT_OFFSET32(ZVCD_TITLE, pszAudioFile, 12);
ORVALT_ASSERT_OFFSET32(ZVCD_TITLE, nFlags, 16);
ORVALT_ASSERT_OFFSET32(ZVCD_TITLE, nAudioStream, 17);

/// A still picture from which the viewer chooses by number.
struct ZVCD_MENU {
  const char* pszImageFile;  // a 24-bit BMP of 720 x 480 (NTSC) or 720 x 576 (PAL)
  const char* pszAudioFile;  // MPEG-1 Layer II, or null
  int32_t nNumSelections;    // at most 255
  const VcdLinkTarget* pSelections;
  VcdLinkTarget prevTarget;
  VcdLinkTarget nextTarget;
  VcdLinkTarget returnTarget;
  VcdLinkTarget defaultTarget;
  VcdLinkTarget timeoutTarget;
  uint8_t nWaitTime;       // until the time-out
  uint8_t bLoopSet;        // 0: play once and jump afterwards, whatever the next two say
  uint8_t nLoopCount;      // 1 to 127; 0 repeats for ever
  uint8_t bJumpAfterPlay;  // a choice takes effect only when the item has ended
  int32_t nBaseSelection;  // the number of the first selection, 1 to 99; otherwise 1
  uint8_t reserved[20];
};
ORVALT_ASSERT_SIZE32(ZVCD_MENU, 84);
ORVALT_ASSERT_OFFSET32(ZVCD_MENU, pszAudioFile, 4);
ORVALT_ASSERT_OFFSET32(ZVCD_MENU, nNumSelections, 8);
ORVALT_ASSERT_OFFSET32(ZVCD_MENU, pSelections, 12);
ORVALT_ASSERT_OFFSET32(ZVCD_MENU, prevTarget, 16);
ORVALT_ASSERT_OFFSET32(ZVCD_MENU, nextTarget, 24);
ORVALT_ASSERT_OFFSET32(ZVCD_MENU, returnTarget, 32);
ORVALT_ASSERT_OFFSET32(ZVCD_MENU, defaultTarget, 40);
ORVALT_ASSERT_OFFSET32(ZVCD_MENU, timeoutTarget, 48);
ORVALT_ASSERT_OFFSET32(ZVCD_MENU, nWaitTime, 56);
ORVALT_ASSERT_OFFSET32(ZVCD_MENU, bLoopSet, 57);
ORVALT_ASSERT_OFFSET32(ZVCD_MENU, nLoopCount, 58);
ORVALT_ASSERT_OFFSET32(ZVCD_MENU, bJumpAfterPlay, 59);
ORVALT_ASSERT_OFFSET32(ZVCD_MENU, nBaseSelection, 60);

/// Entries and menus that play one after another.
struct ZVCD_PLAYLIST {
  int32_t nNumItems;  // 1 to 255
  const VcdLinkTarget* pItems;
  VcdLinkTarget prevTarget;
  VcdLinkTarget nextTarget;
  VcdLinkTarget returnTarget;
  BOOL bTimingSet;  // FALSE: the three times are those of the first item
  uint16_t nPlayingTime;
  uint8_t nWaitTime;
  uint8_t nAutoWaitTime;
  uint8_t reserved[16];
};
ORVALT_ASSERT_SIZE32(ZVCD_PLAYLIST, 56);
ORVALT_ASSERT_OFFSET32(ZVCD_PLAYLIST, pItems, 4);
ORVALT_ASSERT_OFFSET32(ZVCD_PLAYLIST, prevTarget, 8);
ORVALT_ASSERT_OFFSET32(ZVCD_PLAYLIST, nextTarget, 16);
ORVALT_ASSERT_OFFSET32(ZVCD_PLAYLIST, returnTarget, 24);
ORVALT_ASSERT_OFFSET32(ZVCD_PLAYLIST, bTimingSet, 32);
ORVALT_ASSERT_OFFSET32(ZVCD_PLAYLIST, nPlayingTime, 36);
ORVALT_ASSERT_OFFSET32(ZVCD_PLAYLIST, nWaitTime, 38);
ORVALT_ASSERT_OFFSET32(ZVCD_PLAYLIST, nAutoWaitTime, 39);

/// A choice by number that is offered while an entry or a menu plays. See ZVCD_MENU.
struct ZVCD_SELECTIONLIST {
  VcdLinkTarget playItem;
  int32_t nNumSelections;  // at most 255
  const VcdLinkTarget* pSelections;
  VcdLinkTarget prevTarget;
  VcdLinkTarget nextTarget;
  VcdLinkTarget returnTarget;
  VcdLinkTarget defaultTarget;
  VcdLinkTarget timeoutTarget;
  BOOL bTimingSet;  // FALSE: waiting and looping are those of the play item
  uint8_t nWaitTime;
  uint8_t bLoopSet;
  uint8_t nLoopCount;
  uint8_t bJumpAfterPlay;
  int32_t nBaseSelection;  // 1 to 99; otherwise that of the play item
  uint8_t reserved[24];
};
ORVALT_ASSERT_SIZE32(ZVCD_SELECTIONLIST, 92);
ORVALT_ASSERT_OFFSET32(ZVCD_SELECTIONLIST, nNumSelections, 8);
ORVALT_ASSERT_OFFSET32(ZVCD_SELECTIONLIST, pSelections, 12);
ORVALT_ASSERT_OFFSET32(ZVCD_SELECTIONLIST, prevTarget, 16);
ORVALT_ASSERT_OFFSET32(ZVCD_SELECTIONLIST, nextTarget, 24);
ORVALT_ASSERT_OFFSET32(ZVCD_SELECTIONLIST, returnTarget, 32);
ORVALT_ASSERT_OFFSET32(ZVCD_SELECTIONLIST, defaultTarget, 40);
ORVALT_ASSERT_OFFSET32(ZVCD_SELECTIONLIST, timeoutTarget, 48);
ORVALT_ASSERT_OFFSET32(ZVCD_SELECTIONLIST, bTimingSet, 56);
ORVALT_ASSERT_OFFSET32(ZVCD_SELECTIONLIST, nWaitTime, 60);
ORVALT_ASSERT_OFFSET32(ZVCD_SELECTIONLIST, bLoopSet, 61);
ORVALT_ASSERT_OFFSET32(ZVCD_SELECTIONLIST, nLoopCount, 62);
ORVALT_ASSERT_OFFSET32(ZVCD_SELECTIONLIST, bJumpAfterPlay, 63);
ORVALT_ASSERT_OFFSET32(ZVCD_SELECTIONLIST, nBaseSelection, 64);

enum ZVCD_STANDARD : int32_t {
  ZVCD_NTSC = 0,  // 480 lines
  ZVCD_PAL = 1,   // 576 lines; so is any other value
};

/// Build flags beside the ZCD_ flags that all CD classes share.
enum ZVCD_BUILD_FLAG : uint32_t {
  ZVCD_BUILD_CROP_MENUS = 0x02000000,    // menus show the middle 704 of their 720 columns
  ZVCD_BUILD_STRICT_CBR = 0x04000000,    // VCD: pad the menus to a constant 75 sectors a second
  ZSVCD_BUILD_ENTRYVCD = 0x10000000,     // SVCD: ENTRIES.SVD begins "ENTRYVCD"
  ZSVCD_BUILD_MPEGAV_ONLY = 0x20000000,  // SVCD: list the tracks in MPEGAV alone
  ZSVCD_BUILD_MPEG2_ONLY = 0x40000000,   // SVCD: in MPEG2 alone; with neither or both, in both
  ZVCD_BUILD_REMUX = 0x80000000,         // re-multiplex every title
};

inline constexpr IID IID_IZvcdMenuSource =
    orvalt::ParseGuid("3ba07ced-ac03-4825-9620-498a99261dc8");

/// Menu pages that the host draws. The engine holds the source until the next NewProject and asks
/// for pictures and audio during each build. Pages count from 0.
struct IZvcdMenuSource : IUnknown {
  static constexpr IID kIids[] = {IID_IZvcdMenuSource};

  /// At least 1.
  virtual HRESULT ORVALT_CALL GetPageCount(ULONG* pages) = 0;
  /// Asked when GetPageLayout gives no seconds. See ZVCD_MENU.
  virtual HRESULT ORVALT_CALL GetPageTiming(int32_t page, uint8_t* waitTime, uint8_t* loopCount,
                                            uint8_t* jumpAfterPlay) = 0;
  /// The border in percent of the frame (0 to 50), a ZIMAGE_FILTER, and how long the page shows:
  /// 0 leaves that to GetPageTiming, a negative value means for ever.
  virtual HRESULT ORVALT_CALL GetPageLayout(int32_t page, int32_t* borderPercent,
                                            int32_t* filterMode, int32_t* seconds) = 0;
  /// The size of the page's picture, and the shape of its pixels as aspectX : aspectY.
  virtual HRESULT ORVALT_CALL GetPageAspect(int32_t page, int32_t* width, int32_t* height,
                                            int32_t* aspectX, int32_t* aspectY) = 0;
  /// Draws the page scaled to the given size: 24-bit pixels as in a BMP, the bottom row first and
  /// each row padded to a multiple of 4 bytes.
  virtual HRESULT ORVALT_CALL DrawPage(int32_t page, int32_t width, int32_t height,
                                       uint8_t* frame) = 0;
  /// S_OK and the page's MPEG-1 Layer II file; any other result means silence.
  virtual HRESULT ORVALT_CALL GetPageAudio(int32_t page, const char** audioFile,
                                           uint32_t reserved) = 0;
};

inline constexpr IID IID_IZvcdAuthor = orvalt::ParseGuid("40aaca21-f367-4691-9968-ac7dc26ae946");
inline constexpr IID IID_IZvcdAuthor2 = orvalt::ParseGuid("6439a82e-583b-43a0-a402-df484ce7caa0");
inline constexpr IID IID_IZvcdAuthor3 = orvalt::ParseGuid("ee519258-fc90-4ec9-bda7-778bba9b324a");
inline constexpr IID IID_IZvcdAuthor4 = orvalt::ParseGuid("c2567d48-d9a1-4898-9bb7-6e803ab34b35");
inline constexpr IID IID_IZvcdAuthor5 = orvalt::ParseGuid("8195ec9b-60f9-4b50-aa55-95c2cbd8073b");

/// What IZvcdAuthor::GetVersion gives.
inline constexpr ULONG ZVCD_AUTHOR_VERSION = 20;

/// Describes a disc and builds its image. The methods that work on the project give
/// ORV_E_NOT_READY before NewProject. A link may name an item that is added later.
struct IZvcdAuthor : IUnknown {
  static constexpr IID kIids[] = {IID_IZvcdAuthor, IID_IZvcdAuthor2, IID_IZvcdAuthor3,
                                  IID_IZvcdAuthor4, IID_IZvcdAuthor5};

  /// Drops all items and the file tree.
  virtual HRESULT ORVALT_CALL NewProject() = 0;
  /// Checks that the sources are fit for the disc. A disc holds 98 titles.
  virtual HRESULT ORVALT_CALL AddTitle(const ZVCD_TITLE* title) = 0;
  virtual HRESULT ORVALT_CALL AddMenu(const ZVCD_MENU* menu) = 0;
  /// Without one, the disc starts with its first menu or, lacking that, its first title.
  virtual HRESULT ORVALT_CALL SetStartItem(const VcdLinkTarget* start) = 0;
  /// The ZIMAGE_FILTER of the menus that come from BMP files.
  virtual HRESULT ORVALT_CALL SetMenuImageFilter(int32_t filterMode, uint32_t reserved) = 0;
  /// Writes a raw CD-XA image. A build that fails deletes the image if it has begun to write it.
  virtual HRESULT ORVALT_CALL BuildImage(uint32_t flags, const char* imagePath,
                                         const char* volumeName, IZprogressSink* progress) = 0;
  /// Adds one menu for each page, each leading to the next. The last leads to `returnTarget` or,
  /// without one, to the first. All but `source` may be null; `menuCount` counts all menus.
  virtual HRESULT ORVALT_CALL AddMenuPages(int32_t videoStandard, IZvcdMenuSource* source,
                                           const VcdLinkTarget* returnTarget,
                                           VcdLinkTarget* firstPage, ULONG* menuCount) = 0;
  /// Adds one menu that shows all pages in turn, as a slide show over which `audioFile` repeats.
  /// All but `source` may be null.
  virtual HRESULT ORVALT_CALL AddMenuWithLinks(int32_t videoStandard, IZvcdMenuSource* source,
                                               const char* audioFile,
                                               const VcdLinkTarget* prevTarget,
                                               const VcdLinkTarget* nextTarget,
                                               const VcdLinkTarget* returnTarget) = 0;
  virtual HRESULT ORVALT_CALL AddPlayList(const ZVCD_PLAYLIST* list) = 0;
  virtual HRESULT ORVALT_CALL AddSelectionList(const ZVCD_SELECTIONLIST* list) = 0;
  /// Always E_NOTIMPL.
  virtual HRESULT ORVALT_CALL NotImplemented(void* reserved) = 0;
  /// As AddMenuPages, with links that lead back from the first page and on from the last.
  virtual HRESULT ORVALT_CALL AddMenuPagesLinked(int32_t videoStandard, IZvcdMenuSource* source,
                                                 const VcdLinkTarget* prevTarget,
                                                 const VcdLinkTarget* nextTarget,
                                                 const VcdLinkTarget* returnTarget) = 0;
  /// Both replace or create the list at `index`. Lists that are missing before it are created
  /// empty, for the host to set before the build.
  virtual HRESULT ORVALT_CALL SetPlayList(int32_t index, const ZVCD_PLAYLIST* list) = 0;
  virtual HRESULT ORVALT_CALL SetSelectionList(int32_t index, const ZVCD_SELECTIONLIST* list) = 0;
  /// The tree to which the host may add files of its own. Valid until the next NewProject.
  virtual HRESULT ORVALT_CALL GetRootDirectory(IDiscDirectory** root) = 0;
  virtual HRESULT ORVALT_CALL BuildImageW(uint32_t flags, const WCHAR* imagePath,
                                          const WCHAR* volumeName, IZprogressSink* progress) = 0;
  virtual HRESULT ORVALT_CALL GetVersion(ULONG* version) = 0;
  /// Always ORV_E_NOT_SUPPORTED.
  virtual HRESULT ORVALT_CALL Unsupported(void* reserved) = 0;
};
