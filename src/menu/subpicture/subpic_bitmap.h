// Reading a picture file into a pixel map: one colour index for each pixel, top row first.
#pragma once

#include <span>

#include "menu/image/bmp_header.h"
#include "menu/subpicture/subpic_format.h"

namespace orvalt {

/// The pixel values of a 2-bit sub-picture.
enum SubpicPixel : uint8_t { kBackgroundPixel, kPatternPixel, kEmphasis1Pixel, kEmphasis2Pixel };

/// A sub-picture cannot begin above this line, so a picture of the whole screen loses these rows.
inline constexpr int32_t kFirstSubpicLine = 2;

/// The rows of a bottom-up BMP of 8 or 24 bits, which begin at `pixelOffset` and must fit `pixels`.
/// A picture of the whole screen moves up by kFirstSubpicLine and keeps its height.
[[nodiscard]] HRESULT ReadBmpPixelMap(IByteStream& file, const BmpHeader& header,
                                      uint32_t pixelOffset, const SubpicFormat& format,
                                      std::span<uint8_t> pixels);

}  // namespace orvalt
