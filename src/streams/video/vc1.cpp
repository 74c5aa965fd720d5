/*
 * Decodes VC-1 sequence, entry-point and picture headers bit by bit in coded order, so a read that
 * is moved or left out shifts every field after it. The sequence header must be parsed first, as
 * its flags and leaky buckets decide which fields the other two contain. Each Parse starts with a
 * Reset, so fields that are not coded hold their defaults. The getters turn the raw codes into a
 * bit rate, a frame rate and an aspect ratio.
 */
#include "streams/video/vc1.h"

#include <algorithm>

#include "orvalt/mpeg_info.h"
#include "streams/bit_reader.h"
#include "streams/start_code.h"

namespace orvalt {
namespace {

constexpr uint8_t kExplicitAspectRatio = 15;

/// The values of ASPECT_RATIO that make a picture size 4:3 and 16:9; 0 for none.
struct AspectRule {
  uint32_t width;
  uint32_t height;
  uint8_t standard;
  uint8_t wide;
};
// The same code differs by size: 1 is 16:9 at 1280x720 but 4:3 at 1440x1080. A 0 here cannot
// match, since GetDisplayAspect returns for code 0 before it searches the table.
constexpr AspectRule kAspectRules[] = {
    {1280, 720, 0, 1}, {1920, 1080, 0, 1}, {1440, 1080, 1, 0}, {720, 576, 2, 4},  {704, 576, 2, 4},
    {352, 288, 2, 4},  {720, 480, 3, 5},   {704, 480, 3, 5},   {352, 240, 3, 5},  {352, 576, 6, 8},
    {352, 480, 7, 9},  {540, 576, 4, 12},  {540, 480, 5, 13},  {480, 576, 10, 6}, {480, 480, 11, 7},
};

void ParseDisplayExtension(CBitReader& bits, Vc1SequenceHeader& header) {
  header.dispHorizSize = bits.GetWord(14);
  header.dispVertSize = bits.GetWord(14);
  header.aspectRatioFlag = bits.GetBit();
  if (header.aspectRatioFlag) header.aspectRatio = bits.GetByte(4);
  if (header.aspectRatio == kExplicitAspectRatio) {
    header.aspectHorizSize = bits.GetByte();
    header.aspectVertSize = bits.GetByte();
  }
  header.frameRateFlag = bits.GetBit();
  // The second bit is present only after a set flag; the short circuit leaves it unread otherwise.
  header.frameRateInd = header.frameRateFlag && bits.GetBit();
  if (header.frameRateInd) {
    header.frameRateExp = bits.GetWord();
  } else if (header.frameRateFlag) {
    header.frameRateNr = bits.GetByte();
    header.frameRateDr = bits.GetByte(4);
  }
  header.colorFormatFlag = bits.GetBit();
  if (header.colorFormatFlag) {
    header.colorPrim = bits.GetByte();
    header.transferChar = bits.GetByte();
    header.matrixCoef = bits.GetByte();
  }
}

// The count of 1 bits before the first 0 selects the type: 0 is P, 10 is B, 110 is I, 1110 is BI,
// and 1111 is a skipped picture.
PictureType ReadFrameType(CBitReader& bits) {
  using enum PictureType;
  for (const PictureType type : {kP, kB, kI, kBi}) {
    if (!bits.GetBit()) return type;
  }
  return kSkipped;
}

}  // namespace

bool IsVc1Stream(std::span<const uint8_t> bytes) {
  return LeadingStartCode(bytes) == vc1_code::kSequenceHeader;
}

void Vc1SequenceHeader::Parse(std::span<const uint8_t> unit) {
  Reset();
  CBitReader bits(unit);
  profile = bits.GetByte(2);
  level = bits.GetByte(3);
  colorDiffFormat = bits.GetByte(2);
  frameRateQPostproc = bits.GetByte(3);
  bitRateQPostproc = bits.GetByte(5);
  postprocFlag = bits.GetBit();
  maxCodedWidth = bits.GetWord(12);
  maxCodedHeight = bits.GetWord(12);
  pulldown = bits.GetBit();
  interlace = bits.GetBit();
  tfcntrFlag = bits.GetBit();
  finterpFlag = bits.GetBit();
  bits.Skip(1);  // RESERVED
  psf = bits.GetBit();
  displayExt = bits.GetBit();
  if (displayExt) ParseDisplayExtension(bits, *this);
  hrdParamFlag = bits.GetBit();
  // The buckets stay empty, so GetHrdBitRate returns 0 and an entry point reads no fullness bytes.
  if (!hrdParamFlag) return;
  buckets.resize(bits.GetBits(5));
  bitRateExponent = bits.GetByte(4);
  bufferSizeExponent = bits.GetByte(4);
  for (LeakyBucket& bucket : buckets) {
    bucket.hrdRate = bits.GetWord();
    bucket.hrdBuffer = bits.GetWord();
  }
}

uint32_t Vc1SequenceHeader::GetHrdBitRate() const {
  if (buckets.empty()) return 0;
  // A rate of 999 with exponent 4 gives 1000 << 10, or 1,024,000 bit/s. The largest values reach
  // 2^37, hence the 64-bit arithmetic and the clamp.
  const uint64_t rate = (buckets[0].hrdRate + uint64_t{1}) << (bitRateExponent + 6);
  return static_cast<uint32_t>(std::min<uint64_t>(rate, UINT32_MAX));
}

FrameRate Vc1SequenceHeader::GetFrameRateCode() const {
  using enum FrameRate;
  // The result is in thousandths of a hertz, and the 16 rounds to the nearest: 799 gives 800,016 /
  // 32 = 25,000.
  if (frameRateInd) return FrameRateOf(((frameRateExp + 1U) * 1000 + 16) / 32);  // coded in 1/32 Hz
  constexpr FrameRate kRates[5][2] = {
      {k24, k23_976}, {k25, kUnknown}, {k30, k29_97}, {k50, kUnknown}, {k60, k59_94}};
  // Without a coded frame rate both numbers are 0, which ends as kUnknown. Numbers 3 and 2 give
  // 29.97.
  const bool listed = frameRateNr >= 1 && frameRateNr <= 5 && frameRateDr >= 1 && frameRateDr <= 2;
  return listed ? kRates[frameRateNr - 1][frameRateDr - 1] : kUnknown;
}

uint8_t Vc1SequenceHeader::GetDisplayAspect() const {
  if (aspectRatio == 0) return ZASPECT_SQUARE;
  if (aspectRatio == kExplicitAspectRatio) {
    // The sizes are coded less one, so 3 and 2 mean 4:3. Cross-multiplying avoids fractions.
    const int horizontal = aspectHorizSize + 1;
    const int vertical = aspectVertSize + 1;
    if (3 * horizontal == 4 * vertical) return ZASPECT_4_3;
    return 9 * horizontal == 16 * vertical ? ZASPECT_16_9 : ZASPECT_SQUARE;
  }
  // 1080 is no multiple of 16, so a height padded to 1088 (maxCodedHeight 543) must still find the
  // 1080 rows.
  const uint32_t height = Height() > 1080 && Height() <= 1088 ? 1080 : Height();
  for (const AspectRule& rule : kAspectRules) {
    if (rule.width != Width() || rule.height != height) continue;
    if (aspectRatio == rule.standard) return ZASPECT_4_3;
    if (aspectRatio == rule.wide) return ZASPECT_16_9;
  }
  return ZASPECT_SQUARE;
}

void Vc1EntryPoint::Parse(std::span<const uint8_t> unit, const Vc1SequenceHeader& sequence) {
  Reset();
  CBitReader bits(unit);
  brokenLink = bits.GetBit();
  closedEntry = bits.GetBit();
  panscanFlag = bits.GetBit();
  refdistFlag = bits.GetBit();
  loopFilter = bits.GetBit();
  fastUvMc = bits.GetBit();
  extendedMv = bits.GetBit();
  dquant = bits.GetByte(2);
  vsTransform = bits.GetBit();
  overlap = bits.GetBit();
  quantizer = bits.GetByte(2);
  // One byte is coded for each bucket of the sequence header; with the wrong header, the fields
  // after this loop would be misread.
  for (const Vc1SequenceHeader::LeakyBucket& bucket : sequence.buckets) {
    // Buffer 999 with exponent 3 gives 1000 << 4 = 16,000 bytes; a fullness byte of 127 then means
    // 128/256 of that, 8,000.
    const uint64_t bucketBytes = (bucket.hrdBuffer + uint64_t{1})
                                 << (sequence.bufferSizeExponent + 1);
    initialFullnessBytes.push_back(static_cast<uint32_t>(bucketBytes * (bits.GetByte() + 1) / 256));
  }
  codedSizeFlag = bits.GetBit();
  if (codedSizeFlag) {
    codedWidth = bits.GetWord(12);
    codedHeight = bits.GetWord(12);
  }
  extendedDmv = extendedMv && bits.GetBit();
  rangeMapYFlag = bits.GetBit();
  if (rangeMapYFlag) rangeMapY = bits.GetByte(3);
  rangeMapUvFlag = bits.GetBit();
  if (rangeMapUvFlag) rangeMapUv = bits.GetByte(3);
}

void Vc1PictureHeader::Parse(std::span<const uint8_t> unit, const Vc1SequenceHeader& sequence) {
  using enum PictureType;
  Reset();
  CBitReader bits(unit);
  // 0 is progressive, 10 frame interlace and 11 field interlace. Without sequence.interlace no bit
  // is coded and fcm stays progressive.
  if (sequence.interlace && bits.GetBit()) {
    fcm = bits.GetBit() ? CodingMode::kFieldInterlace : CodingMode::kFrameInterlace;
  }
  if (fcm == CodingMode::kFieldInterlace) {
    constexpr PictureType kFirst[] = {kI, kI, kP, kP, kB, kB, kBi, kBi};
    constexpr PictureType kSecond[] = {kI, kP, kI, kP, kB, kBi, kB, kBi};
    const uint32_t pair = bits.GetBits(3);
    type = kFirst[pair];
    secondFieldType = kSecond[pair];
  } else {
    type = ReadFrameType(bits);
  }
  if (sequence.tfcntrFlag && type != kSkipped) tfcntr = bits.GetByte();
  // Progressive or psf content repeats whole frames; other interlaced content repeats a single
  // field. Only one of the two counts is ever read.
  if (sequence.pulldown && (!sequence.interlace || sequence.psf)) {
    repeatFrames = bits.GetByte(2);
  } else if (sequence.pulldown) {
    topFieldFirst = bits.GetBit();
    repeatFirstField = bits.GetBit();
  }
  // Two repeated frames give 6 fields, a repeated first field gives 3, and no pull-down gives 2.
  displayedFields = static_cast<uint8_t>(2 * (repeatFrames + 1) + (repeatFirstField ? 1 : 0));
}

}  // namespace orvalt
