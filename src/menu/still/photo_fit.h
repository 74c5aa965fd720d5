// Scaling a picture to the largest size at which a frame shows it whole and undistorted.
#pragma once

#include "menu/still/picture_format.h"

namespace orvalt {

inline constexpr int32_t kMaxOverscanPercent = 50;

/// A picture's size, and the width and height of its pixels.
struct PictureShape {
  int32_t width = 0;
  int32_t height = 0;
  int32_t aspectX = 0;
  int32_t aspectY = 0;
};

/// The part of a frame that a picture may fill, and the width and height of the frame's pixels.
struct FitArea {
  double width = 0;
  double height = 0;
  double aspectX = 1;
  double aspectY = 1;
};

/// A DVD or HD DVD frame less an overscan of 0 to kMaxOverscanPercent.
FitArea FrameFitArea(FrameSize size, bool pal, bool wide, int32_t overscanPercent);

/// At least 1 x 1. Of `picture`, only the width may be 0.
PixelSize FitPicture(const PictureShape& picture, const FitArea& area);

}  // namespace orvalt
