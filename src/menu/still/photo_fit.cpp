/*
 * Works out in floating point how large a picture may be drawn: FrameFitArea gives the usable part
 * of a frame with its pixel shape, and FitPicture fills one side of that area and derives the
 * other.
 */
#include "menu/still/photo_fit.h"

#include <algorithm>

namespace orvalt {

FitArea FrameFitArea(FrameSize size, bool pal, bool wide, int32_t overscanPercent) {
  const auto visible = [&](double pixels) {
    return overscanPercent == 0 ? pixels : (100.0 - overscanPercent) * pixels * 0.01;
  };
  const PixelSize frame = PixelsOf(size, pal);
  const double width = visible(frame.width);
  const double height = visible(frame.height);
  if (size != FrameSize::kStandard) return {width, height, 1, 1};
  if (pal) return wide ? FitArea{width, height, 64, 45} : FitArea{width, height, 16, 15};
  return wide ? FitArea{width, height, 32, 27} : FitArea{width, height, 8, 9};
}

PixelSize FitPicture(const PictureShape& picture, const FitArea& area) {
  const auto rounded = [](double pixels) {
    return static_cast<int32_t>(std::max(pixels + 0.5, 1.0));
  };
  const double shownWidth = static_cast<double>(picture.aspectX) * picture.width;
  const double shownHeight = static_cast<double>(picture.aspectY) * picture.height;

  // A 1920 x 1080 photo with square pixels on a 4:3 frame of 720 x 576 gives 16 * 720 * 1080 /
  // 1920 / 15 = 432 lines. That is below 576, so the result is 720 x 432.
  const double height = area.aspectX * area.width * shownHeight / shownWidth / area.aspectY;
  if (height < area.height) return {static_cast<int32_t>(area.width), rounded(height)};
  const double width = area.aspectY * area.height * shownWidth / shownHeight / area.aspectX;
  return {rounded(width), static_cast<int32_t>(area.height)};
}

}  // namespace orvalt
