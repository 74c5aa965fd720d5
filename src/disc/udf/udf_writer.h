#pragma once

#include "disc/tree/disc_directory.h"
#include "disc/udf/udf_fields.h"

namespace orvalt {

/// The partition of UDF 2.50 that holds the file set. Its blocks are the content of a file in the
/// physical partition; the sectors here count from the start of the image.
struct UdfMetadataPartition {
  uint32_t blocks = 0;
  uint32_t fileEntrySector = 0;
  uint32_t mirrorEntrySector = 0;
  bool isDuplicated = false;  // the mirror file has content of its own
};

/// What the descriptors say about a volume.
struct UdfVolume {
  UdfRevision revision = UdfRevision::k102;
  WideStringView name;
  DiscFileTime date;
  SectorRun partition;  // the physical one
  std::optional<UdfMetadataPartition> metadata;
  uint32_t mainSequenceSector = 0;
  uint32_t reserveSequenceSector = 0;
  uint32_t integritySector = 0;
  uint32_t nextUniqueId = 0;
  uint32_t files = 0;
  uint32_t directories = 0;  // with the root
};

enum class UdfFileType : uint8_t {
  kDirectory = 4,
  kFile = 5,
  kMetadata = 250,
  kMetadataMirror = 251,
};

/// Builds the UDF structures of a volume that its caller has laid out. A `sector` counts from the
/// start of the image, a `block` from the start of the partition that holds the file set.
class CUdfWriter {
 public:
  /// The metadata partition grows in units of this many blocks.
  static constexpr uint32_t kMetadataUnitBlocks = 32;

  explicit CUdfWriter(const UdfVolume& volume) : m_volume(volume) {}

  /// False for a file whose size or name is more than its descriptors have room for.
  static bool CanRecord(const CDiscEntry& file);

  std::array<Sector, 3> MakeRecognitionSequence() const;
  Sector MakeAvdp(uint32_t sector) const;
  /// The main or the reserve sequence, with its terminator.
  std::array<Sector, 6> MakeVolumeSequence(uint32_t firstSector) const;
  Sector MakeLvid() const;
  /// `location` is a sector, or a block after the file set descriptor.
  Sector MakeTd(uint32_t location) const;

  /// Goes to block 0.
  Sector MakeFsd(const CDiscEntry& root) const;
  Sector MakeFileEntry(const CDiscEntry& entry) const;
  /// The File Entry of the metadata file or of its mirror.
  Sector MakeMetadataFileEntry(UdfFileType type, uint32_t contentSector) const;
  static uint32_t DirFidStreamSize(const CDiscDirectory& directory);
  /// In whole sectors.
  std::vector<uint8_t> WriteDirFidStream(const CDiscDirectory& directory) const;

 private:
  static constexpr uint16_t kPhysicalPartition = 0;
  static constexpr uint16_t kMetadataPartition = 1;
  /// Volume descriptors are this long, whatever of it they use.
  static constexpr size_t kDescriptorBytes = 512;

  struct FileEntry;

  uint16_t FileSetPartition() const {
    return m_volume.metadata ? kMetadataPartition : kPhysicalPartition;
  }
  uint32_t PhysicalBlock(uint32_t sector) const { return sector - m_volume.partition.first; }

  /// Each writes what follows the descriptor's sequence number.
  void MakePvd(UdfFieldWriter& out) const;
  void MakeIuvd(UdfFieldWriter& out) const;
  void MakePd(UdfFieldWriter& out) const;
  void MakeLvd(UdfFieldWriter& out) const;
  void PutPartitionMaps(UdfFieldWriter& out) const;

  Sector MakeFileEntry(const FileEntry& file) const;
  void PutExtendedAttributes(std::span<uint8_t> space, uint32_t block) const;
  void MakeFid(std::span<uint8_t> space, const CDiscEntry& entry, bool isParent,
               uint32_t block) const;

  const UdfVolume& m_volume;
};

}  // namespace orvalt
