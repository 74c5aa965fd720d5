#pragma once

#include "dvd/ifo/pgc_tables.h"
#include "dvd/project/build_dvd_ex_base.h"
#include "mux/vob/vob_file.h"

namespace orvalt {

/// Turns checked PGCs of the VOB model into what the table writers take. `file` is the finished VOB
/// file of their domain.
[[nodiscard]] HRESULT DescribePgcs(std::span<const CPgcData> pgcs, const DomainData& domain,
                                   const CVobFile& file, std::vector<PgcInfo>* out);

}  // namespace orvalt
