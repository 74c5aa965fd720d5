// Ties the cells of a PGC, as a project names them, to the cell records of the finished VOB file.
#pragma once

#include "dvd/ifo/pgc_tables.h"
#include "mux/vob/vob_file.h"

namespace orvalt {

/// The first cell of an angle block stands for the whole block.
inline bool CountsTowardsDuration(const PgcCellInfo& cell) { return cell.blockMode <= 1; }

/// The number, from 1, that the first piece of each of `cells` gets once the cells that the
/// layer break cut are counted; none when a cell names no described cell.
std::vector<uint32_t> FirstPieceNumbers(const VobRecordList& vobs,
                                        std::span<const PgcCellInfo> cells);

/// `pgc` comes with the numbers of described cells and gets their records, sectors and times. A
/// cell that was cut for the layer break becomes several, and programs and cell links follow.
[[nodiscard]] HRESULT ResolveCells(const CVobFile& file, PgcInfo& pgc);

/// Of resolved cells.
uint32_t DurationFrames(const CVobFile& file, std::span<const PgcCellInfo> cells);

}  // namespace orvalt
