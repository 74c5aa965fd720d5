/*
 * Lays out and writes a DVD image whose files are reached through both ISO 9660 and UDF
 * structures. WriteDvdImage checks the files, then the base class does the work through the
 * overrides here. The LayOut methods settle the partition and the rounded ends, which the Write
 * methods need, together with m_imageSectors and m_split.
 */
#include <utility>

#include "disc/image/image_writer.h"
#include "disc/iso9660/iso_tree_writer.h"
#include "orvalt/dvd_image.h"

namespace orvalt {
namespace {

constexpr uint32_t kReserveSequenceSector = 48;

using ImageMarkerRecord = std::array<uint8_t, 32>;

/// Tells a burning program where the layer break is.
ImageMarkerRecord MakeMarkerRecord(const LayerSplit& split) {
  // Bytes that no field fills stay zero.
  ImageMarkerRecord record = {};
  FieldWriter(record)
      .Text("QISOV100")
      .Le32(split.hasShiftableCell ? split.sector : 0)
      .U8(split.isCellMoved)
      .Le64(split.ifoRecordPosition)
      .Le64(split.bupRecordPosition);
  return record;
}

/// The ISO 9660 structures follow the first anchor. The UDF partition starts after them, with its
/// file set, and ends with the last file.
class DvdImageWriter final : public ImageWriter {
 public:
  explicit DvdImageWriter(const ImageJob& job)
      : ImageWriter(job, job.flags & ZDVD_IMAGE_UDF_200 ? UdfRevision::k200 : UdfRevision::k102),
        m_iso(job.root, IsoMedium::kDvd, HasFlag(ZDVD_IMAGE_JOLIET)),
        m_eccSectors(EccBlockSectors(HasHdFolder())) {
    m_volume.reserveSequenceSector = kReserveSequenceSector;
  }

 private:
  uint32_t LayOutHead(uint32_t fileSetBlocks) override {
    uint32_t next = kAnchorSector + 1;
    // The old value is handed out: with next at 300, a structure of 4 sectors starts there and
    // next becomes 304.
    m_iso.Layout([&](uint32_t sectors) { return std::exchange(next, next + sectors); });
    m_volume.partition.first = next;
    // Rounds up to a whole ECC block: with blocks of 16 sectors, 290 becomes 304.
    return RoundUp(next + fileSetBlocks, m_eccSectors);
  }

  uint32_t LayOutTail(uint32_t filesEnd) override {
    m_volume.partition.count = filesEnd - m_volume.partition.first;
    // With blocks of 16, files that end at 1000 give 1008, but files that end at 1008 give 1024,
    // as the extra sector needs another block.
    return RoundUp(filesEnd + 1, m_eccSectors);  // the last sector is an anchor
  }

  HRESULT WriteHead() override {
    RETURN_IF_FAILED(WriteRecognitionArea());
    // The reserve sequence is made for its own sector, not copied from the main one.
    for (const uint32_t sector : {kMainSequenceSector, kReserveSequenceSector}) {
      RETURN_IF_FAILED(WriteAt(sector, m_udf.MakeVolumeSequence(sector)));
    }
    RETURN_IF_FAILED(WriteIntegrityAndAnchor());

    const auto emit = [&](uint32_t sector, auto bytes) { return WriteTableAt(sector, bytes); };
    RETURN_IF_FAILED(m_iso.WritePathTables(emit));
    for (const IsoTree tree : {IsoTree::kIso, IsoTree::kJoliet}) {
      RETURN_IF_FAILED(m_iso.WriteDirectories(tree, emit));
      RETURN_IF_FAILED(ReportProgress());
    }
    return WriteFileSetAt(m_volume.partition.first);
  }

  HRESULT WriteRecognitionArea() {
    // Without Joliet, the terminator and the UDF recognition sequence each move up one sector, so
    // no hole is left.
    uint32_t sector = kRecognitionSector;
    RETURN_IF_FAILED(
        WriteAt(sector++, m_iso.MakePvd(m_job.names, m_imageSectors, MakeMarkerRecord(m_split))));
    if (m_iso.HasJoliet()) {
      RETURN_IF_FAILED(WriteAt(sector++, m_iso.MakeJolietSvd(m_job.names, m_imageSectors)));
    }
    RETURN_IF_FAILED(WriteAt(sector++, MakeVolumeDescriptorTerminator()));
    return WriteAt(sector, m_udf.MakeRecognitionSequence());
  }

  HRESULT WriteTail() override {
    return WriteAt(m_imageSectors - 1, m_udf.MakeAvdp(m_imageSectors - 1));
  }

  CIsoTreeWriter m_iso;
  const uint32_t m_eccSectors;
};

}  // namespace

HRESULT WriteDvdImage(const ImageJob& job) {
  const bool hasJoliet = (job.flags & ZDVD_IMAGE_JOLIET) != 0;
  // Runs before the writer exists, so a file that does not fit is refused before any writing.
  for (const CDiscEntry* file : job.root.Directory()->AllFiles()) {
    if (!FitsDvdDirRecord(*file, IsoTree::kIso) ||
        (hasJoliet && !FitsDvdDirRecord(*file, IsoTree::kJoliet))) {
      return ORV_E_INCONSISTENT;
    }
  }
  return DvdImageWriter(job).Run();
}

}  // namespace orvalt
