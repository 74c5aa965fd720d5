// The program chains of the title model, as the table writers take them. Their cells are still to
// be resolved.
#pragma once

#include "dvd/ifo/pgc_tables.h"
#include "dvd/project/pgc_vob.h"

namespace orvalt {

/// Only commands; the playback time is zero at the rate of `standard`.
PgcInfo DescribeFirstPlayPgc(const CPgcVob& firstPlay, VideoStandard standard);
/// A title or a menu without its VOB.
PgcInfo DescribeBarePgc(const CPgcVob& chain, VideoStandard standard);

/// A title is the VOB and the PGC of its own number, with a program for each chapter.
PgcInfo DescribeTitlePgc(const CPgcVob& title, uint16_t number);

/// Adds to its bare PGC the VOB of a menu, which has `vobCells` cells.
void AddMenuVob(PgcInfo& pgc, const CPgcVob& menu, uint16_t vobId, size_t vobCells);

/// Whether a menu gets a second sub-picture stream, for a 4:3 screen.
inline bool HasLetterboxStream(const CPgcVob& menu) {
  return menu.wideMenu && menu.highlightImage.Names();
}

}  // namespace orvalt
