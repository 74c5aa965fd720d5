#pragma once

#include <array>

#include "streams/video/video_standard.h"

namespace orvalt {

/// Hours, minutes, seconds and frames, with the frame rate in the spare bits.
using BcdTime = std::array<uint8_t, 4>;

/// `frames` counts 30 or 25 a second, also at the doubled rates.
BcdTime EncodeBcdTime(VideoStandard standard, uint32_t frames, bool hdDvd);

}  // namespace orvalt
