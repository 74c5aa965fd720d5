/*
 * Loads a BMP into the top-down, unpadded pixels of CImage. The header is checked first, then the
 * palette of an 8-bit file is read, then the rows, one at a time through a padded buffer. The
 * palette must come before the rows, because its size decides where they begin.
 */
#include <algorithm>
#include <cstdlib>

#include "engine/io/byte_stream.h"
#include "menu/image/bmp_header.h"
#include "menu/image/image.h"

namespace orvalt {
namespace {

/// The entries follow the headers, each as blue, green, red and a reserved byte.
HRESULT ReadPalette(IByteStream& file, std::span<Rgba> palette) {
  std::array<uint8_t, kMaxPaletteEntries* kPaletteEntryBytes> bytes = {};
  const size_t wanted = palette.size() * kPaletteEntryBytes;
  size_t read = 0;
  RETURN_IF_FAILED(ReadAt(file, BmpHeader::kBytes, std::span(bytes).first(wanted), &read));
  if (read < wanted) return ORV_E_SHORT_PALETTE;
  for (size_t i = 0; i < palette.size(); ++i) {
    const uint8_t* entry = &bytes[i * kPaletteEntryBytes];
    palette[i] = {entry[2], entry[1], entry[0], kOpaque};
  }
  return S_OK;
}

}  // namespace

HRESULT CBmpImage::Load(IByteStream& file) {
  BmpHeader header;
  RETURN_IF_FAILED(ReadBmpHeader(file, &header));
  if (!header.IsBitmap()) return ORV_E_BAD_HEADER;
  const uint32_t bits = header.bitsPerPixel;
  if (header.planes != 1 || bits == 0 || bits > 32 || bits % 8 != 0) return ORV_E_IMAGE_TYPE;

  if (bits == 8) {
    if (header.coloursUsed > kMaxPaletteEntries) return ORV_E_IMAGE_TYPE;
    // A count of 0 stands for the full 256.
    m_paletteCount = header.coloursUsed != 0 ? header.coloursUsed : kMaxPaletteEntries;
    RETURN_IF_FAILED(ReadPalette(file, std::span(m_palette).first(m_paletteCount)));
  }

  // llabs works in 64 bits, so even a height of -2147483648 has an absolute value.
  RETURN_IF_FAILED(AllocatePixels(header.width, std::llabs(header.height), bits / 8));
  const size_t firstRow = BmpHeader::kBytes + m_paletteCount * kPaletteEntryBytes;
  CHeapBlock row;
  RETURN_IF_FAILED(row.Alloc(PaddedRowBytes(RowBytes())));
  for (int32_t i = 0; i < Size().height; ++i) {
    RETURN_IF_FAILED(ReadExactAt(file, firstRow + i * row.size(), row));
    // Three 24-bit pixels fill 9 of the 12 bytes read, and the padding is dropped. Of 4 bottom-up
    // rows, the first goes to row 3.
    std::copy_n(row.data(), RowBytes(), Row(header.height < 0 ? i : Size().height - 1 - i));
  }
  return S_OK;
}

}  // namespace orvalt
