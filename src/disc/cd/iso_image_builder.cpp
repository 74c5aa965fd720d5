/*
 * Gives sectors to the file system's structures and to the files that have a source, and later
 * writes both to a CD image. Layout must run first: it creates the tree writer and fixes the file
 * sectors and the end of the ISO area, on which both writing methods rely.
 */
#include "disc/cd/iso_image_builder.h"

#include "engine/log/auth_log.h"
#include "engine/log/log_sink.h"

namespace orvalt {

HRESULT CIsoImageBuilder::Layout(const IsoLayoutOptions& options) {
  m_isoAreaEnd = options.isoAreaEnd;
  const uint32_t descriptors = options.joliet ? 3 : 2;  // with their terminator
  uint32_t next = kSystemAreaSectors + descriptors;
  m_writer.emplace(*m_root, IsoMedium::kCdXa, options.joliet).Layout([&](uint32_t sectors) {
    // A structure that would cross the end of the ISO area moves behind the gap. With an end of
    // 100 and a continuation of 200, 4 sectors due at 98 go to 200, and next becomes 204. Without
    // a gap both are 0, and max leaves next alone.
    if (next + sectors > m_isoAreaEnd) next = std::max(next, options.continuationSector);
    next += sectors;
    return next - sectors;
  });

  const uint32_t firstFileSector = std::max(next, options.continuationSector);
  uint64_t end = firstFileSector;
  for (CDiscEntry* file : GetRootDirectory().AllFiles()) {
    if (!file->HasSource()) continue;
    file->startSector = static_cast<uint32_t>(end);
    end += file->Sectors();
    // Checked after each file, so the start sector of the next one fits in 32 bits.
    if (end > CCdXaImageFile::kMaxSectors) {
      return Fail(ORV_E_INCONSISTENT,
                  "*Error: BuildImage: the files up to %s need %llu sectors, and a CD holds %u\n",
                  TextRef(file->GetSourcePath()).ToNarrow().c_str(),
                  static_cast<unsigned long long>(end), CCdXaImageFile::kMaxSectors);
    }
  }
  m_endSector = static_cast<uint32_t>(end);
  m_totalFileSectors = m_endSector - firstFileSector;
  GetRootDirectory().SortByIsoNameRecursive();
  return S_OK;
}

HRESULT CIsoImageBuilder::WriteFileSystem(CCdXaImageFile& image, uint32_t volumeSectors) {
  const auto writeDescriptor = [&](const Sector& descriptor, uint8_t submode) {
    return image.WriteForm1Sector(image.NextSector(), {.submode = submode}, descriptor);
  };
  // With no ISO area, m_isoAreaEnd - 1 would wrap around.
  const auto fillIsoArea = [&] { return m_isoAreaEnd > 0 ? image.PadTo(m_isoAreaEnd - 1) : S_OK; };
  const auto writeStructure = [&](uint32_t firstSector, std::span<const uint8_t> bytes) {
    // A jump means that Layout went behind the gap, so the rest of the ISO area is filled before
    // going on.
    if (firstSector != image.NextSector()) RETURN_IF_FAILED(fillIsoArea());
    return image.WriteForm1Sectors(firstSector, bytes);
  };

  constexpr uint8_t kRecord = kSubmodeData | kSubmodeEndOfRecord;
  RETURN_IF_FAILED(image.PadTo(kSystemAreaSectors - 1));
  RETURN_IF_FAILED(writeDescriptor(m_writer->MakePvd(m_names, volumeSectors), kRecord));
  if (m_writer->HasJoliet()) {
    RETURN_IF_FAILED(writeDescriptor(m_writer->MakeJolietSvd(m_names, volumeSectors), kRecord));
  }
  RETURN_IF_FAILED(writeDescriptor(MakeVolumeDescriptorTerminator(), kSubmodeLastData));
  RETURN_IF_FAILED(m_writer->WritePathTables(writeStructure));
  RETURN_IF_FAILED(m_writer->WriteDirectories(IsoTree::kIso, writeStructure));
  RETURN_IF_FAILED(m_writer->WriteDirectories(IsoTree::kJoliet, writeStructure));
  return fillIsoArea();
}

HRESULT CIsoImageBuilder::WriteFiles(CCdXaImageFile& image, const Progress& progress) {
  progress.BeginStage(ZSTAGE_CDROM_FILES);
  g_logSink.Message2("Write CDROM files\n");
  uint32_t sectorsDone = 0;
  for (const CDiscEntry* file : GetRootDirectory().AllFiles()) {
    if (!file->HasSource()) continue;
    RETURN_IF_FAILED(image.CopyFileAsForm1(*file, progress, sectorsDone, m_totalFileSectors));
    sectorsDone += static_cast<uint32_t>(file->Sectors());
  }
  return S_OK;
}

}  // namespace orvalt
