/*
 * Turns the rows of a BMP into one colour index for each pixel, top row first. ReadBmpPixelMap
 * reads the rows in one piece and passes each to ConvertBmpRow, which picks the index by the mode
 * and the pixel depth.
 */
#include "menu/subpicture/subpic_bitmap.h"

#include <algorithm>

#include "engine/io/buffers.h"
#include "engine/io/byte_stream.h"

namespace orvalt {
namespace {

/// White is the background, black the pattern, red and blue the two kinds of emphasis.
uint8_t PixelOfColour(uint8_t red, uint8_t blue) {
  constexpr uint8_t kBright = 128;
  if (red >= kBright) return blue >= kBright ? kBackgroundPixel : kEmphasis1Pixel;
  return blue >= kBright ? kEmphasis2Pixel : kPatternPixel;
}

void ConvertBmpRow(const uint8_t* in, size_t pixelBytes, SubpicMode mode, std::span<uint8_t> out) {
  for (uint8_t& pixel : out) {
    if (mode == SubpicMode::kHd8Bit) {
      pixel = in[pixelBytes / 2];  // the index, or the green sample
    } else {
      // An 8-bit pixel keeps its low two bits, so index 6 becomes 2. A 24-bit pixel is stored as
      // blue, green, red.
      pixel = pixelBytes == 1 ? in[0] & kEmphasis2Pixel : PixelOfColour(in[2], in[0]);
    }
    in += pixelBytes;
  }
}

}  // namespace

HRESULT ReadBmpPixelMap(IByteStream& file, const BmpHeader& header, uint32_t pixelOffset,
                        const SubpicFormat& format, std::span<uint8_t> pixels) {
  const PixelSize size = {header.width, header.height};
  const size_t width = size.width;
  const size_t rows = size.height - (size == format.Screen() ? kFirstSubpicLine : 0);
  const size_t pixelBytes = header.bitsPerPixel / 8;
  const size_t rowBytes = PaddedRowBytes(width * pixelBytes);

  CHeapBlock bitmap;
  RETURN_IF_FAILED(bitmap.Alloc(rows * rowBytes));
  RETURN_IF_FAILED(ReadExactAt(file, pixelOffset, bitmap));
  for (size_t y = 0; y < rows; ++y) {
    // The file has its bottom row first. For a screen of 480 lines, rows is 478 and output row 0
    // comes from file row 477, which is picture row 2; the two top rows, last in the file, are
    // never read.
    ConvertBmpRow(&bitmap[(rows - 1 - y) * rowBytes], pixelBytes, format.mode,
                  pixels.subspan(y * width, width));
  }
  std::ranges::fill(pixels.first(size.Area()).subspan(rows * width), kBackgroundPixel);
  return S_OK;
}

}  // namespace orvalt
