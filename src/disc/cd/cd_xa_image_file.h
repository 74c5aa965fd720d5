#pragma once

#include <array>

#include "disc/cd/cd_sector_encoder.h"
#include "disc/tree/disc_entry.h"
#include "engine/com/progress.h"
#include "engine/io/file_handle.h"

namespace orvalt {

// The bits of a CD-ROM XA submode.
inline constexpr uint8_t kSubmodeEndOfRecord = 0x01;
inline constexpr uint8_t kSubmodeVideo = 0x02;
inline constexpr uint8_t kSubmodeAudio = 0x04;
inline constexpr uint8_t kSubmodeData = 0x08;
inline constexpr uint8_t kSubmodeForm2 = 0x20;
inline constexpr uint8_t kSubmodeRealTime = 0x40;
inline constexpr uint8_t kSubmodeEndOfFile = 0x80;
/// Of the last Form 1 sector of a file or structure.
inline constexpr uint8_t kSubmodeLastData = kSubmodeData | kSubmodeEndOfRecord | kSubmodeEndOfFile;

struct XaSubheader {
  uint8_t fileNumber = 0;
  uint8_t channel = 0;
  uint8_t submode = 0;
  uint8_t coding = 0;
};

/// The image file of a CD: a header slot, then raw Mode 2 sectors, which may be written in any
/// order and more than once. Sectors that follow one another are gathered and written together.
/// The file is deleted with this object unless Close has succeeded.
class CCdXaImageFile {
 public:
  /// From 160 minutes on, the minute byte of a header would repeat earlier addresses.
  static constexpr uint32_t kMaxSectors = 160 * 60 * kCdSectorsPerSecond - kCdAddressOfSector0;

  CCdXaImageFile() = default;
  CCdXaImageFile(const CCdXaImageFile&) = delete;
  CCdXaImageFile& operator=(const CCdXaImageFile&) = delete;
  ~CCdXaImageFile();

  /// `kind` is the low half of the build flags.
  [[nodiscard]] HRESULT Open(uint32_t kind, PathRef path);
  [[nodiscard]] HRESULT Close();

  /// The sector after the one written last; 0 after the header.
  uint32_t NextSector() const { return m_nextSector; }

  /// In these three, data that is shorter than its sector is followed by zeros.
  [[nodiscard]] HRESULT WriteHeaderSector(std::span<const uint8_t> data);
  [[nodiscard]] HRESULT WriteForm1Sector(uint32_t sector, XaSubheader subheader,
                                         std::span<const uint8_t> data);
  [[nodiscard]] HRESULT WriteForm2Sector(uint32_t sector, XaSubheader subheader,
                                         std::span<const uint8_t> data);

  /// Readies the place of `sector` in the image's own buffer, where a caller may build its user
  /// data, Form2Data, before it passes that to WriteForm2Sector.
  [[nodiscard]] HRESULT PrepareSector(uint32_t sector);
  std::span<uint8_t, kForm2DataBytes> Form2Data() const {
    return NextPlace().subspan<kDataOffset, kForm2DataBytes>();
  }
  /// Marks `sector`, the Form 2 sector written last, as the end of a record.
  [[nodiscard]] HRESULT EndRecordAt(uint32_t sector);

  [[nodiscard]] HRESULT WriteEmptySector(uint32_t sector);
  /// Empty sectors from NextSector up to and including `lastSector`.
  [[nodiscard]] HRESULT PadTo(uint32_t lastSector);
  /// `data` as consecutive data sectors, of which the last ends the file.
  [[nodiscard]] HRESULT WriteForm1Sectors(uint32_t firstSector, std::span<const uint8_t> data);

  /// Copies the source of `file` to its start sector. Progress is reported as a part of
  /// `totalSectors`, of which `sectorsDone` came before this file.
  [[nodiscard]] HRESULT CopyFileAsForm1(const CDiscEntry& file, const Progress& progress,
                                        uint32_t sectorsDone, uint32_t totalSectors);

 private:
  using RawSector = CCdSectorEncoder::RawSector;

  /// Each subheader is written twice; the user data follows.
  static constexpr size_t kDataOffset = kSubheaderOffset + 2 * sizeof(uint32_t);

  [[nodiscard]] HRESULT WriteSectorAt(uint32_t sector, CdSectorKind kind, XaSubheader subheader,
                                      std::span<const uint8_t> data);
  /// Readies the batch for `slot` of the file (the header's is 0, that of sector n is n + 1), whose
  /// place is then NextPlace. It joins the batch when Seal or WriteHeaderSector has filled it. The
  /// sector written last stays in the batch while the next one follows it.
  [[nodiscard]] HRESULT MakePlaceFor(uint32_t slot);
  RawSector NextPlace() const { return RawSector(m_batch.get() + m_batchBytes, kRawSectorBytes); }
  /// Completes a sector in its place, whose data is already in.
  void Seal(RawSector place, uint32_t sector, CdSectorKind kind, XaSubheader subheader,
            size_t dataBytes);
  /// Writes the first `bytes` of the batch, and moves the rest to its front.
  [[nodiscard]] HRESULT WriteBatch(size_t bytes);

  CFileHandle m_file;
  OwnedPath m_unfinishedPath;
  uint32_t m_nextSector = 0;
  IoBlock m_batch;            // sectors that follow one another in the file
  uint64_t m_batchStart = 0;  // the file position of its first byte
  size_t m_batchBytes = 0;
  CSeqReadFile m_source;  // kept from file to file for its buffer
};

}  // namespace orvalt
