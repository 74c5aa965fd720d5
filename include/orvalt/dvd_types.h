// What the two DVD authoring models share. Clear a record before you fill it: zero is the usual
// choice for every field.
#pragma once

#include "orvalt/byte_stream.h"
#include "orvalt/subpicture.h"

/// One navigation command, as it is recorded on the disc.
struct ZDVD_COMMAND {
  uint8_t bytes[8];
};
ORVALT_ASSERT_SIZE32(ZDVD_COMMAND, 8);
ORVALT_ASSERT_OFFSET32(ZDVD_COMMAND, bytes, 0);

/// Red, green and blue, or Cb, Cr and Y where a record has ZDVD_COLORS_ARE_YCBCR.
struct ZDVD_COLOR {
  uint8_t components[3];
  uint8_t nContrast;  // highlight colours of ZDVD_MENU only: 0x00 transparent to 0xF0 opaque
};
ORVALT_ASSERT_SIZE32(ZDVD_COLOR, 4);
ORVALT_ASSERT_OFFSET32(ZDVD_COLOR, nContrast, 3);

inline constexpr uint8_t ZDVD_COLORS_ARE_YCBCR = 0x10;  // the record's colours need no conversion

/// Which sources of a record are streams, not file names.
enum ZDVD_SOURCE_FLAGS : uint8_t {
  ZDVD_SOURCE_VIDEO_IS_STREAM = 0x01,  // the video or the picture
  ZDVD_SOURCE_AUDIO_IS_STREAM = 0x02,  // the audio
};

/// Chooses an audio stream of a source. Zero takes the first that is fit for the disc.
enum ZDVD_AUDIO_SELECT : uint8_t {
  ZDVD_AUDIO_INDEX_MASK = 0x07,    // with ZDVD_AUDIO_BY_INDEX: which stream, counted from 0
  ZDVD_AUDIO_BY_INDEX = 0x08,      // take that stream or fail
  ZDVD_AUDIO_MULTICHANNEL = 0x10,  // the stream has a multichannel extension
  ZDVD_AUDIO_NONE = 0x20,          // without an audio source, do not take the video's own audio
};

/// The language type of an audio or sub-picture stream, in the top bits of a flags byte.
enum ZDVD_LANGUAGE_TYPE : uint8_t {
  ZDVD_HAS_LANGUAGE = 0x40,        // players show the stream's language code
  ZDVD_LANGUAGE_TYPE_MASK = 0xC0,  // the whole field
};

inline constexpr uint8_t ZDVD_REPEAT_FOREVER = 255;  // audio repeats until the video ends
inline constexpr uint8_t ZDVD_STILL_FOREVER = 255;   // a still lasts until the viewer acts
inline constexpr uint8_t ZDVD_NO_STREAM = 0xFF;      // in place of a stream number

/// What the video attributes say beyond that which the engine finds in the stream.
enum ZDVD_VIDEO_FLAGS : uint8_t {
  ZDVD_VIDEO_FILM = 0x01,         // 625/50 video made from film
  ZDVD_VIDEO_LETTERBOXED = 0x04,  // the picture itself has black bars
  ZDVD_VIDEO_CAPTIONS_2 = 0x40,   // line-21 captions in the second field
  ZDVD_VIDEO_CAPTIONS_1 = 0x80,   // line-21 captions in the first field
};

/// How a 4:3 screen may show a 16:9 picture: one of the first four, and the flags.
enum ZDVD_DISPLAY : uint8_t {
  ZDVD_DISPLAY_LETTERBOX = 0,      // with black bars only
  ZDVD_DISPLAY_PAN_SCAN = 1,       // cropped only
  ZDVD_DISPLAY_BOTH = 2,           // as the viewer prefers
  ZDVD_DISPLAY_UNSPECIFIED = 3,    // the disc does not say
  ZDVD_DISPLAY_WIDE_MENU = 0x10,   // ZDVD_MENU: the menu is 16:9
  ZDVD_DISPLAY_FORCE_WIDE = 0x80,  // ZDVDEX_DOMAIN_ATTR: 16:9, whatever the video says
};

/// How the disc is laid out. Zero pads VOBs and IFO files to whole ECC blocks.
enum ZDVD_DISC_OPTIONS : uint8_t {
  ZDVD_DISC_ALIGN_CELLS = 0x01,  // every cell begins an ECC block, too
  ZDVD_DISC_DUAL_LAYER = 0x02,   // cut extra cells near the end of layer 0
  ZDVD_DISC_NO_PADDING = 0x04,   // pad nothing; the VOB model reads the two above together so too
  ZDVDEX_DISC_UNIFY_STREAMS = 0x08,  // VOB model: give all PGCs of a title or menu the same streams
  ZDVDEX_DISC_SERIAL_NAMES = 0x80,   // HD DVD: name files as HVI00001.IFO, not as HV000I01.IFO
};

/// Which of a VOB's sub-picture streams, counted from 0, a player decodes for each kind of display.
struct ZDVD_DECODE_STREAMS {
  uint8_t nStandard;  // 4:3 video
  uint8_t nWide;
  uint8_t nLetterbox;
  uint8_t nPanScan;
};
ORVALT_ASSERT_SIZE32(ZDVD_DECODE_STREAMS, 4);
ORVALT_ASSERT_OFFSET32(ZDVD_DECODE_STREAMS, nWide, 1);
ORVALT_ASSERT_OFFSET32(ZDVD_DECODE_STREAMS, nLetterbox, 2);
ORVALT_ASSERT_OFFSET32(ZDVD_DECODE_STREAMS, nPanScan, 3);

enum ZDVDEX_SUBPIC_SELECT : uint8_t {
  ZDVDEX_SUBPIC_NUMBER_MASK = 0x1F,  // with ZDVDEX_SUBPIC_BY_NUMBER: which stream of the source
  ZDVDEX_SUBPIC_BY_NUMBER = 0x20,    // take that stream, not the lowest
  ZDVDEX_SUBPIC_HD_2BIT = 0x40,      // for high definition, 4 colours
  ZDVDEX_SUBPIC_HD_8BIT = 0x80,      // for high definition, 256 colours
};

enum ZDVDEX_SUBPIC_FLAGS : uint8_t {
  ZDVDEX_SUBPIC_IS_STREAM = 0x08,    // the source is pSubPicSource
  ZDVDEX_SUBPIC_USE_PALETTE = 0x80,  // a PNG's palette takes the place of pSubPicInfo's
};

enum ZDVDEX_SUBPIC_CODING : uint8_t {
  ZDVDEX_SUBPIC_CODING_DEFAULT = 0,  // as nSelect implies
  ZDVDEX_SUBPIC_CODING_HD_2BIT = 2,  // HD DVD run lengths, 4 colours
  ZDVDEX_SUBPIC_CODING_HD_8BIT = 3,  // HD DVD run lengths, 256 colours
};

/// The source of one sub-picture stream: a provider of bitmaps, else one image file with its
/// pSubPicInfo, else an MPEG-2 program stream that carries ready sub-pictures.
struct ZDVDEX_SUBPIC_STREAM {
  ISubPicStream* pISubPicStream;
  union {
    const char* pszSubPicFile;
    IByteStream* pSubPicSource;
  };
  uint8_t nSelect;  // ZDVDEX_SUBPIC_SELECT
  uint8_t nFlags;   // ZDVDEX_SUBPIC_FLAGS
  uint8_t nCoding;  // ZDVDEX_SUBPIC_CODING
  uint8_t reserved1;
  const SubPicInfo* pSubPicInfo;
  uint32_t nLeadTicks;  // how much earlier than usual a unit is sent, in 90 kHz ticks
  uint8_t reserved2[12];
};
ORVALT_ASSERT_SIZE32(ZDVDEX_SUBPIC_STREAM, 32);
ORVALT_ASSERT_OFFSET32(ZDVDEX_SUBPIC_STREAM, pszSubPicFile, 4);
ORVALT_ASSERT_OFFSET32(ZDVDEX_SUBPIC_STREAM, nSelect, 8);
ORVALT_ASSERT_OFFSET32(ZDVDEX_SUBPIC_STREAM, nFlags, 9);
ORVALT_ASSERT_OFFSET32(ZDVDEX_SUBPIC_STREAM, nCoding, 10);
ORVALT_ASSERT_OFFSET32(ZDVDEX_SUBPIC_STREAM, pSubPicInfo, 12);
ORVALT_ASSERT_OFFSET32(ZDVDEX_SUBPIC_STREAM, nLeadTicks, 16);

namespace orvalt {

/// The code of a language (ISO 639) or a country (ISO 3166), as in LetterCode("en").
constexpr uint16_t LetterCode(const char (&letters)[3]) {
  return static_cast<uint16_t>(letters[0] << 8 | letters[1]);
}

}  // namespace orvalt
