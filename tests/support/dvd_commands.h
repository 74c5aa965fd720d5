// The navigation commands that the tests' discs use.
#pragma once

#include <algorithm>

#include "orvalt/orvalt.h"

namespace orvalt::test {

/// From the first-play PGC or a VMG menu, to a title of the disc.
constexpr ZDVD_COMMAND JumpTitle(uint8_t title) { return {{0x30, 0x02, 0, 0, 0, title}}; }
/// Within a title set.
constexpr ZDVD_COMMAND JumpVtsTitle(uint8_t title) { return {{0x30, 0x03, 0, 0, 0, title}}; }
constexpr ZDVD_COMMAND JumpVtsChapter(uint8_t title, uint8_t chapter) {
  return {{0x30, 0x05, 0, chapter, 0, title}};
}
/// From the first-play PGC or a menu.
constexpr ZDVD_COMMAND JumpTitleMenu() { return {{0x30, 0x06, 0, 0, 0, 0x42}}; }
constexpr ZDVD_COMMAND JumpRootMenu(uint8_t vts) { return {{0x30, 0x06, 0, 1, vts, 0x83}}; }
/// From a title.
constexpr ZDVD_COMMAND CallTitleMenu() { return {{0x30, 0x08, 0, 0, 1, 0x42}}; }
constexpr ZDVD_COMMAND CallRootMenu() { return {{0x30, 0x08, 0, 0, 1, 0x83}}; }
/// Within a domain, and within a PGC.
constexpr ZDVD_COMMAND LinkPgc(uint8_t pgc) { return {{0x20, 0x04, 0, 0, 0, 0, 0, pgc}}; }
constexpr ZDVD_COMMAND LinkCell(uint8_t cell) { return {{0x20, 0x07, 0, 0, 0, 0, 0, cell}}; }

/// Button `number` of a column of `count` buttons, each 200 x 40 pixels.
inline ZDVD_BUTTON ColumnButton(uint32_t number, uint32_t count, const ZDVD_COMMAND& command) {
  ZDVD_BUTTON button = {.nXStart = 100,
                        .nXEnd = 299,
                        .nYStart = 100 * number,
                        .nYEnd = 100 * number + 39,
                        .nUp = std::max(number - 1, 1U),
                        .nDown = std::min(number + 1, count),
                        .nLeft = number,
                        .nRight = number};
  std::ranges::copy(command.bytes, button.command);
  return button;
}

}  // namespace orvalt::test
