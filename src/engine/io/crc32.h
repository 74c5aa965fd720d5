#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/vectorised.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace orvalt {

inline constexpr size_t kCrcSlices = 16;

/// Table n gives the effect of a byte that n more bytes follow, so that a step takes many at once.
template <uint32_t kPolynomial>
inline constexpr auto kCrcTables = [] {
  std::array<std::array<uint32_t, 256>, kCrcSlices> tables = {};
  for (uint32_t value = 0; value < 256; ++value) {
    uint32_t crc = value;
    for (auto& table : tables) {
      for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (crc & 1 ? kPolynomial : 0);
      table[value] = crc;
    }
  }
  return tables;
}();

/// Continues a 32-bit CRC that takes the least significant bit first, and whose polynomial is
/// written that way, sixteen bytes a step through tables. The start value and any final complement
/// are the caller's.
template <uint32_t kPolynomial>
uint32_t Crc32UpdateBySlices(uint32_t crc, std::span<const uint8_t> bytes) {
  constexpr auto& kTables = kCrcTables<kPolynomial>;
  for (; bytes.size() >= kCrcSlices; bytes = bytes.subspan(kCrcSlices)) {
    uint32_t next = 0;
    // The bytes that do not depend on the step before come first, so that the steps overlap.
    for (size_t i = sizeof crc; i < kCrcSlices; ++i) next ^= kTables[kCrcSlices - 1 - i][bytes[i]];
    for (size_t i = 0; i < sizeof crc; ++i) {
      next ^= kTables[kCrcSlices - 1 - i][(crc >> 8 * i ^ bytes[i]) & 0xFF];
    }
    crc = next;
  }
  for (const uint8_t value : bytes) crc = crc >> 8 ^ kTables[0][(crc ^ value) & 0xFF];
  return crc;
}

#if defined(__x86_64__) || defined(__i386__)

/// x^`power` modulo the polynomial, in the form that the folding below multiplies by: 33 bits, the
/// least significant bit first from the second bit on.
constexpr uint64_t CrcFoldFactor(uint32_t polynomial, int power) {
  uint32_t remainder = 0x80000000;  // x^0
  for (int i = 0; i < power; ++i) remainder = remainder >> 1 ^ (remainder & 1 ? polynomial : 0);
  return uint64_t{remainder} << 1;
}

/// Two factors: the low half of a 128-bit piece is moved on by x^(`bits` + 32), the high half by
/// x^(`bits` - 32), so that both land in a piece `bits` further on.
template <uint32_t kPolynomial, int kBits>
__m128i CrcFoldFactors() {
  constexpr auto kLow = static_cast<int64_t>(CrcFoldFactor(kPolynomial, kBits + 32));
  constexpr auto kHigh = static_cast<int64_t>(CrcFoldFactor(kPolynomial, kBits - 32));
  return _mm_set_epi64x(kHigh, kLow);
}

[[gnu::target("pclmul")]] inline __m128i CrcFold(__m128i piece, __m128i factors, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(piece, factors, 0x00),
                                     _mm_clmulepi64_si128(piece, factors, 0x11)),
                       next);
}

/// The CRC, from zero, of the 16 bytes of `piece`. Its first 8 bytes are moved on by 96 bits onto
/// the next 8 moved on by 32, which gives 12 bytes; the first 4 of those are moved on by 64 bits
/// onto the next 8, and the tables find the remainder of that.
template <uint32_t kPolynomial>
[[gnu::target("pclmul"), gnu::always_inline]] inline uint32_t CrcOfPiece(__m128i piece) {
  const __m128i factors = _mm_set_epi64x(static_cast<int64_t>(CrcFoldFactor(kPolynomial, 64)),
                                         static_cast<int64_t>(CrcFoldFactor(kPolynomial, 96)));
  const __m128i twelve =
      _mm_xor_si128(_mm_clmulepi64_si128(piece, factors, 0x00), _mm_srli_si128(piece, 8));
  const __m128i eight = _mm_xor_si128(
      _mm_clmulepi64_si128(_mm_and_si128(twelve, _mm_set_epi32(0, 0, 0, -1)), factors, 0x10),
      _mm_srli_si128(twelve, 4));
  // The first 4 bytes, then as many zeros, which leave the remainder of what the first 4 are.
  auto crc = static_cast<uint32_t>(_mm_cvtsi128_si32(eight));
  for (size_t i = 0; i < sizeof crc; ++i) crc = crc >> 8 ^ kCrcTables<kPolynomial>[0][crc & 0xFF];
  return crc ^ static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(eight, 4)));
}

inline constexpr size_t kCrcPiece = sizeof(__m128i);
inline constexpr size_t kCrcHeadBytes = 4 * kCrcPiece;

/// The first 64 bytes that folding takes in. Zeros come first, as many as make the whole a number
/// of pieces, so that no bytes are left over at the end; they leave a CRC from zero as it is. Then
/// come the first bytes of the message, with the start value added to their first four, which is
/// the same as starting from it.
struct CrcHead {
  std::array<uint8_t, kCrcHeadBytes> bytes = {};
  size_t taken;  // of the message, which is at least as long as the head

  CrcHead(uint32_t crc, std::span<const uint8_t> message)
      : taken(kCrcHeadBytes - (kCrcPiece - message.size() % kCrcPiece) % kCrcPiece) {
    const size_t zeros = kCrcHeadBytes - taken;
    std::memcpy(bytes.data() + zeros, message.data(), taken);
    for (size_t i = 0; i < sizeof crc; ++i) bytes[zeros + i] ^= static_cast<uint8_t>(crc >> 8 * i);
  }
};

/// Folds the 16-byte pieces of `bytes` from `at` on, which end with it, into `piece`, which stands
/// for all before them, and gives the CRC of the whole.
template <uint32_t kPolynomial>
[[gnu::target("pclmul"), gnu::always_inline]] inline uint32_t FinishFolding(
    __m128i piece, std::span<const uint8_t> bytes, size_t at) {
  const __m128i byPiece = CrcFoldFactors<kPolynomial, 8 * kCrcPiece>();
  for (; at < bytes.size(); at += kCrcPiece) {
    piece = CrcFold(piece, byPiece,
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at)));
  }
  return CrcOfPiece<kPolynomial>(piece);
}

/// As Crc32UpdateBySlices, by carry-less multiplication: four pieces of 16 bytes are folded into
/// the next four at each step, then into one. Inlined into each caller, so that it takes the
/// caller's encoding of vector instructions.
template <uint32_t kPolynomial>
[[gnu::target("pclmul"), gnu::always_inline]] inline uint32_t FoldCrc32(
    uint32_t crc, std::span<const uint8_t> bytes) {
  constexpr size_t kStep = 4 * kCrcPiece;
  if (bytes.size() < kCrcHeadBytes) return Crc32UpdateBySlices<kPolynomial>(crc, bytes);
  const auto load = [](const uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  const CrcHead head(crc, bytes);
  __m128i pieces[4];
  for (size_t i = 0; i < 4; ++i) pieces[i] = load(head.bytes.data() + i * kCrcPiece);
  const __m128i byStep = CrcFoldFactors<kPolynomial, 8 * kStep>();
  const __m128i byPiece = CrcFoldFactors<kPolynomial, 8 * kCrcPiece>();
  size_t at = head.taken;
  for (; at + kStep <= bytes.size(); at += kStep) {
    for (size_t i = 0; i < 4; ++i) {
      pieces[i] = CrcFold(pieces[i], byStep, load(bytes.data() + at + i * kCrcPiece));
    }
  }
  __m128i piece = pieces[0];
  for (size_t i = 1; i < 4; ++i) piece = CrcFold(piece, byPiece, pieces[i]);
  return FinishFolding<kPolynomial>(piece, bytes, at);
}

/// CrcFold for the four pieces of a vector at once.
[[gnu::target("avx512f,vpclmulqdq"), gnu::always_inline]] inline __m512i CrcFold512(__m512i pieces,
                                                                                    __m512i factors,
                                                                                    __m512i next) {
  constexpr int kExclusiveOr = 0x96;  // of three operands
  return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(pieces, factors, 0x00),
                                   _mm512_clmulepi64_epi128(pieces, factors, 0x11), next,
                                   kExclusiveOr);
}

/// FoldCrc32 in vectors of four pieces, which multiply four times as many bits at once: four
/// vectors of 64 bytes are folded into the next four at each step, then into one, whose pieces are
/// folded as before.
template <uint32_t kPolynomial>
[[gnu::target("avx512f,avx512vl,pclmul,vpclmulqdq")]] uint32_t FoldCrc32WithAvx512(
    uint32_t crc, std::span<const uint8_t> bytes) {
  constexpr size_t kVector = sizeof(__m512i);
  constexpr size_t kStep = 4 * kVector;
  if (bytes.size() < kStep) return FoldCrc32<kPolynomial>(crc, bytes);
  const uint8_t* data = bytes.data();
  const CrcHead head(crc, bytes);
  __m512i vectors[4] = {_mm512_loadu_si512(head.bytes.data())};
  size_t at = head.taken;
  for (size_t i = 1; i < 4; ++i, at += kVector) vectors[i] = _mm512_loadu_si512(data + at);
  const __m512i byStep = _mm512_broadcast_i32x4(CrcFoldFactors<kPolynomial, 8 * kStep>());
  const __m512i byVector = _mm512_broadcast_i32x4(CrcFoldFactors<kPolynomial, 8 * kVector>());
  for (; at + kStep <= bytes.size(); at += kStep) {
    for (size_t i = 0; i < 4; ++i) {
      vectors[i] = CrcFold512(vectors[i], byStep, _mm512_loadu_si512(data + at + i * kVector));
    }
  }
  __m512i vector = vectors[0];
  for (size_t i = 1; i < 4; ++i) vector = CrcFold512(vector, byVector, vectors[i]);
  for (; at + kVector <= bytes.size(); at += kVector) {
    vector = CrcFold512(vector, byVector, _mm512_loadu_si512(data + at));
  }
  const __m128i byPiece = CrcFoldFactors<kPolynomial, 8 * kCrcPiece>();
  __m128i piece = _mm512_castsi512_si128(vector);
  piece = CrcFold(piece, byPiece, _mm512_extracti32x4_epi32(vector, 1));
  piece = CrcFold(piece, byPiece, _mm512_extracti32x4_epi32(vector, 2));
  piece = CrcFold(piece, byPiece, _mm512_extracti32x4_epi32(vector, 3));
  return FinishFolding<kPolynomial>(piece, bytes, at);
}

template <uint32_t kPolynomial>
[[gnu::target("pclmul")]] uint32_t FoldCrc32WithSse2(uint32_t crc, std::span<const uint8_t> bytes) {
  return FoldCrc32<kPolynomial>(crc, bytes);
}

template <uint32_t kPolynomial>
[[gnu::target("pclmul,avx2")]] uint32_t FoldCrc32WithAvx2(uint32_t crc,
                                                          std::span<const uint8_t> bytes) {
  return FoldCrc32<kPolynomial>(crc, bytes);
}

/// FoldCrc32 with the vectors of `path`, which the processor must have, as it must PCLMULQDQ.
template <uint32_t kPolynomial>
uint32_t Crc32UpdateByFolding(uint32_t crc, std::span<const uint8_t> bytes,
                              platform::VectorPath path = platform::WidestVectorPath()) {
  if (path >= platform::VectorPath::kAvx512) return FoldCrc32WithAvx512<kPolynomial>(crc, bytes);
  return path == platform::VectorPath::kAvx2 ? FoldCrc32WithAvx2<kPolynomial>(crc, bytes)
                                             : FoldCrc32WithSse2<kPolynomial>(crc, bytes);
}

#endif

/// Crc32UpdateBySlices, by the fastest means that the processor has.
template <uint32_t kPolynomial>
uint32_t Crc32Update(uint32_t crc, std::span<const uint8_t> bytes) {
#if defined(__x86_64__) || defined(__i386__)
  if (platform::HasCarrylessMultiply()) return Crc32UpdateByFolding<kPolynomial>(crc, bytes);
#endif
  return Crc32UpdateBySlices<kPolynomial>(crc, bytes);
}

}  // namespace orvalt
