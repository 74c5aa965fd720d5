#pragma once

#include "disc/tree/disc_directory.h"

namespace orvalt {

/// The sectors of one layer of a DVD, and so the last sector of layer 0 of a dual-layer disc.
inline constexpr uint32_t kDvdLayerSectors = 0x1FD060;

/// Where a DVD-Video image passes from layer 0 to layer 1 of a dual-layer disc. The engine changes
/// no navigation data for it; it tells the program that burns the image.
struct LayerSplit {
  uint32_t sector = 0;            // the first of layer 1; 0 for none
  bool hasShiftableCell = false;  // the split is at a cell that the parser offered to move
  uint32_t shiftSectors = 0;      // all files move back by this much to align that cell

  /// The files that describe the cell, which may be null, and where its playback record is in them.
  const CDiscEntry* ifo = nullptr;
  const CDiscEntry* bup = nullptr;
  uint32_t cellRecordOffset = 0;

  /// Where the records lie in the image before the shift; all zero unless the cell counts as moved.
  bool isCellMoved = false;
  uint64_t ifoRecordPosition = 0;
  uint64_t bupRecordPosition = 0;
};

/// Asks the sibling parser library about `contentFolder`, whose files in `videoTs` have their start
/// sectors. Without the library, or without a usable answer, there is no split and no failure.
[[nodiscard]] HRESULT PlanLayerSplit(const CDiscDirectory& videoTs, PathRef contentFolder,
                                     uint32_t imageSectors, LayerSplit* split);

}  // namespace orvalt
