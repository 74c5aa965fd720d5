#pragma once

#include "dvd/ifo/search_tables.h"
#include "dvd/ifo/vtsi_writer.h"

namespace orvalt {

/// Writes the IFO file of the video manager and its backup, after all title sets. The binders fill
/// in the PGC and address tables and the sizes of the VOB files; the other tables are made here.
struct CVmgiWriter {
  VmgTableBuffers tables;
  uint32_t firstPlayVobSectors = 0;  // HD DVD
  uint32_t menuVobSectors = 0;
  DomainSettingsBlock firstPlayAttributes;  // HD DVD
  DomainSettingsBlock menuAttributes;

  std::vector<VtsSummary> titleSets;
  std::vector<TitleInfo> titles;
  std::vector<ParentalCountry> parentalCountries;

  [[nodiscard]] HRESULT Write(const DiscOutput& output);
};

}  // namespace orvalt
