/*
 * Turns a block of DCT coefficients into the bits of an MPEG-1 or MPEG-2 intra block. The
 * constructor works out a multiplier and a dead zone for each coefficient. Write codes the DC
 * level as a difference from the predictor, asks FindAcLevels which other coefficients survive,
 * and quantises and codes just those in scan order before the end-of-block code. Dead zone and
 * multiplier must agree on which levels are 0, since WriteAc looks its codes up by level - 1.
 */
#include "menu/still/block_coder.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace orvalt {
namespace {

// clang-format off
constexpr std::array<uint8_t, kBlockValues> kIntraWeights = {
     8, 16, 19, 22, 26, 27, 29, 34,
    16, 16, 22, 24, 27, 29, 34, 37,
    19, 22, 26, 27, 29, 34, 34, 38,
    22, 22, 26, 27, 29, 34, 37, 40,
    22, 26, 27, 29, 32, 35, 40, 48,
    26, 27, 29, 32, 35, 40, 48, 58,
    26, 27, 29, 34, 38, 46, 56, 69,
    27, 29, 35, 38, 46, 56, 69, 83};

/// Figure 7-2: where each coefficient comes in the zigzag scan.
constexpr std::array<uint8_t, kBlockValues> kScanPosition = {
     0,  1,  5,  6, 14, 15, 27, 28,
     2,  4,  7, 13, 16, 26, 29, 42,
     3,  8, 12, 17, 25, 30, 41, 43,
     9, 11, 18, 24, 31, 40, 44, 53,
    10, 19, 23, 32, 39, 45, 52, 54,
    20, 22, 33, 38, 46, 51, 55, 60,
    21, 34, 37, 47, 50, 56, 59, 61,
    35, 36, 48, 49, 57, 58, 62, 63};
// clang-format on

constexpr auto kScanOrder = [] {
  std::array<uint8_t, kBlockValues> order = {};
  // Inverts the table: index 8 has scan position 2, so order[2] is 8.
  for (uint8_t i = 0; i < kBlockValues; ++i) order[kScanPosition[i]] = i;
  return order;
}();

struct Code {
  uint16_t bits = 0;
  uint8_t length = 0;
};

/// Tables B.12 and B.13, by dct_dc_size.
constexpr Code kLumaDcSizes[] = {{4, 3},  {0, 2},  {1, 2},   {5, 3},   {6, 3},   {14, 4},
                                 {30, 5}, {62, 6}, {126, 7}, {254, 8}, {510, 9}, {511, 9}};
constexpr Code kChromaDcSizes[] = {{0, 2},  {1, 2},   {2, 2},   {6, 3},   {14, 4},    {30, 5},
                                   {62, 6}, {126, 7}, {254, 8}, {510, 9}, {1022, 10}, {1023, 10}};

constexpr size_t kCodedRuns = 32;
constexpr size_t kCodedLevels = 40;

// clang-format off
/// Table B.14 without the sign bit, by run and by level from 1. Pairs of length 0 are escaped.
constexpr Code kAcCodes[kCodedRuns][kCodedLevels] = {
    {{3, 2},   {4, 4},   {5, 5},   {6, 7},   {38, 8},  {33, 8},  {10, 10}, {29, 12},
     {24, 12}, {19, 12}, {16, 12}, {26, 13}, {25, 13}, {24, 13}, {23, 13}, {31, 14},
     {30, 14}, {29, 14}, {28, 14}, {27, 14}, {26, 14}, {25, 14}, {24, 14}, {23, 14},
     {22, 14}, {21, 14}, {20, 14}, {19, 14}, {18, 14}, {17, 14}, {16, 14}, {24, 15},
     {23, 15}, {22, 15}, {21, 15}, {20, 15}, {19, 15}, {18, 15}, {17, 15}, {16, 15}},
    {{3, 3},   {6, 6},   {37, 8},  {12, 10}, {27, 12}, {22, 13}, {21, 13}, {31, 15},
     {30, 15}, {29, 15}, {28, 15}, {27, 15}, {26, 15}, {25, 15}, {19, 16}, {18, 16},
     {17, 16}, {16, 16}},
    {{5, 4},   {4, 7},   {11, 10}, {20, 12}, {20, 13}},
    {{7, 5},   {36, 8},  {28, 12}, {19, 13}},
    {{6, 5},   {15, 10}, {18, 12}},
    {{7, 6},   {9, 10},  {18, 13}},
    {{5, 6},   {30, 12}, {20, 16}},
    {{4, 6},   {21, 12}},
    {{7, 7},   {17, 12}},
    {{5, 7},   {17, 13}},
    {{39, 8},  {16, 13}},
    {{35, 8},  {26, 16}},
    {{34, 8},  {25, 16}},
    {{32, 8},  {24, 16}},
    {{14, 10}, {23, 16}},
    {{13, 10}, {22, 16}},
    {{8, 10},  {21, 16}},
    {{31, 12}}, {{26, 12}}, {{25, 12}}, {{23, 12}}, {{22, 12}},
    {{31, 13}}, {{30, 13}}, {{29, 13}}, {{28, 13}}, {{27, 13}},
    {{31, 16}}, {{30, 16}}, {{29, 16}}, {{28, 16}}, {{27, 16}}};
// clang-format on

constexpr Code kEscape = {1, 6};
constexpr Code kEndOfBlock = {2, 2};

/// A coefficient is scaled by this before its weight divides it.
constexpr uint32_t kWeightScale = 32;
/// Samples of 8 bits cannot reach the limit of MPEG-2, which is 2047.
constexpr uint32_t kMaxMpeg1Level = 255;
constexpr uint32_t kMaxShortMpeg1Level = 127;

void WriteDc(int difference, BlockCoder::Component component, BitWriter& out) {
  const uint32_t size = std::bit_width(static_cast<uint32_t>(std::abs(difference)));
  const Code code =
      (component == BlockCoder::Component::kLuma ? kLumaDcSizes : kChromaDcSizes)[size];
  // A negative difference is written as difference + 2^size - 1, which makes its top bit 0: -3 has
  // size 2 and bits 00, where 3 has 11. Size 0 adds no bits.
  const uint32_t bits = difference < 0 ? difference + (1 << size) - 1 : difference;
  out.Put(code.bits << size | bits, code.length + size);
}

}  // namespace

BlockCoder::BlockCoder(const StillPreset& preset)
    : m_mpeg2(preset.mpeg2), m_dcShift(3 - preset.intraDcPrecision) {
  // level = ((32 x + weight / 2) / weight + rounding) / (2 scale), each division rounding down.
  const uint32_t scale = 2 * preset.quantiserStep;
  // Three quarters of the scale is three eighths of the full divisor, so a level rounds up only
  // from a fraction of about 5/8.
  const uint32_t rounding = (3 * scale + 2) / 4;
  for (size_t i = 0; i < kBlockValues; ++i) {
    const uint32_t weight = kIntraWeights[i];
    const uint32_t bias = weight / 2 + rounding * weight;
    const uint32_t divisor = 2 * scale * weight;
    // The reciprocal is 2^32 / divisor rounded up, and gives the exact quotient while biased x
    // divisor stays below 2^32. The largest divisor, at step 31 and weight 83, is 10292, which
    // allows a biased value of 417311. The step must not be 0, or the divisor is 0 too.
    m_quantisers[i] = {bias, UINT32_MAX / divisor + 1};
    // Level 0 means that 32 x + bias is below the divisor. Step 2 and weight 16 give bias 56 and
    // divisor 128, so the dead zone is 71 / 32 = 2: a magnitude of 2 gives 120 and level 0, and 3
    // gives 152 and level 1.
    m_deadZone[i] = static_cast<int16_t>((divisor - bias - 1) / kWeightScale);
  }
  // No int16_t exceeds this, so the DC coefficient, which Write codes apart, stays out of the AC
  // mask.
  m_deadZone[0] = INT16_MAX;
}

void BlockCoder::Write(const Block& block, Component component, int& dcPredictor,
                       BitWriter& out) const {
  // Rounds the magnitude, not the signed value, so that both signs behave alike: with a shift of
  // 3, -20 becomes -((20 + 4) >> 3) = -3.
  const int dcMagnitude = (std::abs(block[0]) + (1 << m_dcShift) / 2) >> m_dcShift;
  const int dcLevel = block[0] < 0 ? -dcMagnitude : dcMagnitude;
  WriteDc(dcLevel - dcPredictor, component, out);
  dcPredictor = dcLevel;

  // DC holds scan position 0, so coded positions 1, 2 and 6 give runs of 0, 0 and 3.
  int previous = 0;
  for (uint64_t left = FindAcLevels(block); left != 0; left &= left - 1) {
    const int position = std::countr_zero(left);
    const int value = block[kScanOrder[position]];
    const Quantiser& quantiser = m_quantisers[kScanOrder[position]];
    const uint64_t biased = kWeightScale * std::abs(value) + quantiser.bias;
    const auto level = static_cast<uint32_t>(biased * quantiser.reciprocal >> 32);
    WriteAc(position - previous - 1, level, value < 0, out);
    previous = position;
  }
  out.Put(kEndOfBlock.bits, kEndOfBlock.length);
}

uint64_t BlockCoder::FindAcLevels(const Block& block) const {
  std::array<uint8_t, kBlockValues> isCoded;
  for (size_t i = 0; i < kBlockValues; ++i) {
    isCoded[i] = std::max(block[i], static_cast<int16_t>(-block[i])) > m_deadZone[i];
  }

  // The product gathers the lowest bits of a row's eight bytes in its top byte.
  static_assert(std::endian::native == std::endian::little);
  // Byte n holds its flag in bit 8n, which the factor's 2^(56 - 7n) moves to bit 56 + n. No two
  // partial products share a bit, so nothing carries. Flags in columns 1 and 3 give 00001010.
  constexpr uint64_t kGather = 0x0102040810204080;
  uint64_t byIndex = 0;
  for (size_t first = 0; first < kBlockValues; first += kBlockSide) {
    uint64_t row = 0;
    std::memcpy(&row, &isCoded[first], sizeof row);
    byIndex |= row * kGather >> 56 << first;
  }

  uint64_t byPosition = 0;
  for (; byIndex != 0; byIndex &= byIndex - 1) {
    byPosition |= uint64_t{1} << kScanPosition[std::countr_zero(byIndex)];
  }
  return byPosition;
}

void BlockCoder::WriteAc(uint32_t run, uint32_t level, bool negative, BitWriter& out) const {
  const Code code = run < kCodedRuns && level <= kCodedLevels ? kAcCodes[run][level - 1] : Code{};
  if (code.length != 0) {
    out.Put(code.bits << 1 | negative, code.length + 1);
    return;
  }

  out.Put(kEscape.bits, kEscape.length).Put(run, 6);
  if (m_mpeg2) {
    // Two's complement in 12 bits: -41 is written as 0xFD7.
    out.Put((negative ? -level : level) & 0xFFF, 12);
    return;
  }
  level = std::min(level, kMaxMpeg1Level);
  // A level past 127 takes a prefix byte that carries the sign: 200 is written as 00 C8 and -200
  // as 80 38.
  if (level > kMaxShortMpeg1Level) out.Put(negative ? 0x80 : 0x00, 8);
  out.Put((negative ? -level : level) & 0xFF, 8);
}

}  // namespace orvalt
