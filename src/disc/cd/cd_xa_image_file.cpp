/*
 * Gathers raw sectors in a memory batch and writes them to the image file in large pieces. A
 * header slot comes first, so disc sector n lies in slot n + 1. MakePlaceFor brings the batch to
 * the wanted slot, and the sector is then filled in there and counted; its file position is
 * m_batchStart + m_batchBytes. Open must come first, and the file outlives the object only after a
 * successful Close.
 */
#include "disc/cd/cd_xa_image_file.h"

#include "disc/tree/source_files.h"
#include "engine/io/bytes.h"
#include "engine/io/field_writer.h"
#include "engine/io/file_system.h"
#include "orvalt/data_cd.h"

namespace orvalt {
namespace {

constexpr uint32_t kSectorsPerReport = 256;
/// About as many bytes as the engine's file buffer holds, written at once past it.
constexpr size_t kBatchBytes = size_t{112} * kRawSectorBytes;
/// Of the submode in the first copy of the subheader.
constexpr size_t kSubmodeByte = kSubheaderOffset + 2;

XaSubheader DataSubheader(bool isLast) {
  return {.submode = isLast ? kSubmodeLastData : kSubmodeData};
}

}  // namespace

// A path still held here means that Close has not succeeded, so the partial image is removed and
// its batched bytes are dropped.
CCdXaImageFile::~CCdXaImageFile() {
  m_file.Discard();
  if (!m_unfinishedPath.IsEmpty()) RemoveFile(m_unfinishedPath);
}

HRESULT CCdXaImageFile::Open(uint32_t kind, PathRef path) {
  if (kind != ZCD_IMAGE_RAW_XA) return ORV_E_NOT_SUPPORTED;
  if (!m_batch) m_batch = NewIoBlock(kBatchBytes);
  if (!m_batch) return E_OUTOFMEMORY;
  // Copied before the file exists, so that a throwing copy leaves none behind. It is stored only
  // after Create succeeds, or the destructor could remove a file not created here.
  OwnedPath copy(path);
  RETURN_IF_FAILED(m_file.Create(path));
  m_unfinishedPath = std::move(copy);
  return S_OK;
}

HRESULT CCdXaImageFile::Close() {
  RETURN_IF_FAILED(WriteBatch(m_batchBytes));
  RETURN_IF_FAILED(m_file.Close());
  m_unfinishedPath = {};
  return S_OK;
}

// Takes at most one sector of data and adds no sync pattern or EDC. It may follow disc sectors, as
// MakePlaceFor goes back to slot 0, but PadTo then counts from sector 0 again.
HRESULT CCdXaImageFile::WriteHeaderSector(std::span<const uint8_t> data) {
  RETURN_IF_FAILED(MakePlaceFor(0));
  const RawSector place = NextPlace();
  FieldWriter(place).Bytes(data).Zeros(place.size() - data.size());
  m_batchBytes += kRawSectorBytes;
  m_nextSector = 0;
  return S_OK;
}

HRESULT CCdXaImageFile::WriteForm1Sector(uint32_t sector, XaSubheader subheader,
                                         std::span<const uint8_t> data) {
  return WriteSectorAt(sector, CdSectorKind::kMode2Form1, subheader, data);
}

HRESULT CCdXaImageFile::WriteForm2Sector(uint32_t sector, XaSubheader subheader,
                                         std::span<const uint8_t> data) {
  return WriteSectorAt(sector, CdSectorKind::kMode2Form2, subheader, data);
}

HRESULT CCdXaImageFile::WriteSectorAt(uint32_t sector, CdSectorKind kind, XaSubheader subheader,
                                      std::span<const uint8_t> data) {
  if (sector >= kMaxSectors) return ORV_E_INCONSISTENT;
  RETURN_IF_FAILED(MakePlaceFor(sector + 1));
  const RawSector place = NextPlace();
  // After PrepareSector the data may already lie here; MakePlaceFor moves nothing when called
  // again for the same sector.
  if (data.data() != place.data() + kDataOffset) CopyBytes(data, place.subspan(kDataOffset));
  Seal(place, sector, kind, subheader, data.size());
  return S_OK;
}

HRESULT CCdXaImageFile::PrepareSector(uint32_t sector) {
  return sector < kMaxSectors ? MakePlaceFor(sector + 1) : ORV_E_INCONSISTENT;
}

HRESULT CCdXaImageFile::EndRecordAt(uint32_t sector) {
  // Sector 0 ends at byte 4704, after the header slot and itself. Only the sector written last can
  // be changed, and only while it is still in the batch.
  const uint64_t end = (uint64_t{sector} + 2) * kRawSectorBytes;
  if (m_batchBytes < kRawSectorBytes || m_batchStart + m_batchBytes != end) {
    return ORV_E_INCONSISTENT;
  }
  const RawSector place(m_batch.get() + m_batchBytes - kRawSectorBytes, kRawSectorBytes);
  for (const size_t copy : {kSubmodeByte, kSubmodeByte + sizeof(uint32_t)}) {
    place[copy] |= kSubmodeEndOfRecord;
  }
  // The EDC covers the submode and must be computed anew. The sector has to be a Form 2 one, as it
  // is encoded as such.
  CCdSectorEncoder::EncodeSector(place, CdSectorKind::kMode2Form2, sector + kCdAddressOfSector0);
  return S_OK;
}

HRESULT CCdXaImageFile::MakePlaceFor(uint32_t slot) {
  if (!m_file.IsOpen()) return ORV_E_WRITE;
  const uint64_t position = uint64_t{slot} * kRawSectorBytes;
  if (position != m_batchStart + m_batchBytes) {
    RETURN_IF_FAILED(WriteBatch(m_batchBytes));
    m_batchStart = position;
  } else if (m_batchBytes + kRawSectorBytes > kBatchBytes) {
    // The system takes whole pages more quickly. The last sector stays too.
    const uint64_t cut = (position - kRawSectorBytes) / kPageBytes * kPageBytes;
    // With pages of 4096 bytes, a first batch of 112 sectors gives position 263424 and cut 258048.
    // The 5376 bytes kept hold the whole last sector, which EndRecordAt may still change.
    RETURN_IF_FAILED(WriteBatch(static_cast<size_t>(cut - m_batchStart)));
  }
  return S_OK;
}

void CCdXaImageFile::Seal(RawSector place, uint32_t sector, CdSectorKind kind,
                          XaSubheader subheader, size_t dataBytes) {
  FieldWriter out(place);
  out.At(kSubheaderOffset);
  for (int copy = 0; copy < 2; ++copy) {
    out.U8(subheader.fileNumber).U8(subheader.channel).U8(subheader.submode).U8(subheader.coding);
  }
  const size_t sectorDataBytes = kind == CdSectorKind::kMode2Form1 ? kSectorBytes : kForm2DataBytes;
  // The place can hold bytes of earlier sectors, and the checksums cover the fill, so it is zeroed
  // before encoding. Data longer than the sector's would make the subtraction wrap.
  out.At(kDataOffset + dataBytes).Zeros(sectorDataBytes - dataBytes);
  CCdSectorEncoder::EncodeSector(place, kind, sector + kCdAddressOfSector0);
  m_batchBytes += kRawSectorBytes;
  m_nextSector = sector + 1;
}

HRESULT CCdXaImageFile::WriteBatch(size_t bytes) {
  if (bytes == 0) return S_OK;
  RETURN_IF_FAILED(m_file.Seek(m_batchStart));
  RETURN_IF_FAILED(m_file.WriteThrough({m_batch.get(), bytes}));
  // The unwritten tail moves to the front; start and length then change by the same amount, so the
  // next place keeps its file position.
  CopyBytes({m_batch.get() + bytes, m_batchBytes - bytes}, {m_batch.get(), m_batchBytes - bytes});
  m_batchStart += bytes;
  m_batchBytes -= bytes;
  return S_OK;
}

HRESULT CCdXaImageFile::WriteEmptySector(uint32_t sector) {
  return WriteForm2Sector(sector, {.submode = kSubmodeForm2}, {});
}

// Includes lastSector: after sector 9, PadTo(12) writes 10, 11 and 12. Seal advances m_nextSector,
// which ends the loop.
HRESULT CCdXaImageFile::PadTo(uint32_t lastSector) {
  while (m_nextSector <= lastSector) RETURN_IF_FAILED(WriteEmptySector(m_nextSector));
  return S_OK;
}

HRESULT CCdXaImageFile::WriteForm1Sectors(uint32_t firstSector, std::span<const uint8_t> data) {
  for (uint32_t sector = firstSector; !data.empty(); ++sector) {
    const auto piece = data.first(std::min<size_t>(data.size(), kSectorBytes));
    // Shortened before the write, so that empty data marks the last piece: 5000 bytes go out as
    // 2048, 2048 and 904.
    data = data.subspan(piece.size());
    RETURN_IF_FAILED(WriteForm1Sector(sector, DataSubheader(data.empty()), piece));
  }
  return S_OK;
}

HRESULT CCdXaImageFile::CopyFileAsForm1(const CDiscEntry& file, const Progress& progress,
                                        uint32_t sectorsDone, uint32_t totalSectors) {
  RETURN_IF_FAILED(OpenSource(file, m_source));
  uint32_t sector = file.startSector;
  for (uint64_t bytesLeft = file.size; bytesLeft > 0; ++sector) {
    if (sector >= kMaxSectors) return ORV_E_INCONSISTENT;
    // The data is read into its place in the batch.
    RETURN_IF_FAILED(MakePlaceFor(sector + 1));
    const RawSector place = NextPlace();
    const auto dataBytes = static_cast<size_t>(std::min<uint64_t>(bytesLeft, kSectorBytes));
    // Seal counts the place only after this, so a failed read adds no sector to the batch.
    RETURN_IF_FAILED(m_source.ReadExact(place.subspan(kDataOffset, dataBytes)));
    bytesLeft -= dataBytes;
    Seal(place, sector, CdSectorKind::kMode2Form1, DataSubheader(bytesLeft == 0), dataBytes);
    if (++sectorsDone % kSectorsPerReport == 0) {
      RETURN_IF_FAILED(progress.Report(Percent(sectorsDone, totalSectors)));
    }
  }
  m_source.Discard();
  return S_OK;
}

}  // namespace orvalt
