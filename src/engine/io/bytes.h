// Small arithmetic and byte-order helpers. For whole structures see FieldReader and FieldWriter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

namespace orvalt {

/// The user data of a DVD or CD-ROM sector, and so the size of a DVD pack.
inline constexpr uint32_t kSectorBytes = 2048;

/// The sectors in which a DVD or HD DVD drive corrects errors together.
constexpr uint32_t EccBlockSectors(bool hd) { return hd ? 32 : 16; }

template <class T>
constexpr T DivideRoundingUp(T value, std::type_identity_t<T> divisor) {
  return value / divisor + (value % divisor != 0 ? 1 : 0);
}

template <class T>
constexpr T RoundUp(T value, std::type_identity_t<T> multiple) {
  return DivideRoundingUp(value, multiple) * multiple;
}

/// 0 to 99 as two decimal digits in one byte.
constexpr uint8_t ToBcd(uint32_t value) {
  return static_cast<uint8_t>(value / 10 << 4 | value % 10);
}

constexpr uint64_t MakeInt64(uint32_t low, uint32_t high) { return uint64_t{high} << 32 | low; }

/// Copies `from` to the start of `to`, which holds at least as many bytes. Packs take their
/// payloads here: std::ranges::copy over span iterators copies in a slow loop of its own.
inline void CopyBytes(std::span<const uint8_t> from, std::span<uint8_t> to) {
  if (!from.empty()) std::memmove(to.data(), from.data(), from.size());
}

inline std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

/// The value of 1 to 4 bytes, most significant first; 0 for any other count.
constexpr uint32_t ReadBigEndian(const uint8_t* bytes, int count) {
  uint32_t value = 0;
  for (int i = 0; count <= 4 && i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

/// Writes the low 1 to 4 bytes of `value`, most significant first; nothing for any other count.
constexpr void WriteBigEndian(uint32_t value, uint8_t* bytes, int count) {
  for (int i = 0; count <= 4 && i < count; ++i) {
    bytes[i] = static_cast<uint8_t>(value >> 8 * (count - 1 - i));
  }
}

/// The size of a PTS or DTS field (ISO/IEC 13818-1, 2.4.3.7).
inline constexpr size_t kTimeStampBytes = 5;

/// Writes a time-stamp field with its 4-bit prefix and its marker bits. Bit 32 is always 0.
constexpr void WriteTimeStamp(uint8_t prefix, uint32_t ticks, uint8_t* out) {
  out[0] = static_cast<uint8_t>(prefix << 4 | (ticks >> 29 & 6) | 1);
  WriteBigEndian(ticks >> 14 | 1, out + 1, 2);
  WriteBigEndian(ticks << 1 | 1, out + 3, 2);
}
constexpr void WritePtsAlone(uint32_t pts, uint8_t* out) { WriteTimeStamp(0b0010, pts, out); }
constexpr void WritePtsOfPair(uint32_t pts, uint8_t* out) { WriteTimeStamp(0b0011, pts, out); }
constexpr void WriteDtsField(uint32_t dts, uint8_t* out) { WriteTimeStamp(0b0001, dts, out); }

}  // namespace orvalt
