// Reading the header of a PES packet (ISO/IEC 13818-1, 2.4.3.6) or MPEG-1 packet (ISO/IEC 11172-1,
// 2.4.3.3). Both parsers take the bytes after the packet's length field.
#pragma once

#include <optional>
#include <span>

#include "orvalt/media_stream.h"

namespace orvalt {

/// The low 32 bits of a packet's time stamps. A packet without a DTS is decoded at its PTS.
struct TimeStamps {
  uint32_t pts = ZPTS_NONE;
  uint32_t dts = ZPTS_NONE;
};

struct PesPacket {
  static PesPacket ParseMpeg1(std::span<const uint8_t> body);
  static PesPacket ParseMpeg2(std::span<const uint8_t> body);

  std::optional<TimeStamps> times;
  std::optional<uint8_t> streamIdExtension;
  std::span<const uint8_t> payload;  // empty when the header is cut short
};

}  // namespace orvalt
