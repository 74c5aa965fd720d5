/*
 * Copies the payloads that a derived class finds into the caller's buffer, joining them across
 * packets. It also matches the reader's position to the list of files, to note in the summary
 * where each later file starts in the output and its first time stamps.
 */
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
    // Set before m_delivered grows, so it is the output position of the part's first byte.
    if (SourcePart* part = CurrentPart(); part && !part->offset) part->offset = m_delivered;
    const size_t count = std::min(buffer.size() - *read, payload.size());
    std::memcpy(buffer.data() + *read, payload.data(), count);
    m_payload = payload.subspan(count);
    *read += count;
    m_delivered += count;
  }
  return S_OK;
}

SourcePart* Demuxer::CurrentPart() {
  const std::span<const uint64_t> starts = m_inner.PartStarts();
  // A packet lies in one file: the part in which it ends.
  while (m_part < starts.size() && m_reader.Position() > starts[m_part]) ++m_part;
  if (m_part == 0) return nullptr;
  if (m_summary.parts.size() < m_part) m_summary.parts.resize(m_part);
  return &m_summary.parts[m_part - 1];
}

void Demuxer::NoteStreamPts(uint16_t key, uint32_t pts) {
  SourcePart* part = CurrentPart();
  if (part && !part->FirstPtsOf(key)) part->firstPts.emplace_back(key, pts);
}

void Demuxer::CountIdentifiedAudio() {
  if (++m_summary.audioIdentified >= m_summary.audioCount) m_detectAudio = false;
}

}  // namespace orvalt
