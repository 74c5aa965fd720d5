#pragma once

#include <vector>

#include "dvd/project/disc_format.h"

namespace orvalt {

/// The navigation commands of a program chain.
struct PgcCommands {
  /// E_INVALIDARG, and no change, for a negative count, a missing array, or more commands than the
  /// table's 16-bit size can hold.
  [[nodiscard]] HRESULT Set(int64_t pre, int64_t post, int64_t cell, int64_t resume,
                            const ZDVD_COMMAND* source);

  uint16_t preCount = 0;
  uint16_t postCount = 0;
  uint16_t cellCount = 0;
  uint16_t resumeCount = 0;       // HD DVD
  std::vector<ZDVD_COMMAND> all;  // the groups, in the order of their counts
};

/// Whether the 16-bit offsets of a PGC reach all of its tables.
bool PgcOffsetsFit(DiscMode mode, size_t commands, size_t programs, size_t cells);

}  // namespace orvalt
