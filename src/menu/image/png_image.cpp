/*
 * Decodes a PNG from a stream into the image's palette and pixel rows through libpng. Load makes
 * two runs over one PngReader: the first reads the header, copies the palette and settles the
 * output format, the second reads the rows into memory allocated in between. libpng's errors jump
 * back into Run, which returns them as an HRESULT, so the allocations have to stay outside the
 * runs.
 */
#include <png.h>

#include "engine/io/byte_stream.h"
#include "menu/image/image.h"

namespace orvalt {
namespace {

constexpr double kScreenGamma = 2.2;

/// Owns libpng's state for one file, and turns its errors into codes.
class PngReader {
 public:
  explicit PngReader(IByteStream& file)
      : m_file(file),
        m_png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning)),
        m_info(png_create_info_struct(m_png)) {
    png_set_read_fn(m_png, this, OnRead);
  }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
  ~PngReader() { png_destroy_read_struct(&m_png, &m_info, nullptr); }

  /// An error leaves `calls` by longjmp, so they must hold nothing that has a destructor.
  template <class Calls>
  HRESULT Run(const Calls& calls) {
    // Null also when the read struct could not be made, as libpng then gives no info struct, so
    // one test covers both.
    if (!m_info) return ORV_E_READ;
    // Set anew for each run, because the jump target of an earlier run belongs to a call that has
    // returned. A failed stream read keeps its own code; damaged PNG data leaves m_readResult at
    // S_OK and becomes ORV_E_READ.
    if (setjmp(png_jmpbuf(m_png))) return FAILED(m_readResult) ? m_readResult : ORV_E_READ;
    calls(m_png, m_info);
    return S_OK;
  }

 private:
  static void OnError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
  static void OnWarning(png_structp /*png*/, png_const_charp /*message*/) {}

  static void OnRead(png_structp png, png_bytep bytes, size_t count) {
    PngReader& reader = *static_cast<PngReader*>(png_get_io_ptr(png));
    reader.m_readResult = ReadExactAt(reader.m_file, reader.m_position, {bytes, count});
    reader.m_position += count;
    if (FAILED(reader.m_readResult)) png_error(png, "read failure");
  }

  IByteStream& m_file;
  uint64_t m_position = 0;
  HRESULT m_readResult = S_OK;
  png_structp m_png;
  png_infop m_info;
};

/// Gives the number of entries.
size_t CopyPalette(png_structp png, png_infop info, std::span<Rgba> palette) {
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) return 0;
  png_colorp colours = nullptr;
  png_bytep alphas = nullptr;
  int count = 0;
  int alphaCount = 0;
  png_get_PLTE(png, info, &colours, &count);
  png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
  for (int i = 0; i < count; ++i) {
    // tRNS may list fewer alphas than there are colours: with 4 colours and 2 alphas, entries 2
    // and 3 are opaque.
    palette[i] = {colours[i].red, colours[i].green, colours[i].blue,
                  i < alphaCount ? alphas[i] : kOpaque};
  }
  return count;
}

void RequestTransforms(png_structp png, png_infop info) {
  png_set_strip_16(png);
  // Grey samples widen to a byte and palette pixels become colours; a palette image of 8 bits is
  // not expanded here.
  if (png_get_bit_depth(png, info) < 8) png_set_expand(png);
  if (!(png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  if (png_color_16p background = nullptr; png_get_bKGD(png, info, &background)) {
    png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
  }
  if (double fileGamma = 0; png_get_gAMA(png, info, &fileGamma)) {
    png_set_gamma(png, kScreenGamma, fileGamma);
  }
  png_set_bgr(png);
  png_set_interlace_handling(png);
}

}  // namespace

HRESULT CPngImage::Load(IByteStream& file) {
  PngReader reader(file);
  uint32_t width = 0, height = 0, channels = 0;
  RETURN_IF_FAILED(reader.Run([&](png_structp png, png_infop info) {
    png_read_info(png, info);
    m_paletteCount = CopyPalette(png, info, m_palette);
    RequestTransforms(png, info);
    // From here the getters describe the transformed rows: 1-bit grey without transparency has 3
    // channels, not 1.
    png_read_update_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    channels = png_get_channels(png, info);
  }));

  RETURN_IF_FAILED(AllocatePixels(width, height, channels));
  ArrayBuffer<png_bytep> rows;
  RETURN_IF_FAILED(rows.Alloc(height));
  for (size_t y = 0; y < height; ++y) rows[y] = Row(y);
  return reader.Run([&](png_structp png, png_infop /*info*/) {
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut off after its last row still fails.
    png_read_end(png, nullptr);
  });
}

}  // namespace orvalt
