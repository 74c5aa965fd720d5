#include "disc/cd/cd_sector_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "engine/io/crc32.h"
#include "engine/io/field_writer.h"
#include "platform/vectorised.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace orvalt {
namespace {

constexpr size_t kHeaderOffset = 12;
constexpr size_t kHeaderBytes = 4;
constexpr size_t kXaDataOffset = kSubheaderOffset + 8;

// The EDC: (x^16 + x^15 + x^2 + 1)(x^16 + x^2 + x + 1), least significant bit first.
constexpr uint32_t kEdcPolynomial = 0xD8018001;

// From the header on, a sector is a matrix of 16-bit words (ECMA-130, annex A). P parity adds two
// rows for its columns, and Q parity covers the diagonals of all rows.
constexpr size_t kWordBytes = 2;
constexpr size_t kColumns = 43;
constexpr size_t kDataRows = 24;
constexpr size_t kRows = kDataRows + 2;
constexpr size_t kRowBytes = kColumns * kWordBytes;
constexpr size_t kDiagonalBytes = kRows * kWordBytes;

/// Multiplication by x in GF(2^8) with the polynomial x^8 + x^4 + x^3 + x^2 + 1.
constexpr uint8_t TimesAlpha(uint8_t value) {
  return static_cast<uint8_t>((value + value) ^ (static_cast<int8_t>(value) < 0 ? 0x1D : 0));
}

/// Multiplication in GF(2^8), by Horner's rule over the bits of `factor` from the top. A loop of
/// it vectorises where `factor` is a constant.
constexpr uint8_t Times(uint8_t value, uint8_t factor) {
  uint8_t product = 0;
  for (int bit = 0; bit < 8; ++bit, factor = static_cast<uint8_t>(factor + factor)) {
    product = TimesAlpha(product) ^ (static_cast<int8_t>(factor) < 0 ? value : 0);
  }
  return product;
}

constexpr uint8_t PowerOfAlpha(int power) {
  constexpr int kOrder = 255;  // of alpha
  uint8_t value = 1;
  for (int i = 0; i < (power % kOrder + kOrder) % kOrder; ++i) value = TimesAlpha(value);
  return value;
}

constexpr uint8_t kOneOverAlphaPlusOne = [] {
  uint8_t value = 1;
  while ((TimesAlpha(value) ^ value) != 1) ++value;
  return value;
}();

/// The products of the 16 values of each half of a byte with `kFactor`.
template <uint8_t kFactor>
constexpr auto kNibbleProducts = [] {
  constexpr size_t kNibbles = 16;
  std::array<std::array<uint8_t, kNibbles>, 2> products = {};
  for (size_t i = 0; i < kNibbles; ++i) {
    products[0][i] = Times(static_cast<uint8_t>(i), kFactor);
    products[1][i] = Times(static_cast<uint8_t>(i << 4), kFactor);
  }
  return products;
}();

#if defined(__x86_64__) || defined(__i386__)
/// Times by `kFactor` for a whole number of vectors, with a table lookup for each half of a byte.
template <uint8_t kFactor>
[[gnu::target("avx2")]] void TimesWithAvx2(std::span<uint8_t> values) {
  constexpr auto& kProducts = kNibbleProducts<kFactor>;
  const __m256i low = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kProducts[0].data())));
  const __m256i high = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kProducts[1].data())));
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  for (size_t at = 0; at < values.size(); at += sizeof(__m256i)) {
    auto* vector = reinterpret_cast<__m256i*>(values.data() + at);
    const __m256i value = _mm256_loadu_si256(vector);
    _mm256_storeu_si256(
        vector, _mm256_xor_si256(_mm256_shuffle_epi8(low, _mm256_and_si256(value, nibble)),
                                 _mm256_shuffle_epi8(
                                     high, _mm256_and_si256(_mm256_srli_epi16(value, 4), nibble))));
  }
}
#endif

/// Multiplies each of `values` by `kFactor` with the vectors of `path`.
template <uint8_t kFactor, size_t N>
void TimesAll(std::array<uint8_t, N>& values, platform::VectorPath path) {
  static_assert(N % 32 == 0, "whole vectors of AVX2");
#if defined(__x86_64__) || defined(__i386__)
  if (path >= platform::VectorPath::kAvx2) return TimesWithAvx2<kFactor>(values);
#endif
  for (uint8_t& value : values) value = Times(value, kFactor);
}

/// The plain and the weighted sums of `Codes` Reed-Solomon code words, which are worked on side by
/// side so that the compiler can use vector instructions. The weighted sum takes each symbol times
/// alpha^k, where k counts the symbols from it to the end, itself included.
template <size_t Codes>
struct ParitySums {
  static constexpr size_t kWidth = RoundUp<size_t>(Codes, 16);

  /// The sums of `rows` rows of symbols, one for each code word: row r is at `rowAt(r)`, and is
  /// read past `Codes`, where it does not matter. Where `maskAt` is given, the bytes of a row that
  /// are not under 0xFF in `maskAt(r)` count as zeros.
  template <class RowAt, class MaskAt = std::nullptr_t>
  static ParitySums OfRows(size_t rows, const RowAt& rowAt, const MaskAt& maskAt = nullptr) {
    // Kept apart from the rows, so that the compiler can hold the sums in registers.
    uint8_t plain[kWidth] = {};
    uint8_t weighted[kWidth] = {};
    for (size_t row = 0; row < rows; ++row) {
      const uint8_t* symbols = rowAt(row);
      for (size_t i = 0; i < kWidth; ++i) {
        auto symbol = symbols[i];
        if constexpr (!std::is_null_pointer_v<MaskAt>) symbol &= maskAt(row)[i];
        plain[i] ^= symbol;
        weighted[i] = TimesAlpha(weighted[i] ^ symbol);
      }
    }
    ParitySums sums;
    std::memcpy(sums.sum, plain, kWidth);
    std::memcpy(sums.weightedSum, weighted, kWidth);
    return sums;
  }

  /// The two parity symbols that make both sums of each code word zero, as two rows.
  std::array<std::array<uint8_t, kWidth>, 2> ParityRows(platform::VectorPath path) const {
    std::array<std::array<uint8_t, kWidth>, 2> rows;
    for (size_t i = 0; i < kWidth; ++i) rows[0][i] = TimesAlpha(weightedSum[i]) ^ sum[i];
    TimesAll<kOneOverAlphaPlusOne>(rows[0], path);
    for (size_t i = 0; i < kWidth; ++i) rows[1][i] = rows[0][i] ^ sum[i];
    return rows;
  }

  alignas(16) uint8_t sum[kWidth] = {};
  alignas(16) uint8_t weightedSum[kWidth] = {};
};

// Q diagonal d takes column c from row (c + d) mod 26, and column c is its symbol 43 - c from the
// end. Row r is read from 25 - r words before it, so that each row puts column c into word
// c - r + 25 of a window of 68 words, where a mask keeps only the row's own words. The rows are
// summed in the window, weighted by their distance from the end, and word q of the window then
// belongs to diagonal (25 - q) mod 26 with a further weight of alpha^(42 - q). Each half of the
// rows reaches only 55 words of the window, and is summed over those alone.
constexpr size_t kQHalfRows = kRows / 2;
constexpr size_t kQHalfWords = kColumns + kQHalfRows - 1;
using QHalfSums = ParitySums<kQHalfWords * kWordBytes>;
/// How far the first half's words lie from the window's start.
constexpr size_t kQFirstHalfOffset = kQHalfRows * kWordBytes;

/// Byte i + 2r is 0xFF where byte i of row r's window of the second half is its own; the first
/// half's masks start kQFirstHalfOffset further on.
constexpr size_t kQLeadBytes = (kRows - 1) * kWordBytes;
constexpr auto kQRowMasks = [] {
  std::array<uint8_t, QHalfSums::kWidth + kQLeadBytes + kQFirstHalfOffset> masks = {};
  std::fill_n(masks.begin() + kQLeadBytes, kRowBytes, 0xFF);
  return masks;
}();

/// The sums of the half of the Q rows that starts at `first`, over the half's words of the window.
QHalfSums SumQHalf(const uint8_t* rows, size_t first) {
  const size_t offset = first == 0 ? kQFirstHalfOffset : 0;
  const size_t lead = kQLeadBytes - offset;
  // The window of row 0 would start before the sector.
  uint8_t firstWindow[QHalfSums::kWidth] = {};
  if (first == 0) std::memcpy(firstWindow + lead, rows, kRowBytes);
  return QHalfSums::OfRows(
      kQHalfRows,
      [&](size_t row) {
        return row + first == 0 ? firstWindow
                                : rows + (row + first) * (kRowBytes + kWordBytes) - lead;
      },
      [&](size_t row) { return kQRowMasks.data() + (row + first) * kWordBytes + offset; });
}

using DiagonalSums = ParitySums<kDiagonalBytes>;

/// Word q + 26k of the window belongs to the same diagonal as word q, with this times the weight
/// to the power k.
constexpr uint8_t kQLapWeight = PowerOfAlpha(-static_cast<int>(kRows));

/// The weights of the window's first 26 words, as masks: byte i of row b is 0xFF where bit b of
/// the weight of byte i is set.
constexpr auto kQWindowWeightBits = [] {
  constexpr size_t kBits = 8;
  std::array<std::array<uint8_t, DiagonalSums::kWidth>, kBits> bits = {};
  for (size_t i = 0; i < DiagonalSums::kWidth; ++i) {
    const uint8_t weight = PowerOfAlpha(42 - static_cast<int>(i / kWordBytes));
    for (size_t bit = 0; bit < kBits; ++bit) bits[bit][i] = (weight >> bit & 1) != 0 ? 0xFF : 0;
  }
  return bits;
}();

/// The sums of the Q diagonals, in the order of the window's first 26 words, from those of the two
/// halves of the rows.
DiagonalSums FoldQWindow(const QHalfSums& first, const QHalfSums& second,
                         platform::VectorPath path) {
  // The first half is 13 rows from the end of the second.
  std::array<uint8_t, RoundUp<size_t>(QHalfSums::kWidth, 32)> moved = {};
  std::memcpy(moved.data(), first.weightedSum, sizeof first.weightedSum);
  TimesAll<PowerOfAlpha(kQHalfRows)>(moved, path);
  constexpr size_t kLaps = 3;
  constexpr size_t kLapsBytes = (kLaps - 1) * kDiagonalBytes + DiagonalSums::kWidth;
  uint8_t sum[kLapsBytes] = {};
  uint8_t weightedSum[kLapsBytes] = {};
  std::memcpy(sum, second.sum, sizeof second.sum);
  std::memcpy(weightedSum, second.weightedSum, sizeof second.weightedSum);
  for (size_t i = 0; i < QHalfSums::kWidth; ++i) {
    sum[i + kQFirstHalfOffset] ^= first.sum[i];
    weightedSum[i + kQFirstHalfOffset] ^= moved[i];
  }

  DiagonalSums diagonals;
  std::array<uint8_t, DiagonalSums::kWidth> folded;
  for (size_t i = 0; i < DiagonalSums::kWidth; ++i) {
    diagonals.sum[i] = sum[i] ^ sum[i + kDiagonalBytes] ^ sum[i + 2 * kDiagonalBytes];
    folded[i] = weightedSum[i + 2 * kDiagonalBytes];
  }
  // By Horner's rule over the laps, from the last.
  for (size_t lap = kLaps - 1; lap-- > 0;) {
    TimesAll<kQLapWeight>(folded, path);
    for (size_t i = 0; i < DiagonalSums::kWidth; ++i) {
      folded[i] ^= weightedSum[i + lap * kDiagonalBytes];
    }
  }
  // Times the weight of each lane, a bit of the weights at a time.
  for (const auto& bit : kQWindowWeightBits) {
    for (size_t i = 0; i < DiagonalSums::kWidth; ++i) {
      diagonals.weightedSum[i] ^= folded[i] & bit[i];
      folded[i] = TimesAlpha(folded[i]);
    }
  }
  return diagonals;
}

}  // namespace

void CCdSectorEncoder::EncodeSector(RawSector sector, CdSectorKind kind, uint32_t address,
                                    platform::VectorPath path) {
  const auto addEdc = [&](size_t from, size_t to) {
    return FieldWriter(sector).At(to).Le32(ComputeEdc(sector.subspan(from, to - from)));
  };
  switch (kind) {
    case CdSectorKind::kEmpty:
      std::ranges::fill(sector, 0);
      EncodeHeader(sector, 0, address);
      return;
    case CdSectorKind::kMode1:
      EncodeHeader(sector, 1, address);
      addEdc(0, kHeaderOffset + kHeaderBytes + kSectorBytes).Zeros(8);  // intermediate field
      ComputeParity(sector, path);
      return;
    case CdSectorKind::kMode2Form1:
      addEdc(kSubheaderOffset, kXaDataOffset + kSectorBytes);
      // The parity of Form 1 takes the header as zeros.
      FieldWriter(sector).At(kHeaderOffset).Zeros(kHeaderBytes);
      ComputeParity(sector, path);
      break;
    case CdSectorKind::kMode2Form2:
      addEdc(kSubheaderOffset, kXaDataOffset + kForm2DataBytes);
      break;
    case CdSectorKind::kMode2Formless:
      break;
  }
  EncodeHeader(sector, 2, address);
}

void CCdSectorEncoder::EncodeHeader(RawSector sector, uint8_t mode, uint32_t address) {
  const Msf time = Msf::OfAddress(address);
  FieldWriter out(sector);
  out.U8(0).Fill(10, 0xFF).U8(0);  // sync pattern
  out.U8(ToBcd(time.minute)).U8(ToBcd(time.second)).U8(ToBcd(time.frame)).U8(mode);
}

uint32_t CCdSectorEncoder::ComputeEdc(std::span<const uint8_t> bytes) {
  return Crc32Update<kEdcPolynomial>(0, bytes);
}

void CCdSectorEncoder::ComputeParity(RawSector sector, platform::VectorPath path) {
  platform::Vectorised(path, [=] {
    ComputeEccP(sector, path);
    ComputeEccQ(sector, path);
  });
}

void CCdSectorEncoder::ComputeEccP(RawSector sector, platform::VectorPath path) {
  const uint8_t* rows = sector.subspan(kHeaderOffset).data();
  const auto parity = ParitySums<kRowBytes>::OfRows(kDataRows, [=](size_t row) {
                        return rows + row * kRowBytes;
                      }).ParityRows(path);
  const auto out = sector.subspan(kHeaderOffset + kDataRows * kRowBytes);
  for (size_t row = 0; row < parity.size(); ++row) {
    std::memcpy(out.data() + row * kRowBytes, parity[row].data(), kRowBytes);
  }
}

void CCdSectorEncoder::ComputeEccQ(RawSector sector, platform::VectorPath path) {
  const uint8_t* rows = sector.subspan(kHeaderOffset).data();
  const auto parity =
      FoldQWindow(SumQHalf(rows, 0), SumQHalf(rows, kQHalfRows), path).ParityRows(path);

  // The window has diagonal d in word 25 - d.
  const auto out = sector.subspan(kHeaderOffset + kRows * kRowBytes);
  for (size_t row = 0; row < parity.size(); ++row) {
    std::array<uint16_t, DiagonalSums::kWidth / kWordBytes> words;
    std::memcpy(words.data(), parity[row].data(), sizeof words);
    std::array<uint16_t, kRows> diagonals;
    for (size_t d = 0; d < kRows; ++d) diagonals[d] = words[kRows - 1 - d];
    std::memcpy(out.data() + row * kDiagonalBytes, diagonals.data(), kDiagonalBytes);
  }
}

}  // namespace orvalt
