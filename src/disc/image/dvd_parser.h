// What the engine uses of the sibling parser library (see g_parserLib).
#pragma once

#include "orvalt/base.h"

namespace orvalt {

struct LayerSplitResult {
  enum Boundary : uint32_t { kNoBoundary = 0, kTitleBoundary = 1 };  // else a cell boundary
  static constexpr uint32_t kVmgDomain = 2;

  uint32_t boundary;  // of the cell that starts at the suggested split point
  uint32_t domain;
  uint32_t vtsNumber;  // these four count from 1
  uint32_t vtsTitleNumber;
  uint32_t pgcNumber;
  uint32_t cellNumber;
  uint32_t imageSectors;  // set by the caller
  uint32_t canShiftCell;  // the cell can be moved to start at the split point
  uint32_t cellFirstSector;
  uint32_t cellLastSector;
  uint32_t reserved[27];
};
static_assert(sizeof(LayerSplitResult) == 148);

struct LayerSplitWorkArea {
  uint32_t vmgSector;  // where VIDEO_TS.IFO starts in the image
  uint32_t reserved[298];
};
static_assert(sizeof(LayerSplitWorkArea) == 1196);

struct DVDParser_2 : IUnknown {
  static constexpr IID kIids[] = {ParseGuid("259ff502-46a1-4ed0-9cc5-9da5f2c3377e")};

  /// `folder` holds VIDEO_TS.
  virtual HRESULT ORVALT_CALL Parse(const char* folder, uint32_t reserved) = 0;
};

struct DVDParser_8 : IUnknown {
  static constexpr IID kIids[] = {ParseGuid("0ba656ea-4b84-4b3f-8442-02d2bef10497")};

  /// Looks for the layer break of the content that was parsed.
  virtual HRESULT ORVALT_CALL FindSplitPoint(uint32_t reserved1, uint32_t layer0Sectors,
                                             uint32_t reserved2, LayerSplitWorkArea* work,
                                             uint32_t* suggestedSplit,
                                             LayerSplitResult* result) = 0;
};

}  // namespace orvalt
