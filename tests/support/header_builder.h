// Builds the headers that no packaged encoder writes, field by field.
#pragma once

#include "support/files.h"

namespace orvalt::test {

class HeaderBuilder {
 public:
  /// The low `count` bits of `value`, most significant first.
  HeaderBuilder& Put(int count, uint64_t value) {
    for (int bit = count - 1; bit >= 0; --bit, ++m_bits) {
      if (m_bits % 8 == 0) m_bytes.push_back(0);
      m_bytes.back() |= static_cast<uint8_t>((value >> bit & 1) << (7 - m_bits % 8));
    }
    return *this;
  }
  /// An unsigned Exp-Golomb code.
  HeaderBuilder& Ue(uint32_t value) {
    int zeros = 0;
    while ((value + 1) >> (zeros + 1) != 0) ++zeros;
    return Put(2 * zeros + 1, value + 1);
  }
  /// Fills the current byte with zeros first.
  HeaderBuilder& StartCode(uint8_t code) {
    m_bits = 8 * m_bytes.size();
    return Put(24, 1).Put(8, code);
  }

  /// Filled up with zeros to `size` bytes.
  Bytes Done(size_t size = 0) const {
    Bytes bytes = m_bytes;
    if (size > bytes.size()) bytes.resize(size);
    return bytes;
  }

 private:
  Bytes m_bytes;
  size_t m_bits = 0;
};

inline Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

inline Bytes TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace orvalt::test
