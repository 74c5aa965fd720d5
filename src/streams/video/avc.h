// The headers of H.264 video (ITU-T H.264, 7.3, D.1 and E.1), as far as authoring needs them. Each
// parser takes the bytes of one NAL unit after its header byte, and missing bytes for zeros.
#pragma once

#include <vector>

#include "streams/bit_reader.h"
#include "streams/video/mpeg_video.h"

namespace orvalt {

enum class AvcNalType : uint8_t {
  kSlice = 1,
  kSlicePartitionA = 2,
  kIdrSlice = 5,
  kSei = 6,
  kSps = 7,
  kPps = 8,
  kAccessUnitDelimiter = 9,
  kEndOfSequence = 10,
};

/// `header` is the byte that follows the start-code prefix.
constexpr AvcNalType NalTypeOf(uint8_t header) { return static_cast<AvcNalType>(header & 0x1F); }

/// Whether the data begins with an access unit delimiter or a sequence parameter set.
bool IsAvcStream(std::span<const uint8_t> bytes);

/// The Exp-Golomb codes ue(v) and se(v).
uint32_t ReadUe(CBitReader& bits);
int32_t ReadSe(CBitReader& bits);

struct AvcHrd {
  struct Cpb {
    uint32_t bitRateValueMinus1 = 0;
    uint32_t cpbSizeValueMinus1 = 0;
    bool cbr = false;
  };

  uint8_t bitRateScale = 0;
  uint8_t cpbSizeScale = 0;
  std::vector<Cpb> cpbs;  // at least one when the parameters are present
  uint8_t initialCpbRemovalDelayLengthMinus1 = 0;
  uint8_t cpbRemovalDelayLengthMinus1 = 0;
  uint8_t dpbOutputDelayLengthMinus1 = 0;
  uint8_t timeOffsetLength = 0;
};

struct AvcVui {
  static constexpr uint8_t kExtendedSar = 255;

  /// The NAL parameters, else the VCL parameters, else null.
  const AvcHrd* Hrd() const { return nalHrdPresent ? &nal : vclHrdPresent ? &vcl : nullptr; }

  bool aspectRatioInfoPresent = false;
  uint8_t aspectRatioIdc = 0;
  uint16_t sarWidth = 0;
  uint16_t sarHeight = 0;
  bool overscanInfoPresent = false;
  bool overscanAppropriate = false;
  bool videoSignalTypePresent = false;
  uint8_t videoFormat = 0;
  bool videoFullRange = false;
  bool colourDescriptionPresent = false;
  uint8_t colourPrimaries = 0;
  uint8_t transferCharacteristics = 0;
  uint8_t matrixCoefficients = 0;
  bool chromaLocInfoPresent = false;
  uint8_t chromaSampleLocTypeTopField = 0;
  uint8_t chromaSampleLocTypeBottomField = 0;
  bool timingInfoPresent = false;
  uint32_t numUnitsInTick = 0;
  uint32_t timeScale = 0;
  bool fixedFrameRate = false;
  bool nalHrdPresent = false;
  AvcHrd nal;
  bool vclHrdPresent = false;
  AvcHrd vcl;
  bool lowDelayHrd = false;
  bool picStructPresent = false;
  bool bitstreamRestriction = false;
  bool motionVectorsOverPicBoundaries = true;
  uint8_t maxBytesPerPicDenom = 2;
  uint8_t maxBitsPerMbDenom = 1;
  uint8_t log2MaxMvLengthHorizontal = 16;
  uint8_t log2MaxMvLengthVertical = 16;
  uint32_t numReorderFrames = 0;
  uint32_t maxDecFrameBuffering = 0;
};

struct AvcSps {
  void Parse(std::span<const uint8_t> unit);
  void Reset() { *this = {}; }

  /// The size after cropping.
  uint32_t Width() const;
  uint32_t Height() const;
  FrameRate GetFrameRateCode() const;
  /// A ZMPEG_ASPECT.
  uint8_t GetDisplayAspect() const;
  /// Bit/s of the first coded picture buffer; 0 without HRD parameters.
  uint32_t GetHrdBitRate() const;

  uint8_t profileIdc = 0;
  bool constraintSet[4] = {};
  uint8_t levelIdc = 0;
  uint8_t seqParameterSetId = 0;
  uint8_t chromaFormatIdc = 1;
  bool separateColourPlane = false;
  uint8_t bitDepthLumaMinus8 = 0;
  uint8_t bitDepthChromaMinus8 = 0;
  bool qpprimeYZeroTransformBypass = false;
  bool seqScalingMatrixPresent = false;
  uint8_t scalingListMask = 0;  // bit i: list i is present
  uint8_t log2MaxFrameNumMinus4 = 0;
  uint8_t picOrderCntType = 0;
  uint8_t log2MaxPicOrderCntLsbMinus4 = 0;
  bool deltaPicOrderAlwaysZero = false;
  int32_t offsetForNonRefPic = 0;
  int32_t offsetForTopToBottomField = 0;
  std::vector<int32_t> offsetForRefFrame;
  uint8_t numRefFrames = 0;
  bool gapsInFrameNumValueAllowed = false;
  uint32_t picWidthInMbsMinus1 = 0;
  uint32_t picHeightInMapUnitsMinus1 = 0;
  bool frameMbsOnly = false;
  bool mbAdaptiveFrameField = false;
  bool direct8x8Inference = false;
  bool frameCropping = false;
  uint32_t frameCropLeftOffset = 0;
  uint32_t frameCropRightOffset = 0;
  uint32_t frameCropTopOffset = 0;
  uint32_t frameCropBottomOffset = 0;
  bool vuiParametersPresent = false;
  AvcVui vui;
};

struct AvcClockTimestamp {
  bool present = false;
  uint8_t ctType = 0;
  bool nuitFieldBased = false;
  uint8_t countingType = 0;
  bool fullTimestamp = false;
  bool discontinuity = false;
  bool cntDropped = false;
  uint8_t frames = 0;
  uint8_t seconds = 0;
  uint8_t minutes = 0;
  uint8_t hours = 0;
  bool hasSeconds = false;
  bool hasMinutes = false;
  bool hasHours = false;
  uint32_t timeOffset = 0;  // the bits as coded
};

struct AvcPicTiming {
  bool delaysPresent = false;
  uint32_t cpbRemovalDelay = 0;
  uint32_t dpbOutputDelay = 0;
  bool picStructPresent = false;
  uint8_t picStruct = 0;
  std::vector<AvcClockTimestamp> clockTimestamps;
};

/// The head of the picture parameter set, and the latest picture timing message.
struct AvcPicParams {
  void ParsePps(std::span<const uint8_t> unit);
  /// Leaves `timing` as it is when the unit has no picture timing message.
  void ParseSei(std::span<const uint8_t> unit, const AvcSps& sps);
  void Reset() { *this = {}; }

  uint8_t picParameterSetId = 0;
  uint8_t seqParameterSetId = 0;
  bool entropyCodingMode = false;
  bool picOrderPresent = false;
  uint32_t numSliceGroupsMinus1 = 0;
  AvcPicTiming timing;
};

struct AvcSliceHeader {
  /// Stands for a counter that the parameter set declares wider than 16 bits.
  static constexpr uint16_t kUnreadCounter = 0xFFFF;

  void Parse(std::span<const uint8_t> unit, const AvcSps& sps, const AvcPicParams& params,
             AvcNalType type);
  void Reset() { *this = {}; }
  PictureType GetPictureType() const;

  AvcNalType nalUnitType = {};
  uint32_t firstMbInSlice = 0;
  uint8_t sliceType = 0;
  uint8_t picParameterSetId = 0;
  uint16_t frameNum = 0;
  bool fieldPic = false;
  bool bottomField = false;
  uint16_t idrPicId = 0;
  uint16_t picOrderCntLsb = 0;
  int32_t deltaPicOrderCntBottom = 0;
};

}  // namespace orvalt
