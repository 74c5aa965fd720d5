#include "disc/cd/cd_xa_image_file.h"

#include "disc/tree/source_files.h"
#include "engine/io/field_writer.h"
#include "engine/io/file_system.h"
#include "orvalt/data_cd.h"

namespace orvalt {
namespace {

constexpr uint32_t kSectorsPerReport = 256;

XaSubheader DataSubheader(bool isLast) {
  return {.submode = isLast ? kSubmodeLastData : kSubmodeData};
}

}  // namespace

CCdXaImageFile::~CCdXaImageFile() {
  m_file.Discard();
  if (!m_unfinishedPath.IsEmpty()) RemoveFile(m_unfinishedPath);
}

HRESULT CCdXaImageFile::Open(uint32_t kind, PathRef path) {
  if (kind != ZCD_IMAGE_RAW_XA) return ORV_E_NOT_SUPPORTED;
  OwnedPath copy(path);
  RETURN_IF_FAILED(m_file.Create(path));
  m_unfinishedPath = std::move(copy);
  return S_OK;
}

HRESULT CCdXaImageFile::Close() {
  RETURN_IF_FAILED(m_file.Close());
  m_unfinishedPath = {};
  return S_OK;
}

HRESULT CCdXaImageFile::WriteHeaderSector(std::span<const uint8_t> data) {
  m_sector = {};
  FieldWriter(m_sector).Bytes(data);
  RETURN_IF_FAILED(m_file.Seek(0));
  RETURN_IF_FAILED(m_file.Write(m_sector));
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
  FieldWriter out(m_sector);
  out.At(kSubheaderOffset);
  for (int copy = 0; copy < 2; ++copy) {
    out.U8(subheader.fileNumber).U8(subheader.channel).U8(subheader.submode).U8(subheader.coding);
  }
  const size_t dataBytes = kind == CdSectorKind::kMode2Form1 ? kSectorBytes : kForm2DataBytes;
  out.Bytes(data).Zeros(dataBytes - data.size());
  CCdSectorEncoder::EncodeSector(m_sector, kind, sector + kCdAddressOfSector0);

  RETURN_IF_FAILED(m_file.Seek((uint64_t{sector} + 1) * kRawSectorBytes));
  RETURN_IF_FAILED(m_file.Write(m_sector));
  m_nextSector = sector + 1;
  return S_OK;
}

HRESULT CCdXaImageFile::WriteEmptySector(uint32_t sector) {
  return WriteForm2Sector(sector, {.submode = kSubmodeForm2}, {});
}

HRESULT CCdXaImageFile::PadTo(uint32_t lastSector) {
  while (m_nextSector <= lastSector) RETURN_IF_FAILED(WriteEmptySector(m_nextSector));
  return S_OK;
}

HRESULT CCdXaImageFile::WriteForm1Sectors(uint32_t firstSector, std::span<const uint8_t> data) {
  for (uint32_t sector = firstSector; !data.empty(); ++sector) {
    const auto piece = data.first(std::min<size_t>(data.size(), kSectorBytes));
    data = data.subspan(piece.size());
    RETURN_IF_FAILED(WriteForm1Sector(sector, DataSubheader(data.empty()), piece));
  }
  return S_OK;
}

HRESULT CCdXaImageFile::CopyFileAsForm1(const CDiscEntry& file, const Progress& progress,
                                        uint32_t sectorsDone, uint32_t totalSectors) {
  RETURN_IF_FAILED(OpenSource(file, m_source));
  Sector buffer;
  uint32_t sector = file.startSector;
  for (uint64_t bytesLeft = file.size; bytesLeft > 0; ++sector) {
    const auto data =
        std::span(buffer).first(static_cast<size_t>(std::min<uint64_t>(bytesLeft, kSectorBytes)));
    RETURN_IF_FAILED(m_source.ReadExact(data));
    bytesLeft -= data.size();
    RETURN_IF_FAILED(WriteForm1Sector(sector, DataSubheader(bytesLeft == 0), data));
    if (++sectorsDone % kSectorsPerReport == 0) {
      RETURN_IF_FAILED(progress.Report(Percent(sectorsDone, totalSectors)));
    }
  }
  m_source.Discard();
  return S_OK;
}

}  // namespace orvalt
