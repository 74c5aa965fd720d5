#pragma once

#include "engine/io/buffers.h"
#include "streams/container/byte_source.h"
#include "streams/start_code.h"

namespace orvalt {

/// A window on a byte source, through which the demultiplexers parse whole packets in place. A
/// failed read ends the data and stays in Result, which a parser checks when it is done.
class CByteReader {
 public:
  /// Holds the largest PES packet, and the search for the first pack.
  static constexpr size_t kCapacity = size_t{128} * 1024;

  explicit CByteReader(CByteSource& source);

  [[nodiscard]] HRESULT Rewind();

  /// The next `count` bytes, fewer at the end of the data. They stay valid until the next Peek or
  /// search, also when they are skipped.
  std::span<const uint8_t> Peek(size_t count) {
    if (m_unread.size() < count) Refill();
    return m_unread.first(std::min(count, m_unread.size()));
  }
  /// Consumes up to `count` of the bytes that Peek has shown.
  void Skip(size_t count) { m_unread = m_unread.subspan(std::min(count, m_unread.size())); }
  /// Moves to the next start code; false, with everything consumed, when there is none. In a
  /// sound multiplex the next code is where the reader stands.
  bool SkipToStartCode() { return BeginsWithStartCode(Peek(kStartCodeBytes)) || SearchStartCode(); }
  /// Ends the data with `result`, for a parser that cannot go on.
  void Abandon(HRESULT result) {
    m_unread = {};
    m_atEnd = true;
    m_result = result;
  }

  /// Bytes consumed since the start.
  uint64_t Position() const { return m_fetched - m_unread.size(); }
  uint32_t GetProgress() const { return m_source.GetProgress(m_unread.size()); }
  [[nodiscard]] HRESULT Result() const { return m_result; }

 private:
  void Refill();
  bool SearchStartCode();

  CByteSource& m_source;
  IoBlock m_buffer;
  std::span<const uint8_t> m_unread;
  uint64_t m_fetched = 0;
  bool m_atEnd = false;
  HRESULT m_result = S_OK;
};

}  // namespace orvalt
