/*
 * Turns one stream, or a list of files, into a single run of bytes. The stream source tracks its
 * own offset and serves small reads from a block filled at that offset, while large ones go past
 * the block. The file list opens one file at a time, moving on when a read comes back short, and
 * counts the bytes delivered so that it can tell where each later file begins.
 */
#include "streams/container/byte_source.h"

#include <algorithm>
#include <cstring>

#include "engine/io/byte_stream.h"
#include "engine/io/file_system.h"
#include "streams/container/cdxa_source.h"

namespace orvalt {
namespace {

/// Reads of this size or more go straight to the stream.
constexpr size_t kReadAheadBytes = size_t{64} * 1024;

}  // namespace

HRESULT StreamSource::Attach(IByteStream& stream) {
  Close();
  RETURN_IF_FAILED(stream.GetSize(&m_size));
  m_stream = &stream;
  return S_OK;
}

void StreamSource::Close() {
  m_stream.Reset();
  m_offset = m_size = 0;
  // The block belongs to the stream being dropped. With no bytes in it, the next stream cannot be
  // served from it.
  m_aheadBytes = 0;
}

HRESULT StreamSource::Read(std::span<uint8_t> buffer, size_t* read) {
  *read = 0;
  if (!m_stream) return ORV_E_NOT_READY;
  if (buffer.size() < kReadAheadBytes && !m_ahead) m_ahead = NewIoBlock(kReadAheadBytes);
  // A direct read can leave the block as it is, because the block is matched by stream position
  // and not by the order of reads.
  if (buffer.size() >= kReadAheadBytes || !m_ahead) {
    const HRESULT result = ReadAt(*m_stream, m_offset, buffer, read);
    m_offset += *read;
    return result;
  }
  while (*read < buffer.size()) {
    size_t copied = 0;
    if (!ReadAhead(buffer.subspan(*read), &copied)) {
      m_aheadStart = m_offset;
      m_aheadBytes = 0;
      RETURN_IF_FAILED(
          ReadAt(*m_stream, m_offset, {m_ahead.get(), kReadAheadBytes}, &m_aheadBytes));
      if (!ReadAhead(buffer.subspan(*read), &copied)) break;  // the end of the stream
    }
    *read += copied;
    m_offset += copied;
  }
  return S_OK;
}

bool StreamSource::ReadAhead(std::span<uint8_t> buffer, size_t* read) {
  // With a block of 500 bytes from position 1000, offset 1200 gives at = 200 and up to 300 bytes;
  // offsets 999 and 1500 give nothing.
  if (m_offset < m_aheadStart || m_offset - m_aheadStart >= m_aheadBytes) return false;
  const auto at = static_cast<size_t>(m_offset - m_aheadStart);
  *read = std::min(buffer.size(), m_aheadBytes - at);
  std::memcpy(buffer.data(), m_ahead.get() + at, *read);
  return true;
}

HRESULT StreamSource::Rewind() {
  m_offset = 0;
  return S_OK;
}

uint32_t StreamSource::GetProgress(size_t unused) const {
  // The clamp keeps the unsigned subtraction from wrapping. At offset 1000 of 4000 with 200 bytes
  // unused, 800 of 4000 count as delivered.
  return Percent(m_offset - std::min<uint64_t>(unused, m_offset), m_size);
}

CFileListSource::CFileListSource() = default;
CFileListSource::~CFileListSource() = default;

HRESULT CFileListSource::Open(const char* names, int count) {
  if (!names) return E_POINTER;
  m_files.clear();
  m_partStarts.clear();
  m_totalBytes = 0;
  for (const char* name : SplitNameList(names, std::max(count, 1))) {
    FileInfo info;
    if (FAILED(GetFileInfo(name, &info)) || info.isFolder) return ORV_E_OPEN;
    m_files.push_back({name, info.size});
    m_totalBytes += info.size;
  }
  return OpenFrom(0);
}

HRESULT CFileListSource::Read(std::span<uint8_t> buffer, size_t* read) {
  *read = 0;
  while (*read < buffer.size() && m_file) {
    size_t count = 0;
    RETURN_IF_FAILED(m_file->Read(buffer.subspan(*read), &count));
    *read += count;
    // Counts payload, which for a file of CD-XA sectors is less than the file's size;
    // m_bytesBefore and GetProgress count file bytes instead.
    m_delivered += count;
    // A short read means that the file has ended. When the buffer fills exactly at the end of a
    // file, the next one is opened only by a later Read.
    if (*read < buffer.size()) RETURN_IF_FAILED(OpenFrom(m_index + 1));
  }
  return S_OK;
}

HRESULT CFileListSource::Rewind() {
  if (m_file && m_index == 0) {
    m_delivered = 0;
    return m_file->Rewind();
  }
  return OpenFrom(0);
}

uint32_t CFileListSource::GetProgress(size_t unused) const {
  const uint64_t done = m_file ? m_bytesBefore + m_file->Offset() : m_totalBytes;
  return Percent(done - std::min<uint64_t>(unused, done), m_totalBytes);
}

bool CFileListSource::IsCdxa() const { return m_file && m_file->IsCdxa(); }

HRESULT CFileListSource::OpenFrom(size_t index) {
  m_file.reset();
  m_index = std::min(index, m_files.size());
  while (m_index < m_files.size() && m_files[m_index].bytes == 0) ++m_index;
  m_bytesBefore = 0;
  for (size_t i = 0; i < m_index; ++i) m_bytesBefore += m_files[i].bytes;
  if (m_index == 0) m_delivered = 0;
  // An empty file begins where the one after it does.
  while (m_partStarts.size() < std::min(m_index, m_files.size() - 1)) {
    // With sizes 10, 0 and 5, leaving the first plain file makes m_index 2 and adds 10 twice, for
    // the empty file and the last. The limit of one less than the file count adds nothing after
    // the last file, and entries already made are kept when a rewind passes here again.
    m_partStarts.push_back(m_delivered);
  }
  if (m_index == m_files.size()) return S_OK;
  auto file = std::make_unique<CCdxaSource>();
  RETURN_IF_FAILED(file->OpenByName(m_files[m_index].name.c_str()));
  m_file = std::move(file);
  return S_OK;
}

}  // namespace orvalt
