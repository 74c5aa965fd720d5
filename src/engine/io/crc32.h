#pragma once

#include <array>
#include <cstdint>
#include <span>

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
/// written that way. The start value and any final complement are the caller's.
template <uint32_t kPolynomial>
uint32_t Crc32Update(uint32_t crc, std::span<const uint8_t> bytes) {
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

}  // namespace orvalt
