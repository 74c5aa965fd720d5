// Writes DVD and HD DVD images through the public interfaces, and reads their own formats.
#pragma once

#include <gtest/gtest.h>

#include "orvalt/orvalt.h"
#include "support/files.h"

namespace orvalt::test {

struct SizedFile {
  std::string name;
  size_t bytes;
};

/// Fills the folder `name` with files of noise, each unlike the others, and gives its path.
std::string MakeNoiseFiles(const TempFolder& folder, const std::string& name,
                           const std::vector<SizedFile>& files);

/// The little-endian number of `width` bytes at `offset`.
uint64_t LittleEndianAt(std::span<const uint8_t> bytes, size_t offset, size_t width = 4);

/// A description file, carried out.
struct ExpandedDescription {
  explicit ExpandedDescription(const std::string& path);

  Bytes image;
  /// "zeros N", "inline N", "NAME", "NAME flagged" and "mark KIND VALUE", in their order.
  std::vector<std::string> records;
};

/// Carries out a description file into `image`, leaving its sectors of zeros as holes.
void WriteSparseImage(const std::string& description, const std::string& image);

/// Every UDF descriptor names its own place, which no reader looks at, and has a right checksum and
/// CRC.
/// `fileSetSector` is block 0 of the partition that holds the file set.
testing::AssertionResult CheckUdfTags(const Bytes& image, uint32_t fileSetSector);

}  // namespace orvalt::test
