#pragma once

#include <functional>

#include "disc/vcd/zmpg_audio.h"

namespace orvalt {

/// The coded pictures of one menu page. A Video CD has it in two resolutions.
struct PageStills {
  std::span<const uint8_t> main;
  std::span<const uint8_t> highResolution;  // empty on a Super Video CD
};

/// Writes the sectors of one menu's segment: headers, stills, the audio between them and the end
/// codes. The clock starts at 0 and advances by one slot with each sector.
class SegmentMux {
 public:
  /// With `strictCbr` every idle slot takes a padding sector.
  SegmentMux(const VcdFormat& format, CCdXaImageFile& image, uint32_t firstSector, bool strictCbr);

  int64_t SlotTicks() const { return m_slotTicks; }
  /// The clock of the next sector.
  int64_t Scr() const { return m_scr; }
  uint32_t SectorsFor(const PageStills& stills) const;
  uint32_t SectorsWritten() const { return m_sectors; }
  /// Called now and then with the number of sectors written that are not padding.
  void OnProgress(std::function<HRESULT(uint32_t)> report) { m_report = std::move(report); }

  /// Comes before the headers.
  [[nodiscard]] HRESULT OpenAudio(const char* path, uint32_t startPts, bool loop);
  uint64_t AudioChunkCount() const { return m_audio.ChunkCount(); }
  /// `slots` for other packs, and one for each audio pack that falls due meanwhile, but at least
  /// `audioSlots` of them.
  uint32_t WithAudioSlots(uint32_t slots, uint32_t audioSlots) const;

  [[nodiscard]] HRESULT WriteHeaders();
  [[nodiscard]] HRESULT WriteStills(const PageStills& stills, uint32_t pts, uint32_t dts);
  /// Lets the clock run up to `scr`, with the audio that falls due.
  [[nodiscard]] HRESULT RunUntil(int64_t scr);
  /// Not for audio that loops.
  [[nodiscard]] HRESULT RunUntilAudioEnds();
  [[nodiscard]] HRESULT WriteEnd();

 private:
  /// What is left to write of one still.
  struct StillStream {
    std::span<const uint8_t> bytes;
    PesHeader header;
    XaSubheader subheader;
  };

  PackWriter BeginPack(size_t packBytes, uint32_t muxRate);
  [[nodiscard]] HRESULT WriteSector(XaSubheader subheader);
  [[nodiscard]] HRESULT WriteHeaderPack(std::span<const StreamBound> streams);
  [[nodiscard]] HRESULT WriteEndPack(size_t packBytes, XaSubheader subheader);
  /// Also writes the audio that is due before the last packet.
  [[nodiscard]] HRESULT WriteAllButLastPacket(StillStream& still);
  [[nodiscard]] HRESULT WriteStillPacket(StillStream& still);
  [[nodiscard]] HRESULT WriteSegmentAudioPack();
  [[nodiscard]] HRESULT FillSlot();

  const VcdFormat& m_format;
  CCdXaImageFile& m_image;
  const uint32_t m_firstSector;
  const bool m_strictCbr;
  const uint32_t m_muxRate;
  const int64_t m_slotTicks;

  CZmpgAudio m_audio;
  bool m_hasAudio = false;
  bool m_loopAudio = false;

  CdPack m_pack = {};
  int64_t m_scr = 0;
  uint32_t m_sectors = 0;
  uint32_t m_paddingSectors = 0;
  std::function<HRESULT(uint32_t)> m_report;
};

}  // namespace orvalt
