#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvalt {

/// Reads bit fields, most significant bit first. Past the end of the data every bit is 0.
class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

  /// `count` is 0 to 32.
  uint32_t GetBits(uint32_t count);
  uint32_t PeekBits(uint32_t count);
  bool GetBit() { return GetBits(1) != 0; }
  /// A field of at most 8 bits.
  uint8_t GetByte(uint32_t count = 8) { return static_cast<uint8_t>(GetBits(count)); }
  /// A field of at most 16 bits.
  uint16_t GetWord(uint32_t count = 16) { return static_cast<uint16_t>(GetBits(count)); }
  void Skip(size_t bits);
  void ByteAlign() { Skip(m_cachedBits % 8); }

  size_t BitsConsumed() const { return m_bitsConsumed; }

 protected:
  BitReader(std::span<const uint8_t> bytes, bool escaped) : m_bytes(bytes), m_escaped(escaped) {}

 private:
  uint8_t NextByte();

  std::span<const uint8_t> m_bytes;  // not yet in the cache
  bool m_escaped = false;
  uint32_t m_zeroRun = 0;
  uint64_t m_cache = 0;
  uint32_t m_cachedBits = 0;
  size_t m_bitsConsumed = 0;
};

/// Audio frames have no escapes.
using AudioBitReader = BitReader;

/// Reads an H.264 NAL unit or VC-1 data unit, dropping its emulation-prevention bytes.
class CBitReader : public BitReader {
 public:
  explicit CBitReader(std::span<const uint8_t> bytes) : BitReader(bytes, true) {}
};

/// The field of `count` bits, at most 32, that begins `bitOffset` bits into `bytes`.
uint32_t GetBitsAt(std::span<const uint8_t> bytes, size_t bitOffset, uint32_t count);

}  // namespace orvalt
