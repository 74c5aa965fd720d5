#pragma once

#include "menu/still/picture_format.h"

namespace orvalt {

enum class SubpicMode : uint8_t { kDvd = 0, kHd2Bit = 1, kHd8Bit = 4 };

/// What the sub-pictures of one stream are coded as, and for which screen.
struct SubpicFormat {
  bool hd = false;  // the screen is 1920 x 1080
  SubpicMode mode = SubpicMode::kDvd;
  bool pal = false;  // 625 lines and 25 frames per second

  PixelSize Screen() const {
    return PixelsOf(hd ? FrameSize::k1920x1080 : FrameSize::kStandard, pal);
  }
};

}  // namespace orvalt
