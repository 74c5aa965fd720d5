// The engine's own byte streams, and the way to read any stream, the host's included.
#pragma once

#include <span>

#include "engine/com/com_object.h"
#include "orvalt/byte_stream.h"

namespace orvalt {

class ByteStreamBase : public ComObject<IByteStream, ISeqRead> {
 public:
  HRESULT ORVALT_CALL NotImplemented() final { return E_NOTIMPL; }
};

/// Holds a stream and its lock, so that no other reader's seek falls between a seek and its read.
class StreamLock {
 public:
  explicit StreamLock(IByteStream& stream) : m_stream(&stream) { m_stream->Lock(); }
  StreamLock(const StreamLock&) = delete;
  StreamLock& operator=(const StreamLock&) = delete;
  ~StreamLock() { m_stream->Unlock(); }

 private:
  ComPtr<IByteStream> m_stream;
};

/// Seeks and reads under the stream's lock. Reads less than `buffer` holds only at the end of the
/// data or on failure, however little the stream delivers at a time.
[[nodiscard]] HRESULT ReadAt(IByteStream& stream, uint64_t position, std::span<uint8_t> buffer,
                             size_t* read);
/// As ReadAt, but the end of the data is ORV_E_READ.
[[nodiscard]] HRESULT ReadExactAt(IByteStream& stream, uint64_t position,
                                  std::span<uint8_t> buffer);

// The functions below leave `out` unchanged when they fail.

/// A CFileStream: one file, with the size that it has now.
[[nodiscard]] HRESULT CreateFileStream(const char* path, IByteStream** out);
[[nodiscard]] HRESULT CreateFileStream(const WCHAR* path, IByteStream** out);

/// A CRangeStream: `length` bytes of `inner` from `offset` on. A length of 0, or one that reaches
/// past the end, means all that follows the offset.
[[nodiscard]] HRESULT CreateRangeStream(IByteStream* inner, uint64_t offset, uint64_t length,
                                        IByteStream** out);

/// A CMultiFileStream: `count` files, their names each ended by a NUL, read as one.
[[nodiscard]] HRESULT CreateMultiFileStream(const char* names, int count, IByteStream** out);

}  // namespace orvalt
