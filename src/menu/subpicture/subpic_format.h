#pragma once

#include "menu/still/picture_format.h"
#include "orvalt/subpicture.h"

namespace orvalt {

enum class SubpicMode : uint8_t { kDvd = 0, kHd2Bit = 1, kHd8Bit = 4 };

/// What the sub-pictures of one stream are coded as, and for which screen.
struct SubpicFormat {
  bool hd = false;  // the screen is 1920 x 1080
  SubpicMode mode = SubpicMode::kDvd;
  bool pal = false;  // 625 lines and 25 frames per second

  size_t MaxPixels() const { return hd ? ZSUBPIC_MAX_HD_PIXELS : ZSUBPIC_MAX_PIXELS; }
  uint32_t TicksPerFrame() const { return pal ? 3600 : 3003; }
  PixelSize Screen() const {
    return PixelsOf(hd ? FrameSize::k1920x1080 : FrameSize::kStandard, pal);
  }
};

}  // namespace orvalt
