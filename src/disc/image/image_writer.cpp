/*
 * Carries a DVD or HD DVD image from layout to finished files. Run first settles every address,
 * then opens the output and sends the head, the files and the tail through the sink in ascending
 * sector order. The derived class supplies the layout and content of head and tail, while the UDF
 * file set and the files are written here. Each write names its target sector; FillUpTo bridges
 * the gap with zeros and refuses to go back, so layout and writing must follow the same order.
 */
#include "disc/image/image_writer.h"

#include "disc/image/folder_scan.h"
#include "disc/tree/source_files.h"
#include "engine/log/auth_log.h"
#include "engine/log/log_sink.h"
#include "orvalt/dvd_image.h"

namespace orvalt {
namespace {

// What the largest disc of each kind holds on a side: two layers.
constexpr uint64_t kDvdDiscSectors = 2 * uint64_t{kDvdLayerSectors};
constexpr uint64_t kHdDvdLayerBytes = 15'000'000'000;  // the nominal 15 GB
// Rounded down to whole sectors: 30,000,000,000 bytes make 14,648,437 of 2,048 bytes.
constexpr uint64_t kHdDvdDiscSectors = 2 * kHdDvdLayerBytes / kSectorBytes;

/// The image is written all the same: it may be meant for other media.
void WarnIfLargerThanAnyDisc(uint32_t imageSectors, bool hdDvd) {
  const uint64_t capacity = hdDvd ? kHdDvdDiscSectors : kDvdDiscSectors;
  if (imageSectors <= capacity) return;
  // The parameter is 64 bits wide so that the product does not overflow for a 32-bit sector count.
  const auto gigabytes = [](uint64_t sectors) { return double(sectors * kSectorBytes) / 1e9; };
  g_authLog.Printf(
      "*Warning: WriteImageFile: the image of %u sectors (%.2f GB) is larger than a dual-layer %s, "
      "which holds %llu sectors (%.2f GB)\n",
      imageSectors, gigabytes(imageSectors), hdDvd ? "HD DVD" : "DVD",
      static_cast<unsigned long long>(capacity), gigabytes(capacity));
}

}  // namespace

// The job is kept by reference and must outlive the writer.
ImageWriter::ImageWriter(const ImageJob& job, UdfRevision revision)
    : m_job(job),
      m_volume{.revision = revision,
               .name = job.names.wideVolume,
               .date = job.root.date,
               .mainSequenceSector = kMainSequenceSector,
               .integritySector = kIntegritySector},
      m_output(job.target) {}

HRESULT ImageWriter::Run() {
  m_job.progress.BeginStage(ZSTAGE_DVD_IMAGE);
  g_logSink.Message2("Create UDF disc image file\n");
  // The sink, the check of the output paths and the size warning below all need the sector count
  // that this works out.
  RETURN_IF_FAILED(LayOut());

  m_sink = CImageSink::Create(m_job.flags & ZDVD_IMAGE_KIND_MASK, m_output, m_imageSectors);
  if (!m_sink) return E_OUTOFMEMORY;  // the code that hosts know for an unknown kind
  // Must come before Open, which replaces the target: a source file at one of those paths would be
  // lost before it was copied.
  RETURN_IF_FAILED(RefuseSourcesAsOutputs(
      *m_job.root.Directory(), m_job.target.Paths(uint64_t{m_imageSectors} * kSectorBytes),
      "WriteImageFile"));
  RETURN_IF_FAILED(m_output.Open());
  WarnIfLargerThanAnyDisc(m_imageSectors, HasFlag(ZDVD_IMAGE_HD_DVD));
  RETURN_IF_FAILED(m_sink->Begin());
  // Sector 0 means that no split was planned. The mark goes in ahead of all sectors.
  if (m_split.sector != 0) RETURN_IF_FAILED(m_sink->Mark(ImageMark::kLayerSplit, m_split.sector));

  RETURN_IF_FAILED(WriteHead());
  RETURN_IF_FAILED(FillUpTo(m_fileArea->first));
  RETURN_IF_FAILED(ReportProgress());
  RETURN_IF_FAILED(WriteFiles());
  RETURN_IF_FAILED(WriteTail());
  // Ends the last run of a description and checks the sector count. On failure Finish is not
  // reached, and the output's destructor deletes the files.
  RETURN_IF_FAILED(m_sink->End());
  RETURN_IF_FAILED(m_output.Finish());
  m_job.progress.ReportFinished();
  return S_OK;
}

bool ImageWriter::HasHdFolder() const {
  return FindScannedFolder(*m_job.root.Directory(), FixedPlace::kHvdvdTs) != nullptr;
}

HRESULT ImageWriter::LayOut() {
  CDiscDirectory& root = *m_job.root.Directory();
  // Sorts the tree, so it must come before the file area, which takes the unscanned files in the
  // order it finds.
  m_fileSet.emplace(m_job.root, m_volume);
  m_fileArea.emplace(root);
  const auto placeFilesAt = [&](uint32_t sector) {
    RETURN_IF_FAILED(m_fileArea->Place(sector));
    m_imageSectors = LayOutTail(m_fileArea->end);
    return S_OK;
  };
  // This first placement gives every file a start sector, which the split planning below depends
  // on.
  RETURN_IF_FAILED(placeFilesAt(LayOutHead(m_fileSet->blocks)));

  const CDiscDirectory* videoTs = FindScannedFolder(root, FixedPlace::kVideoTs);
  // The split is planned only for a scanned DVD-Video folder without an HD folder beside it.
  if (!videoTs || HasHdFolder() || m_job.contentFolder.IsEmpty()) return S_OK;
  RETURN_IF_FAILED(PlanLayerSplit(*videoTs, m_job.contentFolder, m_imageSectors, &m_split));
  // Moves all files by the same distance, so the scanned ones stay in sequence: a start of 1000
  // and a shift of 11 give 1011. The tail and the image size are worked out anew from the new end.
  return placeFilesAt(m_fileArea->first + m_split.shiftSectors);
}

HRESULT ImageWriter::FillUpTo(uint32_t sector) {
  // The sink only goes forward, so an address that has been passed means that layout and writing
  // disagree.
  if (sector < m_sink->Sectors()) return ORV_E_INCONSISTENT;
  return sector == m_sink->Sectors() ? S_OK : m_sink->WriteZeroSectors(sector - m_sink->Sectors());
}

HRESULT ImageWriter::WriteAt(uint32_t sector, std::span<const Sector> sectors) {
  RETURN_IF_FAILED(FillUpTo(sector));
  for (const Sector& content : sectors) RETURN_IF_FAILED(m_sink->WriteSectors(content));
  return S_OK;
}

HRESULT ImageWriter::WriteTableAt(uint32_t sector, std::span<const uint8_t> bytes) {
  const uint32_t reportsBefore = m_sink->Sectors() / kImageSectorsPerReport;
  RETURN_IF_FAILED(FillUpTo(sector));
  RETURN_IF_FAILED(m_sink->WriteSectors(bytes));
  // Going from sector 250 to 260 passes 256 and reports once; several multiples passed in one call
  // also give a single report.
  return m_sink->Sectors() / kImageSectorsPerReport == reportsBefore ? S_OK : ReportProgress();
}

HRESULT ImageWriter::WriteIntegrityAndAnchor() {
  // Leaves the sink at the sector after the anchor, so a head must write its recognition and main
  // sequences, which lie lower, before this call.
  RETURN_IF_FAILED(WriteAt(kIntegritySector, m_udf.MakeLvid()));
  RETURN_IF_FAILED(WriteAt(kIntegritySector + 1, m_udf.MakeTd(kIntegritySector + 1)));
  RETURN_IF_FAILED(WriteAt(kAnchorSector, m_udf.MakeAvdp(kAnchorSector)));
  return ReportProgress();
}

HRESULT ImageWriter::WriteFileSetAt(uint32_t sector) {
  const auto writeFileEntry = [&](const CDiscEntry& entry) {
    return WriteTableAt(sector + entry.fileEntryBlock, m_udf.MakeFileEntry(entry));
  };
  // Writing the ISO 9660 directories may have left the tree in another order.
  m_job.root.Directory()->SortByJolietNameRecursive();
  RETURN_IF_FAILED(WriteTableAt(sector, m_udf.MakeFsd(m_job.root)));
  if (m_fileSet->hasTerminator) RETURN_IF_FAILED(WriteTableAt(sector + 1, m_udf.MakeTd(1)));
  // Takes the fixed entries in the order of their blocks. The block of an absent one is filled
  // with zeros by the next write.
  for (const CDiscEntry* entry : m_fileSet->fixedEntries) {
    if (entry) RETURN_IF_FAILED(writeFileEntry(*entry));
  }
  for (const CDiscEntry* entry : m_fileSet->entries) {
    if (entry->place == FixedPlace::kNone) RETURN_IF_FAILED(writeFileEntry(*entry));
    // Follows the order in which FileSetLayout gave out the blocks. For a directory with a fixed
    // place, only the stream is written here.
    if (const CDiscDirectory* directory = entry->Directory()) {
      RETURN_IF_FAILED(
          WriteTableAt(sector + directory->fidStreamBlock, m_udf.WriteDirFidStream(*directory)));
    }
  }
  return S_OK;
}

HRESULT ImageWriter::WriteFiles() {
  // Segment ends are inclusive, hence the subtraction of 1 here and below.
  m_output.AddSegment(0, m_fileArea->first - 1, SegmentType::kOther);
  for (const CDiscEntry* file : m_fileArea->scannedFiles) {
    // Only files whose cell record is affected by a shift are marked. They are recognised by
    // address, so the split must point into this same tree.
    const bool isMarked = m_split.shiftSectors > 0 && (file == m_split.ifo || file == m_split.bup);
    // Must directly precede its file, because the offset is counted in the next file.
    if (isMarked) RETURN_IF_FAILED(m_sink->Mark(ImageMark::kCellRecord, m_split.cellRecordOffset));
    RETURN_IF_FAILED(m_sink->AddFile(*file, m_job.progress, isMarked));
  }
  m_output.AddSegment(m_fileArea->first, m_sink->Sectors() - 1, SegmentType::kDvdFolders);

  // Runs to the end of the image and so covers the other files and the tail, which are still to be
  // written.
  m_output.AddSegment(m_sink->Sectors(), m_imageSectors - 1, SegmentType::kOther);
  for (const CDiscEntry* file : m_fileArea->otherFiles) {
    RETURN_IF_FAILED(m_sink->AddFile(*file, m_job.progress, false));
  }
  return S_OK;
}

}  // namespace orvalt
