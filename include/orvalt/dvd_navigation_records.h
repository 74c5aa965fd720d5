// The records by which a host describes program chains, titles and the disc to IZdvdAuthorEx.
#pragma once

#include "orvalt/dvd_vob_records.h"

/// The place of a cell in an angle block, or of a PGC in a parental block.
enum ZDVDEX_BLOCK_MODE : uint8_t {
  ZDVDEX_BLOCK_NONE = 0,    // in no block
  ZDVDEX_BLOCK_FIRST = 1,   // opens a block
  ZDVDEX_BLOCK_MIDDLE = 2,  // inside it
  ZDVDEX_BLOCK_LAST = 3,    // closes it
};

enum ZDVDEX_PGC_CELL_FLAGS : uint8_t {
  ZDVDEX_CELL_SEAMLESS = 0x08,    // mark the cell seamless, whatever the engine concludes
  ZDVDEX_CELL_RESTRICTED = 0x20,  // no trick play reaches the cell
  ZDVDEX_CELL_VOBU_STILL = 0x40,  // the player pauses after each VOBU
};

/// One cell in the playing order of a PGC.
struct ZDVDEX_PGC_CELL {
  uint16_t nVobId;       // a VOB of the PGC's domain
  uint16_t nVobCellId;   // a cell of that VOB
  uint8_t nFlags;        // ZDVDEX_PGC_CELL_FLAGS
  uint8_t nBlockMode;    // ZDVDEX_BLOCK_MODE
  uint8_t nCellType;     // karaoke titles only
  uint8_t nStillTime;    // seconds, or ZDVD_STILL_FOREVER
  uint16_t nCommand;     // the cell command that runs afterwards; 0: none
  uint8_t nNumCommands;  // HD DVD: how many run from there, at most 15; 0 counts as 1
  uint8_t reserved[21];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PGC_CELL, 32);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC_CELL, nVobCellId, 2);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC_CELL, nFlags, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC_CELL, nBlockMode, 5);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC_CELL, nCellType, 6);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC_CELL, nStillTime, 7);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC_CELL, nCommand, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC_CELL, nNumCommands, 10);

inline constexpr uint8_t ZDVDEX_AUDIO_UNAVAILABLE = 0x20;  // described, but not offered by the PGC
inline constexpr uint8_t ZDVDEX_NO_DOWNMIX = 0x10;         // in place of a downmix table number

/// What a PGC plays for one of the viewer's audio streams.
struct ZDVDEX_AUDIO_CONTROL {
  uint8_t nDecodeStream;  // the VOB's stream from 0, ZDVDEX_AUDIO_UNAVAILABLE; or ZDVD_NO_STREAM
  uint8_t nDownmix;       // HD DVD, multichannel LPCM: table from 0, or ZDVDEX_NO_DOWNMIX
  uint8_t reserved[2];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_AUDIO_CONTROL, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_AUDIO_CONTROL, nDownmix, 1);

/// May be added to a decode stream number. Without either, the stream's source decides.
enum ZDVDEX_SUBPIC_AVAILABILITY : uint8_t {
  ZDVDEX_SUBPIC_AVAILABLE_HD = 0x40,  // offered on high-definition output
  ZDVDEX_SUBPIC_AVAILABLE_SD = 0x80,  // offered on standard-definition output
};

/// What a PGC plays for one of the viewer's sub-picture streams.
struct ZDVDEX_SUBPIC_CONTROL {
  ZDVD_DECODE_STREAMS streams;  // ZDVD_NO_STREAM for a display that has none
  uint8_t reserved[4];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_SUBPIC_CONTROL, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_SUBPIC_CONTROL, streams, 0);

/// The key of the remote control that calls an entry menu.
enum ZDVDEX_MENU_ID : uint8_t {
  ZDVDEX_MENU_TITLE = 2,       // VMGM only
  ZDVDEX_MENU_ROOT = 3,        // the title set's main menu
  ZDVDEX_MENU_SUBPICTURE = 4,  // subtitles
  ZDVDEX_MENU_AUDIO = 5,       // sound tracks
  ZDVDEX_MENU_ANGLE = 6,       // camera angles
  ZDVDEX_MENU_CHAPTER = 7,     // parts of title
};

enum ZDVDEX_PGC_FLAGS : uint8_t {
  ZDVDEX_PGC_ENTRY = 0x01,         // menus: the PGC is the one that its nMenuId calls
  ZDVDEX_PGC_NO_HIGHLIGHT = 0x02,  // HD DVD; the engine adds it when no VOB played has buttons
  ZDVDEX_PGC_NO_RESUME = 0x04,     // HD DVD titles: playback cannot resume here
};

struct ZDVDEX_MENU_ROLE {
  uint8_t nMenuId;  // ZDVDEX_MENU_ID
  uint8_t nFlags;   // ZDVDEX_PGC_FLAGS
};

inline constexpr uint16_t ZDVDEX_PLAYBACK_SHUFFLE = 0x8000;  // no program plays twice

/// A program chain: cells in playing order, grouped into programs, with commands and colours.
struct ZDVDEX_PGC {
  uint16_t nNumPrograms;
  uint16_t nNumCells;
  const uint16_t* pProgramCells;  // the first cell of each program
  const ZDVDEX_PGC_CELL* pCells;
  uint32_t nUserOps;          // prohibited user operations, one bit each
  uint8_t nNumAudioStreams;   // at most 8
  uint8_t nNumSubPicStreams;  // at most 32
  uint8_t reserved1[2];
  const ZDVDEX_AUDIO_CONTROL* pAudioControls;
  const ZDVDEX_SUBPIC_CONTROL* pSubPicControls;
  uint32_t nNextPgc;  // 0: none, as for the two below
  uint32_t nPreviousPgc;
  uint32_t nGoUpPgc;
  uint16_t nPlaybackMode;  // 0: in order; else how many play at random, ZDVDEX_PLAYBACK_SHUFFLE
  uint8_t nStillTime;      // seconds after the last cell, or ZDVD_STILL_FOREVER
  uint8_t nColorFlags;     // ZDVD_COLORS_ARE_YCBCR
  uint16_t nNumColors;     // at most 16; HD DVD: 256
  uint16_t nNumHdColors;   // HD DVD: a second table that follows the first in pColors
  const ZDVD_COLOR* pColors;
  uint16_t nNumPreCommands;
  uint16_t nNumPostCommands;
  uint16_t nNumCellCommands;
  uint16_t nNumResumeCommands;    // HD DVD
  const ZDVD_COMMAND* pCommands;  // all four groups, in that order
  uint8_t reserved2[64];
  union {
    uint16_t nVtsTitle;  // of a title PGC; 0: the title whose chapters name the PGC
    ZDVDEX_MENU_ROLE menu;
  };
  uint8_t nParentalBlockMode;  // ZDVDEX_BLOCK_MODE
  uint8_t nTitleFlags;         // ZDVDEX_PGC_FLAGS of a title PGC
  uint16_t nParentalMask;
  uint8_t reserved3[2];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PGC, 136);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nNumCells, 2);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, pProgramCells, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, pCells, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nUserOps, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nNumAudioStreams, 16);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nNumSubPicStreams, 17);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, pAudioControls, 20);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, pSubPicControls, 24);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nNextPgc, 28);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nPreviousPgc, 32);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nGoUpPgc, 36);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nPlaybackMode, 40);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nStillTime, 42);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nColorFlags, 43);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nNumColors, 44);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nNumHdColors, 46);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, pColors, 48);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nNumPreCommands, 52);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nNumPostCommands, 54);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nNumCellCommands, 56);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nNumResumeCommands, 58);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, pCommands, 60);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nVtsTitle, 128);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, menu.nFlags, 129);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nParentalBlockMode, 130);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nTitleFlags, 131);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PGC, nParentalMask, 132);

/// A chapter (part of title): where it begins among the title PGCs of its VTS.
struct ZDVDEX_PTT {
  uint16_t nPgc;
  uint16_t nProgram;
  uint8_t reserved[12];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PTT, 16);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PTT, nProgram, 2);

/// A title of the disc: which title of which VTS it is.
struct ZDVDEX_TITLE {
  uint8_t nPlaybackType;  // TT_PB_TY; the engine marks a title that is not one sequential PGC
  uint8_t reserved[3];
  uint16_t nVts;
  uint16_t nVtsTitle;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_TITLE, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_TITLE, nVts, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_TITLE, nVtsTitle, 6);

/// The parental masks of the VMG or of one VTS in one country.
struct ZDVDEX_PARENTAL_ROW {
  uint16_t masks[8];  // in the order of the disc: level 8 first
  uint8_t reserved[16];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PARENTAL_ROW, 32);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PARENTAL_ROW, masks, 0);

/// DVD-Video: the karaoke and surround attributes of an audio stream, as recorded on the disc.
struct ZDVDEX_MULTICHANNEL_ATTR {
  uint8_t attributes[24];
  uint8_t reserved[24];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_MULTICHANNEL_ATTR, 48);
ORVALT_ASSERT_OFFSET32(ZDVDEX_MULTICHANNEL_ATTR, attributes, 0);

struct ZDVDEX_AUDIO_ATTR {
  uint16_t nLanguage;        // see LetterCode
  uint8_t nCodeExtension;    // 1 normal, 2 for the visually impaired, 3 and 4 commentary
  uint8_t nFlags;            // ZDVD_LANGUAGE_TYPE and ZDVD_AUDIO_MULTICHANNEL
  uint8_t nApplicationMode;  // 1 karaoke, 2 surround
  uint8_t nApplicationInfo;
  uint8_t reserved1[2];
  const ZDVDEX_MULTICHANNEL_ATTR* pMultichannel;  // or null
  uint8_t reserved2[20];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_AUDIO_ATTR, 32);
ORVALT_ASSERT_OFFSET32(ZDVDEX_AUDIO_ATTR, nCodeExtension, 2);
ORVALT_ASSERT_OFFSET32(ZDVDEX_AUDIO_ATTR, nFlags, 3);
ORVALT_ASSERT_OFFSET32(ZDVDEX_AUDIO_ATTR, nApplicationMode, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_AUDIO_ATTR, nApplicationInfo, 5);
ORVALT_ASSERT_OFFSET32(ZDVDEX_AUDIO_ATTR, pMultichannel, 8);

struct ZDVDEX_SUBPIC_ATTR {
  uint16_t nLanguage;      // see LetterCode
  uint8_t nCodeExtension;  // 1 normal, 5 closed captions, 9 forced, 13 commentary
  uint8_t nFlags;          // ZDVD_LANGUAGE_TYPE
  uint8_t reserved[28];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_SUBPIC_ATTR, 32);
ORVALT_ASSERT_OFFSET32(ZDVDEX_SUBPIC_ATTR, nCodeExtension, 2);
ORVALT_ASSERT_OFFSET32(ZDVDEX_SUBPIC_ATTR, nFlags, 3);

/// What the engine cannot learn about a domain from its VOBs. The streams are the viewer's, in the
/// order of the PGCs' control entries.
struct ZDVDEX_DOMAIN_ATTR {
  uint8_t nVideoFlags;        // ZDVD_VIDEO_FLAGS
  uint8_t nDisplay;           // ZDVD_DISPLAY
  uint8_t nNumAudioStreams;   // at most 8
  uint8_t nNumSubPicStreams;  // at most 32
  const ZDVDEX_AUDIO_ATTR* pAudioAttrs;
  const ZDVDEX_SUBPIC_ATTR* pSubPicAttrs;
  uint8_t nCategory;      // of a VTS: 1 karaoke
  uint8_t nNumDownmixes;  // HD DVD: at most 16
  uint8_t reserved[2];
  const ZDVDEX_DOWNMIX* pDownmixes;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_DOMAIN_ATTR, 20);
ORVALT_ASSERT_OFFSET32(ZDVDEX_DOMAIN_ATTR, nDisplay, 1);
ORVALT_ASSERT_OFFSET32(ZDVDEX_DOMAIN_ATTR, nNumAudioStreams, 2);
ORVALT_ASSERT_OFFSET32(ZDVDEX_DOMAIN_ATTR, nNumSubPicStreams, 3);
ORVALT_ASSERT_OFFSET32(ZDVDEX_DOMAIN_ATTR, pAudioAttrs, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_DOMAIN_ATTR, pSubPicAttrs, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_DOMAIN_ATTR, nCategory, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_DOMAIN_ATTR, nNumDownmixes, 13);
ORVALT_ASSERT_OFFSET32(ZDVDEX_DOMAIN_ATTR, pDownmixes, 16);

/// Without this record the disc is side 1 of volume 1 of 1, for all regions.
struct ZDVDEX_DISC_PROPERTIES {
  uint16_t nNumVolumes;
  uint16_t nVolume;
  uint8_t nSide;
  uint8_t nRegionMask;        // bit n set: not playable in region n + 1
  uint8_t nAdaptationId;      // two bits that tell the kind of medium
  uint8_t nOptions;           // ZDVD_DISC_OPTIONS
  const char* pszProviderId;  // up to 32 characters, or null
};
ORVALT_ASSERT_SIZE32(ZDVDEX_DISC_PROPERTIES, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_DISC_PROPERTIES, nVolume, 2);
ORVALT_ASSERT_OFFSET32(ZDVDEX_DISC_PROPERTIES, nSide, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_DISC_PROPERTIES, nRegionMask, 5);
ORVALT_ASSERT_OFFSET32(ZDVDEX_DISC_PROPERTIES, nAdaptationId, 6);
ORVALT_ASSERT_OFFSET32(ZDVDEX_DISC_PROPERTIES, nOptions, 7);
ORVALT_ASSERT_OFFSET32(ZDVDEX_DISC_PROPERTIES, pszProviderId, 8);
