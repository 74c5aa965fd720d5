/*
 * Keeps bytes that were looked at early in m_peeked and hands them out before it reads on from the
 * stream, so a Peek does not change what the next Read, Append or Skip sees.
 */
#include "mux/audio/audio_input.h"

#include <algorithm>

#include "streams/container/media_stream.h"

namespace orvalt {

HRESULT AudioInput::Restart() {
  // The peeked bytes belong to the old position. Were they kept, the Skip below would use them up
  // as part of the prefix.
  m_peeked.clear();
  m_fetched = 0;
  RETURN_IF_FAILED(m_stream->Rewind());
  return Skip(m_prefixBytes);
}

HRESULT AudioInput::Read(std::vector<uint8_t>& bytes, size_t count) {
  bytes.clear();
  return Append(bytes, count);
}

HRESULT AudioInput::Append(std::vector<uint8_t>& bytes, size_t count) {
  // With 4 bytes peeked and a count of 10, 4 come from m_peeked and Fetch adds the other 6.
  const size_t known = std::min(count, m_peeked.size());
  const auto knownEnd = m_peeked.begin() + static_cast<ptrdiff_t>(known);
  bytes.insert(bytes.end(), m_peeked.begin(), knownEnd);
  m_peeked.erase(m_peeked.begin(), knownEnd);
  return Fetch(bytes, count - known);
}

HRESULT AudioInput::Skip(uint64_t count) {
  constexpr uint64_t kStepBytes = 2048;
  std::vector<uint8_t> dropped;
  while (count > 0) {
    RETURN_IF_FAILED(Read(dropped, static_cast<size_t>(std::min(count, kStepBytes))));
    // An empty read is the end of the stream. Without this exit the count would stop falling and
    // the loop would not end; a skip beyond the end still gives S_OK.
    if (dropped.empty()) break;
    count -= dropped.size();
  }
  return S_OK;
}

HRESULT AudioInput::Peek(size_t count, std::span<const uint8_t>* bytes) {
  if (count > m_peeked.size()) RETURN_IF_FAILED(Fetch(m_peeked, count - m_peeked.size()));
  *bytes = std::span(m_peeked).first(std::min(count, m_peeked.size()));
  return S_OK;
}

HRESULT AudioInput::Fetch(std::vector<uint8_t>& bytes, size_t count) {
  if (count == 0) return S_OK;
  const size_t start = bytes.size();
  bytes.resize(start + count);
  size_t read = 0;
  RETURN_IF_FAILED(ReadMedia(*m_stream, std::span(bytes).subspan(start), &read));
  bytes.resize(start + read);
  m_fetched += read;
  return S_OK;
}

}  // namespace orvalt
