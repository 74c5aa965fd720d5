// Reads the engine's raw CD images, and checks what no independent reader looks at.
#pragma once

#include <gtest/gtest.h>

#include "support/files.h"

namespace orvalt::test {

class CdImage {
 public:
  struct Subheader {
    uint8_t fileNumber, channel, submode, coding;
    friend bool operator==(const Subheader&, const Subheader&) = default;
  };

  /// Throws, and so fails the test, unless the file is a header slot and whole sectors.
  explicit CdImage(const std::string& path);

  uint32_t SectorCount() const;
  /// The first sectors of the tracks, from the header slot.
  const std::vector<uint32_t>& TrackStarts() const { return m_trackStarts; }

  std::span<const uint8_t> RawSector(uint32_t sector) const;
  Subheader SubheaderOf(uint32_t sector) const;
  /// 2048 or 2324 bytes for each sector, as its form says.
  Bytes UserData(uint32_t firstSector, uint32_t count = 1) const;

  /// The lead-out follows the last sector, and every sector passes CheckRawSector.
  testing::AssertionResult CheckSectors() const;

  /// The first 2048 data bytes of each sector, for readers of ISO 9660. Gives the file's path.
  std::string WriteIso(const TempFolder& folder, const std::string& name = "cd.iso") const;
  /// "<stem>.bin" and "<stem>.cue", for readers of raw images, as scripts/cd-bin-cue makes them for
  /// users. Gives the cue sheet's path.
  std::string WriteBinAndCue(const TempFolder& folder, const std::string& stem = "cd") const;

 private:
  std::string m_path;
  Bytes m_bytes;
  std::vector<uint32_t> m_trackStarts;
  uint32_t m_leadOut = 0;
};

/// A Mode 1 or CD-ROM XA sector has the sync pattern, the address of `sector`, equal subheaders,
/// an EDC that divides evenly and, unless it is Form 2, P and Q syndromes of zero (ECMA-130).
testing::AssertionResult CheckRawSector(std::span<const uint8_t> raw, uint32_t sector);

}  // namespace orvalt::test
