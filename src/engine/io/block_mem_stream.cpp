#include "engine/io/block_mem_stream.h"

#include <algorithm>

#include "engine/io/bytes.h"

namespace orvalt {

HRESULT CBlockMemStream::Write(std::span<const uint8_t> bytes) {
  RETURN_IF_FAILED(WriteZeros(bytes.size()));
  std::ranges::copy(bytes, m_bytes.data() + m_position - bytes.size());
  return S_OK;
}

HRESULT CBlockMemStream::WriteZeros(size_t count) {
  if (count > m_bytes.max_size() - m_position) return E_OUTOFMEMORY;
  return Guard([&] {
    m_bytes.resize(std::max(Length(), m_position + count));
    std::fill_n(m_bytes.data() + m_position, count, uint8_t{0});
    m_position += count;
    return S_OK;
  });
}

size_t CBlockMemStream::Read(std::span<uint8_t> buffer) {
  const size_t count = std::min(buffer.size(), Length() - m_position);
  std::copy_n(m_bytes.data() + m_position, count, buffer.data());
  m_position += count;
  return count;
}

void CBlockMemStream::Seek(size_t position) { m_position = std::min(position, Length()); }

HRESULT CBlockMemStream::PadToBlock() {
  m_position = Length();
  return WriteZeros(RoundUp(Length(), kBlockBytes) - Length());
}

}  // namespace orvalt
