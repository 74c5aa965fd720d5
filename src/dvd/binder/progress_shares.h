#pragma once

#include "engine/com/progress.h"

namespace orvalt {

/// The percentages from `base` to `base` + `span`, which one VOB reports.
struct ProgressShare {
  uint32_t base = 0;
  uint32_t span = 100;
};

/// Shares the percentages of a stage among its VOBs by their estimated sizes.
struct ProgressShares {
  ProgressShare Next(uint64_t sectors) {
    const uint32_t base = Percent(doneSectors, totalSectors);
    doneSectors += sectors;
    return {base, std::min(Percent(sectors, totalSectors), 100 - base)};
  }

  uint64_t totalSectors = 0;
  uint64_t doneSectors = 0;
};

}  // namespace orvalt
