// The basic types of UDF descriptors (ECMA-167 part 1, and section 2.1 of OSTA UDF).
#pragma once

#include "engine/io/field_writer.h"
#include "platform/text.h"
#include "platform/time.h"

namespace orvalt {

enum class UdfRevision : uint16_t { k102 = 0x102, k200 = 0x200, k250 = 0x250 };

enum class UdfTag : uint16_t {
  kPrimaryVolume = 1,
  kAnchor = 2,
  kImplementationUseVolume = 4,
  kPartition = 5,
  kLogicalVolume = 6,
  kUnallocatedSpace = 7,
  kTerminating = 8,
  kLogicalVolumeIntegrity = 9,
  kFileSet = 256,
  kFileIdentifier = 257,
  kFileEntry = 261,
  kExtendedAttributeHeader = 262,
};

inline constexpr size_t kUdfTagBytes = 16;

/// Fills in the tag at the start of a finished descriptor, whose CRC covers all the rest.
void MakeTag(std::span<uint8_t> descriptor, UdfTag tag, UdfRevision revision, uint32_t location);

/// A compression identifier, then one byte for each character if they all fit one, else two.
std::vector<uint8_t> MakeOstaCompressedUnicode(WideStringView text);

/// A FieldWriter that also knows the types of UDF, for one revision.
class UdfFieldWriter : public FieldWriter {
 public:
  /// Starts after the tag.
  UdfFieldWriter(std::span<uint8_t> descriptor, UdfRevision revision)
      : FieldWriter(descriptor), m_descriptor(descriptor), m_revision(revision) {
    Skip(kUdfTagBytes);
  }

  /// Ends the descriptor at the current position.
  void Finish(UdfTag tag, uint32_t location) {
    MakeTag(m_descriptor.first(Position()), tag, m_revision, location);
  }

  void MakeOstaCharspec();
  /// A field of `width` bytes whose last is the length; the text is cut to fit.
  void PutDString(WideStringView text, size_t width);
  void MakeUdfTimestamp(const DiscFileTime& date);
  void PutLongAd(uint32_t bytes, uint32_t block, uint16_t partition, uint32_t uniqueId = 0);

  // Entity identifiers.
  void PutMakerRegid();
  void PutDomainRegid();
  void PutNsrRegid();
  /// One of those that UDF defines, with the revision as its suffix.
  void PutUdfRegid(std::string_view identifier);

 private:
  void PutRegid(uint8_t flags, std::string_view identifier, uint64_t suffix);

  std::span<uint8_t> m_descriptor;
  UdfRevision m_revision;
};

}  // namespace orvalt
