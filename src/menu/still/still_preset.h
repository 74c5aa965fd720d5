// What the headers of a still say on each kind of disc.
#pragma once

#include "menu/still/picture_format.h"
#include "streams/video/frame_rate.h"

namespace orvalt {

/// Codes are those of ISO/IEC 13818-2, clause 6.3. An MPEG-2 still is an interlaced sequence of one
/// progressive frame.
struct StillPreset {
  bool mpeg2 = false;
  PixelSize size;  // that of the frame, a little narrower, or half of that
  uint8_t aspectRatioCode = 0;
  FrameRate frameRate = FrameRate::kUnknown;
  uint32_t bitRate = 0;  // bits per second
  uint32_t vbvBufferSize = 0;
  uint8_t profileAndLevel = 0;
  uint8_t videoFormat = 0;
  uint8_t colourCode = 0;  // primaries, transfer characteristics and matrix alike
  uint8_t intraDcPrecision = 0;
  bool crop = false;

  int quantiserStep = 0;    // quantiser_scale_code, 1 to 31
  uint32_t startFrame = 0;  // of the time code
  bool writeSequenceEnd = true;
};

inline constexpr uint8_t kColourCodeBt709 = 1;

StillPreset VcdPreset(bool pal, bool highResolution, bool crop);
StillPreset SvcdPreset(bool pal, bool crop);
StillPreset DvdPreset(PixelSize frame, VideoStandard standard, bool wide);

}  // namespace orvalt
