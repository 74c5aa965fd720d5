// The time maps of title PGCs, made from a finalised VOB file.
#pragma once

#include <optional>

#include "dvd/ifo/pgc_tables.h"
#include "dvd/ifo/search_tables.h"
#include "mux/vob/vob_file.h"

namespace orvalt {

/// The time-map unit of a still VOB whose pictures last `pictureFrames` each, if they agree; 0 for
/// no map.
uint8_t StillTimeMapUnit(const VobRecord& vob, std::optional<uint32_t> pictureFrames);

/// For a title that is one still VOB: an entry for each picture or, when they are not equally long,
/// for each second.
TimeMap StillTimeMap(const CVobFile& file, const VobRecord& vob,
                     std::optional<uint32_t> pictureFrames);

/// For a PGC of any cells of `file`, which must exist and be of one video standard. The map is
/// empty when no time unit suits them.
TimeMap PgcTimeMap(const CVobFile& file, std::span<const PgcCellInfo> cells);

}  // namespace orvalt
