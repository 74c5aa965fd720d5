/*
 * Changes the cell number inside an 8-byte command in place, if the command's group and link bits
 * mark it as a cell link.
 */
#include "mux/vob/cell_links.h"

namespace orvalt {

void RenumberCellLink(std::span<const uint32_t> firstPieces, std::span<uint8_t, 8> command) {
  constexpr uint8_t kLinkGroup = 0x2;
  constexpr uint8_t kFirstSetGroup = 0x4;
  constexpr uint8_t kLastSetGroup = 0x7;
  constexpr uint8_t kLinkCn = 0x7;
  const uint8_t group = command[0] >> 4;
  const bool linksToCell =
      (command[1] & 0x0F) == kLinkCn &&
      (group == kLinkGroup || (group >= kFirstSetGroup && group <= kLastSetGroup));
  uint8_t& cell = command[7];  // LinkCN has the cell number in its last byte
  // Cells count from 1: with first pieces 1, 3, 4, a link to cell 2 becomes 3.
  if (linksToCell && cell >= 1 && cell <= firstPieces.size()) {
    cell = static_cast<uint8_t>(firstPieces[cell - 1]);
  }
}

}  // namespace orvalt
