/*
 * Lays out and writes what surrounds the files of a UDF 2.50 image: the volume structures and
 * metadata file before them, the metadata mirror and closing structures after them. The base
 * class's Run calls LayOutHead and LayOutTail first, the latter a second time if a layer split is
 * planned, and then WriteHead, the file copy and WriteTail. Layout leaves its sectors in m_volume,
 * m_mirrorSector and m_partitionEnd, and the write methods read them back. Writes must go in
 * ascending sector order, since a sector that has been passed is refused.
 */
#include "disc/image/image_writer.h"
#include "orvalt/dvd_image.h"

namespace orvalt {
namespace {

/// The partition starts with the File Entry of the metadata file, whose content follows.
constexpr uint32_t kPartitionSector = 288;
constexpr uint32_t kMetadataSector = 320;

// The sectors after the partition, counted from its end.
constexpr uint32_t kTailSectors = 288;
// An image of N sectors gets this anchor at N - 257, which is 256 before its last sector; here
// that is sector 31 of the tail.
constexpr uint32_t kTailAnchor = kTailSectors - 257;
constexpr uint32_t kTailReserveSequence = 64;
constexpr uint32_t kTailRecognition = kTailSectors - 17;
constexpr uint32_t kTailLastAnchor = kTailSectors - 1;

/// The File Entry of the metadata mirror follows the last file. The mirror's content, when it has
/// its own, starts with the next ECC block and ends the partition.
class HdImageWriter final : public ImageWriter {
 public:
  explicit HdImageWriter(const ImageJob& job) : ImageWriter(job, UdfRevision::k250) {}

 private:
  uint32_t LayOutHead(uint32_t fileSetBlocks) override {
    // The same rounded size serves the mirror's copy in LayOutTail, so both contents take up
    // equally many blocks.
    m_volume.metadata = {.blocks = RoundUp(fileSetBlocks, CUdfWriter::kMetadataUnitBlocks),
                         .fileEntrySector = kPartitionSector,
                         .isDuplicated = HasFlag(ZDVD_IMAGE_METADATA_MIRROR)};
    return kMetadataSector + m_volume.metadata->blocks;
  }

  uint32_t LayOutTail(uint32_t filesEnd) override {
    UdfMetadataPartition& metadata = *m_volume.metadata;
    metadata.mirrorEntrySector = filesEnd;
    // The added 1 keeps sector filesEnd free for the mirror's File Entry. With ECC blocks of 32
    // sectors, files that end at 1000 or 1023 give 1024, and files that end at 1024 give 1056.
    const uint32_t nextBlock = RoundUp(filesEnd + 1, EccBlockSectors(true));
    // Without a copy, the mirror's File Entry points to the main metadata content, and the
    // partition ends at nextBlock.
    m_mirrorSector = metadata.isDuplicated ? nextBlock : kMetadataSector;
    m_partitionEnd = nextBlock + (metadata.isDuplicated ? metadata.blocks : 0);
    m_volume.partition = {kPartitionSector, m_partitionEnd - kPartitionSector};
    m_volume.reserveSequenceSector = m_partitionEnd + kTailReserveSequence;
    return m_partitionEnd + kTailSectors;
  }

  HRESULT WriteHead() override {
    RETURN_IF_FAILED(WriteAt(kRecognitionSector, m_udf.MakeRecognitionSequence()));
    RETURN_IF_FAILED(WriteAt(kMainSequenceSector, m_udf.MakeVolumeSequence(kMainSequenceSector)));
    RETURN_IF_FAILED(WriteIntegrityAndAnchor());
    RETURN_IF_FAILED(WriteAt(kPartitionSector,
                             m_udf.MakeMetadataFileEntry(UdfFileType::kMetadata, kMetadataSector)));
    return WriteFileSetAt(kMetadataSector);
  }

  HRESULT WriteTail() override {
    RETURN_IF_FAILED(
        WriteAt(m_volume.metadata->mirrorEntrySector,
                m_udf.MakeMetadataFileEntry(UdfFileType::kMetadataMirror, m_mirrorSector)));
    if (m_volume.metadata->isDuplicated) {
      RETURN_IF_FAILED(WriteFileSetAt(m_mirrorSector));
      RETURN_IF_FAILED(ReportProgress());
    }
    const auto writeAnchor = [&](uint32_t sector) {
      return WriteAt(sector, m_udf.MakeAvdp(sector));
    };
    const uint32_t reserve = m_volume.reserveSequenceSector;
    // The tail goes on in ascending order at 31, 64, 271 and 287 sectors past the partition. The
    // last anchor fills the final sector that LayOutTail counted, which brings the sink to the
    // total that its End requires.
    RETURN_IF_FAILED(writeAnchor(m_partitionEnd + kTailAnchor));
    RETURN_IF_FAILED(WriteAt(reserve, m_udf.MakeVolumeSequence(reserve)));
    RETURN_IF_FAILED(WriteAt(m_partitionEnd + kTailRecognition, m_udf.MakeRecognitionSequence()));
    return writeAnchor(m_partitionEnd + kTailLastAnchor);
  }

  uint32_t m_mirrorSector = 0;
  uint32_t m_partitionEnd = 0;
};

}  // namespace

HRESULT WriteHdDvdImage(const ImageJob& job) { return HdImageWriter(job).Run(); }

}  // namespace orvalt
