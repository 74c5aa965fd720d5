#include "streams/container/byte_source.h"

#include "engine/io/byte_stream.h"

namespace orvalt {

HRESULT StreamSource::Attach(IByteStream& stream) {
  Close();
  RETURN_IF_FAILED(stream.GetSize(&m_size));
  m_stream = &stream;
  return S_OK;
}

void StreamSource::Close() {
  m_stream.Reset();
  m_offset = m_size = 0;
}

HRESULT StreamSource::Read(std::span<uint8_t> buffer, size_t* read) {
  *read = 0;
  if (!m_stream) return ORV_E_NOT_READY;
  const HRESULT result = ReadAt(*m_stream, m_offset, buffer, read);
  m_offset += *read;
  return result;
}

HRESULT StreamSource::Rewind() {
  m_offset = 0;
  return S_OK;
}

uint32_t StreamSource::GetProgress(size_t unused) const {
  return Percent(m_offset - std::min<uint64_t>(unused, m_offset), m_size);
}

HRESULT CFileListSource::Open(const char* names, int count) {
  ComPtr<IByteStream> files;
  RETURN_IF_FAILED(CreateMultiFileStream(names, std::max(count, 1), files.Put()));
  return Attach(*files);
}

}  // namespace orvalt
