// The run-length codes of sub-pictures. Each function codes one line and pads it to a whole byte.
#pragma once

#include "engine/io/bit_writer.h"

namespace orvalt {

/// DVD-Video, and the 2-bit sub-pictures of HD DVD. Only the low two bits of a pixel count.
void Write2BitLine(std::span<const uint8_t> pixels, BitWriter& out);

/// The 8-bit sub-pictures of HD DVD.
void Write8BitLine(std::span<const uint8_t> pixels, BitWriter& out);

}  // namespace orvalt
