#include "streams/container/demuxer.h"

#include <cstring>

namespace orvalt {

HRESULT Demuxer::PeekPayload(std::span<const uint8_t>* payload) {
  while (m_payload.empty() && NextPayload()) {
  }
  *payload = m_payload;
  return m_reader.Result();
}

HRESULT Demuxer::Read(std::span<uint8_t> buffer, size_t* read) {
  for (*read = 0; *read < buffer.size();) {
    std::span<const uint8_t> payload;
    RETURN_IF_FAILED(PeekPayload(&payload));
    if (payload.empty()) break;
    const size_t count = std::min(buffer.size() - *read, payload.size());
    std::memcpy(buffer.data() + *read, payload.data(), count);
    m_payload = payload.subspan(count);
    *read += count;
  }
  return S_OK;
}

void Demuxer::CountIdentifiedAudio() {
  if (++m_summary.audioIdentified >= m_summary.audioCount) m_detectAudio = false;
}

}  // namespace orvalt
