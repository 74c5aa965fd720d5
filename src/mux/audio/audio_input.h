#pragma once

#include <span>
#include <vector>

#include "engine/com/result.h"
#include "orvalt/com_ptr.h"
#include "orvalt/media_stream.h"

namespace orvalt {

/// An audio reader's view of its media stream: whole reads, a look ahead, and a way back to the
/// first frame. A read gives less than was asked only at the end of the stream.
class AudioInput {
 public:
  explicit AudioInput(IMediaStream* stream) : m_stream(stream) {}

  /// The bytes before the first frame, which Restart skips.
  void SetPrefix(uint64_t bytes) { m_prefixBytes = bytes; }
  [[nodiscard]] HRESULT Restart();

  [[nodiscard]] HRESULT Read(std::span<uint8_t> buffer, size_t* read);
  /// Adds up to `count` bytes to the end of `bytes`.
  [[nodiscard]] HRESULT Append(std::vector<uint8_t>& bytes, size_t count);
  [[nodiscard]] HRESULT Skip(uint64_t count);
  /// Shows up to `count` of the next bytes, until the next call.
  [[nodiscard]] HRESULT Peek(size_t count, std::span<const uint8_t>* bytes);

  /// Bytes taken from the stream since it was last rewound, those only peeked at included.
  uint64_t Fetched() const { return m_fetched; }
  IMediaStream& Stream() { return *m_stream; }
  [[nodiscard]] HRESULT GetProgress(uint32_t* percent) { return m_stream->GetProgress(percent); }

 private:
  [[nodiscard]] HRESULT Fetch(std::span<uint8_t> buffer, size_t* read);

  ComPtr<IMediaStream> m_stream;
  uint64_t m_prefixBytes = 0;
  uint64_t m_fetched = 0;
  std::vector<uint8_t> m_peeked;
};

}  // namespace orvalt
