// The factorisation is that of Loeffler, Ligtenberg and Moschytz, "Practical fast 1-D DCT
// algorithms with 11 multiplications" (ICASSP 1989). Every factor of a product fits 16 bits, and
// each pass treats eight lines side by side, so that the compiler can give a line to each lane.
#include "menu/still/forward_dct.h"

#include "platform/vectorised.h"

namespace orvalt {
namespace {

constexpr int kFactorBits = 13;
/// Fraction bits that the row pass hands to the column pass.
constexpr int kGuardBits = 2;
/// Two passes leave the coefficients 8 times too large.
constexpr int kGainBits = 3;

constexpr int RoundedShift(int value, int bits) { return (value + (1 << (bits - 1))) >> bits; }

consteval int Factor(double value) {
  return RoundedShift(static_cast<int>(value * (2 << kFactorBits)), 1);
}

// Times the square root of 2, with cN for cos(N pi / 16).
constexpr int kEvenShared = Factor(0.541196100);  // c6
constexpr int kEvenOuter = Factor(0.765366865);   // c2 - c6
constexpr int kEvenInner = Factor(1.847759065);   // c2 + c6
constexpr int kOddShared = Factor(1.175875602);   // c3
constexpr int kOdd0 = Factor(1.501321110);        // c1 + c3 - c5 - c7
constexpr int kOdd1 = Factor(3.072711026);        // c1 + c3 + c5 - c7
constexpr int kOdd2 = Factor(2.053119869);        // c1 + c3 - c5 + c7
constexpr int kOdd3 = Factor(0.298631336);        // -c1 + c3 + c5 - c7
constexpr int kOdd03 = Factor(0.899976223);       // c3 - c7
constexpr int kOdd12 = Factor(2.562915447);       // c1 + c3
constexpr int kOdd13 = Factor(1.961570560);       // c3 + c5
constexpr int kOdd02 = Factor(0.390180644);       // c3 - c5

struct RowPass {
  static int16_t OfSum(int value) { return static_cast<int16_t>(value * (1 << kGuardBits)); }
  static int16_t OfProduct(int value) {
    return static_cast<int16_t>(RoundedShift(value, kFactorBits - kGuardBits));
  }
};

struct ColumnPass {
  static int16_t OfSum(int value) { return WithoutGain(RoundedShift(value, kGuardBits)); }
  static int16_t OfProduct(int value) {
    return WithoutGain(RoundedShift(value, kFactorBits + kGuardBits));
  }
  static int16_t WithoutGain(int value) {
    return static_cast<int16_t>(RoundedShift(static_cast<int16_t>(value), kGainBits));
  }
};

/// Transforms each column of `in`.
template <class Pass>
Block TransformColumns(const Block& in) {
  Block out;
  for (size_t x = 0; x < kBlockSide; ++x) {
    const auto at = [x](size_t y) { return y * kBlockSide + x; };
    const auto sum = [&](size_t y) -> int16_t { return in[at(y)] + in[at(7 - y)]; };
    const auto difference = [&](size_t y) -> int16_t { return in[at(y)] - in[at(7 - y)]; };

    const int16_t outerSum = sum(0) + sum(3);
    const int16_t innerSum = sum(1) + sum(2);
    const int16_t outer = sum(0) - sum(3);
    const int16_t inner = sum(1) - sum(2);
    out[at(0)] = Pass::OfSum(outerSum + innerSum);
    out[at(4)] = Pass::OfSum(outerSum - innerSum);
    out[at(2)] = Pass::OfProduct(outer * (kEvenShared + kEvenOuter) + inner * kEvenShared);
    out[at(6)] = Pass::OfProduct(outer * kEvenShared + inner * (kEvenShared - kEvenInner));

    const int16_t d0 = difference(0), d1 = difference(1), d2 = difference(2), d3 = difference(3);
    const int16_t d02 = d0 + d2, d13 = d1 + d3, d03 = d0 + d3, d12 = d1 + d2;
    const int rotated02 = d02 * (kOddShared - kOdd02) + d13 * kOddShared;
    const int rotated13 = d02 * kOddShared + d13 * (kOddShared - kOdd13);
    out[at(1)] = Pass::OfProduct(d0 * kOdd0 - d03 * kOdd03 + rotated02);
    out[at(3)] = Pass::OfProduct(d1 * kOdd1 - d12 * kOdd12 + rotated13);
    out[at(5)] = Pass::OfProduct(d2 * kOdd2 - d12 * kOdd12 + rotated02);
    out[at(7)] = Pass::OfProduct(d3 * kOdd3 - d03 * kOdd03 + rotated13);
  }
  return out;
}

Block Transposed(const Block& in) {
  Block out;
  for (size_t x = 0; x < kBlockSide; ++x) {
    for (size_t y = 0; y < kBlockSide; ++y) out[x * kBlockSide + y] = in[y * kBlockSide + x];
  }
  return out;
}

Block Transform(const uint8_t* samples, size_t stride) {
  constexpr int kMidGrey = 128;
  Block block;
  for (size_t y = 0; y < kBlockSide; ++y) {
    for (size_t x = 0; x < kBlockSide; ++x) {
      block[y * kBlockSide + x] = static_cast<int16_t>(samples[y * stride + x] - kMidGrey);
    }
  }
  const Block rowsDone = Transposed(TransformColumns<RowPass>(Transposed(block)));
  return TransformColumns<ColumnPass>(rowsDone);
}

}  // namespace

Block ForwardDct(const uint8_t* samples, size_t stride) {
  Block block;
  platform::Vectorised([&] { block = Transform(samples, stride); });
  return block;
}

}  // namespace orvalt
