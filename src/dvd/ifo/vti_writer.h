// The VTI file lists every EVOB of HVDVD_TS that advanced content may play.
#pragma once

#include <string>

#include "dvd/ifo/evob_attributes.h"
#include "engine/io/path.h"
#include "mux/vob/vob_tables.h"

namespace orvalt {

inline constexpr char kVtiBaseName[] = "HVA00001";

/// The most bytes that the VTI and the time maps have for the name of an EVOB's file.
inline constexpr size_t kMaxEvobFileNameBytes = 255;

/// An EVOB as the VTI lists it. Its number is its place in the list, from 1.
struct VtiEntry {
  /// `vob` gives the times and the size.
  static VtiEntry Of(std::string fileName, const VobRecord& vob,
                     const EvobAttributeRecord& attributes) {
    return {std::move(fileName), attributes, vob.startPts, vob.endPts, vob.sectorCount};
  }

  std::string fileName;
  EvobAttributeRecord attributes;
  uint32_t startPts = 0;
  uint32_t endPts = 0;
  uint32_t sectorCount = 0;
  uint32_t firstSector = 0;  // standard content: in the files of its domain
  bool seamless = false;     // standard content: see ZDVDEX_SEAMLESS_VOB
};

/// Writes the VTI and its backup into the HVDVD_TS folder of `root`. EVOBs with equal attributes
/// share one record.
[[nodiscard]] HRESULT WriteVti(const FolderPath& root, std::span<const VtiEntry> standardContent,
                               std::span<const VtiEntry> advancedContent);

}  // namespace orvalt
