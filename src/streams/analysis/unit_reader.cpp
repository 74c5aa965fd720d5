/*
 * Searches a sliding window of unread bytes for start codes and refills it one payload at a time.
 * m_unread is a view into m_buffer: SkipToStartCode moves it on, ReadUnit merely looks ahead.
 */
#include "streams/analysis/unit_reader.h"

#include <algorithm>
#include <cstring>

#include "streams/container/media_stream.h"
#include "streams/start_code.h"

namespace orvalt {

bool UnitReader::Refill() {
  if (m_atEnd) return false;
  const size_t kept = m_unread.size();
  if (kept > 0) std::memmove(m_buffer.data(), m_unread.data(), kept);
  uint32_t wanted = 0;
  size_t read = 0;
  m_result = m_stream.GetPayloadSize(&wanted);
  if (wanted == 0 || wanted > kMaxReadBytes) wanted = kMaxReadBytes;
  if (SUCCEEDED(m_result)) {
    // `wanted` fits because `kept` is at most kMaxUnitBytes: ReadUnit refills while it holds less
    // than `count`, SkipToStartCode keeps a few bytes.
    m_result = ReadMedia(m_stream, std::span(m_buffer).subspan(kept, wanted), &read);
  }
  m_unread = std::span(m_buffer).first(kept + read);
  m_atEnd = FAILED(m_result) || read == 0;
  return !m_atEnd;
}

std::optional<uint8_t> UnitReader::SkipToStartCode(uint64_t limit) {
  for (uint64_t passed = 0; passed < limit;) {
    if (const size_t at = FindStartCode(m_unread); at != kNoStartCode) {
      const uint8_t code = m_unread[at + kStartCodePrefixBytes];
      m_unread = m_unread.subspan(at + kStartCodeBytes);
      return passed + at + kStartCodePrefixBytes <= limit ? std::optional(code) : std::nullopt;
    }
    // The tail may be the beginning of a code that the next payload completes.
    const size_t kept = std::min(m_unread.size(), kStartCodePrefixBytes);
    passed += m_unread.size() - kept;
    m_unread = m_unread.last(kept);
    if (!Refill()) break;
  }
  return std::nullopt;
}

std::span<const uint8_t> UnitReader::ReadUnit(size_t count) {
  while (m_unread.size() < count && Refill()) {
  }
  const auto bytes = m_unread.first(std::min(count, m_unread.size()));
  // Nothing is consumed, so the next SkipToStartCode searches these bytes again.
  return bytes.first(std::min(FindStartCode(bytes), bytes.size()));
}

}  // namespace orvalt
