// The colours of palettes. Those of whole pictures are converted in menu/still/colour_rows.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvalt {

struct YCbCr {
  uint8_t y = 0;
  uint8_t cb = 0;
  uint8_t cr = 0;
};

/// Full-range RGB as studio-range ITU-R BT.601. Y lies in 16..235, Cb and Cr in 16..240.
constexpr YCbCr RgbToYCbCr(uint8_t red, uint8_t green, uint8_t blue) {
  const auto mix = [&](int ofRed, int ofGreen, int ofBlue, int offset) {
    return static_cast<uint8_t>((ofRed * red + ofGreen * green + ofBlue * blue) / 255000 + offset);
  };
  return {.y = mix(65481, 128553, 24966, 16),
          .cb = mix(-37856, -74144, 112000, 128),
          .cr = mix(112000, -93856, -18144, 128)};
}

struct Rgba {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 0;
};

inline constexpr uint8_t kOpaque = 255;
inline constexpr size_t kMaxPaletteEntries = 256;
/// In a BMP, and as the host hands them over.
inline constexpr size_t kPaletteEntryBytes = 4;

}  // namespace orvalt
