#pragma once

#include <string>
#include <vector>

#include "disc/tree/disc_entry.h"

namespace orvalt {

/// An EVOB that the VTI of HD DVD advanced content lists.
struct VtiEvob {
  /// The name of its time map without the extension, and that of an advanced EVOB's own file.
  std::string stem;
  bool isAdvanced = false;
};

struct VtiEvobTable {
  std::vector<VtiEvob> evobs;
  bool isWhole = false;  // the table has records, and all of them are within the file
};

[[nodiscard]] HRESULT ReadVtiEvobTable(const CDiscEntry& vti, VtiEvobTable* table);

}  // namespace orvalt
