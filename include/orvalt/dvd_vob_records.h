// The records by which a host describes VOBs to IZdvdAuthorEx.
#pragma once

#include "orvalt/dvd_types.h"
#include "orvalt/highlight.h"
#include "orvalt/photo_set.h"

/// From a frame inside a cell on, the navigation packs carry other values.
struct ZDVDEX_CELL_CHANGE {
  uint32_t nFrame;  // counted from the start of the VOB
  uint32_t nUserOps;
  uint8_t nAnalogProtection;
  uint8_t reserved1[3];
  const uint8_t* pCellCode;
  uint8_t reserved2[16];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_CELL_CHANGE, 32);
ORVALT_ASSERT_OFFSET32(ZDVDEX_CELL_CHANGE, nUserOps, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_CELL_CHANGE, nAnalogProtection, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_CELL_CHANGE, pCellCode, 12);

inline constexpr uint8_t ZDVDEX_CELL_LAYER_BREAK = 0x01;  // layer 1 is to begin with this cell

/// One cell of a VOB. Cells are listed in the order of their starts.
struct ZDVDEX_CELL {
  uint32_t nCellStart;        // first frame; of a still or photo set, first picture
  uint32_t nUserOps;          // prohibited user operations, one bit each
  uint8_t nAnalogProtection;  // APS type, 0 to 3
  uint8_t nCellFlags;         // ZDVDEX_CELL_LAYER_BREAK
  uint8_t reserved1;
  uint8_t nNumChanges;
  const uint8_t* pCellCode;  // HD DVD: 16 bytes for the general control information, or null
  const ZDVDEX_CELL_CHANGE* pChanges;
  uint8_t reserved2[12];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_CELL, 32);
ORVALT_ASSERT_OFFSET32(ZDVDEX_CELL, nUserOps, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_CELL, nAnalogProtection, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_CELL, nCellFlags, 9);
ORVALT_ASSERT_OFFSET32(ZDVDEX_CELL, nNumChanges, 11);
ORVALT_ASSERT_OFFSET32(ZDVDEX_CELL, pCellCode, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_CELL, pChanges, 16);

/// One audio stream of a VOB. A record without a source leaves its stream number unused.
struct ZDVDEX_AUDIO {
  uint8_t reserved1[3];
  uint8_t nStreamSelect;  // ZDVD_AUDIO_SELECT and ZDVD_LANGUAGE_TYPE
  union {
    const char* pszAudioFile;
    IByteStream* pAudioStream;
  };
  int32_t nMarkInAudioSampleNo;  // must be 0
  uint8_t nRepeat;               // further plays of the source, or ZDVD_REPEAT_FOREVER
  uint8_t nSourceFlags;          // ZDVD_SOURCE_AUDIO_IS_STREAM
  uint8_t reserved2[2];
  int32_t nStartOffset;  // 90 kHz ticks after the video's start; 0: as the source has it
  uint32_t nGapBase;     // not 0: an audio gap is recorded, ending so many ticks before the video
  uint8_t reserved3[8];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_AUDIO, 32);
ORVALT_ASSERT_OFFSET32(ZDVDEX_AUDIO, nStreamSelect, 3);
ORVALT_ASSERT_OFFSET32(ZDVDEX_AUDIO, pszAudioFile, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_AUDIO, nMarkInAudioSampleNo, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_AUDIO, nRepeat, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_AUDIO, nSourceFlags, 13);
ORVALT_ASSERT_OFFSET32(ZDVDEX_AUDIO, nStartOffset, 16);
ORVALT_ASSERT_OFFSET32(ZDVDEX_AUDIO, nGapBase, 20);

/// HD DVD: the coefficients that mix a multichannel stream down to two channels.
struct ZDVDEX_DOWNMIX {
  uint8_t coefficients[18];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_DOWNMIX, 18);
ORVALT_ASSERT_OFFSET32(ZDVDEX_DOWNMIX, coefficients, 0);

/// HD DVD: makes a standard-content EVOB known to advanced content, with a time map of its own.
struct ZDVDEX_EVOB_ATTR {
  uint8_t bPresent;  // 0: the record is ignored
  uint8_t reserved1[7];
  int32_t nNumSdColors;  // at most 16
  int32_t nNumHdColors;  // at most 16
  const ZDVD_COLOR* pSdColors;
  const ZDVD_COLOR* pHdColors;
  uint8_t nColorFlags;  // ZDVD_COLORS_ARE_YCBCR
  uint8_t reserved2[3];
  int32_t nNumDownmixes;  // at most 8, one for each audio stream
  const ZDVDEX_DOWNMIX* pDownmixes;
};
ORVALT_ASSERT_SIZE32(ZDVDEX_EVOB_ATTR, 36);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB_ATTR, nNumSdColors, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB_ATTR, nNumHdColors, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB_ATTR, pSdColors, 16);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB_ATTR, pHdColors, 20);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB_ATTR, nColorFlags, 24);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB_ATTR, nNumDownmixes, 28);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB_ATTR, pDownmixes, 32);

enum ZDVDEX_VOB_FLAGS : uint8_t {
  ZDVDEX_SEAMLESS_VOB = 0x01,         // plays on from the VOB before it without a pause
  ZDVDEX_CONTINUING_VOB = 0x02,       // takes up all streams of its parent; only its cells are read
  ZDVDEX_CONTINUING_AUDIO_SP = 0x04,  // has its own video under its parent's other streams
  ZDVDEX_NO_SEQUENCE_END = 0x08,      // the video ends without a sequence end code
  ZDVDEX_IGNORE_SOURCE_PTS = 0x10,    // count frames; do not follow the source's time stamps
  ZDVDEX_AUDIO_GAP = 0x20,            // record the audio gaps at the end (see nGapBase)
};

/// A video VOB, or one angle.
struct ZDVDEX_VOB {
  const ZDVDEX_CELL* pCells;
  uint16_t nNumCells;    // at most 255; HD DVD: 65535
  uint8_t nFlags;        // ZDVDEX_VOB_FLAGS
  uint8_t nAudioSelect;  // ZDVD_AUDIO_SELECT and ZDVD_LANGUAGE_TYPE of the single audio source
  union {
    const char* pszAudioFile;  // the single audio source; null: the video's own audio
    IByteStream* pAudioStream;
    int32_t nParentVobId;  // of a continuing VOB; 0: the VOB before it
  };
  uint8_t nNumSubPicStreams;  // at most 32
  uint8_t reserved1;
  uint8_t nNumAudios;    // at most 8; 0: the single audio source is used
  uint8_t nSourceFlags;  // ZDVD_SOURCE_FLAGS
  const ZDVDEX_AUDIO* pAudios;
  const ZDVDEX_SUBPIC_STREAM* pSubPicStreams;
  int32_t nNumHlis;
  const ZDVDEX_HLI* pHlis;
  uint32_t nVideoDelay;             // time of the first picture in 90 kHz ticks; 0: derived
  uint32_t nMarkInVideoFrameNo;     // first frame used
  uint32_t nMarkOutVideoFrameNo;    // frame at which the VOB ends; 0: the end of the video
  uint32_t nInterleaveRateFrameNo;  // from here on, mux at the rate of an angle block; 0: never
  uint32_t nExtendFrames;           // how long the last picture stays after the video has ended
  uint32_t nLowRateFrameNo;         // HD DVD: from here on, mux at 15 Mbit/s; 0: never
  uint8_t reserved2[8];
  union {
    const char* pszTitleVobFile;  // nNumVideoFiles names, each ended by its NUL, read as one
    IByteStream* pTitleVobStream;
  };
  int32_t nNumVideoFiles;  // 0 counts as 1
  const ZDVDEX_EVOB_ATTR* pEvobAttr;
  uint8_t reserved3[4];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_VOB, 80);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, nNumCells, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, nFlags, 6);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, nAudioSelect, 7);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, pszAudioFile, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, nNumSubPicStreams, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, nNumAudios, 14);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, nSourceFlags, 15);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, pAudios, 16);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, pSubPicStreams, 20);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, nNumHlis, 24);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, pHlis, 28);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, nVideoDelay, 32);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, nMarkInVideoFrameNo, 36);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, nMarkOutVideoFrameNo, 40);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, nInterleaveRateFrameNo, 44);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, nExtendFrames, 48);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, nLowRateFrameNo, 52);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, pszTitleVobFile, 64);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, nNumVideoFiles, 68);
ORVALT_ASSERT_OFFSET32(ZDVDEX_VOB, pEvobAttr, 72);

enum ZDVDEX_PICTURE_FLAGS : uint8_t {
  ZDVDEX_PICTURE_625_50 = 0x01,     // PAL rates and sizes, else NTSC
  ZDVDEX_PICTURE_WIDE = 0x02,       // 16:9
  ZDVDEX_PICTURE_HD = 0x04,         // photo sets of HD DVD: 1080 lines
  ZDVDEX_PICTURE_720_LINES = 0x08,  // with ZDVDEX_PICTURE_HD: 720 lines
};

enum ZDVDEX_VIDEO_CODING : uint8_t {
  ZDVDEX_CODING_MPEG2 = 1,  // and any value but the two below
  ZDVDEX_CODING_H264 = 2,   // HD DVD only
  ZDVDEX_CODING_VC1 = 3,    // HD DVD only
};

/// A slide show. The fields down to pHlis are those of ZDVDEX_VOB; of nFlags only
/// ZDVDEX_SEAMLESS_VOB counts.
struct ZDVDEX_PHOTOSET_VOB {
  const ZDVDEX_CELL* pCells;
  uint16_t nNumCells;
  uint8_t nFlags;
  uint8_t nAudioSelect;
  union {
    const char* pszAudioFile;
    IByteStream* pAudioStream;
  };
  uint8_t nNumSubPicStreams;
  uint8_t reserved1;
  uint8_t nNumAudios;
  uint8_t nSourceFlags;
  const ZDVDEX_AUDIO* pAudios;
  const ZDVDEX_SUBPIC_STREAM* pSubPicStreams;
  int32_t nNumHlis;
  const ZDVDEX_HLI* pHlis;
  uint8_t reserved2[32];
  IPhotoSet* pIPhotoSet;
  uint8_t nVideoFlags;   // ZDVDEX_PICTURE_FLAGS
  uint8_t nVideoCoding;  // ZDVDEX_VIDEO_CODING
  uint8_t reserved3[10];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_PHOTOSET_VOB, 80);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PHOTOSET_VOB, nNumCells, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PHOTOSET_VOB, nFlags, 6);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PHOTOSET_VOB, nAudioSelect, 7);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PHOTOSET_VOB, pszAudioFile, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PHOTOSET_VOB, nNumSubPicStreams, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PHOTOSET_VOB, nNumAudios, 14);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PHOTOSET_VOB, nSourceFlags, 15);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PHOTOSET_VOB, pAudios, 16);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PHOTOSET_VOB, pSubPicStreams, 20);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PHOTOSET_VOB, nNumHlis, 24);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PHOTOSET_VOB, pHlis, 28);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PHOTOSET_VOB, pIPhotoSet, 64);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PHOTOSET_VOB, nVideoFlags, 68);
ORVALT_ASSERT_OFFSET32(ZDVDEX_PHOTOSET_VOB, nVideoCoding, 69);

/// One still picture: a 24-bit BMP or a coded still. The fields down to pHlis are those of
/// ZDVDEX_VOB; of nFlags only ZDVDEX_SEAMLESS_VOB counts.
struct ZDVDEX_STILL_VOB {
  const ZDVDEX_CELL* pCells;
  uint16_t nNumCells;
  uint8_t nFlags;
  uint8_t nAudioSelect;
  union {
    const char* pszAudioFile;
    IByteStream* pAudioStream;
  };
  uint8_t nNumSubPicStreams;
  uint8_t reserved1;
  uint8_t nNumAudios;
  uint8_t nSourceFlags;
  const ZDVDEX_AUDIO* pAudios;
  const ZDVDEX_SUBPIC_STREAM* pSubPicStreams;
  int32_t nNumHlis;
  const ZDVDEX_HLI* pHlis;
  uint8_t reserved2[32];
  union {
    const char* pszMenuImageFile;
    IByteStream* pMenuImageStream;
  };
  uint8_t nVideoFlags;  // ZDVDEX_PICTURE_625_50, ZDVDEX_PICTURE_WIDE
  uint8_t reserved3;
  uint16_t nStillTime;  // seconds
  uint8_t reserved4[8];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_STILL_VOB, 80);
ORVALT_ASSERT_OFFSET32(ZDVDEX_STILL_VOB, nNumCells, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_STILL_VOB, nFlags, 6);
ORVALT_ASSERT_OFFSET32(ZDVDEX_STILL_VOB, nAudioSelect, 7);
ORVALT_ASSERT_OFFSET32(ZDVDEX_STILL_VOB, pszAudioFile, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_STILL_VOB, nNumSubPicStreams, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_STILL_VOB, nNumAudios, 14);
ORVALT_ASSERT_OFFSET32(ZDVDEX_STILL_VOB, nSourceFlags, 15);
ORVALT_ASSERT_OFFSET32(ZDVDEX_STILL_VOB, pAudios, 16);
ORVALT_ASSERT_OFFSET32(ZDVDEX_STILL_VOB, pSubPicStreams, 20);
ORVALT_ASSERT_OFFSET32(ZDVDEX_STILL_VOB, nNumHlis, 24);
ORVALT_ASSERT_OFFSET32(ZDVDEX_STILL_VOB, pHlis, 28);
ORVALT_ASSERT_OFFSET32(ZDVDEX_STILL_VOB, pszMenuImageFile, 64);
ORVALT_ASSERT_OFFSET32(ZDVDEX_STILL_VOB, nVideoFlags, 68);
ORVALT_ASSERT_OFFSET32(ZDVDEX_STILL_VOB, nStillTime, 70);
