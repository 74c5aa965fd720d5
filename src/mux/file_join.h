#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace orvalt {

/// Where the next of several files that a VOB's main video is read from begins. The audio of that
/// file keeps to its video the offset that it has in the file itself, whatever the length of the
/// audio before it.
struct FileJoin {
  size_t part = 0;           // of the source's parts, which begin with its second file
  uint32_t sourceToVob = 0;  // added to a time of the file's own clock, gives the VOB's
  std::vector<std::pair<uint16_t, uint32_t>> firstPts;  // of each stream in it, as the parts key it
};

}  // namespace orvalt
