#pragma once

#include "engine/io/bytes.h"

namespace orvalt {

/// Reads the fields of a structure from untrusted bytes. After an overrun it stays failed and gives
/// zeros, so a parser reads a whole header and asks Ok once.
class FieldReader {
 public:
  explicit FieldReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

  uint8_t U8() { return static_cast<uint8_t>(BigEndian(1)); }
  uint16_t Be16() { return static_cast<uint16_t>(BigEndian(2)); }
  uint32_t Be24() { return static_cast<uint32_t>(BigEndian(3)); }
  uint32_t Be32() { return static_cast<uint32_t>(BigEndian(4)); }
  uint64_t Be64() { return BigEndian(8); }
  uint16_t Le16() { return static_cast<uint16_t>(LittleEndian(2)); }
  uint32_t Le32() { return static_cast<uint32_t>(LittleEndian(4)); }
  uint64_t Le64() { return LittleEndian(8); }

  /// Both are empty after an overrun.
  std::span<const uint8_t> Bytes(size_t count) {
    m_ok = m_ok && count <= Remaining();
    if (!m_ok) return {};
    m_position += count;
    return m_bytes.subspan(m_position - count, count);
  }
  std::string_view Text(size_t count) {
    const auto bytes = Bytes(count);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }

  FieldReader& Skip(size_t count) {
    Bytes(count);
    return *this;
  }
  FieldReader& At(uint64_t offset) {
    m_ok = m_ok && offset <= m_bytes.size();
    if (m_ok) m_position = static_cast<size_t>(offset);
    return *this;
  }

  bool Ok() const { return m_ok; }
  size_t Position() const { return m_position; }
  size_t Remaining() const { return m_ok ? m_bytes.size() - m_position : 0; }

 private:
  uint64_t BigEndian(size_t width) {
    uint64_t value = 0;
    for (const uint8_t byte : Bytes(width)) value = value << 8 | byte;
    return value;
  }
  uint64_t LittleEndian(size_t width) {
    const auto bytes = Bytes(width);
    uint64_t value = 0;
    for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
    return value;
  }

  std::span<const uint8_t> m_bytes;
  size_t m_position = 0;
  bool m_ok = true;
};

}  // namespace orvalt
