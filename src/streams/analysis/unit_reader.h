#pragma once

#include <array>
#include <optional>
#include <span>

#include "orvalt/media_stream.h"

namespace orvalt {

/// Walks the start codes of a video stream. It reads a payload at a time, so that the stream's time
/// stamps are those of the current unit. A failed read ends the data and stays in Result.
class UnitReader {
 public:
  static constexpr size_t kMaxUnitBytes = 2048;

  explicit UnitReader(IMediaStream& stream) : m_stream(stream) {}

  /// Moves past the next start code and gives its last byte; none at the end of the data, or when
  /// the code does not end within `limit` bytes.
  std::optional<uint8_t> SkipToStartCode(uint64_t limit = UINT64_MAX);
  /// The first bytes after the current start code, at most `count` and up to the next code. They
  /// stay valid until the next call.
  std::span<const uint8_t> ReadUnit(size_t count = kMaxUnitBytes);

  [[nodiscard]] HRESULT Result() const { return m_result; }

 private:
  static constexpr uint32_t kMaxReadBytes = 4096;

  /// Appends to the unread bytes, of which there may be up to kMaxUnitBytes; false at the end.
  bool Refill();

  IMediaStream& m_stream;
  std::array<uint8_t, kMaxUnitBytes + kMaxReadBytes> m_buffer = {};
  std::span<const uint8_t> m_unread;
  bool m_atEnd = false;
  HRESULT m_result = S_OK;
};

}  // namespace orvalt
