// Sub-pictures that the host hands over as bitmaps.
#pragma once

#include "orvalt/base.h"

enum ZSUBPIC_KIND : uint32_t {
  ZSUBPIC_PIXEL_MAP = 0,   // the engine codes the pixels and writes the display commands
  ZSUBPIC_HOST_TABLE = 1,  // the engine codes the pixels; ISubPicStreamRle gives the commands
  ZSUBPIC_READY_UNIT = 3,  // pUnit is a whole sub-picture unit
};

enum ZSUBPIC_FLAGS : uint8_t {
  ZSUBPIC_FORCED = 0x01,         // shown even when the viewer has turned sub-pictures off
  ZSUBPIC_PALETTE_YCBCR = 0x10,  // the palette's entries are Cb, Cr, Y, alpha
};

/// How one of the four pixel values of a 2-bit sub-picture looks. Only the low nibbles count.
struct ZSUBPIC_COLOR {
  uint8_t nColor;     // index into the PGC's palette
  uint8_t nContrast;  // 0 transparent to 15 opaque
};

/// When, where and in which colours one bitmap is shown.
struct SubPicInfo {
  uint32_t nStartFrame;  // counted from the start of the VOB
  uint32_t nEndFrame;    // not above nStartFrame: shown until the next one
  uint32_t nKind;        // a ZSUBPIC_KIND
  int32_t nLeft;
  int32_t nTop;
  uint32_t reserved1;
  uint8_t nFlags;  // ZSUBPIC_FLAGS
  uint8_t reserved2;
  uint16_t nNumPaletteEntries;  // 8-bit sub-pictures only
  ZSUBPIC_COLOR colors[4];      // background, pattern, emphasis 1, emphasis 2
  uint32_t nUnitBytes;
  const uint8_t* pUnit;
  const uint8_t* pPalette;  // 4 bytes an entry: red, green, blue, alpha
  uint8_t reserved3[16];
};
ORVALT_ASSERT_SIZE32(SubPicInfo, 64);
ORVALT_ASSERT_OFFSET32(SubPicInfo, nEndFrame, 4);
ORVALT_ASSERT_OFFSET32(SubPicInfo, nKind, 8);
ORVALT_ASSERT_OFFSET32(SubPicInfo, nLeft, 12);
ORVALT_ASSERT_OFFSET32(SubPicInfo, nTop, 16);
ORVALT_ASSERT_OFFSET32(SubPicInfo, nFlags, 24);
ORVALT_ASSERT_OFFSET32(SubPicInfo, nNumPaletteEntries, 26);
ORVALT_ASSERT_OFFSET32(SubPicInfo, colors, 28);
ORVALT_ASSERT_OFFSET32(SubPicInfo, nUnitBytes, 36);
ORVALT_ASSERT_OFFSET32(SubPicInfo, pUnit, 40);
ORVALT_ASSERT_OFFSET32(SubPicInfo, pPalette, 44);

/// The room for pixels that GetBitmap is given: 720 x 576, or 1920 x 1080 for a stream of HD DVD
/// sub-pictures.
inline constexpr uint32_t ZSUBPIC_MAX_PIXELS = 720 * 576;
inline constexpr uint32_t ZSUBPIC_MAX_HD_PIXELS = 1920 * 1080;

inline constexpr IID IID_ISubPicStream = orvalt::ParseGuid("f8eee7b4-90ab-43de-9886-f399d5648c93");

/// Implemented by the host: the bitmaps of one sub-picture stream, in the order of their times.
struct ISubPicStream : IUnknown {
  static constexpr IID kIids[] = {IID_ISubPicStream};

  /// Goes back to the first bitmap.
  virtual HRESULT ORVALT_CALL Reset() = 0;
  /// Fills `pixels` with `height` rows of `width` colour indices, top row first, or gives S_FALSE
  /// when no bitmap is left. What `info` points to must stay valid until the next call.
  virtual HRESULT ORVALT_CALL GetBitmap(uint32_t* width, uint32_t* height, uint8_t* pixels,
                                        SubPicInfo* info) = 0;
};

inline constexpr IID IID_ISubPicStreamRle =
    orvalt::ParseGuid("e5d08d5d-414f-4d70-b1a2-22e630cc2b53");

/// Answered by a stream that delivers bitmaps of kind ZSUBPIC_HOST_TABLE.
struct ISubPicStreamRle : ISubPicStream {
  static constexpr IID kIids[] = {IID_ISubPicStreamRle};

  /// Gives the display control sequence table (SP_DCSQT) of the bitmap just delivered; it stays the
  /// host's. The arrays hold the offset in the unit at which each line of a field ends; the table
  /// is placed after the last line of the bottom field.
  virtual HRESULT ORVALT_CALL GetControlTable(uint32_t linesPerField,
                                              const uint32_t* topFieldLineEnds,
                                              const uint32_t* bottomFieldLineEnds, uint32_t* size,
                                              uint8_t** data) = 0;
};
