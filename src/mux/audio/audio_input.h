#pragma once

#include <span>
#include <vector>

#include "engine/com/result.h"
#include "engine/io/bytes.h"
#include "orvalt/com_ptr.h"
#include "orvalt/media_stream.h"

namespace orvalt {

/// The big-endian word of `width` bytes at `offset`; 0 where the bytes end before it does.
inline uint32_t WordAt(std::span<const uint8_t> bytes, size_t offset, int width = 4) {
  return offset + width <= bytes.size() ? ReadBigEndian(&bytes[offset], width) : 0;
}

/// An audio reader's view of its media stream: whole reads, a look ahead, and a way back to the
/// first frame. A read gives less than was asked only at the end of the stream.
class AudioInput {
 public:
  explicit AudioInput(IMediaStream* stream) : m_stream(stream) {}

  /// The bytes before the first frame, which Restart skips.
  void SetPrefix(uint64_t bytes) { m_prefixBytes = bytes; }
  [[nodiscard]] HRESULT Restart();

  /// Up to `count` bytes replace the content of `bytes`, or are added to it.
  [[nodiscard]] HRESULT Read(std::vector<uint8_t>& bytes, size_t count);
  [[nodiscard]] HRESULT Append(std::vector<uint8_t>& bytes, size_t count);
  [[nodiscard]] HRESULT Skip(uint64_t count);
  /// Shows up to `count` of the next bytes, until the next call.
  [[nodiscard]] HRESULT Peek(size_t count, std::span<const uint8_t>* bytes);

  /// Bytes taken from the stream since it was last rewound, those only peeked at included.
  uint64_t Fetched() const { return m_fetched; }
  /// Of the next byte to be read, in the stream since it was last rewound.
  uint64_t Position() const { return m_fetched - m_peeked.size(); }
  IMediaStream& Stream() { return *m_stream; }

 private:
  [[nodiscard]] HRESULT Fetch(std::vector<uint8_t>& bytes, size_t count);

  ComPtr<IMediaStream> m_stream;
  uint64_t m_prefixBytes = 0;
  uint64_t m_fetched = 0;
  std::vector<uint8_t> m_peeked;
};

}  // namespace orvalt
