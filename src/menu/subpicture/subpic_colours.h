#pragma once

#include <span>

#include "orvalt/subpicture.h"

namespace orvalt {

/// The colours or the contrasts of the four pixel values as a nibble each. DVD-Video has the
/// background's in the lowest place; the highlights of HD DVD have it in the highest.
constexpr uint16_t PackNibbles(std::span<const ZSUBPIC_COLOR, 4> colours,
                               uint8_t ZSUBPIC_COLOR::*field, bool backgroundFirst = false) {
  uint32_t nibbles = 0;
  for (size_t i = 0; i < colours.size(); ++i) {
    nibbles |= (colours[i].*field & 0xFu) << 4 * (backgroundFirst ? 3 - i : i);
  }
  return static_cast<uint16_t>(nibbles);
}

}  // namespace orvalt
