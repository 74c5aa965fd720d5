// A button set as a disc carries it.
#pragma once

#include "menu/highlight/hli_data.h"

namespace orvalt {

/// The highlight information (HLI) in the PCI of a DVD-Video navigation pack.
inline constexpr size_t kDvdHliBytes = 694;
using DvdHli = std::array<uint8_t, kDvdHliBytes>;
inline constexpr size_t kDvdHliStatusOffset = 1;     // the low byte of HLI_SS
inline constexpr size_t kDvdHliStartTimeOffset = 2;  // HLI_S_PTM

/// HLI_SS.
enum HliStatus : uint8_t { kHliNew = 1, kHliRepeated = 2, kHliNewCommands = 3 };

/// The 'HL' record of an HD DVD highlight stream.
inline constexpr size_t kHlRecordBytes = 9780;

/// In 90 kHz ticks, as they are written.
struct HliTimes {
  /// Those of a set whose frame 0 is shown at `basePts`. Two frames are a whole number of ticks at
  /// every rate.
  static HliTimes Of(const ZDVDEX_HLI& record, uint32_t basePts, uint32_t ticksPerTwoFrames);

  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t selectEnd = 0;
  uint32_t commandChange = 0;  // HD DVD only
};

DvdHli BuildDvdHli(const HliData& hli, const HliTimes& times);
std::vector<uint8_t> BuildHlRecord(const HliData& hli, const HliTimes& times);

}  // namespace orvalt
