// Navigation commands that name a cell of their PGC by number, which changes when the layer
// break cuts a cell into pieces.
#pragma once

#include <cstdint>
#include <span>

namespace orvalt {

/// Moves a LinkCN command (alone or after a register is set) from described cell k to
/// `firstPieces[k - 1]`, the number of the first piece of that cell; other commands, and links
/// to cells beyond the list, stay as they are.
void RenumberCellLink(std::span<const uint32_t> firstPieces, std::span<uint8_t, 8> command);

}  // namespace orvalt
