#pragma once

#include <span>
#include <vector>

#include "engine/com/result.h"

namespace orvalt {

/// A growing in-memory file in which a table is built before it is written to whole sectors.
class CBlockMemStream {
 public:
  static constexpr size_t kBlockBytes = 2048;

  /// Both overwrite at the position and grow the stream as needed; they fail only for memory.
  [[nodiscard]] HRESULT Write(std::span<const uint8_t> bytes);
  [[nodiscard]] HRESULT WriteZeros(size_t count);
  /// Gives the number of bytes read, which is short at the end.
  size_t Read(std::span<uint8_t> buffer);
  /// A position past the end means the end.
  void Seek(size_t position);
  /// Moves to the end and fills the last block with zeros.
  [[nodiscard]] HRESULT PadToBlock();
  void Reset() { *this = {}; }

  size_t Position() const { return m_position; }
  size_t Length() const { return m_bytes.size(); }
  size_t BlockCount() const { return (Length() + kBlockBytes - 1) / kBlockBytes; }
  std::span<const uint8_t> Bytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_position = 0;
};

}  // namespace orvalt
