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

/// The sizes in which a PGC of DVD-Video and one of HD DVD differ.
struct PgcLayout {
  static constexpr PgcLayout Of(bool hd) {
    return hd ? PgcLayout{304, 10, 2, 28, 12} : PgcLayout{236, 8, 1, 24, 8};
  }

  size_t fixedBytes;
  size_t commandHeaderBytes;
  size_t programBytes;
  size_t cellBytes;
  size_t searchPointerBytes;
};

/// Whether the 16-bit offsets of a PGC reach all of its tables.
bool PgcOffsetsFit(DiscMode mode, size_t commands, size_t programs, size_t cells);

}  // namespace orvalt
