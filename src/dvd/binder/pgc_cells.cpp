#include "dvd/binder/pgc_cells.h"

namespace orvalt {
namespace {

/// The pieces of a cell play on without a seam; its still and its command come after the last.
void AppendPieces(const VobRecord& vob, const PgcCellInfo& cell, std::vector<PgcCellInfo>& out) {
  const uint32_t first = vob.cellTable[cell.cellId - 1];
  const uint32_t end = vob.cellTable[cell.cellId];
  for (uint32_t i = first; i < end; ++i) {
    const VobCellRecord& record = vob.cells[i];
    PgcCellInfo& piece = out.emplace_back(cell);
    piece.cellId = i + 1;
    piece.interleaved = vob.angleId != 0;
    piece.seamlessAngleChange = (vob.angleFlags & kSeamlessAngleFlag) != 0;
    piece.playbackTime = record.playbackTime;
    piece.firstSector = record.firstSector;
    piece.firstIlvuEndSector = record.firstIlvuEndSector;
    piece.lastVobuSector = record.lastVobuStartSector;
    piece.lastSector = record.lastSector;
    if (i > first) {
      piece.seamless = !cell.vobuStill;
      piece.stcDiscontinuity = false;
    }
    if (i + 1 < end) {
      piece.stillSeconds = 0;
      piece.commandNumber = 0;
    }
  }
}

/// LinkCN, alone or after a register is set, has the cell number in its last byte.
bool LinksToCell(const ZDVD_COMMAND& command) {
  constexpr uint8_t kLinkGroup = 0x2;
  constexpr uint8_t kFirstSetGroup = 0x4;
  constexpr uint8_t kLastSetGroup = 0x7;
  constexpr uint8_t kLinkCn = 0x7;
  const uint8_t group = command.bytes[0] >> 4;
  return (command.bytes[1] & 0x0F) == kLinkCn &&
         (group == kLinkGroup || (group >= kFirstSetGroup && group <= kLastSetGroup));
}

}  // namespace

HRESULT ResolveCells(const CVobFile& file, PgcInfo& pgc) {
  const VobRecordList& vobs = file.Vobs();
  std::vector<PgcCellInfo> pieces;
  std::vector<uint32_t> newNumbers;
  for (const PgcCellInfo& cell : pgc.cells) {
    if (cell.vobId == 0 || cell.vobId > vobs.size()) return ORV_E_INCONSISTENT;
    const VobRecord& vob = vobs[cell.vobId - 1];
    if (cell.cellId == 0 || cell.cellId >= vob.cellTable.size() ||
        vob.standard != vobs[pgc.cells.front().vobId - 1].standard) {
      return ORV_E_INCONSISTENT;
    }
    newNumbers.push_back(pieces.size() + 1);
    AppendPieces(vob, cell, pieces);
  }

  const auto renumber = [&](auto& number) {
    if (number >= 1 && number <= newNumbers.size()) number = newNumbers[number - 1];
  };
  for (uint32_t& firstCell : pgc.programs) renumber(firstCell);
  for (ZDVD_COMMAND& command : pgc.commands.all) {
    if (LinksToCell(command)) renumber(command.bytes[7]);
  }
  pgc.cells = std::move(pieces);
  if (!pgc.cells.empty()) {
    pgc.playbackTime = vobs[pgc.cells.front().vobId - 1].PlaybackTimeOf(
        DurationFrames(file, pgc.cells), file.Options().hdDvd);
  }
  return S_OK;
}

uint32_t DurationFrames(const CVobFile& file, std::span<const PgcCellInfo> cells) {
  uint32_t frames = 0;
  for (const PgcCellInfo& cell : cells) {
    if (!CountsTowardsDuration(cell)) continue;
    frames += file.Vobs()[cell.vobId - 1].cells[cell.cellId - 1].frames;
  }
  return frames;
}

}  // namespace orvalt
