#pragma once

#include "engine/io/buffers.h"
#include "engine/io/format.h"

namespace orvalt {

/// Writes log lines that begin with the angle and the VOBU being built.
struct VobuLog {
  ORVALT_PRINTF(2) void Printf(const char* format, ...) const;
  ORVALT_PRINTF(2) void PrintfTimed(const char* format, ...) const;

  uint32_t angle = 0;
  uint32_t vobu = 0;
};

/// Makes room for a pack at byte `offset`, and for many more if the buffer has to grow. `name` is
/// the buffer's in the log.
[[nodiscard]] HRESULT ReservePack(CHeapBlock& buffer, size_t offset, const char* name);
/// As ReservePack, for packs that are planned before they are written where they go: `room` counts
/// the bytes that a buffer of them would hold, and grows as that buffer would, with its log line.
void ReservePackRoom(size_t& room, size_t offset, const char* name);

}  // namespace orvalt
