// The frames that stills and sub-pictures are made for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "streams/video/video_standard.h"

namespace orvalt {

/// Standard definition is 720 x 480 or 720 x 576, by the video standard.
enum class FrameSize { kStandard, k1920x1080, k1280x720 };

struct PixelSize {
  int32_t width = 0;
  int32_t height = 0;

  constexpr size_t Area() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
  friend constexpr bool operator==(const PixelSize&, const PixelSize&) = default;
};

inline constexpr PixelSize kFrame525 = {720, 480};
inline constexpr PixelSize kFrame625 = {720, 576};
inline constexpr PixelSize kFrame720 = {1280, 720};
inline constexpr PixelSize kFrame1080 = {1920, 1080};

constexpr bool IsHighDefinition(PixelSize frame) { return frame.height > kFrame625.height; }

constexpr PixelSize PixelsOf(FrameSize size, bool pal) {
  if (size == FrameSize::kStandard) return pal ? kFrame625 : kFrame525;
  return size == FrameSize::k1920x1080 ? kFrame1080 : kFrame720;
}

}  // namespace orvalt
