#pragma once

#include <array>
#include <memory>
#include <span>

#include "engine/io/buffers.h"
#include "menu/image/colour.h"
#include "menu/still/picture_format.h"
#include "orvalt/byte_stream.h"

namespace orvalt {

/// Gives a pixel the index `index` when all three of its samples pass their tests.
struct ImageColorRule {
  enum class Operator { kAny, kEqual, kAnyBitOf, kBelow, kAbove };
  struct Test {
    bool Passes(uint8_t sample) const;

    Operator op = Operator::kAny;
    uint8_t value = 0;
  };

  Test red, green, blue;
  uint8_t index = 0;
};

struct ImageRegion {
  int32_t x = 0;
  int32_t y = 0;
  PixelSize size;
};

/// A picture from a BMP or PNG file, which can be turned into one byte for each pixel.
class CImage {
 public:
  virtual ~CImage() = default;

  [[nodiscard]] virtual HRESULT Load(IByteStream& file) = 0;

  PixelSize Size() const { return m_size; }
  std::span<const Rgba> GetPalette() const { return std::span(m_palette).first(m_paletteCount); }

  /// Copies the palette indices of a region, row after row. E_INVALIDARG unless the image has 8
  /// bits to a pixel and holds the region, and `out` has room for it.
  [[nodiscard]] HRESULT ToIndexed(const ImageRegion& region, std::span<uint8_t> out) const;
  /// Likewise, but for any colour depth: a pixel gets the index of the first rule that it passes,
  /// or else that of the last.
  [[nodiscard]] HRESULT ToIndexed(const ImageRegion& region, std::span<const ImageColorRule> rules,
                                  std::span<uint8_t> out) const;

 protected:
  /// ORV_E_BITMAP_FORMAT for a size that no menu or sub-picture can need.
  [[nodiscard]] HRESULT AllocatePixels(int64_t width, int64_t height, size_t pixelBytes);
  size_t RowBytes() const { return m_size.width * m_pixelBytes; }
  uint8_t* Row(size_t y) { return &m_pixels[y * RowBytes()]; }

  std::array<Rgba, kMaxPaletteEntries> m_palette = {};
  size_t m_paletteCount = 0;

 private:
  bool Holds(const ImageRegion& region) const;
  const uint8_t* RowOf(const ImageRegion& region, size_t y) const;

  PixelSize m_size;
  size_t m_pixelBytes = 0;
  CHeapBlock m_pixels;  // top row first; an index, or blue, green, red and perhaps alpha
};

class CBmpImage final : public CImage {
 public:
  [[nodiscard]] HRESULT Load(IByteStream& file) override;
};

/// Keeps an 8-bit palette; every other PNG becomes 24 or 32 bits to a pixel.
class CPngImage final : public CImage {
 public:
  [[nodiscard]] HRESULT Load(IByteStream& file) override;
};

enum class ImageType { kUnknown, kBmp, kPng };

/// By the extension, in either case.
ImageType ImageTypeOf(const char* path);

/// Loads a file of either type; ORV_E_IMAGE_TYPE for any other.
[[nodiscard]] HRESULT CreateImage(const char* path, std::unique_ptr<CImage>* image);

}  // namespace orvalt
