#pragma once

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/io/bytes.h"

namespace orvalt {

/// Writes the fields of an on-disc structure, each by width and byte order; calls can be chained.
/// A field takes the low bits of its value: check what may not fit before writing it.
class FieldWriter {
 public:
  /// Fills `bytes` from the start. Running past their end is a bug and throws std::out_of_range.
  explicit FieldWriter(std::span<uint8_t> bytes) : m_fixed(bytes) {}

  /// Writes from the end of `bytes` on, which grow with zeros as needed. Offsets count from there.
  static FieldWriter Appending(std::vector<uint8_t>& bytes) {
    FieldWriter writer({});
    writer.m_growing = &bytes;
    writer.m_origin = bytes.size();
    return writer;
  }

  FieldWriter& U8(uint64_t value) { return BigEndian(value, 1); }
  FieldWriter& Be16(uint64_t value) { return BigEndian(value, 2); }
  FieldWriter& Be24(uint64_t value) { return BigEndian(value, 3); }
  FieldWriter& Be32(uint64_t value) { return BigEndian(value, 4); }
  FieldWriter& Be64(uint64_t value) { return BigEndian(value, 8); }
  FieldWriter& Le16(uint64_t value) { return LittleEndian(value, 2); }
  FieldWriter& Le32(uint64_t value) { return LittleEndian(value, 4); }
  FieldWriter& Le64(uint64_t value) { return LittleEndian(value, 8); }
  /// Both byte orders, as ISO 9660 records its numbers.
  FieldWriter& Both16(uint64_t value) { return Le16(value).Be16(value); }
  FieldWriter& Both32(uint64_t value) { return Le32(value).Be32(value); }

  FieldWriter& Bytes(std::span<const uint8_t> bytes) {
    CopyBytes(bytes, Take(bytes.size()));
    return *this;
  }
  FieldWriter& Text(std::string_view text) { return Bytes(AsBytes(text)); }
  /// A field of `width` bytes: the text, cut to fit, then `padding`.
  FieldWriter& Text(std::string_view text, size_t width, uint8_t padding = 0) {
    text = text.substr(0, width);
    return Text(text).Fill(width - text.size(), padding);
  }
  FieldWriter& Fill(size_t count, uint8_t value) {
    std::ranges::fill(Take(count), value);
    return *this;
  }
  FieldWriter& Zeros(size_t count) { return Fill(count, 0); }

  /// Both move the position and leave the bytes that are there as they are.
  FieldWriter& Skip(size_t count) { return At(m_position + count); }
  FieldWriter& At(size_t offset) {
    m_position = offset;
    Take(0);
    return *this;
  }

  /// The next `count` bytes, for the caller to fill before the writer is used again.
  std::span<uint8_t> Take(size_t count) {
    const size_t start = m_origin + m_position;
    if (m_growing && start + count > m_growing->size()) m_growing->resize(start + count);
    const std::span<uint8_t> bytes = m_growing ? std::span(*m_growing) : m_fixed;
    if (start > bytes.size() || count > bytes.size() - start) {
      throw std::out_of_range("field beyond its structure");
    }
    m_position += count;
    return bytes.subspan(start, count);
  }

  size_t Position() const { return m_position; }

 private:
  FieldWriter& BigEndian(uint64_t value, size_t width) {
    uint8_t* out = Take(width).data();
    for (size_t i = 0; i < width; ++i) out[i] = static_cast<uint8_t>(value >> 8 * (width - 1 - i));
    return *this;
  }
  FieldWriter& LittleEndian(uint64_t value, size_t width) {
    uint8_t* out = Take(width).data();
    for (size_t i = 0; i < width; ++i) out[i] = static_cast<uint8_t>(value >> 8 * i);
    return *this;
  }

  std::span<uint8_t> m_fixed;
  std::vector<uint8_t>* m_growing = nullptr;
  size_t m_origin = 0;
  size_t m_position = 0;
};

}  // namespace orvalt
