// The file structure of UDF (ECMA-167 part 4).

#include <numeric>

#include "disc/udf/udf_writer.h"

namespace orvalt {
namespace {

/// The length of an extent has 30 bits; all but the last extent of a file are whole blocks.
constexpr uint64_t kExtentLengthLimit = 1U << 30;
constexpr uint32_t kFullExtentBytes = kExtentLengthLimit - kSectorBytes;
constexpr uint32_t kShortAdBytes = 8;
constexpr uint32_t kLongAdBytes = 16;
/// What a File Entry has room for, also in the long form.
constexpr uint64_t kMaxExtents = 108;

constexpr uint16_t kIcbLongAds = 0x0001;
constexpr uint16_t kIcbFixedArchiveContiguous = 0x0230;
constexpr uint32_t kReadableByAll = 0x1084;
constexpr uint32_t kSearchableByAll = 0x0421;

constexpr uint32_t kAttributeHeaderBytes = 24;
constexpr uint32_t kAttributeSpaceBytes = 132;

constexpr size_t kFidHeaderBytes = 38;
constexpr uint8_t kFidDirectory = 0x02;
constexpr uint8_t kFidParent = 0x08;

std::vector<uint8_t> FileIdentifier(const CDiscEntry& entry, bool isParent) {
  return MakeOstaCompressedUnicode(isParent ? WideStringView() : entry.JolietName());
}

size_t FidSize(const CDiscEntry& entry, bool isParent) {
  return RoundUp(kFidHeaderBytes + FileIdentifier(entry, isParent).size(), 4);
}

/// An implementation-use attribute of `useBytes`, all zero but for the checksum of its header.
void PutEmptyAttribute(UdfFieldWriter& out, std::span<const uint8_t> space,
                       std::string_view identifier, uint32_t useBytes) {
  constexpr uint32_t kHeaderBytes = 48;
  const auto header = space.subspan(out.Position(), kHeaderBytes);
  out.Le32(2048)  // type: implementation use
      .U8(1)      // subtype
      .Zeros(3)   // reserved
      .Le32(kHeaderBytes + useBytes)
      .Le32(useBytes);
  out.PutUdfRegid(identifier);
  out.Le16(std::accumulate(header.begin(), header.end(), 0)).Zeros(useBytes - 2);
}

}  // namespace

struct CUdfWriter::FileEntry {
  UdfFileType type;
  uint32_t location;
  DiscFileTime date;
  uint64_t bytes;
  uint32_t firstBlock;
  bool isInOtherPartition = false;  // the data is in the physical partition, the entry is not
  uint16_t linkCount = 0;
  uint32_t uniqueId = 0;
};

bool CUdfWriter::CanRecord(const CDiscEntry& file) {
  return file.size <= kMaxExtents * kFullExtentBytes &&
         FileIdentifier(file, false).size() <= UINT8_MAX;
}

Sector CUdfWriter::MakeFsd(const CDiscEntry& root) const {
  Sector descriptor = {};
  UdfFieldWriter out(descriptor, m_volume.revision);
  out.MakeUdfTimestamp(m_volume.date);
  out.Le16(3).Le16(3);  // interchange level, and its maximum
  out.Le32(1).Le32(1);  // character set list, and its maximum
  out.Le32(0).Le32(0);  // numbers of the file set and of this descriptor
  out.MakeOstaCharspec();
  out.PutDString(m_volume.name, 128);  // logical volume identifier
  out.MakeOstaCharspec();
  out.PutDString(m_volume.name, 32);  // file set identifier
  out.Zeros(2 * 32);                  // copyright and abstract files
  out.PutLongAd(kSectorBytes, root.fileEntryBlock, FileSetPartition());
  out.PutDomainRegid();
  out.At(kDescriptorBytes);
  out.Finish(UdfTag::kFileSet, 0);
  return descriptor;
}

Sector CUdfWriter::MakeFileEntry(const CDiscEntry& entry) const {
  const CDiscDirectory* directory = entry.Directory();
  return MakeFileEntry(
      {.type = directory ? UdfFileType::kDirectory : UdfFileType::kFile,
       .location = entry.fileEntryBlock,
       .date = entry.date,
       .bytes = directory ? directory->fidStreamBytes : entry.size,
       .firstBlock = directory ? directory->fidStreamBlock : PhysicalBlock(entry.startSector),
       .isInOtherPartition = !directory && m_volume.metadata,
       .linkCount = entry.linkCount,
       .uniqueId = entry.uniqueId});
}

Sector CUdfWriter::MakeMetadataFileEntry(UdfFileType type, uint32_t contentSector) const {
  const UdfMetadataPartition& metadata = *m_volume.metadata;
  const bool isMirror = type == UdfFileType::kMetadataMirror;
  return MakeFileEntry(
      {.type = type,
       .location = PhysicalBlock(isMirror ? metadata.mirrorEntrySector : metadata.fileEntrySector),
       .date = m_volume.date,
       .bytes = uint64_t{metadata.blocks} * kSectorBytes,
       .firstBlock = PhysicalBlock(contentSector)});
}

Sector CUdfWriter::MakeFileEntry(const FileEntry& file) const {
  const uint64_t extents =
      file.bytes < kExtentLengthLimit ? 1 : DivideRoundingUp(file.bytes, kFullExtentBytes);
  Sector descriptor = {};
  UdfFieldWriter out(descriptor, m_volume.revision);
  out.Le32(0)   // prior direct entries
      .Le16(4)  // strategy
      .Le16(0)  // its parameter
      .Le16(1)  // most entries
      .U8(0)    // reserved
      .U8(static_cast<uint8_t>(file.type))
      .Zeros(6)  // parent ICB
      .Le16(kIcbFixedArchiveContiguous | (file.isInOtherPartition ? kIcbLongAds : 0))
      .Le32(UINT32_MAX)  // no user
      .Le32(UINT32_MAX)  // no group
      .Le32(kReadableByAll | (file.type == UdfFileType::kDirectory ? kSearchableByAll : 0))
      .Le16(file.linkCount)
      .Zeros(6)  // record format, display attributes and length
      .Le64(file.bytes)
      .Le64(DivideRoundingUp(file.bytes, kSectorBytes));
  out.MakeUdfTimestamp(file.date);  // access
  out.MakeUdfTimestamp(file.date);  // modification
  out.MakeUdfTimestamp(file.date);  // attributes
  out.Le32(1);                      // checkpoint
  out.Zeros(kLongAdBytes);          // extended attribute ICB
  out.PutMakerRegid();
  out.Le64(file.uniqueId).Le32(kAttributeSpaceBytes);
  out.Le32(extents * (file.isInOtherPartition ? kLongAdBytes : kShortAdBytes));
  PutExtendedAttributes(out.Take(kAttributeSpaceBytes), file.location);

  for (uint64_t extent = 0; extent < extents; ++extent) {
    const uint64_t offset = extent * kFullExtentBytes;
    const auto bytes =
        static_cast<uint32_t>(extent + 1 < extents ? kFullExtentBytes : file.bytes - offset);
    const auto block = static_cast<uint32_t>(file.firstBlock + offset / kSectorBytes);
    if (file.isInOtherPartition) {
      out.PutLongAd(bytes, block, kPhysicalPartition);
    } else {
      out.Le32(bytes).Le32(block);
    }
  }
  out.Finish(UdfTag::kFileEntry, file.location);
  return descriptor;
}

void CUdfWriter::PutExtendedAttributes(std::span<uint8_t> space, uint32_t block) const {
  // There are no application attributes, which the revisions say in different ways.
  const bool isEarly = m_volume.revision < UdfRevision::k200;
  UdfFieldWriter out(space, m_volume.revision);
  out.Le32(kAttributeHeaderBytes).Le32(isEarly ? kAttributeSpaceBytes : UINT32_MAX);
  out.Finish(UdfTag::kExtendedAttributeHeader, block);
  PutEmptyAttribute(out, space, "*UDF FreeEASpace", 4);
  PutEmptyAttribute(out, space, "*UDF DVD CGMS Info", 8);
}

uint32_t CUdfWriter::DirFidStreamSize(const CDiscDirectory& directory) {
  size_t bytes = FidSize(directory.Owner().ParentEntry(), true);
  for (const auto& entry : directory.Entries()) bytes += FidSize(*entry, false);
  return static_cast<uint32_t>(bytes);
}

std::vector<uint8_t> CUdfWriter::WriteDirFidStream(const CDiscDirectory& directory) const {
  std::vector<uint8_t> stream(RoundUp(directory.fidStreamBytes, kSectorBytes));
  FieldWriter out(stream);
  const auto add = [&](const CDiscEntry& entry, bool isParent) {
    const auto block =
        static_cast<uint32_t>(directory.fidStreamBlock + out.Position() / kSectorBytes);
    MakeFid(out.Take(FidSize(entry, isParent)), entry, isParent, block);
  };
  add(directory.Owner().ParentEntry(), true);
  for (const auto& entry : directory.Entries()) add(*entry, false);
  return stream;
}

void CUdfWriter::MakeFid(std::span<uint8_t> space, const CDiscEntry& entry, bool isParent,
                         uint32_t block) const {
  const std::vector<uint8_t> identifier = FileIdentifier(entry, isParent);
  UdfFieldWriter out(space, m_volume.revision);
  out.Le16(1)  // file version
      .U8((entry.Directory() ? kFidDirectory : 0) | (isParent ? kFidParent : 0))
      .U8(identifier.size());
  out.PutLongAd(kSectorBytes, entry.fileEntryBlock, FileSetPartition(),
                m_volume.revision < UdfRevision::k200 ? 0 : entry.uniqueId);
  out.Le16(0)  // length of the implementation use
      .Bytes(identifier)
      .At(space.size());
  out.Finish(UdfTag::kFileIdentifier, block);
}

}  // namespace orvalt
