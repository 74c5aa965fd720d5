/*
 * Delivers one picture file as a sub-picture stream that has a single bitmap. The constructor
 * copies the description and the host's arrays; the file is opened only in GetBitmap, which hands
 * it to LoadPng or LoadBmp by its type. Both write straight into the caller's pixels and set
 * m_wholeScreen, from which GetBitmap corrects the top line that it reports. The description it
 * gives out can point into this object's own vectors, so the object has to outlive the use of it.
 */
#include "menu/subpicture/single_subpic_stream.h"

#include <algorithm>
#include <string>

#include "engine/io/byte_stream.h"
#include "engine/log/auth_log.h"
#include "menu/image/hd_palette.h"
#include "menu/image/image.h"
#include "menu/subpicture/subpic_bitmap.h"
#include "menu/subpicture/subpic_unit.h"

namespace orvalt {
namespace {

/// Where the rows of a BMP that does not tell begin: after a full palette.
constexpr uint32_t kDefaultPixelOffset =
    BmpHeader::kBytes + kMaxPaletteEntries * kPaletteEntryBytes;

constexpr ImageColorRule::Test kBright = {ImageColorRule::Operator::kAbove, 128};
// The order matters: a pixel of 200, 200, 200 meets the first three tests alike and has to become
// background. The last entry tests nothing and takes what is left.
constexpr ImageColorRule kPngRules[] = {
    {.red = kBright, .green = kBright, .blue = kBright, .index = kBackgroundPixel},
    {.red = kBright, .index = kEmphasis1Pixel},
    {.blue = kBright, .index = kEmphasis2Pixel},
    {.index = kPatternPixel},
};

class CSingleSubPicStreamImp final : public ComObject<ISubPicStream> {
 public:
  CSingleSubPicStreamImp(const SubpicFormat& format, const char* path, const SubPicInfo& info,
                         bool useImagePalette)
      : m_format(format), m_path(path), m_info(info), m_useImagePalette(useImagePalette) {
    CopyHostArrays();
  }

  // Makes the next GetBitmap read the file again; the arrays copied from the host are kept.
  HRESULT ORVALT_CALL Reset() override {
    m_delivered = false;
    return S_OK;
  }

  HRESULT ORVALT_CALL GetBitmap(uint32_t* width, uint32_t* height, uint8_t* pixels,
                                SubPicInfo* info) override {
    return Guard([&] {
      // Set before loading, so after a failure too the next call gives S_FALSE until Reset is
      // called.
      if (std::exchange(m_delivered, true)) return S_FALSE;
      PixelSize size;
      // The caller passes no size: its buffer must have room for MaxPixels() pixels, the limit
      // that both loaders check against.
      const HRESULT result = Load({pixels, m_format.MaxPixels()}, &size);
      if (result == ORV_E_OPEN) {
        return Fail(result, "*Error: CSingleSubPicStreamImp: cannot open file %s\n",
                    m_path.c_str());
      }
      if (FAILED(result)) {
        return Fail(result, "*Error: CSingleSubPicStreamImp: error in bmp file %s\n",
                    m_path.c_str());
      }
      *width = size.width;
      *height = size.height;
      if (info) {
        *info = m_info;
        // Its rows above the first line that a sub-picture shows are gone already.
        if (m_wholeScreen) info->nTop = std::max(info->nTop, kFirstSubpicLine);
      }
      return S_OK;
    });
  }

 private:
  /// The host's arrays need not outlive its call, and the bitmap is asked for only by the build.
  void CopyHostArrays() {
    if (m_format.mode == SubpicMode::kHd8Bit && m_info.pPalette) {
      // The count is limited before it is used as the length of the copy below.
      m_info.nNumPaletteEntries = std::min<uint16_t>(m_info.nNumPaletteEntries, kMaxPaletteEntries);
      m_palette.assign(m_info.pPalette,
                       m_info.pPalette + m_info.nNumPaletteEntries * kPaletteEntryBytes);
      if (!m_palette.empty()) m_info.pPalette = m_palette.data();
    }
    if (m_info.nKind == ZSUBPIC_READY_UNIT && m_info.pUnit &&
        m_info.nUnitBytes <= kMaxReadyUnitBytes) {
      m_unit.assign(m_info.pUnit, m_info.pUnit + m_info.nUnitBytes);
      m_info.pUnit = m_unit.data();
    }
  }

  HRESULT Load(std::span<uint8_t> pixels, PixelSize* size) {
    const ImageType type = ImageTypeOf(m_path.c_str());
    if (type == ImageType::kUnknown) return E_FAIL;
    return type == ImageType::kPng ? LoadPng(pixels, size) : LoadBmp(pixels, size);
  }

  HRESULT LoadPng(std::span<uint8_t> pixels, PixelSize* size) {
    std::unique_ptr<CImage> image;
    RETURN_IF_FAILED(CreateImage(m_path.c_str(), &image));
    // A whole-screen picture of 720 x 480 is delivered as 720 x 478, without its two top rows. A
    // picture of another size is delivered complete.
    m_wholeScreen = image->Size() == m_format.Screen();
    const int32_t skipped = m_wholeScreen ? kFirstSubpicLine : 0;
    *size = {image->Size().width, image->Size().height - skipped};
    if (size->Area() > pixels.size()) return ORV_E_BITMAP_FORMAT;

    const ImageRegion region = {0, skipped, *size};
    if (m_format.mode != SubpicMode::kHd8Bit) return image->ToIndexed(region, kPngRules, pixels);
    // Assigning to m_palette can move its memory, so the pointer in m_info has to be set again
    // after it. Without the flag, the palette from the host stays in force.
    if (m_useImagePalette) {
      m_palette = PaletteBytes(image->GetPalette());
      m_info.pPalette = m_palette.data();
      m_info.nNumPaletteEntries = static_cast<uint16_t>(image->GetPalette().size());
    }
    return image->ToIndexed(region, pixels);
  }

  HRESULT LoadBmp(std::span<uint8_t> pixels, PixelSize* size) {
    ComPtr<IByteStream> file;
    RETURN_IF_FAILED(CreateFileStream(m_path.c_str(), file.Put()));
    BmpHeader header;
    RETURN_IF_FAILED(ReadBmpHeader(*file, &header));
    if (!header.IsBitmap()) return ORV_E_BAD_HEADER;

    const bool knownDepth =
        header.planes == 1 && (header.bitsPerPixel == 8 || header.IsTrueColour());
    // Dividing the room by the width avoids a product that could overflow. The width is known to
    // be at least 1 by then, as the tests run from left to right.
    const bool fits = header.width >= 1 && header.width <= m_format.Screen().width &&
                      header.height >= 1 &&
                      static_cast<size_t>(header.height) <= pixels.size() / header.width;
    if (!knownDepth || !fits) return ORV_E_BITMAP_FORMAT;
    *size = {header.width, header.height};
    // Unlike for a PNG, the full height is reported here: ReadBmpPixelMap leaves out the top rows
    // itself and fills up the end with background.
    m_wholeScreen = *size == m_format.Screen();
    const uint32_t offset = header.pixelOffset != 0 ? header.pixelOffset : kDefaultPixelOffset;
    return ReadBmpPixelMap(*file, header, offset, m_format, pixels);
  }

  SubpicFormat m_format;
  std::string m_path;
  SubPicInfo m_info;
  bool m_useImagePalette;
  std::vector<uint8_t> m_palette;
  std::vector<uint8_t> m_unit;
  bool m_delivered = false;
  bool m_wholeScreen = false;  // and moved up by kFirstSubpicLine as it was read
};

}  // namespace

// Does not touch the file, so a path that cannot be opened shows only when the bitmap is asked
// for.
HRESULT CreateSingleSubPicStream(const SubpicFormat& format, const char* path,
                                 const SubPicInfo& info, bool useImagePalette,
                                 ISubPicStream** out) {
  if (!path) return E_INVALIDARG;
  *out = MakeCom<CSingleSubPicStreamImp>(format, path, info, useImagePalette).Detach();
  return S_OK;
}

}  // namespace orvalt
