#include "disc/cd/cd_sector_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/io/crc32.h"
#include "engine/io/field_writer.h"
#include "platform/vectorised.h"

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

/// Multiplication by x in GF(2^8) with the polynomial x^8 + x^4 + x^3 + x^2 + 1.
constexpr uint8_t TimesAlpha(uint8_t value) {
  return static_cast<uint8_t>((value + value) ^ (static_cast<int8_t>(value) < 0 ? 0x1D : 0));
}

constexpr auto kDividedByAlphaPlusOne = [] {
  std::array<uint8_t, 256> quotients = {};
  for (int i = 0; i < 256; ++i) {
    const auto value = static_cast<uint8_t>(i);
    quotients[TimesAlpha(value) ^ value] = value;
  }
  return quotients;
}();

/// The two parity symbols of `Codes` Reed-Solomon code words, which are worked on side by side so
/// that the compiler can use vector instructions.
template <size_t Codes>
class ParityRows {
 public:
  static constexpr size_t kWidth = RoundUp<size_t>(Codes, 16);

  /// The next symbol of each code word; the bytes past `Codes` are read, but do not matter.
  void Add(std::span<const uint8_t, kWidth> symbols) {
    for (size_t i = 0; i < kWidth; ++i) {
      m_sum[i] ^= symbols[i];
      m_weightedSum[i] = TimesAlpha(m_weightedSum[i] ^ symbols[i]);
    }
  }

  /// The symbols that make both sums of each code word zero.
  void Store(std::span<uint8_t> rows) const {
    for (size_t i = 0; i < Codes; ++i) {
      rows[i] = kDividedByAlphaPlusOne[TimesAlpha(m_weightedSum[i]) ^ m_sum[i]];
      rows[Codes + i] = rows[i] ^ m_sum[i];
    }
  }

 private:
  uint8_t m_sum[kWidth] = {};
  uint8_t m_weightedSum[kWidth] = {};
};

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
    ComputeEccP(sector);
    ComputeEccQ(sector);
  });
}

void CCdSectorEncoder::ComputeEccP(RawSector sector) {
  const auto matrix = sector.subspan(kHeaderOffset);
  ParityRows<kRowBytes> parity;
  for (size_t row = 0; row < kDataRows; ++row) {
    parity.Add(matrix.subspan(row * kRowBytes).first<decltype(parity)::kWidth>());
  }
  parity.Store(matrix.subspan(kDataRows * kRowBytes));
}

void CCdSectorEncoder::ComputeEccQ(RawSector sector) {
  const auto matrix = sector.subspan(kHeaderOffset);
  using Parity = ParityRows<kRows * kWordBytes>;

  // Diagonal d meets column c in row (d + c) mod 26. With the rows laid out twice, the words of
  // column c for all diagonals are the 26 from row c mod 26 down.
  uint8_t rows[2 * kRows * kRowBytes];
  std::memcpy(rows, matrix.data(), kRows * kRowBytes);
  std::memcpy(rows + kRows * kRowBytes, matrix.data(), kRows * kRowBytes);
  Parity parity;
  uint8_t words[Parity::kWidth] = {};
  for (size_t column = 0; column < kColumns; ++column) {
    const uint8_t* word = rows + column % kRows * kRowBytes + column * kWordBytes;
    for (size_t diagonal = 0; diagonal < kRows; ++diagonal, word += kRowBytes) {
      std::memcpy(words + diagonal * kWordBytes, word, kWordBytes);
    }
    parity.Add(words);
  }
  parity.Store(matrix.subspan(kRows * kRowBytes));
}

}  // namespace orvalt
