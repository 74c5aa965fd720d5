// The tables by which a player finds a title, a chapter, a time or a parental level.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/io/block_mem_stream.h"

namespace orvalt {

struct TitleInfo {
  uint8_t playbackType = 0;
  uint8_t angleCount = 0;
  uint32_t partCount = 0;
  uint16_t parentalMask = 0;
  uint32_t vtsNumber = 0;
  uint32_t vtsTitleNumber = 0;
};

/// TT_SRPT. `vtsStartSectors` has an entry for each title set, counted from the start of the VMG.
[[nodiscard]] HRESULT WriteTtSrpt(std::span<const TitleInfo> titles,
                                  std::span<const uint32_t> vtsStartSectors, bool hd,
                                  CBlockMemStream& out);

/// A chapter. Both numbers are 1-based.
struct PartOfTitle {
  uint16_t pgcNumber = 0;
  uint16_t programNumber = 0;
};

/// VTS_PTT_SRPT, from the parts of each title of the title set.
[[nodiscard]] HRESULT WritePttSrpt(std::span<const std::vector<PartOfTitle>> titles,
                                   CBlockMemStream& out);

/// Where a title PGC stands after each whole number of time units.
struct TimeMap {
  struct Entry {
    uint32_t sector = 0;
    bool lastOfCell = false;
  };

  uint8_t unitSeconds = 0;
  std::vector<Entry> entries;
};

/// VTS_TMAPTI.
[[nodiscard]] HRESULT WriteTmapti(std::span<const TimeMap> maps, CBlockMemStream& out);

struct ParentalCountry {
  static constexpr size_t kLevels = 8;

  uint16_t code = 0;
  std::vector<std::array<uint16_t, kLevels>> masks;  // of the VMG, then of each title set
};

/// PTL_MAIT.
[[nodiscard]] HRESULT WritePtlMait(std::span<const ParentalCountry> countries, size_t vtsCount,
                                   CBlockMemStream& out);

}  // namespace orvalt
