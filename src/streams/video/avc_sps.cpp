/*
 * Decodes an H.264 sequence parameter set with its VUI and HRD parameters, and derives picture
 * size, frame rate, display aspect and bit rate from the stored fields. The helpers share one bit
 * reader and consume it in the order of the syntax, so one field too many or too few shifts
 * everything after it. Fields that the stream omits keep the defaults restored by Reset, and later
 * conditions as well as the derived values rely on those defaults.
 */
#include <algorithm>

#include "orvalt/mpeg_info.h"
#include "streams/video/avc.h"

namespace orvalt {
namespace {

constexpr uint8_t kHighProfile = 100;
constexpr uint8_t kChroma444 = 3;
constexpr uint32_t kMacroblockSize = 16;

/// Fields that the standard keeps below 256; the low bits of a larger value also bound any list.
uint8_t ReadSmallUe(CBitReader& bits) { return static_cast<uint8_t>(ReadUe(bits)); }

// The list has to be decoded to find its end, as its length in bits varies. Each code is a
// difference from the previous scale, modulo 256, which the uint8_t provides. A scale of 0 ends
// the list early: a first difference of -8 takes 8 to 0, and no further code follows.
void SkipScalingList(CBitReader& bits, int size) {
  uint8_t scale = 8;
  for (int i = 0; i < size && scale != 0; ++i) scale += static_cast<uint8_t>(ReadSe(bits));
}

void ParseHighProfileFields(CBitReader& bits, AvcSps& sps) {
  sps.chromaFormatIdc = ReadSmallUe(bits);
  if (sps.chromaFormatIdc == kChroma444) sps.separateColourPlane = bits.GetBit();
  sps.bitDepthLumaMinus8 = ReadSmallUe(bits);
  sps.bitDepthChromaMinus8 = ReadSmallUe(bits);
  sps.qpprimeYZeroTransformBypass = bits.GetBit();
  sps.seqScalingMatrixPresent = bits.GetBit();
  for (int list = 0; sps.seqScalingMatrixPresent && list < 8; ++list) {
    if (!bits.GetBit()) continue;
    // Records only that the list is present; its values are passed over.
    sps.scalingListMask |= 1 << list;
    // The first six lists are for 4x4 blocks, the later ones for 8x8.
    SkipScalingList(bits, list < 6 ? 16 : 64);
  }
}

// Types 0 and 1 carry different fields; type 2 carries none, and the defaults stay.
void ParsePicOrder(CBitReader& bits, AvcSps& sps) {
  sps.picOrderCntType = ReadSmallUe(bits);
  if (sps.picOrderCntType == 0) {
    sps.log2MaxPicOrderCntLsbMinus4 = ReadSmallUe(bits);
  } else if (sps.picOrderCntType == 1) {
    sps.deltaPicOrderAlwaysZero = bits.GetBit();
    sps.offsetForNonRefPic = ReadSe(bits);
    sps.offsetForTopToBottomField = ReadSe(bits);
    // The count is cut to 8 bits, so a damaged one allocates 255 entries at most.
    sps.offsetForRefFrame.resize(ReadSmallUe(bits));
    for (int32_t& offset : sps.offsetForRefFrame) offset = ReadSe(bits);
  }
}

void ParseHrd(CBitReader& bits, AvcHrd& hrd) {
  // Gives 1 to 256 entries and never an empty list, which lets GetHrdBitRate take the first one
  // unchecked.
  hrd.cpbs.resize(ReadSmallUe(bits) + 1);
  hrd.bitRateScale = bits.GetByte(4);
  hrd.cpbSizeScale = bits.GetByte(4);
  for (AvcHrd::Cpb& cpb : hrd.cpbs) {
    cpb.bitRateValueMinus1 = ReadUe(bits);
    cpb.cpbSizeValueMinus1 = ReadUe(bits);
    cpb.cbr = bits.GetBit();
  }
  // These widths are needed to read picture timing messages. With 5 bits each, the "minus 1"
  // lengths stand for 1 to 32 bits, so a delay always fits a uint32_t.
  hrd.initialCpbRemovalDelayLengthMinus1 = bits.GetByte(5);
  hrd.cpbRemovalDelayLengthMinus1 = bits.GetByte(5);
  hrd.dpbOutputDelayLengthMinus1 = bits.GetByte(5);
  hrd.timeOffsetLength = bits.GetByte(5);
}

void ParsePictureDescription(CBitReader& bits, AvcVui& vui) {
  vui.aspectRatioInfoPresent = bits.GetBit();
  if (vui.aspectRatioInfoPresent) vui.aspectRatioIdc = bits.GetByte();
  // Needs no test of the presence flag, because the code stays 0 when it is absent. The colour
  // description below works likewise: its flag stays false without a video signal type.
  if (vui.aspectRatioIdc == AvcVui::kExtendedSar) {
    vui.sarWidth = bits.GetWord();
    vui.sarHeight = bits.GetWord();
  }
  vui.overscanInfoPresent = bits.GetBit();
  if (vui.overscanInfoPresent) vui.overscanAppropriate = bits.GetBit();
  vui.videoSignalTypePresent = bits.GetBit();
  if (vui.videoSignalTypePresent) {
    vui.videoFormat = bits.GetByte(3);
    vui.videoFullRange = bits.GetBit();
    vui.colourDescriptionPresent = bits.GetBit();
  }
  if (vui.colourDescriptionPresent) {
    vui.colourPrimaries = bits.GetByte();
    vui.transferCharacteristics = bits.GetByte();
    vui.matrixCoefficients = bits.GetByte();
  }
  vui.chromaLocInfoPresent = bits.GetBit();
  if (vui.chromaLocInfoPresent) {
    vui.chromaSampleLocTypeTopField = ReadSmallUe(bits);
    vui.chromaSampleLocTypeBottomField = ReadSmallUe(bits);
  }
}

void ParseVui(CBitReader& bits, AvcVui& vui) {
  ParsePictureDescription(bits, vui);
  vui.timingInfoPresent = bits.GetBit();
  if (vui.timingInfoPresent) {
    vui.numUnitsInTick = bits.GetBits(32);
    vui.timeScale = bits.GetBits(32);
    vui.fixedFrameRate = bits.GetBit();
  }
  vui.nalHrdPresent = bits.GetBit();
  if (vui.nalHrdPresent) ParseHrd(bits, vui.nal);
  vui.vclHrdPresent = bits.GetBit();
  if (vui.vclHrdPresent) ParseHrd(bits, vui.vcl);
  // One flag serves both sets of parameters and is coded if either is present, so both presence
  // flags must be known by now.
  if (vui.Hrd()) vui.lowDelayHrd = bits.GetBit();
  vui.picStructPresent = bits.GetBit();
  vui.bitstreamRestriction = bits.GetBit();
  // Without this block the limits keep the initial values in AvcVui, which aren't all zero.
  if (vui.bitstreamRestriction) {
    vui.motionVectorsOverPicBoundaries = bits.GetBit();
    vui.maxBytesPerPicDenom = ReadSmallUe(bits);
    vui.maxBitsPerMbDenom = ReadSmallUe(bits);
    vui.log2MaxMvLengthHorizontal = ReadSmallUe(bits);
    vui.log2MaxMvLengthVertical = ReadSmallUe(bits);
    vui.numReorderFrames = ReadUe(bits);
    vui.maxDecFrameBuffering = ReadUe(bits);
  }
}

}  // namespace

void AvcSps::Parse(std::span<const uint8_t> unit) {
  // Needed before reading: scalingListMask is only ever added to, and conditional fields would
  // keep values from the previous set.
  Reset();
  CBitReader bits(unit);
  profileIdc = bits.GetByte();
  for (bool& flag : constraintSet) flag = bits.GetBit();
  bits.Skip(4);  // reserved_zero_4bits
  levelIdc = bits.GetByte();
  seqParameterSetId = ReadSmallUe(bits);
  // Baseline (66), Main (77) and Extended (88) have no such fields and keep chromaFormatIdc 1,
  // which is 4:2:0.
  if (profileIdc >= kHighProfile) ParseHighProfileFields(bits, *this);
  log2MaxFrameNumMinus4 = ReadSmallUe(bits);
  ParsePicOrder(bits, *this);
  numRefFrames = ReadSmallUe(bits);
  gapsInFrameNumValueAllowed = bits.GetBit();
  picWidthInMbsMinus1 = ReadUe(bits);
  picHeightInMapUnitsMinus1 = ReadUe(bits);
  frameMbsOnly = bits.GetBit();
  if (!frameMbsOnly) mbAdaptiveFrameField = bits.GetBit();
  direct8x8Inference = bits.GetBit();
  frameCropping = bits.GetBit();
  if (frameCropping) {
    frameCropLeftOffset = ReadUe(bits);
    frameCropRightOffset = ReadUe(bits);
    frameCropTopOffset = ReadUe(bits);
    frameCropBottomOffset = ReadUe(bits);
  }
  vuiParametersPresent = bits.GetBit();
  if (vuiParametersPresent) ParseVui(bits, vui);
}

// Cropping counts in steps of two luma samples. A picWidthInMbsMinus1 of 119 without cropping
// gives 16 * 120 = 1920.
uint32_t AvcSps::Width() const {
  return kMacroblockSize * (picWidthInMbsMinus1 + 1) -
         2 * (frameCropLeftOffset + frameCropRightOffset);
}

// When field coding is allowed, a map unit covers two macroblock rows of the frame, hence the
// doubling after cropping. 1080 lines come from 68 units less 2 * 4 lines when frameMbsOnly is
// set, or else from 34 units less 2 * 2 lines, 540, doubled.
uint32_t AvcSps::Height() const {
  const uint32_t mapUnitLines = kMacroblockSize * (picHeightInMapUnitsMinus1 + 1) -
                                2 * (frameCropTopOffset + frameCropBottomOffset);
  return frameMbsOnly ? mapUnitLines : 2 * mapUnitLines;
}

FrameRate AvcSps::GetFrameRateCode() const {
  // Also covers a stream without timing information, and avoids a division by zero.
  if (vui.numUnitsInTick == 0) return FrameRate::kUnknown;
  // A tick is one field.
  const uint64_t unitsPerFrame = uint64_t{2} * vui.numUnitsInTick;
  // Rounds to the nearest thousandth, as FrameRateOf accepts exact matches only. A timeScale of
  // 60000 with 1001 units per tick gives 60000000 / 2002, rounded to 29970, thus k29_97. The
  // product may need more than 32 bits.
  return FrameRateOf((uint64_t{1000} * vui.timeScale + unitsPerFrame / 2) / unitsPerFrame);
}

uint8_t AvcSps::GetDisplayAspect() const {
  const uint32_t width = Width();
  // Admits 1088 lines too, the coded height of a 1080-line picture that isn't cropped.
  const bool fullHeight = Height() >= 1080 && Height() <= 1088;
  const bool anamorphicHd = width == 1440 && fullHeight;
  switch (vui.aspectRatioIdc) {
    case 1:  // 1:1
      if ((width == 1920 && fullHeight) || (width == 1280 && Height() == 720)) return ZASPECT_16_9;
      return anamorphicHd ? ZASPECT_4_3 : ZASPECT_SQUARE;
    case 2:   // 12:11
    case 3:   // 10:11
    case 10:  // 18:11
    case 11:  // 15:11
      return ZASPECT_4_3;
    case 4:  // 16:11
    case 5:  // 40:33
      // The same sample shape serves both aspects, depending on the width: 16:11 makes 704x576 as
      // wide as 1024 square samples, 16:9, but 528x576 as wide as 768, 4:3.
      return width == 720 || width == 704 ? ZASPECT_16_9 : ZASPECT_4_3;
    case 6:  // 24:11
    case 7:  // 20:11
      // At 352x576, 24:11 gives 768 by 576, which is 4:3.
      return width == 352 ? ZASPECT_4_3 : ZASPECT_16_9;
    case 8:   // 32:11
    case 9:   // 80:33
    case 12:  // 64:33
    case 13:  // 160:99
      return ZASPECT_16_9;
    case AvcVui::kExtendedSar:
      if (!anamorphicHd) return ZASPECT_SQUARE;
      return vui.sarWidth == 16 && vui.sarHeight == 9 ? ZASPECT_16_9 : ZASPECT_4_3;
    default:
      return ZASPECT_SQUARE;
  }
}

// The rate is (bitRateValueMinus1 + 1) * 2^(6 + bitRateScale): 62499 with scale 0 gives 62500 * 64
// = 4000000 bit/s. The shift is at most 21, so 64 bits hold the result before it is capped.
uint32_t AvcSps::GetHrdBitRate() const {
  const AvcHrd* hrd = vui.Hrd();
  if (!hrd) return 0;
  // The value wraps to 0 for a code that ran past the end of the unit.
  const uint64_t rate = uint64_t{hrd->cpbs[0].bitRateValueMinus1 + 1} << (hrd->bitRateScale + 6);
  return static_cast<uint32_t>(std::min<uint64_t>(rate, UINT32_MAX));
}

}  // namespace orvalt
