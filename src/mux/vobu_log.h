#pragma once

#include "engine/io/buffers.h"
#include "engine/io/bytes.h"
#include "engine/io/format.h"

namespace orvalt {

/// Writes log lines that begin with the angle and the VOBU being built.
struct VobuLog {
  ORVALT_PRINTF(2) void Printf(const char* format, ...) const;
  ORVALT_PRINTF(2) void PrintfTimed(const char* format, ...) const;

  uint32_t angle = 0;
  uint32_t vobu = 0;
};

/// Grows `buffer` so that it holds a pack at byte `offset`, and many more. `name` is the buffer's
/// in the log.
[[nodiscard]] HRESULT GrowForPack(CHeapBlock& buffer, size_t offset, const char* name);
/// Makes room for a pack at byte `offset`. It is asked for every pack, and seldom has to grow.
[[nodiscard]] inline HRESULT ReservePack(CHeapBlock& buffer, size_t offset, const char* name) {
  return offset + kSectorBytes <= buffer.size() ? S_OK : GrowForPack(buffer, offset, name);
}
/// As GrowForPack, for packs that are planned before they are written where they go: `room` counts
/// the bytes that a buffer of them would hold, and grows as that buffer would, with its log line.
void GrowRoomForPack(size_t& room, size_t offset, const char* name);
inline void ReservePackRoom(size_t& room, size_t offset, const char* name) {
  if (offset + kSectorBytes > room) GrowRoomForPack(room, offset, name);
}

}  // namespace orvalt
