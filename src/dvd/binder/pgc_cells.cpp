/*
 * Replaces the described cells of a PGC with the records they became in the muxed VOB file.
 * ResolveCells checks each cell, lets AppendPieces expand it, and uses FirstPieceNumbers to move
 * programs and cell links to the new numbering. Those numbers come from the described cells, so
 * they are taken before the pieces replace them. The playback time is summed last, over the
 * pieces.
 */
#include "dvd/binder/pgc_cells.h"

#include "mux/vob/cell_links.h"

namespace orvalt {
namespace {

/// The pieces of a cell play on without a seam; its still and its command come after the last.
void AppendPieces(const VobRecord& vob, const PgcCellInfo& cell, std::vector<PgcCellInfo>& out) {
  // Entry n - 1 of the table is the index of the first piece of cell n, and the next entry ends
  // it. With {0, 2, 3}, cell 1 becomes the pieces numbered 1 and 2, and cell 2 the piece numbered
  // 3.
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

/// Whether described cell `cellId` of VOB `vobId` exists; both count from 1.
bool IsDescribedCell(const VobRecordList& vobs, uint32_t vobId, uint32_t cellId) {
  return vobId >= 1 && vobId <= vobs.size() && cellId >= 1 &&
         cellId < vobs[vobId - 1].cellTable.size();
}

}  // namespace

std::vector<uint32_t> FirstPieceNumbers(const VobRecordList& vobs,
                                        std::span<const PgcCellInfo> cells) {
  std::vector<uint32_t> numbers;
  // For three cells cut into 2, 1 and 1 pieces the result is 1, 3, 4.
  uint32_t next = 1;
  for (const PgcCellInfo& cell : cells) {
    numbers.push_back(next);
    if (!IsDescribedCell(vobs, cell.vobId, cell.cellId)) return {};
    const std::vector<uint32_t>& table = vobs[cell.vobId - 1].cellTable;
    next += table[cell.cellId] - table[cell.cellId - 1];
  }
  return numbers;
}

HRESULT ResolveCells(const CVobFile& file, PgcInfo& pgc) {
  const VobRecordList& vobs = file.Vobs();
  std::vector<PgcCellInfo> pieces;
  for (const PgcCellInfo& cell : pgc.cells) {
    // The left operand has checked the first cell before the right one uses its VOB number.
    // Returning here leaves `pgc` as it was, since the pieces are still in a list of their own.
    if (!IsDescribedCell(vobs, cell.vobId, cell.cellId) ||
        vobs[cell.vobId - 1].standard != vobs[pgc.cells.front().vobId - 1].standard) {
      return ORV_E_INCONSISTENT;
    }
    AppendPieces(vobs[cell.vobId - 1], cell, pieces);
  }

  const std::vector<uint32_t> firstPieces = FirstPieceNumbers(vobs, pgc.cells);
  for (uint32_t& firstCell : pgc.programs) {
    if (firstCell >= 1 && firstCell <= firstPieces.size()) firstCell = firstPieces[firstCell - 1];
  }
  for (ZDVD_COMMAND& command : pgc.commands.all) RenumberCellLink(firstPieces, command.bytes);
  pgc.cells = std::move(pieces);
  // A PGC without cells keeps the playback time it came with.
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
