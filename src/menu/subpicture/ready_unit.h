// DVD-Video sub-picture units that another multiplexer wrote, and which cannot be trusted.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "streams/container/media_stream.h"

namespace orvalt {

/// The stream's times where a unit begins, or ZPTS_NONE.
struct UnitTimes {
  uint32_t pts = ZPTS_NONE;
  uint32_t vobuStart = ZPTS_NONE;
};

/// Reads the unit that begins at the stream's position. S_FALSE when the stream ends first,
/// ORV_E_SUBPICTURE_SOURCE when it is not a unit.
[[nodiscard]] HRESULT ReadReadyUnit(CMediaStream& media, std::vector<uint8_t>* unit,
                                    UnitTimes* times);

/// The 90 kHz ticks from the start of a unit until it stops its display.
std::optional<uint32_t> FindStopDelay(std::span<const uint8_t> unit);

struct UnitLayout {
  size_t bottomFieldOffset = 0;
  size_t tableOffset = 0;
};

/// As the first display control sequence tells it.
std::optional<UnitLayout> FindUnitLayout(std::span<const uint8_t> unit);

}  // namespace orvalt
