/*
 * Presents one file, several files end to end, or a window onto another stream as a byte stream of
 * fixed size. The shared Read clips each request to that size and hands the rest to the concrete
 * stream's ReadAtPosition, then advances the position by what was delivered. Seek and Read do not
 * call Lock themselves, so callers that share a stream hold a StreamLock across the pair, as
 * ReadAt does. The Create functions publish a stream only once its Open has succeeded.
 */
#include "engine/io/byte_stream.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/io/file_handle.h"
#include "engine/io/file_system.h"

namespace orvalt {
namespace {

/// What the engine's streams share: a size fixed at creation, a position, and the border guard.
class SizedStream : public ByteStreamBase {
 public:
  HRESULT ORVALT_CALL GetSize(uint64_t* size) final {
    if (size) *size = m_size;
    return S_OK;
  }

  HRESULT ORVALT_CALL Seek(uint64_t position) override {
    m_position = position;
    return S_OK;
  }

  HRESULT ORVALT_CALL Read(void* buffer, uint32_t count, uint32_t* read) final {
    // A position may lie past the end, and the inner min keeps the subtraction from wrapping. With
    // a size of 100, position 90 leaves 10 bytes and position 150 leaves 0.
    const uint64_t left = m_size - std::min(m_position, m_size);
    const std::span wanted(static_cast<uint8_t*>(buffer),
                           static_cast<size_t>(std::min<uint64_t>(count, left)));
    size_t done = 0;
    const HRESULT result = Guard([&] {
      // Tested before the pointer, so a null buffer is accepted when nothing is to be read, at the
      // end of the data too.
      if (wanted.empty()) return S_OK;
      return buffer ? ReadAtPosition(wanted, &done) : E_POINTER;
    });
    // Also done after a failure, so that the position stays in step with the bytes already
    // delivered.
    m_position += done;
    if (read) *read = static_cast<uint32_t>(done);
    return result;
  }

 protected:
  /// `buffer` is not empty and does not reach past the size.
  virtual HRESULT ReadAtPosition(std::span<uint8_t> buffer, size_t* read) = 0;

  uint64_t m_size = 0;
  uint64_t m_position = 0;
};

class SelfLockingStream : public SizedStream {
 public:
  HRESULT ORVALT_CALL Lock() final {
    m_mutex.lock();
    return S_OK;
  }
  HRESULT ORVALT_CALL Unlock() final {
    m_mutex.unlock();
    return S_OK;
  }

 private:
  // Recursive, because a thread that already holds a StreamLock may call ReadAt, which locks
  // again.
  std::recursive_mutex m_mutex;
};

/// Reads bytes that the file had when it was measured; if it has shrunk since, that is a failure.
HRESULT ReadMeasured(CFileHandle& file, uint64_t position, std::span<uint8_t> buffer,
                     size_t* read) {
  RETURN_IF_FAILED(file.Seek(position));
  RETURN_IF_FAILED(file.Read(buffer, read));
  return *read == buffer.size() ? S_OK : ORV_E_READ;
}

class CFileStream final : public SelfLockingStream {
 public:
  HRESULT Open(PathRef path) {
    FileInfo info;
    RETURN_IF_FAILED(GetFileInfo(path, &info));
    m_size = info.size;
    // An empty file is not opened: Read returns before it would need the handle.
    return m_size > 0 ? m_file.Open(path) : S_OK;
  }

 private:
  HRESULT ReadAtPosition(std::span<uint8_t> buffer, size_t* read) override {
    return ReadMeasured(m_file, m_position, buffer, read);
  }

  CFileHandle m_file;
};

/// Keeps one file open at a time, so that a list of any length needs one handle and one buffer.
class CMultiFileStream final : public SelfLockingStream {
 public:
  HRESULT Open(const char* names, int count) {
    if (!names || count < 1) return E_INVALIDARG;
    for (const char* name : SplitNameList(names, count)) {
      uint64_t size = 0;
      RETURN_IF_FAILED(m_file.Open(name));
      RETURN_IF_FAILED(m_file.GetSize(&size));
      // Each part covers start up to but not including end. Files of 100, 0 and 50 bytes become
      // 0-100, 100-100 and 100-150.
      m_parts.push_back({name, m_size, m_size + size});
      m_size += size;
    }
    // The loop leaves the last file open. Pointers into m_parts stay valid because nothing is
    // added after this.
    m_openPart = &m_parts.back();
    return S_OK;
  }

 private:
  struct Part {
    std::string path;
    uint64_t start;
    uint64_t end;
  };

  HRESULT ReadAtPosition(std::span<uint8_t> buffer, size_t* read) override {
    while (*read < buffer.size()) {
      const uint64_t position = m_position + *read;
      // Finds the first part that ends after the position, which passes over empty files: in the
      // example above, position 100 falls in the third. There is always one, since Read keeps the
      // range below m_size.
      const Part& part = *std::ranges::upper_bound(m_parts, position, {}, &Part::end);
      if (&part != m_openPart) {
        // Opening closes the previous file first, so after a failure no part may count as open;
        // the next read then tries again.
        m_openPart = nullptr;
        RETURN_IF_FAILED(m_file.Open(part.path));
        m_openPart = &part;
      }
      const auto wanted = std::min<uint64_t>(buffer.size() - *read, part.end - position);
      size_t count = 0;
      const HRESULT result =
          ReadMeasured(m_file, position - part.start,
                       buffer.subspan(*read, static_cast<size_t>(wanted)), &count);
      *read += count;
      // Checked only after the count is added, so the caller learns of bytes that came before the
      // failure.
      RETURN_IF_FAILED(result);
    }
    return S_OK;
  }

  std::vector<Part> m_parts;
  const Part* m_openPart = nullptr;
  CFileHandle m_file;
};

/// Shares its inner stream's position and lock: a reader seeks before it reads.
class CRangeStream final : public SizedStream {
 public:
  HRESULT Open(IByteStream* inner, uint64_t offset, uint64_t length) {
    if (!inner) return E_POINTER;
    m_inner = inner;
    m_offset = offset;
    const StreamLock lock(*inner);
    uint64_t innerSize = 0;
    RETURN_IF_FAILED(inner->GetSize(&innerSize));
    if (innerSize > INT64_MAX) innerSize = 0;  // a host that counts in signed numbers meant "none"
    const uint64_t available = innerSize - std::min(offset, innerSize);
    // With 1000 inner bytes and offset 900, a length of 0 or 500 gives 100, and a length of 40
    // gives 40. An offset past the end gives an empty stream.
    m_size = length == 0 ? available : std::min(length, available);
    return Seek(0);
  }

  HRESULT ORVALT_CALL Seek(uint64_t position) override {
    m_position = position;
    return m_inner->Seek(m_offset + position);
  }
  // Forwarding the lock makes ranges over the same inner stream exclude each other, which they
  // need because they move one shared position.
  HRESULT ORVALT_CALL Lock() override { return m_inner->Lock(); }
  HRESULT ORVALT_CALL Unlock() override { return m_inner->Unlock(); }

 private:
  HRESULT ReadAtPosition(std::span<uint8_t> buffer, size_t* read) override {
    uint32_t count = 0;
    // Reads wherever the inner stream stands, not at m_position. The size fits 32 bits because
    // Read's count does.
    const HRESULT result =
        m_inner->Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &count);
    *read = count;
    return result;
  }

  ComPtr<IByteStream> m_inner;
  uint64_t m_offset = 0;
};

template <class Stream, class... Arguments>
HRESULT CreateStream(IByteStream** out, Arguments... arguments) {
  return Guard([&] {
    auto stream = MakeCom<Stream>();
    RETURN_IF_FAILED(stream->Open(arguments...));
    *out = stream.Detach();
    return S_OK;
  });
}

}  // namespace

HRESULT ReadAt(IByteStream& stream, uint64_t position, std::span<uint8_t> buffer, size_t* read) {
  *read = 0;
  const StreamLock lock(stream);
  RETURN_IF_FAILED(stream.Seek(position));
  while (*read < buffer.size()) {
    // Stays positive even for a stream that takes the count as signed; larger buffers are filled
    // over several calls.
    const auto wanted = static_cast<uint32_t>(std::min<size_t>(buffer.size() - *read, INT32_MAX));
    uint32_t count = 0;
    RETURN_IF_FAILED(stream.Read(buffer.data() + *read, wanted, &count));
    // A larger count would carry *read past the buffer and make the next subtraction wrap.
    if (count > wanted) return ORV_E_READ;
    if (count == 0) break;
    *read += count;
  }
  return S_OK;
}

HRESULT ReadExactAt(IByteStream& stream, uint64_t position, std::span<uint8_t> buffer) {
  size_t read = 0;
  RETURN_IF_FAILED(ReadAt(stream, position, buffer, &read));
  return read == buffer.size() ? S_OK : ORV_E_READ;
}

HRESULT CreateFileStream(const char* path, IByteStream** out) {
  return CreateStream<CFileStream>(out, path);
}

HRESULT CreateFileStream(const WCHAR* path, IByteStream** out) {
  return CreateStream<CFileStream>(out, path);
}

HRESULT CreateRangeStream(IByteStream* inner, uint64_t offset, uint64_t length, IByteStream** out) {
  return CreateStream<CRangeStream>(out, inner, offset, length);
}

HRESULT CreateMultiFileStream(const char* names, int count, IByteStream** out) {
  // Each name is copied into its part, so the caller's list is needed only during this call.
  return CreateStream<CMultiFileStream>(out, names, count);
}

}  // namespace orvalt
