/*
 * Translates the PGCs of a project into the form that the table writers take, and resolves each
 * against the finished VOB file. DescribePgc copies the settings and lets DescribeCell work out
 * from the preceding cell whether playback runs on without a seam. ResolveCells then puts sectors
 * and times in place of the described numbers.
 */
#include "dvd/binder/vob_model_pgc.h"

#include <algorithm>

#include "dvd/binder/pgc_cells.h"

namespace orvalt {
namespace {

bool IsVobuStill(const PgcCell& cell) { return (cell.flags & ZDVDEX_CELL_VOBU_STILL) != 0; }

/// The cell that plays before cell `index`: in an angle block, the last one that its angle plays.
const PgcCell* Predecessor(std::span<const PgcCell> cells, size_t index) {
  // For angle numbers 0, 1, 2, 0, the third cell skips the second and follows the first, while the
  // last cell follows the third. The first cell of a PGC has no predecessor.
  const uint32_t angle = cells[index].angleNumber;
  while (index-- > 0) {
    const PgcCell& cell = cells[index];
    if (angle == 0 || cell.angleNumber == 0 || cell.angleNumber == angle) return &cell;
  }
  return nullptr;
}

/// Whether `cell` begins a seamless VOB right after the VOB or angle block that `previous` ends.
bool JoinsSeamlessly(const PgcCell& previous, const PgcCell& cell, std::span<const CVobData> vobs) {
  const CVobData& vob = vobs[cell.vobNumber - 1];
  // For VOB 5 with angle index 1, the block begins at VOB 4 and `before` is 3. If VOBs 1 to 3 are
  // themselves a block, `previous` may be any of the three.
  const uint32_t before = cell.vobNumber - 1 - vob.angleIndex;  // a number; 0 for none
  if (!vob.seamless || cell.vobCellNumber != 1 || before == 0 ||
      previous.vobCellNumber != vobs[previous.vobNumber - 1].cells.size()) {
    return false;
  }
  const uint32_t angles = std::max(vobs[before - 1].angleCount, 1U);
  return previous.vobNumber <= before && previous.vobNumber + angles > before;
}

PgcCellInfo DescribeCell(std::span<const PgcCell> cells, size_t index,
                         std::span<const CVobData> vobs, bool hd) {
  const PgcCell& cell = cells[index];
  const PgcCell* previous = Predecessor(cells, index);
  const bool continuous = previous && previous->vobNumber == cell.vobNumber &&
                          previous->vobCellNumber + 1 == cell.vobCellNumber;
  // A cell command breaks the seam only outside HD DVD; stills do so in both formats.
  const bool pauses = !previous || previous->stillSeconds != 0 || IsVobuStill(*previous) ||
                      IsVobuStill(cell) || (!hd && previous->commandNumber != 0);
  const bool seamless =
      !pauses &&
      (continuous || (previous != cells.data() && JoinsSeamlessly(*previous, cell, vobs)));
  return {.vobId = cell.vobNumber,
          .cellId = cell.vobCellNumber,
          .blockMode = static_cast<uint8_t>(cell.blockMode & 3),
          .seamless = seamless || (cell.flags & ZDVDEX_CELL_SEAMLESS) != 0,
          .stcDiscontinuity = !continuous,
          .vobuStill = IsVobuStill(cell),
          .restricted = (cell.flags & ZDVDEX_CELL_RESTRICTED) != 0,
          .cellType = cell.cellType,
          .stillSeconds = cell.stillSeconds,
          .commandNumber = cell.commandNumber,
          .commandCount = cell.commandCount};
}

PgcInfo DescribePgc(const CPgcData& pgc, const DomainData& domain, bool hd) {
  PgcInfo info;
  info.isEntry = pgc.isEntry;
  info.titleNumber = pgc.titleNumber;
  info.menuId = pgc.menuId;
  info.blockMode = pgc.parentalBlockMode;
  info.withoutHighlights = (pgc.flags & ZDVDEX_PGC_NO_HIGHLIGHT) != 0;
  info.resumeProhibited = (pgc.flags & ZDVDEX_PGC_NO_RESUME) != 0;
  info.parentalMask = pgc.parentalMask;

  // Zero until ResolveCells sums the cells; a PGC without cells keeps it.
  info.playbackTime = EncodeBcdTime(domain.attributes.standard, 0, hd);
  info.prohibitedOperations = pgc.userOps;
  for (size_t i = 0; i < pgc.audioControl.size(); ++i) {
    const auto [stream, downmix] = pgc.audioControl[i];
    // The downmix byte is kept only for an available stream on HD DVD and is 0 otherwise.
    const bool available = (stream & CPgcData::kAvailable) != 0;
    info.audioControl[i] = {stream, hd && available ? downmix : uint8_t{0}};
  }
  std::ranges::copy(pgc.subpictureControl, info.subpictureControl.begin());
  info.nextPgc = pgc.nextPgc;
  info.previousPgc = pgc.previousPgc;
  info.goUpPgc = pgc.goUpPgc;
  info.playbackMode = pgc.playbackMode;
  info.stillSeconds = pgc.stillSeconds;
  info.colours = pgc.colours;
  info.hdColours = pgc.hdColours;

  info.hasCommandTable = !pgc.commands.all.empty();
  info.commands = pgc.commands;
  info.programs.assign(pgc.programs.begin(), pgc.programs.end());
  for (size_t i = 0; i < pgc.cells.size(); ++i) {
    info.cells.push_back(DescribeCell(pgc.cells, i, domain.vobs, hd));
  }
  return info;
}

}  // namespace

HRESULT DescribePgcs(std::span<const CPgcData> pgcs, const DomainData& domain, const CVobFile& file,
                     std::vector<PgcInfo>* out) {
  for (const CPgcData& pgc : pgcs) {
    out->push_back(DescribePgc(pgc, domain, file.Options().hdDvd));
    // Resolves the element in place. On failure, `out` keeps this PGC unresolved along with those
    // before it, so callers must not use the list.
    RETURN_IF_FAILED(ResolveCells(file, out->back()));
  }
  return S_OK;
}

}  // namespace orvalt
