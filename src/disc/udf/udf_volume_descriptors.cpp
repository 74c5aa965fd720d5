// The volume structure of UDF (ECMA-167 parts 2 and 3).

#include "disc/udf/udf_writer.h"
#include "engine/io/format.h"

namespace orvalt {
namespace {

constexpr uint32_t kVolumeSequenceBytes = 16 * kSectorBytes;
constexpr uint32_t kIntegritySequenceBytes = 2 * kSectorBytes;
constexpr uint8_t kPhysicalMapBytes = 6;
constexpr uint8_t kMetadataMapBytes = 64;

Sector MakeVolumeStructure(std::string_view identifier) {
  Sector sector = {};
  FieldWriter(sector).U8(0 /* type */).Text(identifier).U8(1 /* version */);
  return sector;
}

/// UDF asks for a start that is unique, such as a time in hexadecimal digits.
WideString MakeVolumeSetId(const DiscFileTime& date) {
  uint32_t packed = date.year - 60U;
  packed = packed << 4 | (date.month & 15);
  packed = packed << 5 | (date.day & 31);
  packed = packed << 5 | (date.hour & 31);
  packed = packed << 6 | (date.minute & 63);
  packed = packed << 5 | (date.second / 2 & 31);
  return platform::Widen(Format("%08XKTVB0004", packed));
}

}  // namespace

std::array<Sector, 3> CUdfWriter::MakeRecognitionSequence() const {
  return {MakeVolumeStructure("BEA01"),
          MakeVolumeStructure(m_volume.revision < UdfRevision::k200 ? "NSR02" : "NSR03"),
          MakeVolumeStructure("TEA01")};
}

Sector CUdfWriter::MakeAvdp(uint32_t sector) const {
  Sector descriptor = {};
  UdfFieldWriter out(descriptor, m_volume.revision);
  out.Le32(kVolumeSequenceBytes).Le32(m_volume.mainSequenceSector);
  out.Le32(kVolumeSequenceBytes).Le32(m_volume.reserveSequenceSector);
  out.At(kDescriptorBytes);
  out.Finish(UdfTag::kAnchor, sector);
  return descriptor;
}

std::array<Sector, 6> CUdfWriter::MakeVolumeSequence(uint32_t firstSector) const {
  std::array<Sector, 6> sequence = {};
  uint32_t number = 0;
  const auto add = [&](UdfTag tag, auto&& putBody) {
    UdfFieldWriter out(sequence[number], m_volume.revision);
    out.Le32(number);
    putBody(out);
    out.Finish(tag, firstSector + number++);
  };
  add(UdfTag::kPrimaryVolume, [&](UdfFieldWriter& out) { MakePvd(out); });
  add(UdfTag::kImplementationUseVolume, [&](UdfFieldWriter& out) { MakeIuvd(out); });
  add(UdfTag::kPartition, [&](UdfFieldWriter& out) { MakePd(out); });
  add(UdfTag::kLogicalVolume, [&](UdfFieldWriter& out) { MakeLvd(out); });
  add(UdfTag::kUnallocatedSpace, [](UdfFieldWriter& out) { out.Le32(0 /* extents */); });
  sequence[number] = MakeTd(firstSector + number);
  return sequence;
}

void CUdfWriter::MakePvd(UdfFieldWriter& out) const {
  out.Le32(0);  // number of this primary volume descriptor
  out.PutDString(m_volume.name, 32);
  out.Le16(1).Le16(1);  // volume sequence number, and its maximum
  out.Le16(2).Le16(2);  // interchange level, and its maximum
  out.Le32(1).Le32(1);  // character set list, and its maximum
  out.PutDString(MakeVolumeSetId(m_volume.date), 128);
  out.MakeOstaCharspec();  // of descriptors
  out.MakeOstaCharspec();  // of explanations
  out.Zeros(8 + 8 + 32);   // abstract, copyright notice, application
  out.MakeUdfTimestamp(m_volume.date);
  out.PutMakerRegid();
  out.At(kDescriptorBytes);
}

void CUdfWriter::MakeIuvd(UdfFieldWriter& out) const {
  out.PutUdfRegid("*UDF LV Info");
  out.MakeOstaCharspec();
  out.PutDString(m_volume.name, 128);
  out.Zeros(3 * 36);  // owner, organisation, contact
  out.PutMakerRegid();
  out.At(kDescriptorBytes);
}

void CUdfWriter::MakePd(UdfFieldWriter& out) const {
  out.Le16(1 /* allocated */).Le16(kPhysicalPartition);
  out.PutNsrRegid();
  out.Zeros(128)  // contents use
      .Le32(1)    // access type: read-only
      .Le32(m_volume.partition.first)
      .Le32(m_volume.partition.count);
  out.PutMakerRegid();
  out.At(kDescriptorBytes);
}

void CUdfWriter::MakeLvd(UdfFieldWriter& out) const {
  const uint32_t fileSetDescriptors = m_volume.revision == UdfRevision::k200 ? 1 : 2;
  out.MakeOstaCharspec();
  out.PutDString(m_volume.name, 128);
  out.Le32(kSectorBytes);  // logical block size
  out.PutDomainRegid();
  out.PutLongAd(fileSetDescriptors * kSectorBytes, 0, FileSetPartition());
  out.Le32(kPhysicalMapBytes + (m_volume.metadata ? kMetadataMapBytes : 0));
  out.Le32(m_volume.metadata ? 2 : 1);  // partition maps
  out.PutMakerRegid();
  out.Zeros(128);  // implementation use
  out.Le32(kIntegritySequenceBytes).Le32(m_volume.integritySector);
  PutPartitionMaps(out);
}

void CUdfWriter::PutPartitionMaps(UdfFieldWriter& out) const {
  out.U8(1 /* type */).U8(kPhysicalMapBytes).Le16(1 /* volume */).Le16(kPhysicalPartition);
  if (!m_volume.metadata) return;
  out.U8(2 /* type */).U8(kMetadataMapBytes).Zeros(2);
  out.PutUdfRegid("*UDF Metadata Partition");
  out.Le16(1)  // volume sequence number
      .Le16(kPhysicalPartition)
      .Le32(PhysicalBlock(m_volume.metadata->fileEntrySector))
      .Le32(PhysicalBlock(m_volume.metadata->mirrorEntrySector))
      .Le32(UINT32_MAX)           // no bitmap file
      .Le32(kMetadataUnitBlocks)  // allocation unit
      .Le16(kMetadataUnitBlocks)  // alignment unit
      .U8(m_volume.metadata->isDuplicated)
      .Zeros(5);  // reserved
}

Sector CUdfWriter::MakeLvid() const {
  const uint32_t partitions = m_volume.metadata ? 2 : 1;
  const auto revision = static_cast<uint16_t>(m_volume.revision);
  Sector descriptor = {};
  UdfFieldWriter out(descriptor, m_volume.revision);
  out.MakeUdfTimestamp(m_volume.date);
  out.Le32(1)    // integrity type: closed
      .Zeros(8)  // next integrity extent
      .Le64(m_volume.nextUniqueId)
      .Zeros(24)  // reserved
      .Le32(partitions)
      .Le32(46)               // length of the implementation use
      .Zeros(4 * partitions)  // free space
      .Le32(m_volume.partition.count);
  if (m_volume.metadata) out.Le32(m_volume.metadata->blocks);
  out.PutMakerRegid();
  out.Le32(m_volume.files).Le32(m_volume.directories);
  out.Le16(revision).Le16(revision).Le16(revision);  // least to read, least and most to write
  out.Finish(UdfTag::kLogicalVolumeIntegrity, m_volume.integritySector);
  return descriptor;
}

Sector CUdfWriter::MakeTd(uint32_t location) const {
  Sector descriptor = {};
  MakeTag(std::span(descriptor).first(kDescriptorBytes), UdfTag::kTerminating, m_volume.revision,
          location);
  return descriptor;
}

}  // namespace orvalt
