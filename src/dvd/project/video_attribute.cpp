/*
 * Packs the video attribute fields into the bytes of either disc format, whose bit positions
 * differ.
 */
#include "dvd/project/video_attribute.h"

namespace orvalt {

std::array<uint8_t, 4> VideoAttribute::Encode(DiscMode mode) const {
  const auto byte = [](int value) { return static_cast<uint8_t>(value); };
  const int tvSystem = highDefinition << 1 | pal;
  const int aspect = wide ? 3 : 0;
  const int displayCode = static_cast<int>(display);
  if (mode == DiscMode::kDvd) {
    // Coding 1, PAL, wide and letterbox give 1 << 6 | 1 << 4 | 3 << 2 | 2, which is 0x5E.
    return {byte(coding << 6 | tvSystem << 4 | aspect << 2 | displayCode),
            byte((hostFlags & kDvdHostFlagsMask) | resolution << 3)};
  }
  const int flags = hostFlags & (ZDVD_VIDEO_CAPTIONS_1 | ZDVD_VIDEO_CAPTIONS_2 | ZDVD_VIDEO_FILM);
  // The display code takes bits 2 and 3 here, so this flag moves to bit 1.
  const bool letterboxed = hostFlags & ZDVD_VIDEO_LETTERBOXED;
  return {byte(coding << 5 | tvSystem << 2 | aspect),
          byte(flags | displayCode << 2 | letterboxed << 1), byte(resolution << 4)};
}

}  // namespace orvalt
