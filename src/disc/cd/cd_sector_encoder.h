#pragma once

#include <cstdint>
#include <span>

#include "platform/vectorised.h"

namespace orvalt {

inline constexpr uint32_t kRawSectorBytes = 2352;
/// The user data of a Mode 2 Form 2 sector; Form 1 has kSectorBytes.
inline constexpr uint32_t kForm2DataBytes = 2324;
/// Where the two copies of a CD-ROM XA subheader start; the user data follows them.
inline constexpr uint32_t kSubheaderOffset = 16;

inline constexpr uint32_t kCdSectorsPerSecond = 75;
/// Sector 0 of a disc has the address 00:02:00.
inline constexpr uint32_t kCdAddressOfSector0 = 2 * kCdSectorsPerSecond;

/// A count of sectors as minute, second and frame, in plain numbers.
struct Msf {
  static constexpr Msf OfAddress(uint32_t address) {
    const uint32_t seconds = address / kCdSectorsPerSecond;
    return {seconds / 60, seconds % 60, address % kCdSectorsPerSecond};
  }
  static constexpr Msf OfSector(uint32_t sector) { return OfAddress(sector + kCdAddressOfSector0); }

  uint32_t minute;
  uint32_t second;
  uint32_t frame;
};

enum class CdSectorKind { kEmpty, kMode1, kMode2Formless, kMode2Form1, kMode2Form2 };

/// Completes raw CD-ROM sectors with the sync pattern, header, EDC and P and Q parity of ECMA-130.
class CCdSectorEncoder {
 public:
  using RawSector = std::span<uint8_t, kRawSectorBytes>;

  /// `sector` holds its user data, and its subheaders if it has any. Every `path` that the
  /// processor has gives the same bytes.
  static void EncodeSector(RawSector sector, CdSectorKind kind, uint32_t address,
                           platform::VectorPath path = platform::WidestVectorPath());

 private:
  static void EncodeHeader(RawSector sector, uint8_t mode, uint32_t address);
  static uint32_t ComputeEdc(std::span<const uint8_t> bytes);
  static void ComputeParity(RawSector sector, platform::VectorPath path);
  static void ComputeEccP(RawSector sector, platform::VectorPath path);
  static void ComputeEccQ(RawSector sector, platform::VectorPath path);
};

}  // namespace orvalt
