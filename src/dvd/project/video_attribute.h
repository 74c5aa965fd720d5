#pragma once

#include <array>

#include "dvd/project/disc_format.h"

namespace orvalt {

/// How a 4:3 screen may show the picture, as the IFO files code it.
enum class DisplayMode : uint8_t { kBoth = 0, kPanScan = 1, kLetterbox = 2, kUnspecified = 3 };

/// From the low bits of a host's ZDVD_DISPLAY byte.
constexpr DisplayMode DisplayModeOf(uint8_t hostDisplay) {
  return static_cast<DisplayMode>((2 - hostDisplay) & 3);
}
constexpr bool AllowsLetterbox(DisplayMode display) {
  return display == DisplayMode::kBoth || display == DisplayMode::kLetterbox;
}
constexpr bool AllowsPanScan(DisplayMode display) {
  return display == DisplayMode::kBoth || display == DisplayMode::kPanScan;
}

/// The fields of the video attribute (V_ATR) of a VOB or a domain.
struct VideoAttribute {
  static constexpr uint8_t kDvdHostFlagsMask = 0xC7;  // the bits beside the resolution

  /// Two bytes and two zeros for DVD-Video, four bytes for HD DVD.
  std::array<uint8_t, 4> Encode(DiscMode mode) const;
  friend bool operator==(const VideoAttribute&, const VideoAttribute&) = default;

  uint8_t coding = 0;  // in the code of the disc's format, as is the resolution
  bool pal = false;
  bool highDefinition = false;
  bool wide = false;
  DisplayMode display = DisplayMode::kBoth;
  uint8_t resolution = 0;
  uint8_t hostFlags = 0;  // ZDVD_VIDEO_FLAGS
};

}  // namespace orvalt
