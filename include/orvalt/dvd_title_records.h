// The records by which a host hands whole titles and menus to IZdvdAuthor.
#pragma once

#include "orvalt/dvd_types.h"
#include "orvalt/highlight.h"
#include "orvalt/photo_set.h"

struct ZDVD_CHAPTER {
  uint32_t nStart;    // first frame; of a photo title, first photo
  uint32_t nUserOps;  // prohibited user operations, one bit each
  uint8_t reserved1[12];
  uint8_t nAnalogProtection;  // APS type, 0 to 3
  uint8_t reserved2[11];
};
ORVALT_ASSERT_SIZE32(ZDVD_CHAPTER, 32);
ORVALT_ASSERT_OFFSET32(ZDVD_CHAPTER, nUserOps, 4);
ORVALT_ASSERT_OFFSET32(ZDVD_CHAPTER, nAnalogProtection, 20);

/// One audio stream of a title.
struct ZDVD_AUDIO {
  uint16_t nLanguage;      // see LetterCode
  uint8_t nCodeExtension;  // 1 normal, 2 for the visually impaired, 3 and 4 commentary
  uint8_t nStreamSelect;   // ZDVD_AUDIO_SELECT and ZDVD_LANGUAGE_TYPE
  union {
    const char* pszAudioFile;
    IByteStream* pAudioStream;
  };
  uint32_t nMarkInAudioSampleNo;  // has no effect
  uint8_t nApplicationInfo;
  uint8_t nApplicationMode;  // 1 karaoke, 2 surround
  uint8_t nStreamNumber;     // the viewer's, 1 to 8; 0: the first that suits the title set
  uint8_t nRepeat;           // further plays of the source, or ZDVD_REPEAT_FOREVER
  uint8_t nSourceFlags;      // ZDVD_SOURCE_AUDIO_IS_STREAM
  uint8_t reserved1[3];
  int32_t nStartOffset;  // 90 kHz ticks after the video's start; 0: as the source has it
  uint32_t nGapBase;     // as in ZDVDEX_AUDIO
  uint8_t reserved2[4];
};
ORVALT_ASSERT_SIZE32(ZDVD_AUDIO, 32);
ORVALT_ASSERT_OFFSET32(ZDVD_AUDIO, nCodeExtension, 2);
ORVALT_ASSERT_OFFSET32(ZDVD_AUDIO, nStreamSelect, 3);
ORVALT_ASSERT_OFFSET32(ZDVD_AUDIO, pszAudioFile, 4);
ORVALT_ASSERT_OFFSET32(ZDVD_AUDIO, nMarkInAudioSampleNo, 8);
ORVALT_ASSERT_OFFSET32(ZDVD_AUDIO, nApplicationInfo, 12);
ORVALT_ASSERT_OFFSET32(ZDVD_AUDIO, nApplicationMode, 13);
ORVALT_ASSERT_OFFSET32(ZDVD_AUDIO, nStreamNumber, 14);
ORVALT_ASSERT_OFFSET32(ZDVD_AUDIO, nRepeat, 15);
ORVALT_ASSERT_OFFSET32(ZDVD_AUDIO, nSourceFlags, 16);
ORVALT_ASSERT_OFFSET32(ZDVD_AUDIO, nStartOffset, 20);
ORVALT_ASSERT_OFFSET32(ZDVD_AUDIO, nGapBase, 24);

enum ZDVD_SUBTITLE_MODE : uint8_t {
  ZDVD_SUBTITLE_ONE_SOURCE = 0,   // every display shows the source with the record's own index
  ZDVD_SUBTITLE_PER_DISPLAY = 1,  // `sources` names one for each display
};

/// One sub-picture stream of a title, as the viewer sees it.
struct ZDVD_SUBTITLE {
  uint16_t nLanguage;      // see LetterCode
  uint8_t nCodeExtension;  // 1 normal, 5 closed captions, 9 forced, 13 commentary
  uint8_t nFlags;          // ZDVD_LANGUAGE_TYPE
  uint8_t nStreamNumber;   // 1 to 32; 0: the first that suits the title set
  uint8_t reserved1[2];
  uint8_t nMode;  // ZDVD_SUBTITLE_MODE
  ZDVD_DECODE_STREAMS sources;
  uint8_t reserved2[20];
};
ORVALT_ASSERT_SIZE32(ZDVD_SUBTITLE, 32);
ORVALT_ASSERT_OFFSET32(ZDVD_SUBTITLE, nCodeExtension, 2);
ORVALT_ASSERT_OFFSET32(ZDVD_SUBTITLE, nFlags, 3);
ORVALT_ASSERT_OFFSET32(ZDVD_SUBTITLE, nStreamNumber, 4);
ORVALT_ASSERT_OFFSET32(ZDVD_SUBTITLE, nMode, 7);
ORVALT_ASSERT_OFFSET32(ZDVD_SUBTITLE, sources, 8);

/// The sub-pictures of a title.
struct ZDVD_SUBPICTURES {
  uint32_t nNumSubtitles;  // at most 32; 0: the record is ignored
  const ZDVD_SUBTITLE* pSubtitles;
  uint32_t nNumSources;  // 1 to 32
  const ZDVDEX_SUBPIC_STREAM* pSources;
  ZDVD_COLOR colors[16];
  uint8_t nColorFlags;  // ZDVD_COLORS_ARE_YCBCR
  uint8_t reserved[3];
};
ORVALT_ASSERT_SIZE32(ZDVD_SUBPICTURES, 84);
ORVALT_ASSERT_OFFSET32(ZDVD_SUBPICTURES, pSubtitles, 4);
ORVALT_ASSERT_OFFSET32(ZDVD_SUBPICTURES, nNumSources, 8);
ORVALT_ASSERT_OFFSET32(ZDVD_SUBPICTURES, pSources, 12);
ORVALT_ASSERT_OFFSET32(ZDVD_SUBPICTURES, colors, 16);
ORVALT_ASSERT_OFFSET32(ZDVD_SUBPICTURES, nColorFlags, 80);

struct ZDVD_TITLE_OPTIONS {
  uint8_t reserved[44];
  uint32_t nUserOps;  // prohibited user operations, one bit each
};
ORVALT_ASSERT_SIZE32(ZDVD_TITLE_OPTIONS, 48);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE_OPTIONS, nUserOps, 44);

/// In the flags of a title or menu: follow the source's time stamps in place of counting frames.
inline constexpr uint8_t ZDVD_USE_SOURCE_PTS = 0x20;

/// A video title.
struct ZDVD_TITLE {
  union {
    const char* pszVideoFiles;  // nNumVideoFiles names, each ended by its NUL, read as one
    IByteStream* pVideoStream;
  };
  uint16_t nNumChapters;    // at most 99; 0: one chapter
  uint16_t nNumVideoFiles;  // 0 counts as 1
  const ZDVD_CHAPTER* pChapters;
  uint32_t nNumPreCommands;
  uint32_t nNumPostCommands;
  uint32_t nNumCellCommands;
  const ZDVD_COMMAND* pCommands;  // all three groups, in that order
  uint16_t nAudioLanguage;        // this and the next four: the single audio source
  uint8_t nAudioCodeExtension;
  uint8_t nAudioSelect;  // ZDVD_AUDIO_SELECT and ZDVD_LANGUAGE_TYPE
  union {
    const char* pszAudioFile;  // null: the video's own audio
    IByteStream* pAudioStream;
  };
  uint32_t nMarkInAudioSampleNo;  // has no effect
  uint8_t reserved[8];
  uint8_t nVideoFlags;  // ZDVD_VIDEO_FLAGS
  uint8_t nDisplay;     // ZDVD_DISPLAY
  uint8_t nNumAudios;   // at most 8; 0: the single audio source is used
  uint8_t nFlags;       // ZDVD_SOURCE_FLAGS, ZDVD_USE_SOURCE_PTS
  const ZDVD_AUDIO* pAudios;
  const ZDVD_SUBPICTURES* pSubPictures;  // or null
  const ZDVD_TITLE_OPTIONS* pOptions;    // or null
};
ORVALT_ASSERT_SIZE32(ZDVD_TITLE, 64);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, nNumChapters, 4);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, nNumVideoFiles, 6);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, pChapters, 8);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, nNumPreCommands, 12);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, nNumPostCommands, 16);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, nNumCellCommands, 20);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, pCommands, 24);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, nAudioLanguage, 28);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, nAudioCodeExtension, 30);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, nAudioSelect, 31);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, pszAudioFile, 32);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, nMarkInAudioSampleNo, 36);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, nVideoFlags, 48);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, nDisplay, 49);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, nNumAudios, 50);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, nFlags, 51);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, pAudios, 52);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, pSubPictures, 56);
ORVALT_ASSERT_OFFSET32(ZDVD_TITLE, pOptions, 60);

/// A 4:3 slide show. Fields without a comment are those of ZDVD_TITLE.
struct ZDVD_PHOTO_TITLE {
  IPhotoSet* pIPhotoSet;
  uint16_t nNumChapters;
  uint8_t reserved1[2];
  const ZDVD_CHAPTER* pChapters;  // null: a chapter for each photo, as far as 99 go
  uint32_t nNumPreCommands;
  uint32_t nNumPostCommands;
  uint32_t nNumCellCommands;
  const ZDVD_COMMAND* pCommands;
  uint16_t nAudioLanguage;
  uint8_t nAudioCodeExtension;
  uint8_t nAudioSelect;
  union {
    const char* pszAudioFile;  // null: silence
    IByteStream* pAudioStream;
  };
  uint8_t bPal;  // 625/50, else 525/60
  uint8_t reserved2[11];
  uint8_t nVideoFlags;
  uint8_t reserved3;
  uint8_t nNumAudios;
  uint8_t nFlags;  // ZDVD_SOURCE_AUDIO_IS_STREAM
  const ZDVD_AUDIO* pAudios;
  const ZDVD_SUBPICTURES* pSubPictures;
  const ZDVD_TITLE_OPTIONS* pOptions;
};
ORVALT_ASSERT_SIZE32(ZDVD_PHOTO_TITLE, 64);
ORVALT_ASSERT_OFFSET32(ZDVD_PHOTO_TITLE, nNumChapters, 4);
ORVALT_ASSERT_OFFSET32(ZDVD_PHOTO_TITLE, pChapters, 8);
ORVALT_ASSERT_OFFSET32(ZDVD_PHOTO_TITLE, nNumPreCommands, 12);
ORVALT_ASSERT_OFFSET32(ZDVD_PHOTO_TITLE, nNumPostCommands, 16);
ORVALT_ASSERT_OFFSET32(ZDVD_PHOTO_TITLE, nNumCellCommands, 20);
ORVALT_ASSERT_OFFSET32(ZDVD_PHOTO_TITLE, pCommands, 24);
ORVALT_ASSERT_OFFSET32(ZDVD_PHOTO_TITLE, nAudioLanguage, 28);
ORVALT_ASSERT_OFFSET32(ZDVD_PHOTO_TITLE, nAudioCodeExtension, 30);
ORVALT_ASSERT_OFFSET32(ZDVD_PHOTO_TITLE, nAudioSelect, 31);
ORVALT_ASSERT_OFFSET32(ZDVD_PHOTO_TITLE, pszAudioFile, 32);
ORVALT_ASSERT_OFFSET32(ZDVD_PHOTO_TITLE, bPal, 36);
ORVALT_ASSERT_OFFSET32(ZDVD_PHOTO_TITLE, nVideoFlags, 48);
ORVALT_ASSERT_OFFSET32(ZDVD_PHOTO_TITLE, nNumAudios, 50);
ORVALT_ASSERT_OFFSET32(ZDVD_PHOTO_TITLE, nFlags, 51);
ORVALT_ASSERT_OFFSET32(ZDVD_PHOTO_TITLE, pAudios, 52);
ORVALT_ASSERT_OFFSET32(ZDVD_PHOTO_TITLE, pSubPictures, 56);
ORVALT_ASSERT_OFFSET32(ZDVD_PHOTO_TITLE, pOptions, 60);

/// Beside ZDVD_COLORS_ARE_YCBCR and ZDVD_USE_SOURCE_PTS.
enum ZDVD_MENU_FLAGS : uint8_t {
  ZDVD_MENU_PICTURE_IS_STREAM = 0x01,    // pPictureStream is set
  ZDVD_MENU_AUDIO_IS_STREAM = 0x02,      // pAudioStream is set
  ZDVD_MENU_VIDEO_IS_STREAM = 0x04,      // pVideoStream is set
  ZDVD_MENU_HIGHLIGHT_IS_STREAM = 0x08,  // pHighlightStream is set
};

inline constexpr uint8_t ZDVD_NO_NUMERIC_BUTTONS = 0xFF;  // number keys choose no button

/// What one of the highlight image's four pixel values looks like inside the current button.
struct ZDVD_HIGHLIGHT_COLOR {
  ZDVD_COLOR selected;
  ZDVD_COLOR activated;
};

/// A still menu, a motion menu or, with neither picture nor video, just commands.
struct ZDVD_MENU {
  union {
    const char* pszPictureFile;  // a 24-bit BMP of 720 x 480 or 576, or a coded still
    IByteStream* pPictureStream;
  };
  union {
    const char* pszHighlightFile;  // a BMP of the menu's size; buttons need it
    IByteStream* pHighlightStream;
  };
  union {
    const char* pszVideoFile;  // beside a picture, only its audio is used
    IByteStream* pVideoStream;
  };
  uint16_t nNumButtons;        // at most 36; of a 16:9 menu, 18
  uint8_t nButtonOffset;       // added to a button's number for the number keys
  uint8_t nNumNumericButtons;  // how many the number keys reach; 0: all
  const ZDVD_BUTTON* pButtons;
  uint32_t nNumPreCommands;
  uint32_t nNumPostCommands;
  uint32_t nNumCellCommands;
  const ZDVD_COMMAND* pCommands;  // all three groups, in that order
  uint16_t nLanguage;             // the same for all menus of the VMG or of one VTS
  uint8_t nFlags;                 // ZDVD_MENU_FLAGS
  uint8_t nAudioSelect;           // ZDVD_AUDIO_SELECT, for a video with its own audio source
  uint8_t nStillTime;             // seconds, or ZDVD_STILL_FOREVER
  uint8_t nCellCommand;           // runs when the menu has played; 0: none
  uint8_t nForcedSelect;          // the button selected at the start; 0: none
  uint8_t nForcedAction;          // the button activated at the end; 0: none
  ZDVD_HIGHLIGHT_COLOR pattern;
  ZDVD_HIGHLIGHT_COLOR background;
  ZDVD_HIGHLIGHT_COLOR emphasis1;
  ZDVD_HIGHLIGHT_COLOR emphasis2;
  union {
    const char* pszAudioFile;
    IByteStream* pAudioStream;
  };
  uint32_t nLoopFrame;        // motion menus: cell 2 and the buttons begin here; 0: one cell
  uint32_t nUserOps;          // prohibited user operations, one bit each
  uint8_t nAnalogProtection;  // APS type, 0 to 3
  uint8_t nVideoFlags;        // ZDVD_VIDEO_FLAGS
  uint8_t nDisplay;           // ZDVD_DISPLAY
  uint8_t reserved;
};
ORVALT_ASSERT_SIZE32(ZDVD_MENU, 92);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, pszHighlightFile, 4);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, pszVideoFile, 8);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, nNumButtons, 12);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, nButtonOffset, 14);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, nNumNumericButtons, 15);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, pButtons, 16);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, nNumPreCommands, 20);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, nNumPostCommands, 24);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, nNumCellCommands, 28);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, pCommands, 32);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, nLanguage, 36);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, nFlags, 38);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, nAudioSelect, 39);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, nStillTime, 40);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, nCellCommand, 41);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, nForcedSelect, 42);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, nForcedAction, 43);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, pattern, 44);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, background, 52);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, emphasis1, 60);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, emphasis2, 68);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, pszAudioFile, 76);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, nLoopFrame, 80);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, nUserOps, 84);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, nAnalogProtection, 88);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, nVideoFlags, 89);
ORVALT_ASSERT_OFFSET32(ZDVD_MENU, nDisplay, 90);

struct ZDVD_DISC_PROPERTIES {
  uint8_t reserved[36];
  uint8_t nRegionMask;    // bit n set: not playable in region n + 1
  uint8_t nAdaptationId;  // two bits that tell the kind of medium
  uint8_t nOptions;       // ZDVD_DISC_OPTIONS
  uint8_t nMode;          // must be 0: DVD-Video
};
ORVALT_ASSERT_SIZE32(ZDVD_DISC_PROPERTIES, 40);
ORVALT_ASSERT_OFFSET32(ZDVD_DISC_PROPERTIES, nRegionMask, 36);
ORVALT_ASSERT_OFFSET32(ZDVD_DISC_PROPERTIES, nAdaptationId, 37);
ORVALT_ASSERT_OFFSET32(ZDVD_DISC_PROPERTIES, nOptions, 38);
ORVALT_ASSERT_OFFSET32(ZDVD_DISC_PROPERTIES, nMode, 39);
