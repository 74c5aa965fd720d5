/*
 * Expands description files into images, in memory or as a sparse file, and checks the descriptor
 * tags of a UDF image. ForEachRecord parses a description for both expanders and hands the records
 * over in image order, so a visitor only has to append or advance. CheckUdfTags walks an image
 * from front to back, lets TagIdOf decide whether a tag starts at a position and TagFault verify
 * it, then compares the location that the tag states with the place where it was found.
 */
#include "support/dvd_image.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <stdexcept>

namespace orvalt::test {
namespace {

constexpr size_t kSector = 2048;

enum TagId {
  kTerminator = 8,
  kLogicalVolumeIntegrity = 9,
  kFileSet = 256,
  kFileIdentifier = 257,
  kFileEntry = 261,
  kExtendedFileEntry = 266,
};

constexpr size_t kTagBytes = 16;

/// The identifier of the descriptor tag (ECMA-167 3/7.2) that `bytes` start with, right or wrong;
/// 0 when there is none.
uint64_t TagIdOf(std::span<const uint8_t> bytes) {
  if (bytes.size() < kTagBytes) return 0;
  const uint64_t id = LittleEndianAt(bytes, 0, 2);
  const uint64_t version = LittleEndianAt(bytes, 2, 2);
  // Arbitrary file data is scanned too, so the id alone is not enough: the version and the
  // reserved byte 5 must fit as well before anything counts as a tag.
  const bool isKnown =
      (id >= 1 && id <= kLogicalVolumeIntegrity) || (id >= kFileSet && id <= kExtendedFileEntry);
  return isKnown && (version == 2 || version == 3) && bytes[5] == 0 ? id : 0;
}

/// CRC-ITU-T, bit by bit, as ECMA-167 1/7.2.6 gives it.
uint16_t Crc16(std::span<const uint8_t> bytes) {
  uint16_t crc = 0;
  for (const uint8_t byte : bytes) {
    crc ^= byte << 8;
    // The top bit decides whether the polynomial is applied after the shift. The single byte 0x01
    // starts as 0x0100, reaches 0x8000 after seven shifts, and the eighth gives 0x1021.
    for (int bit = 0; bit < 8; ++bit) crc = crc << 1 ^ (crc & 0x8000 ? 0x1021 : 0);
  }
  return crc;
}

/// What is wrong with the checksum or the CRC of a tag; empty when nothing is.
std::string TagFault(std::span<const uint8_t> descriptor) {
  // Needs at least 16 bytes, which a nonzero result of TagIdOf guarantees. Byte 4 holds the
  // checksum itself, so it is taken out of the sum, and the rest counts modulo 256.
  const int sum = std::accumulate(descriptor.begin(), descriptor.begin() + kTagBytes, 0);
  if (static_cast<uint8_t>(sum - descriptor[4]) != descriptor[4]) return "a wrong checksum";
  const size_t crcBytes = LittleEndianAt(descriptor, 10, 2);
  if (kTagBytes + crcBytes > descriptor.size()) return "a CRC past the end of the image";
  const uint16_t crc = Crc16(descriptor.subspan(kTagBytes, crcBytes));
  return crc == LittleEndianAt(descriptor, 8, 2) ? "" : "a wrong CRC";
}

}  // namespace

std::string MakeNoiseFiles(const TempFolder& folder, const std::string& name,
                           const std::vector<SizedFile>& files) {
  uint32_t seed = 1000;
  for (const auto& [file, bytes] : files) {
    folder.Write(name + "/" + file, RandomBytes(bytes, ++seed));
  }
  return folder / name;
}

// Reads from the highest byte down, so the bytes 34 12 give 0x1234. A field that crosses the end
// throws instead of reading on.
uint64_t LittleEndianAt(std::span<const uint8_t> bytes, size_t offset, size_t width) {
  if (offset + width > bytes.size()) throw std::out_of_range("a field lies past the end");
  uint64_t value = 0;
  while (width-- > 0) value = value << 8 | bytes[offset + width];
  return value;
}

namespace {

/// One record of a description file: `sectors` of zeros, of `inlineBytes`, or of the file `source`.
struct DescriptionRecord {
  size_t type, sectors, value, flags;
  std::span<const uint8_t> inlineBytes;
  std::string source;  // ASCII, also when it is wide
};

/// Gives the image's size in sectors.
template <class Visit>
uint64_t ForEachRecord(const Bytes& file, Visit&& visit) {
  EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "QVUDFISO");
  for (size_t at = 16; at < file.size();) {
    const auto next = [&] { return static_cast<size_t>(LittleEndianAt(file, (at += 4) - 4)); };
    // The braces fix the order of evaluation from left to right, so the four calls read
    // consecutive fields; the same calls as function arguments would have no fixed order.
    DescriptionRecord record = {next(), next(), next(), next(), {}, {}};
    if (record.type == 1) {
      record.inlineBytes = std::span(file).subspan(at, record.sectors * kSector);
      at += record.inlineBytes.size();
    } else if (record.type > 1) {
      // Here `value` is the length of the name in bytes. Type 3 has two bytes per character and
      // only the low one is kept, so 10 bytes give 5 characters.
      for (size_t i = 0; i < record.value; i += record.type == 3 ? 2 : 1) {
        record.source += char(file.at(at + i));
      }
      at += record.value;
    }
    visit(record);
  }
  return LittleEndianAt(file, 8, 8);
}

}  // namespace

ExpandedDescription::ExpandedDescription(const std::string& path) {
  const uint64_t sectors = ForEachRecord(LoadBytes(path), [&](const DescriptionRecord& record) {
    Bytes data;
    if (record.type == 0) {
      records.push_back(record.sectors > 0 ? "zeros " + std::to_string(record.sectors)
                                           : "mark " + std::to_string(record.flags) + " " +
                                                 std::to_string(record.value));
    } else if (record.type == 1) {
      records.push_back("inline " + std::to_string(record.sectors));
      // Copied, because the span points into the loaded description, which is gone after this
      // statement.
      data.assign(record.inlineBytes.begin(), record.inlineBytes.end());
    } else {
      records.push_back(record.source.substr(record.source.find_last_of("/\\") + 1) +
                        (record.flags ? " flagged" : ""));
      data = LoadBytes(record.source);
    }
    // Pads the last sector with zeros, or cuts a source that is longer than its record: 5000 bytes
    // in a record of 3 sectors become 6144. A record of type 0 gets all its zeros here.
    data.resize(record.sectors * kSector);
    image.insert(image.end(), data.begin(), data.end());
  });
  EXPECT_EQ(image.size(), sectors * kSector);
}

void WriteSparseImage(const std::string& description, const std::string& image) {
  constexpr size_t kBlockBytes = size_t{1} << 20;
  std::ofstream out(image, std::ios::binary | std::ios::trunc);
  uint64_t offset = 0;
  const auto write = [&](std::span<const uint8_t> bytes) {
    // With a first byte of zero, a block that equals itself shifted by one byte is zero
    // throughout. The empty case comes first, since there is no bytes[0] to read and size() - 1
    // would wrap.
    const bool isZero =
        bytes.empty() ||
        (bytes[0] == 0 && std::memcmp(bytes.data(), bytes.data() + 1, bytes.size() - 1) == 0);
    if (!isZero) {
      out.seekp(static_cast<std::streamoff>(offset));
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Advances for skipped zeros too; the next write then seeks past them and leaves a gap that
    // reads as zeros.
    offset += bytes.size();
  };
  const uint64_t sectors =
      ForEachRecord(LoadBytes(description), [&](const DescriptionRecord& record) {
        const uint64_t end = offset + record.sectors * kSector;
        if (record.type == 1) write(record.inlineBytes);
        std::ifstream in(record.type > 1 ? record.source : std::string(), std::ios::binary);
        for (Bytes block(kBlockBytes); in && offset < end;) {
          in.read(reinterpret_cast<char*>(block.data()), std::streamsize(block.size()));
          // The last read usually comes up short and sets the fail state, yet its gcount() bytes
          // still have to be written before the loop ends. The minimum keeps a long source inside
          // its record.
          write(std::span(block).first(std::min<uint64_t>(size_t(in.gcount()), end - offset)));
        }
        // Covers records of zeros and sources shorter than their record.
        offset = end;
      });
  out.close();
  // Zeros at the end were never written, so the length is set here, after close() has flushed the
  // stream; otherwise the file would stop at its last nonzero block.
  std::filesystem::resize_file(image, sectors * kSector);
  if (!out) throw std::runtime_error("the image could not be written");
}

testing::AssertionResult CheckUdfTags(const Bytes& image, uint32_t fileSetSector) {
  constexpr size_t kHdPartitionSector = 288;
  size_t origin = fileSetSector;
  int fileSets = 0;
  for (size_t at = 0; at < image.size();) {
    const auto descriptor = std::span(image).subspan(at);
    const size_t sector = at / kSector;
    const uint64_t id = TagIdOf(descriptor);
    if (id == kFileSet && fileSets++ > 0) origin = sector;  // the metadata mirror
    const bool isMetadataFile = id == kFileEntry && descriptor[27] >= 250;
    // Locations inside the file set count from `origin`: with a file set in sector 320, a file
    // entry in sector 325 must state 5. A terminator belongs to it only directly after the file
    // set; elsewhere its location is the absolute sector.
    const bool isInFileSet = id >= kFileSet || (id == kTerminator && sector == origin + 1);
    const size_t location = sector - (isMetadataFile ? kHdPartitionSector
                                      : isInFileSet  ? origin
                                                     : 0);
    if (const std::string fault = id != 0 ? TagFault(descriptor) : ""; !fault.empty()) {
      return testing::AssertionFailure() << "tag " << id << " at byte " << at << " has " << fault;
    }
    // Extended file entries have a higher id, so only their checksum and CRC are checked, not
    // their location.
    if (id != 0 && id <= kFileEntry && LittleEndianAt(descriptor, 12) != location) {
      return testing::AssertionFailure() << "tag " << id << " at byte " << at << " is misplaced";
    }
    // File identifiers are packed without regard to sectors, so the next may follow at once: a CRC
    // length of 24 moves on by 40 bytes. TagFault has already made sure that this stays within the
    // image. After anything else the search resumes at the next sector.
    at = id == kFileIdentifier ? at + 16 + LittleEndianAt(descriptor, 10, 2)
                               : (sector + 1) * kSector;
  }
  // Without this, an image in which no tag is recognised would pass.
  return fileSets > 0 ? testing::AssertionSuccess() : testing::AssertionFailure() << "no file set";
}

}  // namespace orvalt::test
