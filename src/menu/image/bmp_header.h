#pragma once

#include <span>

#include "engine/com/result.h"
#include "orvalt/byte_stream.h"

namespace orvalt {

/// The file header and the info header of a BMP file, unchecked.
struct BmpHeader {
  static constexpr size_t kBytes = 54;
  static constexpr uint32_t kInfoBytes = 40;

  /// Fields that `bytes` are too short for stay 0.
  static BmpHeader Parse(std::span<const uint8_t> bytes);

  /// Whether this is a BMP with the one kind of info header that the engine reads.
  bool IsBitmap() const { return hasSignature && infoBytes == kInfoBytes; }
  bool IsTrueColour() const { return bitsPerPixel == 24 && planes == 1; }

  bool hasSignature = false;  // the file begins with "BM"
  uint32_t pixelOffset = 0;
  uint32_t infoBytes = 0;
  int32_t width = 0;
  int32_t height = 0;  // negative when the top row comes first
  uint16_t planes = 0;
  uint16_t bitsPerPixel = 0;
  uint32_t coloursUsed = 0;
};

/// Fails only when the stream does; a stream that holds something else gives no signature.
[[nodiscard]] HRESULT ReadBmpHeader(IByteStream& stream, BmpHeader* header);

/// A row of a bitmap, in a file or drawn by the host, is padded to a multiple of 4 bytes.
constexpr size_t PaddedRowBytes(size_t pixelBytes) { return (pixelBytes + 3) / 4 * 4; }

}  // namespace orvalt
