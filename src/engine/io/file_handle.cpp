#include "engine/io/file_handle.h"

#include <algorithm>
#include <cstring>

#include "engine/io/file_system.h"
#include "engine/io/path.h"

namespace orvalt {
namespace {

using platform::OpenMode;

constexpr size_t kBufferBytes = size_t{256} * 1024;
constexpr size_t kFirstReadAheadBytes = 4096;

/// From this size on, a system call costs less than a copy through the buffer.
constexpr size_t kDirectBytes = size_t{32} * 1024;
/// A large write ends on a multiple of this, and what lies beyond waits for the next, so that the
/// next begins on one too. Linux caches a file's pages in larger and fewer pieces for such writes,
/// and takes some 10% less time over them than over pieces that end anywhere, such as VOBUs of so
/// many 2 KiB packs.
constexpr size_t kWriteBlockBytes = size_t{64} * 1024;

}  // namespace

HRESULT CFileHandle::Create(PathRef path, bool readWrite) {
  // Windows would write to the device, and the output would be lost without a word.
  if (platform::kNamesDevices && IsDeviceName(FileNameOf(path.ToNarrow()))) return E_INVALIDARG;
  return OpenAs(path, readWrite ? OpenMode::kCreateReadWrite : OpenMode::kCreateWriteOnly,
                ORV_E_CREATE);
}

HRESULT CFileHandle::Open(PathRef path, bool readWrite) {
  return OpenAs(path, readWrite ? OpenMode::kReadWrite : OpenMode::kRead, ORV_E_OPEN);
}

HRESULT CFileHandle::OpenAs(PathRef path, OpenMode mode, HRESULT genericCode) {
  Discard();
  return MapFileError(m_file.Open(path, mode), genericCode);
}

HRESULT CFileHandle::Read(std::span<uint8_t> buffer, size_t* read) {
  *read = 0;
  if (m_dirty) RETURN_IF_FAILED(Flush());
  while (*read < buffer.size()) {
    size_t count = 0;
    RETURN_IF_FAILED(ReadSome(buffer.subspan(*read), &count));
    if (count == 0) break;
    *read += count;
    m_position += count;
  }
  return S_OK;
}

HRESULT CFileHandle::ReadExact(std::span<uint8_t> buffer) {
  size_t read = 0;
  RETURN_IF_FAILED(Read(buffer, &read));
  return read == buffer.size() ? S_OK : ORV_E_READ;
}

HRESULT CFileHandle::ReadSome(std::span<uint8_t> buffer, size_t* read) {
  const uint64_t bufferEnd = m_bufferStart + m_buffered;
  if (m_position < m_bufferStart || m_position >= bufferEnd) {
    if (buffer.size() >= kDirectBytes) return ReadFromSystem(buffer, read);

    const size_t readAhead = m_position == bufferEnd ? 2 * m_readAhead : 0;
    m_readAhead =
        std::clamp(readAhead, std::max(buffer.size(), kFirstReadAheadBytes), kBufferBytes);
    RETURN_IF_FAILED(AllocateBuffer());
    m_bufferStart = m_position;
    m_buffered = 0;
    RETURN_IF_FAILED(ReadFromSystem({m_buffer.get(), m_readAhead}, &m_buffered));
  }
  const auto offset = static_cast<size_t>(m_position - m_bufferStart);
  *read = std::min(buffer.size(), m_buffered - offset);
  std::memcpy(buffer.data(), m_buffer.get() + offset, *read);
  return S_OK;
}

HRESULT CFileHandle::Write(std::span<const uint8_t> bytes) {
  if (!IsOpen()) return WriteThrough(bytes);
  if (bytes.size() < kDirectBytes) return Buffer(bytes);
  // What the buffer holds goes to the system with the bytes up to the last block boundary they
  // reach, in one call; the rest waits in the buffer. A flush also answers for an earlier failure.
  if (!m_dirty || m_position != m_bufferStart + m_buffered) RETURN_IF_FAILED(Flush());
  const size_t kept =
      std::min(bytes.size(), static_cast<size_t>((m_position + bytes.size()) % kWriteBlockBytes));
  if (const auto direct = bytes.first(bytes.size() - kept); !direct.empty()) {
    const uint64_t start = m_dirty ? m_bufferStart : m_position;
    const std::span<const uint8_t> buffered(m_buffer.get(), m_dirty ? m_buffered : 0);
    m_dirty = false;
    m_buffered = 0;
    m_writeFailure = WriteToSystem(start, buffered, direct);
    RETURN_IF_FAILED(m_writeFailure);
    m_position += direct.size();
  }
  return Buffer(bytes.last(kept));
}

HRESULT CFileHandle::Buffer(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return m_writeFailure;
  const bool continuesBuffer = m_dirty && m_position == m_bufferStart + m_buffered;
  if (!continuesBuffer || bytes.size() > kBufferBytes - m_buffered) {
    RETURN_IF_FAILED(Flush());
    m_writeFailure = AllocateBuffer();
    RETURN_IF_FAILED(m_writeFailure);
    m_bufferStart = m_position;
    m_dirty = true;
  }
  std::memcpy(m_buffer.get() + m_buffered, bytes.data(), bytes.size());
  m_buffered += bytes.size();
  m_position += bytes.size();
  return S_OK;
}

HRESULT CFileHandle::WriteThrough(std::span<const uint8_t> bytes) {
  RETURN_IF_FAILED(Flush());
  m_writeFailure = WriteToSystem(m_position, bytes);
  RETURN_IF_FAILED(m_writeFailure);
  m_position += bytes.size();
  return S_OK;
}

HRESULT CFileHandle::WriteZeros(uint64_t count) {
  static constexpr uint8_t kZeros[4096] = {};
  while (count > 0) {
    const auto piece = static_cast<size_t>(std::min<uint64_t>(count, sizeof kZeros));
    RETURN_IF_FAILED(Write({kZeros, piece}));
    count -= piece;
  }
  return S_OK;
}

HRESULT CFileHandle::Seek(uint64_t position) {
  // Only the position that the next transfer names moves.
  if (!IsOpen() || position > INT64_MAX) return ORV_E_READ;
  m_position = position;
  return S_OK;
}

HRESULT CFileHandle::SeekEnd(uint64_t* position) {
  uint64_t size = 0;
  RETURN_IF_FAILED(GetSize(&size));
  if (position) *position = size;
  return Seek(size);
}

HRESULT CFileHandle::GetSize(uint64_t* size) {
  RETURN_IF_FAILED(MapFileError(m_file.GetSize(size), ORV_E_READ));
  if (m_dirty) *size = std::max(*size, m_bufferStart + m_buffered);
  return S_OK;
}

HRESULT CFileHandle::Flush() {
  if (m_dirty) m_writeFailure = WriteToSystem(m_bufferStart, {m_buffer.get(), m_buffered});
  m_dirty = false;
  m_buffered = 0;
  return m_writeFailure;
}

HRESULT CFileHandle::Close() {
  const HRESULT flushed = Flush();
  const HRESULT closed = MapFileError(m_file.Close(), ORV_E_WRITE);
  Discard();
  return FAILED(flushed) ? flushed : closed;
}

void CFileHandle::Discard() {
  static_cast<void>(m_file.Close());
  m_position = m_bufferStart = 0;
  m_buffered = m_readAhead = 0;
  m_dirty = false;
  m_writeFailure = S_OK;
}

HRESULT CFileHandle::AllocateBuffer() {
  if (!m_buffer) m_buffer = NewIoBlock(kBufferBytes);
  return m_buffer ? S_OK : E_OUTOFMEMORY;
}

HRESULT CFileHandle::ReadFromSystem(std::span<uint8_t> buffer, size_t* read) {
  return MapFileError(m_file.ReadAt(m_position, buffer, read), ORV_E_READ);
}

HRESULT CFileHandle::WriteToSystem(uint64_t position, std::span<const uint8_t> head,
                                   std::span<const uint8_t> tail) {
  while (!head.empty() || !tail.empty()) {
    size_t written = 0;
    RETURN_IF_FAILED(MapFileError(m_file.WriteAt(position, head, tail, &written), ORV_E_WRITE));
    if (written == 0) return ORV_E_WRITE;
    position += written;
    const size_t fromHead = std::min(written, head.size());
    head = head.subspan(fromHead);
    tail = tail.subspan(written - fromHead);
  }
  return S_OK;
}

}  // namespace orvalt
