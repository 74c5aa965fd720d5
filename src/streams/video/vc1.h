// The headers of VC-1 Advanced Profile video (SMPTE 421M, 6.1, 6.2 and 7.1). Each Parse takes the
// bytes of one data unit after its start code, and missing bytes for zeros.
#pragma once

#include <vector>

#include "streams/video/mpeg_video.h"

namespace orvalt {

/// The byte that follows the start-code prefix.
namespace vc1_code {
inline constexpr uint8_t kEndOfSequence = 0x0A;
inline constexpr uint8_t kFrame = 0x0D;
inline constexpr uint8_t kEntryPoint = 0x0E;
inline constexpr uint8_t kSequenceHeader = 0x0F;
}  // namespace vc1_code

/// Whether the data begins with a sequence header.
bool IsVc1Stream(std::span<const uint8_t> bytes);

struct Vc1SequenceHeader {
  struct LeakyBucket {
    uint16_t hrdRate = 0;
    uint16_t hrdBuffer = 0;
  };

  void Parse(std::span<const uint8_t> unit);
  void Reset() { *this = {}; }

  uint32_t Width() const { return 2 * (maxCodedWidth + 1U); }
  uint32_t Height() const { return 2 * (maxCodedHeight + 1U); }
  /// Bit/s of the first leaky bucket; 0 without one.
  uint32_t GetHrdBitRate() const;
  FrameRate GetFrameRateCode() const;
  /// A ZMPEG_ASPECT.
  uint8_t GetDisplayAspect() const;

  uint8_t profile = 0;
  uint8_t level = 0;
  uint8_t colorDiffFormat = 0;
  uint8_t frameRateQPostproc = 0;
  uint8_t bitRateQPostproc = 0;
  bool postprocFlag = false;
  uint16_t maxCodedWidth = 0;  // as coded
  uint16_t maxCodedHeight = 0;
  bool pulldown = false;
  bool interlace = false;
  bool tfcntrFlag = false;
  bool finterpFlag = false;
  bool psf = false;
  bool displayExt = false;
  uint16_t dispHorizSize = 0;
  uint16_t dispVertSize = 0;
  bool aspectRatioFlag = false;
  uint8_t aspectRatio = 0;
  uint8_t aspectHorizSize = 0;
  uint8_t aspectVertSize = 0;
  bool frameRateFlag = false;
  bool frameRateInd = false;
  uint8_t frameRateNr = 0;
  uint8_t frameRateDr = 0;
  uint16_t frameRateExp = 0;
  bool colorFormatFlag = false;
  uint8_t colorPrim = 0;
  uint8_t transferChar = 0;
  uint8_t matrixCoef = 0;
  bool hrdParamFlag = false;
  uint8_t bitRateExponent = 0;
  uint8_t bufferSizeExponent = 0;
  std::vector<LeakyBucket> buckets;
};

struct Vc1EntryPoint {
  void Parse(std::span<const uint8_t> unit, const Vc1SequenceHeader& sequence);
  void Reset() { *this = {}; }

  bool brokenLink = false;
  bool closedEntry = false;
  bool panscanFlag = false;
  bool refdistFlag = false;
  bool loopFilter = false;
  bool fastUvMc = false;
  bool extendedMv = false;
  uint8_t dquant = 0;
  bool vsTransform = false;
  bool overlap = false;
  uint8_t quantizer = 0;
  std::vector<uint32_t> initialFullnessBytes;  // of each leaky bucket
  bool codedSizeFlag = false;
  uint16_t codedWidth = 0;
  uint16_t codedHeight = 0;
  bool extendedDmv = false;
  bool rangeMapYFlag = false;
  uint8_t rangeMapY = 0;
  bool rangeMapUvFlag = false;
  uint8_t rangeMapUv = 0;
};

struct Vc1PictureHeader {
  enum class CodingMode : uint8_t { kProgressive = 0, kFrameInterlace = 2, kFieldInterlace = 3 };

  /// Reads no further than the repeat flags, which do not depend on the entry point.
  void Parse(std::span<const uint8_t> unit, const Vc1SequenceHeader& sequence);
  void Reset() { *this = {}; }

  PictureType type = PictureType::kNone;
  PictureType secondFieldType = PictureType::kNone;
  uint8_t displayedFields = 0;
  CodingMode fcm = CodingMode::kProgressive;
  uint8_t tfcntr = 0;
  uint8_t repeatFrames = 0;
  bool topFieldFirst = false;
  bool repeatFirstField = false;
};

}  // namespace orvalt
