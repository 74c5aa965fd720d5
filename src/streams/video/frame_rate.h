#pragma once

#include <cstddef>
#include <cstdint>

namespace orvalt {

/// The MPEG-2 frame_rate_code, by which the rates of all codecs are named. A damaged header may
/// hold a value above the last.
enum class FrameRate : uint8_t { kUnknown, k23_976, k24, k25, k29_97, k30, k50, k59_94, k60 };

/// Frames in 1000 seconds, as MpegFileInfo has it; 0 for an unknown rate.
constexpr uint32_t MilliFramesPerSecond(FrameRate rate) {
  constexpr uint32_t kRates[] = {0, 23976, 24000, 25000, 29970, 30000, 50000, 59940, 60000};
  return rate <= FrameRate::k60 ? kRates[static_cast<size_t>(rate)] : 0;
}

constexpr FrameRate FrameRateOf(uint64_t milliFramesPerSecond) {
  for (auto code = static_cast<uint8_t>(FrameRate::k60); code > 0; --code) {
    if (MilliFramesPerSecond(FrameRate{code}) == milliFramesPerSecond) return FrameRate{code};
  }
  return FrameRate::kUnknown;
}

/// The 90 kHz ticks of four frames, a whole number at every rate; 0 for an unknown rate.
constexpr uint32_t TicksPerFourFrames(FrameRate rate) {
  constexpr uint32_t kTicks[] = {0, 15015, 15000, 14400, 12012, 12000, 7200, 6006, 6000};
  return rate <= FrameRate::k60 ? kTicks[static_cast<size_t>(rate)] : 0;
}

}  // namespace orvalt
