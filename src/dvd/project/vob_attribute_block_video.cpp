// The video fields of a VobAttributeBlock.
#include "dvd/project/vob_attribute_block.h"
#include "streams/video/frame_rate.h"

namespace orvalt {
namespace {

constexpr uint32_t kFewestHdLines = 600;
constexpr uint32_t kMostHalfHeightLines = 300;

struct ResolutionStep {
  uint32_t maxWidth;
  uint8_t code;
};

// The first step that is wide enough wins, so the steps must be listed by rising width.
uint8_t CodeOfWidth(uint32_t width, std::initializer_list<ResolutionStep> steps, uint8_t beyond) {
  for (const ResolutionStep& step : steps) {
    if (width <= step.maxWidth) return step.code;
  }
  return beyond;
}

uint8_t DvdResolution(uint32_t width, uint32_t height) {
  // 352x240 and 352x288 give 3. At full height 352 falls through to the table and gives 2, 704
  // gives 1 and 720 gives 0.
  if (width == 352 && height <= kMostHalfHeightLines) return 3;
  return CodeOfWidth(width, {{544, 2}, {704, 1}, {1279, 0}, {1439, 4}, {1919, 6}}, 7);
}

uint8_t HdDvdResolution(uint32_t width, uint32_t height) {
  if (width <= 352 && height <= kMostHalfHeightLines) return 0;
  if (width <= 720) return CodeOfWidth(width, {{352, 1}, {480, 2}, {544, 3}, {704, 4}}, 5);
  // Any width above 720 gives 8 at 720 lines. At 1080 lines the width decides, so 1440 gives 11;
  // other heights give 0, the code that a small picture also has.
  if (height == 720) return 8;
  if (height != 1080) return 0;
  return CodeOfWidth(width, {{960, 9}, {1280, 10}, {1440, 11}, {1920, 12}}, 0);
}

/// H.264 codes 1080 lines in whole macroblocks.
uint32_t DisplayedHeight(const MpegFileInfo& info) {
  // A stream of 1088 coded lines is described as 1080. Without this the comparisons with 1080 in
  // HdDvdResolution and SetVideo would miss it.
  const bool padded = info.nVideoType == ZVIDEO_H264 && info.nHeight > 1080 && info.nHeight <= 1088;
  return padded ? 1080 : info.nHeight;
}

// Types without a code give 0, and so does VC-1 outside HD DVD.
uint8_t CodingOf(ZMPEG_VIDEO_TYPE type, bool hdDvd) {
  switch (type) {
    case ZVIDEO_MPEG2:
      return 1;
    case ZVIDEO_H264:
      return 2;
    case ZVIDEO_VC1:
      return hdDvd ? 3 : 0;
    default:
      return 0;
  }
}

// A type that is neither H.264 nor VC-1 counts as MPEG, so the result is not zero and HasVideo
// holds after each SetVideo.
uint8_t VideoKindOf(ZMPEG_VIDEO_TYPE type, bool highDefinition, uint32_t height) {
  uint8_t kind = type == ZVIDEO_H264  ? kVideoKindH264
                 : type == ZVIDEO_VC1 ? kVideoKindVc1
                                      : kVideoKindMpeg;
  if (highDefinition) kind |= kVideoKindHighDefinition | (height == 720 ? kVideoKind720Lines : 0);
  return kind;
}

struct Rate {
  VideoStandard standard;
  FrameDuration frame;
};

// Durations are in ticks of 90 kHz, written as fractions where they are not whole: film lasts
// 15015 / 4 = 3753.75 ticks and a 59.94 frame 3003 / 2 = 1501.5. DVD-Video has no standard for the
// doubled rates, so those take the 25 or 29.97 one but keep their own frame duration.
Rate RateOf(FrameRate rate, bool hdDvd) {
  switch (rate) {
    case FrameRate::k25:
      return {VideoStandard::k25, FrameDuration::OfTv(true)};
    case FrameRate::k50:
      return {hdDvd ? VideoStandard::k50 : VideoStandard::k25, {1800, 1}};
    case FrameRate::k23_976:
      return {VideoStandard::k2997, {15015, 4}};
    case FrameRate::k59_94:
      return {hdDvd ? VideoStandard::k5994 : VideoStandard::k2997, {3003, 2}};
    default:
      return {VideoStandard::k2997, FrameDuration::OfTv(false)};
  }
}

}  // namespace

VideoCodec VobAttributeBlock::Codec() const {
  switch (videoKind & kVideoKindCodingMask) {
    case kVideoKindH264:
      return VideoCodec::kAvc;
    case kVideoKindVc1:
      return VideoCodec::kVc1;
    default:
      return VideoCodec::kMpeg2;
  }
}

// `mode` must be set beforehand, because the rate, the coding, the width rule and the resolution
// code all depend on it.
void VobAttributeBlock::SetVideo(const MpegFileInfo& info) {
  const uint32_t width = info.nWidth;
  const uint32_t height = DisplayedHeight(info);
  const Rate rate = RateOf(FrameRateOf(info.nFrameRate), IsHdDvd());
  standard = rate.standard;
  frame = rate.frame;

  // 1280x720 and 1920x1080 are wide whatever aspect the stream states. On HD DVD this holds for
  // all pictures of 1080 lines, such as 1440x1080.
  const bool wide = info.nAspect == ZASPECT_16_9 || (width == 1280 && height == 720) ||
                    (height == 1080 && (width == 1920 || IsHdDvd()));
  const bool canPanScan = info.nDisplayFlags & ZDISPLAY_FORCED_16_9;
  // The assignment also clears `hostFlags`, so a caller that has host flags must set them after
  // this call.
  video = {.coding = CodingOf(info.nVideoType, IsHdDvd()),
           .pal = IsPalFamily(standard),
           .highDefinition = height >= kFewestHdLines || standard == VideoStandard::k5994,
           .wide = wide,
           .display = !wide        ? DisplayMode::kUnspecified
                      : canPanScan ? DisplayMode::kBoth
                                   : DisplayMode::kLetterbox,
           .resolution = IsHdDvd() ? HdDvdResolution(width, height) : DvdResolution(width, height)};
  videoKind = VideoKindOf(info.nVideoType, video.highDefinition, height);
}

void VobAttributeBlock::SetPhotoVideo(uint8_t pictureFlags, uint8_t coding) {
  const bool pal = pictureFlags & ZDVDEX_PICTURE_625_50;
  const bool highDefinition = IsHdDvd() && (pictureFlags & ZDVDEX_PICTURE_HD);
  const bool lines720 = IsHdDvd() && (pictureFlags & ZDVDEX_PICTURE_720_LINES);
  // The stills have no stream to analyse yet, so a description is made up from the flags and
  // SetVideo derives the fields as for real video.
  MpegFileInfo info = {.nVideoType = ZVIDEO_MPEG2,
                       .nWidth = !highDefinition ? 720U
                                 : lines720      ? 1280U
                                                 : 1920U,
                       .nHeight = !highDefinition ? (pal ? 576U : 480U)
                                  : lines720      ? 720U
                                                  : 1080U,
                       .nFrameRate = MilliFramesPerSecond(pal ? FrameRate::k25 : FrameRate::k29_97),
                       .nAspect = pictureFlags & ZDVDEX_PICTURE_WIDE ? ZASPECT_16_9 : ZASPECT_4_3};
  // DVD-Video ignores `coding` and stays with MPEG-2.
  if (IsHdDvd() && coding == ZDVDEX_CODING_H264) info.nVideoType = ZVIDEO_H264;
  if (IsHdDvd() && coding == ZDVDEX_CODING_VC1) info.nVideoType = ZVIDEO_VC1;
  SetVideo(info);
  // SetVideo was given 25 or 29.97 frames a second, so the standard of 720 lines has to be put in
  // afterwards. `frame` keeps the duration of the slower rate.
  if (lines720) standard = pal ? VideoStandard::k50 : VideoStandard::k5994;
}

bool VobAttributeBlock::MergeVideo(const VobAttributeBlock& vob) {
  if (!vob.valid) return true;
  if (valid && menuLanguage != vob.menuLanguage) return false;
  // A VOB without video fits a block that has some. The frame duration is not compared, so 23.976
  // film and 29.97 video, which share a standard, can share a domain.
  if (HasVideo()) return !vob.HasVideo() || (video == vob.video && standard == vob.standard);
  // Reached while the block has no video, so the first VOB that has some fills it, even after
  // others without.
  mode = vob.mode;
  valid = true;
  videoKind = vob.videoKind;
  video = vob.video;
  standard = vob.standard;
  frame = vob.frame;
  menuLanguage = vob.menuLanguage;
  return true;
}

std::array<uint8_t, 4> VobAttributeBlock::WriteVideoAttr() const {
  return HasVideo() ? video.Encode(mode) : std::array<uint8_t, 4>{};
}

}  // namespace orvalt
