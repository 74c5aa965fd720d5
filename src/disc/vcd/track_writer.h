#pragma once

#include "disc/vcd/sector_source.h"

namespace orvalt {

/// Writes the MPEG tracks of an image, one for each title, with their gaps and margins.
class TrackWriter {
 public:
  TrackWriter(const VcdFormat& format, bool forceRemux, CCdXaImageFile& image,
              const Progress& progress)
      : m_format(format), m_forceRemux(forceRemux), m_image(image), m_progress(progress) {}

  /// Starts at `*sector` and moves it past the last track.
  [[nodiscard]] HRESULT WriteTracks(std::span<const CVcdTitle> titles, uint32_t* sector,
                                    std::vector<WrittenTrack>* tracks);

 private:
  /// All three write at the image's next sector.
  [[nodiscard]] HRESULT WriteTrack(const CVcdTitle& title, uint8_t fileNumber, WrittenTrack* track);
  [[nodiscard]] HRESULT WriteMargin(uint8_t fileNumber, uint32_t sectors, uint8_t lastSubmode);
  [[nodiscard]] HRESULT WritePacks(CVcdSectorSource& source, uint8_t fileNumber);

  const VcdFormat& m_format;
  const bool m_forceRemux;
  CCdXaImageFile& m_image;
  const Progress& m_progress;
  uint64_t m_packsDone = 0;
  uint64_t m_packsExpected = 0;
};

/// Fills in the track's entry sectors: each entry of the title moves to the nearest entry point.
/// ORV_E_BAD_REFERENCE when the points run out first.
[[nodiscard]] HRESULT PlaceEntries(std::span<const ZVCD_ENTRY> entries, WrittenTrack* track);

}  // namespace orvalt
