/*
 * Fills in the coding parameters for each kind of disc in layers: BasePreset sets size, frame rate
 * and colour, MainLevelPreset adds the MPEG-2 fields, and the public functions set the bit rate
 * and override what differs.
 */
#include "menu/still/still_preset.h"

#include "streams/video/mpeg_video.h"

namespace orvalt {
namespace {

// Table 6-3 of ISO/IEC 13818-2, and the pel aspect ratios of ISO/IEC 11172-2.
constexpr uint8_t kAspect4x3 = 2;
constexpr uint8_t kAspect16x9 = 3;
constexpr uint8_t kPelAspect625 = 8;
constexpr uint8_t kPelAspect525 = 12;

constexpr uint8_t kMainProfileMainLevel = 0x48;
constexpr uint8_t kMainProfileHighLevel = 0x44;
constexpr uint8_t kVideoFormatPal = 1;
constexpr uint8_t kVideoFormatNtsc = 2;
constexpr uint8_t kColourCode625 = 5;
constexpr uint8_t kColourCode525 = 6;
constexpr uint8_t kDcPrecision10Bits = 2;

// 44 macroblocks of 16 pixels; half of it, 352, is still a whole number, 22.
constexpr int32_t kCdWidth = 704;

StillPreset BasePreset(PixelSize size, bool pal, bool doubleRate) {
  const FrameRate single = pal ? FrameRate::k25 : FrameRate::k29_97;
  const FrameRate doubled = pal ? FrameRate::k50 : FrameRate::k59_94;
  return {.size = size,
          .frameRate = doubleRate ? doubled : single,
          .colourCode = pal ? kColourCode625 : kColourCode525};
}

StillPreset MainLevelPreset(PixelSize size, bool pal, bool doubleRate) {
  StillPreset preset = BasePreset(size, pal, doubleRate);
  preset.mpeg2 = true;
  preset.aspectRatioCode = kAspect4x3;
  preset.vbvBufferSize = 112;
  preset.profileAndLevel = kMainProfileMainLevel;
  preset.videoFormat = pal ? kVideoFormatPal : kVideoFormatNtsc;
  preset.intraDcPrecision = kDcPrecision10Bits;
  return preset;
}

PixelSize CdSize(bool pal) { return {kCdWidth, PixelsOf(FrameSize::kStandard, pal).height}; }

}  // namespace

StillPreset VcdPreset(bool pal, bool highResolution, bool crop) {
  const PixelSize full = CdSize(pal);
  // The normal resolution halves both sides: 704 x 576 becomes 352 x 288.
  StillPreset preset =
      BasePreset(highResolution ? full : PixelSize{full.width / 2, full.height / 2}, pal, false);
  // MPEG-1 codes the shape of a pixel, not of the screen, so the value depends on the line count.
  preset.aspectRatioCode = pal ? kPelAspect625 : kPelAspect525;
  // Multiplied by the unit because WriteSequenceHeader divides by it, which brings back exactly
  // the code for a variable rate.
  preset.bitRate = MpegSequenceHeader::kVariableBitRate * MpegSequenceHeader::kBitRateUnit;
  preset.vbvBufferSize = highResolution ? 4 : 2;
  preset.crop = crop;
  return preset;
}

StillPreset SvcdPreset(bool pal, bool crop) {
  StillPreset preset = MainLevelPreset(CdSize(pal), pal, false);
  preset.bitRate = 2'788'800;
  preset.crop = crop;
  return preset;
}

StillPreset DvdPreset(PixelSize frame, VideoStandard standard, bool wide) {
  // 720 lines are coded at the double rate even when the standard is a single-rate one: k25 gives
  // 50 frames a second.
  const bool doubleRate =
      frame == kFrame720 || standard == VideoStandard::k5994 || standard == VideoStandard::k50;
  StillPreset preset = MainLevelPreset(frame, IsPalFamily(standard), doubleRate);
  preset.bitRate = 8'000'000;
  if (wide || IsHighDefinition(frame)) preset.aspectRatioCode = kAspect16x9;
  // Must follow MainLevelPreset, whose buffer size, level and colour it replaces; the 10-bit DC
  // precision stays.
  if (IsHighDefinition(frame)) {
    preset.bitRate = 26'000'000;
    preset.vbvBufferSize = 597;
    preset.profileAndLevel = kMainProfileHighLevel;
    preset.colourCode = kColourCodeBt709;
  }
  return preset;
}

}  // namespace orvalt
