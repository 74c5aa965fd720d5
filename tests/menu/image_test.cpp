/*
 * Runs the BMP and PNG loaders on files built in memory or converted by ffmpeg and compares the
 * indexed pixels they give with expected bytes. Most tests start from one tiny picture of two
 * white dots, which WhitePixels turns into ones and zeros through colour rules, so that files of
 * different pixel formats can be held against the same ten bytes. The palette test instead asks
 * for the file's own indices, without rules. The last test checks which error each kind of damage
 * gives.
 */
#include "menu/image/image.h"

#include <png.h>

#include "menu/image/hd_palette.h"
#include "support/engine.h"
#include "support/media.h"
#include "support/pictures.h"

namespace orvalt::test {
namespace {

using Operator = ImageColorRule::Operator;

/// 5 x 2 pixels, so that rows are padded: only the top left and the last but one are white.
Bytes TwoDots() {
  return MakeBmp(5, 2, [](int x, int y) { return x == 3 * y ? Rgb{255, 255, 255} : Rgb{}; });
}

Bytes WhitePixels(const CImage& image) {
  // White meets the first rule, since 255 is above 200 and has bit 0x80 set, and becomes 1. Black
  // meets neither: 0 is not 7, and no byte is below 0. Its 0 is therefore the result for a pixel
  // that no rule claims.
  const ImageColorRule rules[] = {{{Operator::kAbove, 200}, {Operator::kAnyBitOf, 0x80}, {}, 1},
                                  {{Operator::kEqual, 7}, {Operator::kBelow, 0}, {}, 0}};
  Bytes pixels(image.Size().Area());
  Must(image.ToIndexed({.size = image.Size()}, rules, pixels));
  return pixels;
}

TEST(ImageTest, ReadsEveryKindOfFileAlike) {
  const TempFolder folder;
  const std::string source = folder.Write("dots.bmp", TwoDots());
  const std::pair<const char*, const char*> kCases[] = {{"bmp", "bgr24"},
                                                        {"bmp", "bgra"},
                                                        {"bmp", "pal8"},
                                                        {"png", "rgb24"},
                                                        {"png", "rgba"},
                                                        {"png", "pal8"},
                                                        {"png", "gray"},
                                                        {"png", "ya8"},
                                                        {"png", "rgb48be"},
                                                        {"png", "monob"},
                                                        {"png", "rgb24 -flags +ildct"}};
  // The extension has to match the content, because CreateImage gets only a path and picks the
  // loader by its ending. With the PNG encoder, "+ildct" asks for an interlaced file.
  for (const auto& [type, pixelFormat] : kCases) {
    SCOPED_TRACE(std::string(type) + " " + pixelFormat);
    const std::string path = folder.Write(
        std::string("converted.") + type,
        Extract(source, std::string("-f image2 -c:v ") + type + " -pix_fmt " + pixelFormat));
    std::unique_ptr<CImage> image;
    ASSERT_OK(CreateImage(path.c_str(), &image));
    EXPECT_TRUE(SameBytes(WhitePixels(*image), Bytes{1, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
  }
}

TEST(ImageTest, KeepsTheRowsOfATopDownBmp) {
  // MakeBmp stores the bottom row first. Once the height is negative, that stored row counts as
  // the top one, so its white pixel at x = 3 comes out at index 3, and the other at index 5.
  Bytes bmp = TwoDots();
  std::ranges::copy(Bytes{0xFE, 0xFF, 0xFF, 0xFF}, &bmp[22]);  // biHeight -2
  MemoryStream stream(bmp);
  CBmpImage image;
  ASSERT_OK(image.Load(stream));
  EXPECT_TRUE(SameBytes(WhitePixels(image), Bytes{0, 0, 0, 1, 0, 1, 0, 0, 0, 0}));
}

TEST(ImageTest, KeepsTheIndicesAndTheTransparencyOfAPalettePng) {
  // With fewer than 17 entries the file would have fewer than 8 bits to a pixel.
  std::vector<Rgba> palette(17, {10, 20, 30, kOpaque});
  palette[1].alpha = 99;
  const Bytes indices = {16, 1, 0};
  png_image description = {.version = PNG_IMAGE_VERSION,
                           .width = 3,
                           .height = 1,
                           .format = PNG_FORMAT_RGBA_COLORMAP,
                           .colormap_entries = 17};
  Bytes png(1000);
  // On entry this is the room in the buffer, on return the length written. The buffer is not cut
  // to it, so the loader also has to cope with zeros behind the end of the PNG.
  png_alloc_size_t size = png.size();
  ASSERT_TRUE(png_image_write_to_memory(&description, png.data(), &size, 0, indices.data(), 0,
                                        PaletteBytes(palette).data()));

  MemoryStream stream(png);
  CPngImage image;
  ASSERT_OK(image.Load(stream));
  Bytes pixels(indices.size());
  ASSERT_OK(image.ToIndexed({.size = image.Size()}, pixels));
  EXPECT_TRUE(SameBytes(pixels, indices));
  EXPECT_TRUE(SameBytes(PaletteBytes(image.GetPalette()), PaletteBytes(palette)));
}

TEST(ImageTest, RefusesDamagedFiles) {
  const TempFolder folder;
  const Bytes png = Extract(folder.Write("dots.bmp", TwoDots()), "-f image2 -c:v png");
  const auto bmpWith = [](std::initializer_list<std::pair<size_t, uint8_t>> changes) {
    Bytes bmp = TwoDots();
    for (const auto& [offset, value] : changes) bmp[offset] = value;
    return bmp;
  };
  // Of the changed bytes, 26 begins the planes, 28 the bits per pixel and 46 the number of
  // colours, so {46, 1}, {47, 1} makes 257. Bytes 21 and 25 are the top bytes of width and height:
  // 0x40000005 by 0x40000002 pixels do not fit into 32 bits. Cutting 20 bytes off the PNG removes
  // the 12-byte end chunk and part of the chunk before it.
  const struct {
    const char* name;
    Bytes content;
    HRESULT result;
  } kCases[] = {
      {"other.jpg", png, ORV_E_IMAGE_TYPE},
      {"png.bmp", png, ORV_E_BAD_HEADER},
      {"planes.bmp", bmpWith({{26, 2}}), ORV_E_IMAGE_TYPE},
      {"four-bits.bmp", bmpWith({{28, 4}}), ORV_E_IMAGE_TYPE},
      {"short-palette.bmp", bmpWith({{28, 8}}), ORV_E_SHORT_PALETTE},
      {"long-palette.bmp", bmpWith({{28, 8}, {46, 1}, {47, 1}}), ORV_E_IMAGE_TYPE},
      {"overflowing.bmp", bmpWith({{21, 0x40}, {25, 0x40}}), ORV_E_BITMAP_FORMAT},
      {"short.bmp", bmpWith({{22, 3}}), ORV_E_READ},
      {"bmp.png", TwoDots(), ORV_E_READ},
      {"short.png", {png.begin(), png.end() - 20}, ORV_E_READ},
  };
  for (const auto& [name, content, result] : kCases) {
    std::unique_ptr<CImage> image;
    EXPECT_RESULT(CreateImage(folder.Write(name, content).c_str(), &image), result) << name;
  }
}

}  // namespace
}  // namespace orvalt::test
