/*
 * Keeps a window of unread bytes at the front of one buffer and refills it behind them, so that a
 * parser sees a packet in one piece. The start code search moves that window forward, refilling
 * through Peek when too few bytes remain.
 */
#include "streams/container/byte_reader.h"

#include <cstring>

namespace orvalt {

CByteReader::CByteReader(CByteSource& source) : m_source(source), m_buffer(NewIoBlock(kCapacity)) {
  if (!m_buffer) throw std::bad_alloc();
}

HRESULT CByteReader::Rewind() {
  m_unread = {};
  m_fetched = 0;
  m_result = m_source.Rewind();
  m_atEnd = FAILED(m_result);
  return m_result;
}

void CByteReader::Refill() {
  if (m_atEnd) return;
  const size_t kept = m_unread.size();
  if (kept > 0) std::memmove(m_buffer.get(), m_unread.data(), kept);
  m_unread = {m_buffer.get(), kept};
  size_t read = 0;
  m_result = m_source.Read({m_buffer.get() + kept, kCapacity - kept}, &read);
  m_unread = {m_buffer.get(), kept + read};
  m_fetched += read;
  // A fill that leaves the buffer short means the source has ended, so Refill does not ask it
  // again until a rewind.
  m_atEnd = FAILED(m_result) || m_unread.size() < kCapacity;
}

bool CByteReader::SearchStartCode() {
  while (!BeginsWithStartCode(Peek(kStartCodeBytes))) {
    if (m_unread.size() < kStartCodeBytes) {
      m_unread = {};
      return false;
    }
    // The last few bytes stay unread, since a start code may begin there and be completed only by
    // the next refill.
    Skip(std::min(FindStartCode(m_unread), m_unread.size() - kStartCodePrefixBytes));
  }
  return true;
}

}  // namespace orvalt
