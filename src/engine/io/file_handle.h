#pragma once

#include <span>

#include "engine/com/result.h"
#include "engine/io/buffers.h"
#include "platform/file.h"

namespace orvalt {

/// A file with the engine's result codes, and the one place where file traffic is buffered. Small
/// transfers are gathered, large ones go straight to the system (a write up to a block boundary,
/// with what runs past it kept for the next), and reading ahead grows only while access is
/// sequential. A writer must see Close or Flush succeed before it reports success: the destructor
/// drops what is still buffered, and after a failed write both keep failing.
class CFileHandle {
 public:
  /// Creates or truncates; on Windows, refuses the name of a device with E_INVALIDARG. Both drop
  /// a file that is still open.
  [[nodiscard]] HRESULT Create(PathRef path, bool readWrite = false);
  [[nodiscard]] HRESULT Open(PathRef path, bool readWrite = false);

  /// Reads less than `buffer` holds only at the end of the file or on failure.
  [[nodiscard]] HRESULT Read(std::span<uint8_t> buffer, size_t* read);
  /// As Read, but the end of the file is ORV_E_READ.
  [[nodiscard]] HRESULT ReadExact(std::span<uint8_t> buffer);
  [[nodiscard]] HRESULT Write(std::span<const uint8_t> bytes);
  [[nodiscard]] HRESULT WriteZeros(uint64_t count);

  [[nodiscard]] HRESULT Seek(uint64_t position);
  [[nodiscard]] HRESULT SeekEnd(uint64_t* position = nullptr);
  [[nodiscard]] HRESULT GetSize(uint64_t* size);
  uint64_t Position() const { return m_position; }
  bool IsOpen() const { return m_file.IsOpen(); }

  [[nodiscard]] HRESULT Flush();
  /// Flushes and closes; S_OK when no file is open.
  [[nodiscard]] HRESULT Close();
  /// Closes without flushing: for readers, and for writers that have given up.
  void Discard();

  /// Writes at once, past the buffer, and so never allocates.
  [[nodiscard]] HRESULT WriteThrough(std::span<const uint8_t> bytes);

 protected:
  [[nodiscard]] HRESULT OpenAs(PathRef path, platform::OpenMode mode, HRESULT genericCode);

 private:
  /// Gathers `bytes`, which fit in the buffer.
  [[nodiscard]] HRESULT Buffer(std::span<const uint8_t> bytes);
  [[nodiscard]] HRESULT AllocateBuffer();
  [[nodiscard]] HRESULT ReadFromSystem(std::span<uint8_t> buffer, size_t* read);
  /// Writes `head` and then `tail`.
  [[nodiscard]] HRESULT WriteToSystem(uint64_t position, std::span<const uint8_t> head,
                                      std::span<const uint8_t> tail = {});
  [[nodiscard]] HRESULT ReadSome(std::span<uint8_t> buffer, size_t* read);

  platform::File m_file;
  uint64_t m_position = 0;  // as the caller sees it; every transfer names its own
  HRESULT m_writeFailure = S_OK;

  IoBlock m_buffer;
  uint64_t m_bufferStart = 0;  // file position of the buffer's first byte
  size_t m_buffered = 0;
  bool m_dirty = false;    // the buffer holds bytes to write, not bytes read ahead
  size_t m_readAhead = 0;  // bytes that the next sequential refill fetches
};

/// A file that is read once from front to back, which the system is told.
class CSeqReadFile : public CFileHandle {
 public:
  [[nodiscard]] HRESULT Open(PathRef path) {
    return OpenAs(path, platform::OpenMode::kReadSequentially, ORV_E_OPEN);
  }
};

}  // namespace orvalt
