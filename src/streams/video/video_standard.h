#pragma once

#include <cstdint>

namespace orvalt {

/// The picture rate of a VOB or a still.
enum class VideoStandard : uint32_t { k2997 = 0, k25 = 1, k5994 = 2, k50 = 3 };

constexpr bool IsPalFamily(VideoStandard standard) {
  return standard == VideoStandard::k25 || standard == VideoStandard::k50;
}

/// The frames that stills and navigation tables count to a second, also at the doubled rates.
constexpr uint32_t TableFrameRate(VideoStandard standard) {
  return IsPalFamily(standard) ? 25 : 30;
}

}  // namespace orvalt
