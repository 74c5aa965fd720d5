#pragma once

#include "engine/io/bytes.h"

namespace orvalt {

/// Writes codes, most significant bit first, into a buffer of fixed size. What does not fit is
/// counted but not stored, so a coder writes a whole slice or line and asks Overflowed once.
class BitWriter {
 public:
  explicit BitWriter(std::span<uint8_t> bytes) : m_bytes(bytes) {}

  /// `value` must fit `count` bits, which are at most 32.
  BitWriter& Put(uint32_t value, uint32_t count) {
    m_pending = m_pending << count | value;
    m_pendingBits += count;
    if (m_pendingBits >= 32) Emit(4);
    return *this;
  }

  /// Fills the last byte with zeros. Only then are all codes in the buffer and counted by Size.
  BitWriter& Align() {
    Put(0, (8 - m_pendingBits % 8) % 8);
    while (m_pendingBits > 0) Emit(1);
    return *this;
  }

  size_t Size() const { return m_size; }
  bool Overflowed() const { return m_size > m_bytes.size(); }

 private:
  void Emit(int byteCount) {
    m_pendingBits -= 8 * byteCount;
    m_size += byteCount;
    if (Overflowed()) return;
    WriteBigEndian(static_cast<uint32_t>(m_pending >> m_pendingBits),
                   m_bytes.data() + m_size - byteCount, byteCount);
  }

  std::span<uint8_t> m_bytes;
  size_t m_size = 0;
  uint64_t m_pending = 0;  // only the low m_pendingBits count
  uint32_t m_pendingBits = 0;
};

}  // namespace orvalt
