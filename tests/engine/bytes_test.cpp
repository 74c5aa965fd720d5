/*
 * Checks the helpers that lay out, read and hold raw bytes, and the checksums and wide strings
 * beside them. Several cases run a chain of calls on one object and compare the exact bytes, so
 * the order of the calls is part of the test. The checksum case compares fast paths with a
 * table-driven one over many sizes and starting values.
 */
#include "engine/io/block_mem_stream.h"
#include "engine/io/buffers.h"
#include "engine/io/crc32.h"
#include "engine/io/field_reader.h"
#include "engine/io/field_writer.h"
#include "engine/io/wide_str.h"
#include "support/engine.h"

namespace orvalt::test {
namespace {

// The high nibble is 3 for a PTS that a DTS follows, 1 for the DTS and 2 for a PTS alone. The
// value is split into 3, 15 and 15 bits, with a set marker bit after each part: 90000 is 2 * 32768
// + 24464, stored as 2 * 2 + 1 = 0x0005 and 24464 * 2 + 1 = 0xBF21.
TEST(TimeStamp, CarriesPrefixAndMarkerBits) {
  Bytes field(kTimeStampBytes);
  WritePtsOfPair(0, field.data());
  EXPECT_EQ(field, (Bytes{0x31, 0x00, 0x01, 0x00, 0x01}));
  WriteDtsField(0xFFFFFFFF, field.data());
  EXPECT_EQ(field, (Bytes{0x17, 0xFF, 0xFF, 0xFF, 0xFF}));
  WritePtsAlone(90000, field.data());
  EXPECT_EQ(field, (Bytes{0x21, 0x00, 0x05, 0xBF, 0x21}));
}

TEST(FieldWriter, GrowsAVectorButNeverOverrunsASpan) {
  Bytes bytes = {9};
  FieldWriter writer = FieldWriter::Appending(bytes);
  // Positions count from where appending began, so At(0) is the byte after the 9. Both16 writes 2
  // 1 1 2, low byte first and then high byte first, and U8(7) replaces its first byte. Moving from
  // 8 to 10 leaves two zeros.
  writer.Both16(0x0102).Text("abc", 2).Text("d", 2, ' ').At(10).Be24(0x030405).At(0).U8(7);
  EXPECT_EQ(bytes, (Bytes{9, 7, 1, 1, 2, 'a', 'b', 'd', ' ', 0, 0, 3, 4, 5}));
  EXPECT_THROW(FieldWriter(bytes).At(11).Be32(0), std::out_of_range);
}

TEST(FieldReader, StaysFailedAfterAnOverrun) {
  const Bytes bytes = {1, 2, 3, 4, 5};
  FieldReader reader(bytes);
  EXPECT_EQ(reader.Be16(), 0x0102);
  EXPECT_EQ(reader.Le16(), 0x0403);
  EXPECT_TRUE(reader.Ok());
  // One byte is left, too few for 16 bits. The failure outlasts the move back to 0, where a 1
  // stands.
  EXPECT_EQ(reader.Be16(), 0);
  EXPECT_EQ(reader.At(0).U8(), 0);
  EXPECT_FALSE(reader.Ok());
}

TEST(BlockMemStream, OverwritesGrowsAndPads) {
  CBlockMemStream stream;
  ASSERT_OK(stream.Write(Bytes(2049, 1)));
  stream.Seek(2047);
  ASSERT_OK(stream.WriteZeros(1));
  // Padding goes by the length, 2049, and not by the position, 2048, which is on a block boundary
  // already. The second call adds nothing.
  ASSERT_OK(stream.PadToBlock());
  ASSERT_OK(stream.PadToBlock());
  EXPECT_EQ(stream.Length(), 4096U);

  Bytes bytes(4);
  stream.Seek(2046);
  EXPECT_EQ(stream.Read(bytes), 4U);
  EXPECT_EQ(bytes, (Bytes{1, 0, 1, 0}));
  stream.Seek(5000);
  EXPECT_EQ(stream.Read(bytes), 0U);
}

TEST(HeapBlock, ZeroFillsAndReportsAFailedAllocation) {
  CHeapBlock block;
  ASSERT_OK(block.Alloc(1));
  block[0] = 7;
  ASSERT_OK(block.Resize(2));
  // A failed resize must leave the block and its 7 as they were.
  EXPECT_RESULT(block.Resize(SIZE_MAX), E_OUTOFMEMORY);
  EXPECT_TRUE(SameBytes(block, Bytes{7, 0}));
  ASSERT_OK(block.Alloc(2));
  EXPECT_TRUE(SameBytes(block, Bytes{0, 0}));
}

TEST(IoAllocator, StartsBlocksOfAPageOrMoreOnAPageBoundary) {
  const auto offset = [](const void* block) {
    return reinterpret_cast<uintptr_t>(block) % kPageBytes;
  };
  for (const size_t bytes : {kPageBytes, 3 * kPageBytes + 16, size_t{1} << 20}) {
    CHeapBlock block;
    ASSERT_OK(block.Alloc(bytes));
    EXPECT_EQ(offset(block.data()), 0U) << bytes;
    EXPECT_EQ(offset(NewIoBlock(bytes).get()), 0U) << bytes;
  }
}

TEST(Crc32, FoldingGivesWhatTheTablesGive) {
  constexpr uint32_t kIeee = 0xEDB88320;  // of zip and PNG
  constexpr uint32_t kCdEdc = 0xD8018001;
  const std::string_view check = "123456789";
  // Both inversions of the usual CRC-32 are left to the caller.
  EXPECT_EQ(
      ~Crc32Update<kIeee>(~0U, {reinterpret_cast<const uint8_t*>(check.data()), check.size()}),
      0xCBF43926U);
  const Bytes bytes = RandomBytes(2400);
  std::vector<size_t> sizes = {2048, 2056, 2064, 2332, 2336, 2400};  // CD sectors' spans
  for (size_t size = 0; size <= 200; ++size) sizes.push_back(size);
  // Around the first step of 256 bytes of the widest path, and its last vector of 64.
  for (size_t size = 250; size <= 330; ++size) sizes.push_back(size);
  for (const size_t size : sizes) {
    // Taking the buffer's tail shifts the start by one byte between neighbouring sizes, so
    // unaligned input is covered too.
    const auto piece = std::span(bytes).last(size);
    for (const uint32_t start : {0U, ~0U, 0x12345678U}) {
      // The path that this processor takes, then each folding path that it can run.
      EXPECT_EQ(Crc32Update<kIeee>(start, piece), Crc32UpdateBySlices<kIeee>(start, piece)) << size;
      EXPECT_EQ(Crc32Update<kCdEdc>(start, piece), Crc32UpdateBySlices<kCdEdc>(start, piece))
          << size;
#if defined(__x86_64__) || defined(__i386__)
      // Without carry-less multiplication the condition fails at once and no folding path is
      // called directly.
      for (auto path = platform::VectorPath::kSse2;
           platform::HasCarrylessMultiply() && path <= platform::WidestVectorPath();
           path = static_cast<platform::VectorPath>(static_cast<int>(path) + 1)) {
        EXPECT_EQ(Crc32UpdateByFolding<kIeee>(start, piece, path),
                  Crc32UpdateBySlices<kIeee>(start, piece))
            << size << " " << static_cast<int>(path);
        EXPECT_EQ(Crc32UpdateByFolding<kCdEdc>(start, piece, path),
                  Crc32UpdateBySlices<kCdEdc>(start, piece))
            << size << " " << static_cast<int>(path);
      }
#endif
    }
  }
}

TEST(WideStr, TellsUnsetFromEmpty) {
  CWideStr text;
  // An unset string equals null and sorts before the empty string, which it does not equal.
  EXPECT_TRUE(text.Equals(nullptr) && text.Less(ORVALT_WIDE("")) && !text.Equals(ORVALT_WIDE("")));
  text.AppendA("A");
  EXPECT_TRUE(text.Less(ORVALT_WIDE("B")) && !text.Less(nullptr) && text.IsLatin1());
  text.Append(ORVALT_WIDE("\u0100"));
  EXPECT_TRUE(text.Equals(ORVALT_WIDE("A\u0100")) && !text.IsLatin1());
}

}  // namespace
}  // namespace orvalt::test
