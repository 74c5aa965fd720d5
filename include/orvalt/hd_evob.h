// The records by which a host describes an EVOB of HD DVD advanced content to IZdvdAuthorEx.
#pragma once

#include "orvalt/dvd_vob_records.h"

struct ZDVDEX_EVOB_VIDEO {
  union {
    const char* pszVideoFile;
    IByteStream* pVideoStream;
  };
  uint8_t nVideoFlags;  // ZDVD_VIDEO_FLAGS
  uint8_t reserved1[11];
  uint8_t nSourceFlags;  // ZDVD_SOURCE_VIDEO_IS_STREAM
  uint8_t reserved2[3];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_EVOB_VIDEO, 20);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB_VIDEO, nVideoFlags, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB_VIDEO, nSourceFlags, 16);

/// A stretch of secondary video. All segments of an EVOB have one format.
struct ZDVDEX_EVOB_SEGMENT {
  union {
    const char* pszVideoFile;
    IByteStream* pVideoStream;
  };
  uint32_t nStartFrame;   // counted from the start of the EVOB
  uint32_t nSourceFlags;  // ZDVD_SOURCE_VIDEO_IS_STREAM
};
ORVALT_ASSERT_SIZE32(ZDVDEX_EVOB_SEGMENT, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB_SEGMENT, nStartFrame, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB_SEGMENT, nSourceFlags, 8);

inline constexpr uint8_t ZDVDEX_SUBVIDEO_LUMA_KEY = 0x01;  // a range of brightness is transparent

/// The picture in the picture.
struct ZDVDEX_EVOB_SUBVIDEO {
  uint32_t nNumSegments;  // more than 1 only beside main video
  const ZDVDEX_EVOB_SEGMENT* pSegments;
  uint8_t nVideoFlags;  // ZDVD_VIDEO_FLAGS
  uint8_t reserved1;
  uint8_t nKeyFlags;  // ZDVDEX_SUBVIDEO_LUMA_KEY
  ZDVD_COLOR lumaKeyStart;
  ZDVD_COLOR lumaKeyEnd;
  uint8_t reserved2;
  uint8_t nColorFlags;  // ZDVD_COLORS_ARE_YCBCR
  uint8_t reserved3[3];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_EVOB_SUBVIDEO, 24);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB_SUBVIDEO, pSegments, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB_SUBVIDEO, nVideoFlags, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB_SUBVIDEO, nKeyFlags, 10);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB_SUBVIDEO, lumaKeyStart, 11);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB_SUBVIDEO, lumaKeyEnd, 15);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB_SUBVIDEO, nColorFlags, 20);

struct ZDVDEX_EVOB_AUDIO {
  ZDVDEX_AUDIO audio;
  uint8_t reserved1[4];
  ZDVDEX_DOWNMIX downmix;  // of a main audio stream
  uint8_t reserved2[2];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_EVOB_AUDIO, 56);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB_AUDIO, downmix, 36);

/// A sub-picture stream as the viewer chooses it. Its numbers count in ZDVDEX_EVOB::pSubPicStreams.
struct ZDVDEX_EVOB_SUBPIC {
  ZDVD_DECODE_STREAMS streams;  // ZDVD_NO_STREAM for a display that has none
  uint8_t reserved[4];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_EVOB_SUBPIC, 8);

inline constexpr uint32_t ZDVDEX_ADV_FILE_IS_STREAM = 0x01;  // the source is pStream

/// A file that is multiplexed into the EVOB, for a player to load while it plays.
struct ZDVDEX_ADV_FILE {
  union {
    const char* pszFile;
    IByteStream* pStream;
  };
  uint32_t nSourceFlags;  // ZDVDEX_ADV_FILE_IS_STREAM
  char szName[256];       // the name that the player knows it by
  uint32_t nStartFrame;   // the file is spread evenly from here to nEndFrame
  uint32_t nEndFrame;
  uint8_t nType;   // recorded in each of its packs
  uint8_t nFlags;  // likewise; four bits
  uint8_t reserved[30];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_ADV_FILE, 304);
ORVALT_ASSERT_OFFSET32(ZDVDEX_ADV_FILE, nSourceFlags, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_ADV_FILE, szName, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_ADV_FILE, nStartFrame, 264);
ORVALT_ASSERT_OFFSET32(ZDVDEX_ADV_FILE, nEndFrame, 268);
ORVALT_ASSERT_OFFSET32(ZDVDEX_ADV_FILE, nType, 272);
ORVALT_ASSERT_OFFSET32(ZDVDEX_ADV_FILE, nFlags, 273);

/// An EVOB of HVDVD_TS has main video, or continues the EVOB before it. One of ADV_OBJ has any one
/// of main video, secondary video and audio at least. Fields named as in ZDVDEX_VOB mean the same.
struct ZDVDEX_EVOB {
  const ZDVDEX_EVOB_VIDEO* pVideo;
  const ZDVDEX_EVOB_SUBVIDEO* pSubVideo;
  uint8_t nNumSubPicStreams;  // at most 32
  uint8_t nNumAudios;         // at most 8
  uint8_t nNumSubAudios;      // at most 8
  uint8_t nNumSubPics;        // at most 32
  uint8_t nFlags;             // ZDVDEX_VOB_FLAGS
  uint8_t reserved1[11];
  uint32_t nColorFlags;  // ZDVD_COLORS_ARE_YCBCR
  const ZDVDEX_EVOB_AUDIO* pAudios;
  const ZDVDEX_EVOB_AUDIO* pSubAudios;
  const ZDVDEX_SUBPIC_STREAM* pSubPicStreams;
  const ZDVDEX_EVOB_SUBPIC* pSubPics;
  int32_t nNumAdvFiles;
  const ZDVDEX_ADV_FILE* pAdvFiles;
  ZDVD_COLOR hdPalette[16];  // both count only when there are sub-picture streams
  ZDVD_COLOR sdPalette[16];
  uint8_t reserved2[4];
  uint32_t nVideoDelay;
  uint32_t nMarkInVideoFrameNo;
  uint32_t nMarkOutVideoFrameNo;
  uint32_t nInterleaveRateFrameNo;
  const uint8_t* pCellCode;  // 16 bytes for the general control information, or null
  uint32_t nExtendFrames;
  uint32_t nLowRateFrameNo;
  uint8_t reserved3[32];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_EVOB, 244);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, pSubVideo, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, nNumSubPicStreams, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, nNumAudios, 9);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, nNumSubAudios, 10);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, nNumSubPics, 11);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, nFlags, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, nColorFlags, 24);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, pAudios, 28);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, pSubAudios, 32);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, pSubPicStreams, 36);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, pSubPics, 40);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, nNumAdvFiles, 44);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, pAdvFiles, 48);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, hdPalette, 52);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, sdPalette, 116);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, nVideoDelay, 184);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, nMarkInVideoFrameNo, 188);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, nMarkOutVideoFrameNo, 192);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, nInterleaveRateFrameNo, 196);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, pCellCode, 200);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, nExtendFrames, 204);
ORVALT_ASSERT_OFFSET32(ZDVDEX_EVOB, nLowRateFrameNo, 208);
