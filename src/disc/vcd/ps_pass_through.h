#pragma once

#include "disc/vcd/entry_scanner.h"
#include "disc/vcd/sector_source.h"
#include "streams/container/cdxa_source.h"

namespace orvalt {

/// Copies a program stream that is ready for the disc, or a RIFF CD-XA file of one, pack by pack.
class CVcdPsPassThrough final : public CVcdSectorSource {
 public:
  HRESULT Open(const TrackFiles& files) override;
  HRESULT GetNextSector(CdPackSpan pack, PackKind* kind) override;

 private:
  /// What a Video CD's audio pack leaves of its sector, and some files leave out.
  static constexpr size_t kAudioTailBytes = kCdPackBytes - kVcdFormat.audioPackBytes;

  /// S_FALSE at the end.
  [[nodiscard]] HRESULT ReadPack(CdPackSpan pack);
  [[nodiscard]] HRESULT Classify(CdPackSpan pack, PackKind* kind);
  void CutShortAudioPack(CdPackSpan pack);

  CCdxaSource m_reader;
  CVcdEntryScanner m_scanner{m_video};
  MpegSystem m_system = MpegSystem::kMpeg1;
  std::array<uint8_t, kAudioTailBytes> m_fragment = {};  // the start of the next pack
  bool m_hasFragment = false;
  int m_alignmentChecks = 2;  // after this many full audio packs, all are taken to be full
};

}  // namespace orvalt
