// Takes the packs of a CD track or segment apart, and checks the timing that no reader looks at.
#pragma once

#include <optional>

#include "support/cd_image.h"

namespace orvalt::test {

inline constexpr size_t kCdPackBytes = 2324;

struct CdPacket {
  uint32_t sector = 0;
  uint32_t muxRate = 0;
  uint64_t scr = 0;
  uint8_t streamId = 0;
  std::optional<uint64_t> pts;
  std::optional<uint64_t> dts;  // the PTS, when the packet has only that
  Bytes payload;
};

/// The sectors of one real-time file, without its margins.
class CdPacks {
 public:
  /// Reads up to the end-of-file mark. Throws, and so fails the test, unless the packets of each
  /// pack fill it.
  CdPacks(const CdImage& image, uint32_t firstSector);
  /// MPEG tracks count from 1.
  static CdPacks OfTitle(const CdImage& image, size_t title) {
    return {image, image.TrackStarts().at(title)};
  }

  /// The packs, one after another.
  const Bytes& Stream() const { return m_stream; }
  /// The audio and video packets of one stream.
  std::vector<CdPacket> Packets(uint8_t streamId) const;
  /// Their payloads.
  Bytes Elementary(uint8_t streamId) const;

  /// The clock runs no faster than the mux rate, each time stamp is that of its picture or audio
  /// frame at a steady rate, and all have arrived by the time they are decoded.
  testing::AssertionResult CheckTiming(uint32_t pictureTicks) const;

 private:
  void ReadPack(std::span<const uint8_t> pack, uint32_t sector);

  Bytes m_stream;
  std::vector<CdPacket> m_packets;
};

/// Part of the user data of one sector.
Bytes BytesAt(const CdImage& image, uint32_t sector, size_t offset, size_t count);

/// The offsets of all start codes `code`.
std::vector<size_t> StartCodesIn(std::span<const uint8_t> bytes, uint8_t code);

}  // namespace orvalt::test
