#pragma once

#include <algorithm>

#include "engine/com/progress.h"

namespace orvalt {

/// The percentages from `base` to `base` + `span`, which one VOB reports.
struct ProgressShare {
  uint32_t base = 0;
  uint32_t span = 100;
};

/// Shares the percentages of a stage among its VOBs by their estimated sizes.
struct ProgressShares {
  /// A VOB bound again once the stage is done, such as menus cut anew for the layer break, gets
  /// an empty share at its end.
  ProgressShare Next(uint64_t sectors) {
    const uint32_t base = std::min(Percent(doneSectors, totalSectors), uint32_t{100});
    doneSectors += sectors;
    return {base, std::min(Percent(sectors, totalSectors), 100 - base)};
  }

  uint64_t totalSectors = 0;
  uint64_t doneSectors = 0;
};

}  // namespace orvalt
