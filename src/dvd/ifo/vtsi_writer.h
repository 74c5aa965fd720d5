#pragma once

#include "dvd/ifo/ifo_file.h"
#include "dvd/ifo/stream_attributes.h"
#include "dvd/ifo/table_buffers.h"

namespace orvalt {

/// What the video manager needs to know of a finished title set.
struct VtsSummary {
  uint32_t sectors = 0;  // IFO, VOB files and backup
  uint32_t category = 0;
  std::vector<uint8_t> attributes;  // the attribute area of the VTSI_MAT
};

/// Writes the IFO file of one title set and its backup. The binders fill in the tables and the
/// sizes of the VOB files, the build driver the attributes.
struct CVtsiWriter {
  VtsTableBuffers tables;
  uint32_t menuVobSectors = 0;
  uint32_t titleVobSectors = 0;
  DomainSettingsBlock menuAttributes;
  DomainSettingsBlock titleAttributes;

  [[nodiscard]] HRESULT Write(const DiscOutput& output, uint32_t vtsNumber,
                              VtsSummary* summary) const;
};

}  // namespace orvalt
