/*
 * Serves bit fields from a 64-bit cache that NextByte fills one byte at a time.
 */
#include "streams/bit_reader.h"

namespace orvalt {
namespace {

constexpr uint8_t kEmulationPrevention = 0x03;

}  // namespace

uint8_t BitReader::NextByte() {
  // In escaped data a 3 after two zero bytes is dropped and the run starts anew: 00 00 03 01 is
  // read as 00 00 01.
  if (m_escaped && m_zeroRun >= 2 && !m_bytes.empty() && m_bytes[0] == kEmulationPrevention) {
    m_bytes = m_bytes.subspan(1);
    m_zeroRun = 0;
  }
  if (m_bytes.empty()) return 0;
  const uint8_t byte = m_bytes[0];
  m_bytes = m_bytes.subspan(1);
  m_zeroRun = byte == 0 ? m_zeroRun + 1 : 0;
  return byte;
}

uint32_t BitReader::PeekBits(uint32_t count) {
  // Loading stops at 39 bits at most for a count up to 32, so no unread bit leaves the cache; the
  // mask hides bits already consumed.
  for (; m_cachedBits < count; m_cachedBits += 8) m_cache = m_cache << 8 | NextByte();
  return static_cast<uint32_t>(m_cache >> (m_cachedBits - count) & ((uint64_t{1} << count) - 1));
}

uint32_t BitReader::GetBits(uint32_t count) {
  const uint32_t value = PeekBits(count);
  m_cachedBits -= count;
  m_bitsConsumed += count;
  return value;
}

void BitReader::Skip(size_t bits) {
  for (; bits > 32; bits -= 32) GetBits(32);
  GetBits(static_cast<uint32_t>(bits));
}

uint32_t GetBitsAt(std::span<const uint8_t> bytes, size_t bitOffset, uint32_t count) {
  if (bitOffset / 8 >= bytes.size()) return 0;
  BitReader bits(bytes.subspan(bitOffset / 8));
  bits.Skip(bitOffset % 8);
  return bits.GetBits(count);
}

}  // namespace orvalt
