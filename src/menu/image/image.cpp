/*
 * Holds pictures in memory and turns them into one index per pixel. CreateImage picks the class by
 * the file's extension and calls its Load. A loader must call AllocatePixels before it writes
 * rows, since Row depends on the size and depth set there. Both forms of ToIndexed check the
 * region with Holds and then read through RowOf, which does no check of its own.
 */
#include "menu/image/image.h"

#include <algorithm>
#include <string_view>

#include "engine/io/byte_stream.h"

namespace orvalt {
namespace {

/// Eight times a frame of high definition.
constexpr int64_t kMaxImagePixels = 4096 * 4096;

uint8_t IndexByRules(const Rgba& colour, std::span<const ImageColorRule> rules) {
  for (const ImageColorRule& rule : rules) {
    if (rule.red.Passes(colour.red) && rule.green.Passes(colour.green) &&
        rule.blue.Passes(colour.blue)) {
      return rule.index;
    }
  }
  // Relies on a non-empty list, which ToIndexed has checked; the last rule is thus the default.
  return rules.back().index;
}

bool HasExtension(std::string_view path, std::string_view lowerCase) {
  const auto toLower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  // The length is compared first, as a shorter path would make the substr offset wrap round and
  // throw. Only the path is lowered, so "x.BMP" matches ".bmp".
  return path.size() >= lowerCase.size() &&
         std::ranges::equal(path.substr(path.size() - lowerCase.size()), lowerCase, {}, toLower);
}

}  // namespace

bool ImageColorRule::Test::Passes(uint8_t sample) const {
  switch (op) {
    case Operator::kEqual:
      return sample == value;
    case Operator::kAnyBitOf:
      return (sample & value) != 0;
    case Operator::kBelow:
      return sample < value;
    case Operator::kAbove:
      return sample > value;
    case Operator::kAny:
      break;
  }
  return true;
}

HRESULT CImage::ToIndexed(const ImageRegion& region, std::span<uint8_t> out) const {
  if (m_pixelBytes != 1 || !Holds(region) || out.size() < region.size.Area()) return E_INVALIDARG;
  auto next = out.begin();
  for (int32_t y = 0; y < region.size.height; ++y) {
    next = std::copy_n(RowOf(region, y), region.size.width, next);
  }
  return S_OK;
}

HRESULT CImage::ToIndexed(const ImageRegion& region, std::span<const ImageColorRule> rules,
                          std::span<uint8_t> out) const {
  // Two-byte pixels are refused, as the loop below takes a whole byte for each sample.
  const bool hasColours = m_pixelBytes == 1 || m_pixelBytes >= 3;
  if (!hasColours || rules.empty()) return E_INVALIDARG;
  if (!Holds(region) || out.size() < region.size.Area()) return E_INVALIDARG;

  auto next = out.begin();
  for (int32_t y = 0; y < region.size.height; ++y) {
    const uint8_t* pixel = RowOf(region, y);
    for (int32_t x = 0; x < region.size.width; ++x, pixel += m_pixelBytes) {
      // The palette array has 256 entries, so any index byte is in range.
      const Rgba colour =
          m_pixelBytes == 1 ? m_palette[*pixel] : Rgba{pixel[2], pixel[1], pixel[0]};
      *next++ = IndexByRules(colour, rules);
    }
  }
  return S_OK;
}

HRESULT CImage::AllocatePixels(int64_t width, int64_t height, size_t pixelBytes) {
  // The product is taken in 64 bits, so two 32-bit sides cannot overflow it before the limit is
  // tested.
  if (width < 1 || height < 1 || width * height > kMaxImagePixels) return ORV_E_BITMAP_FORMAT;
  RETURN_IF_FAILED(m_pixels.Alloc(static_cast<size_t>(width * height) * pixelBytes));
  m_size = {static_cast<int32_t>(width), static_cast<int32_t>(height)};
  m_pixelBytes = pixelBytes;
  return S_OK;
}

bool CImage::Holds(const ImageRegion& region) const {
  const auto within = [](int32_t start, int32_t count, int32_t total) {
    // Subtracting avoids an overflow of start + count. Of 720 columns, 20 fit from column 700 and
    // 21 do not.
    return start >= 0 && count > 0 && count <= total - start;
  };
  return within(region.x, region.size.width, m_size.width) &&
         within(region.y, region.size.height, m_size.height);
}

const uint8_t* CImage::RowOf(const ImageRegion& region, size_t y) const {
  return &m_pixels[(region.y + y) * RowBytes() + region.x * m_pixelBytes];
}

ImageType ImageTypeOf(const char* path) {
  if (HasExtension(path, ".bmp")) return ImageType::kBmp;
  return HasExtension(path, ".png") ? ImageType::kPng : ImageType::kUnknown;
}

HRESULT CreateImage(const char* path, std::unique_ptr<CImage>* image) {
  const ImageType type = ImageTypeOf(path);
  if (type == ImageType::kUnknown) return ORV_E_IMAGE_TYPE;
  ComPtr<IByteStream> file;
  RETURN_IF_FAILED(CreateFileStream(path, file.Put()));
  if (type == ImageType::kBmp) {
    *image = std::make_unique<CBmpImage>();
  } else {
    *image = std::make_unique<CPngImage>();
  }
  // `image` is already set when Load fails, so only the result tells whether the picture was
  // loaded.
  return (*image)->Load(*file);
}

}  // namespace orvalt
