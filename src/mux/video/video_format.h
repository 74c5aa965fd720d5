#pragma once

#include <cstdint>

namespace orvalt {

enum class VideoCodec { kMpeg2, kAvc, kVc1 };  // MPEG-1 is multiplexed as MPEG-2

/// What the packs of a video stream say about it.
struct VideoFormat {
  VideoCodec codec = VideoCodec::kMpeg2;
  bool hdDvd = false;
  bool hdPicture = false;  // high definition
  bool secondary = false;  // takes the stream ids of secondary video
};

/// The sizes of the video decoder's buffer, in units of 1024 bytes.
inline constexpr uint32_t kDvdVideoBufferKilobytes = 232;
inline constexpr uint32_t kLargestVideoBufferKilobytes = 1808;

/// One frame lasts `ticks` / `scale` ticks of the 90 kHz clock. Neither is 0.
struct FrameDuration {
  /// 25 frames a second, or 29.97.
  static constexpr FrameDuration OfTv(bool pal) { return {pal ? 3600U : 3003U, 1}; }

  constexpr uint32_t OfFrames(uint64_t frames) const {
    return static_cast<uint32_t>(frames * ticks / scale);
  }
  constexpr uint32_t OfFields(uint64_t fields) const {
    return static_cast<uint32_t>(fields * ticks / scale / 2);
  }
  constexpr uint32_t RoundedUp() const { return (ticks + scale - 1) / scale; }
  /// The fewest frames that last at least `time` ticks.
  constexpr uint32_t FramesCovering(uint64_t time) const {
    return static_cast<uint32_t>((time * scale + ticks - 1) / ticks);
  }
  friend constexpr bool operator==(FrameDuration, FrameDuration) = default;

  uint32_t ticks = 3003;
  uint32_t scale = 1;
};

}  // namespace orvalt
