#include "streams/container/byte_source.h"

#include <gtest/gtest.h>

#include "support/fake_host.h"
#include "support/files.h"

namespace orvalt::test {
namespace {

/// Reads of every size, small ones served from the block read ahead and large ones not, give the
/// stream's bytes in order across the blocks' edges, from any offset, and after a rewind.
TEST(StreamSource, GivesTheSameBytesForReadsOfAnySize) {
  const Bytes bytes = RandomBytes(300'000);
  MemoryStream stream(bytes);
  stream.maxReadBytes = 40'000;  // a host that delivers less than asked
  StreamSource source;
  ASSERT_EQ(source.Attach(stream), S_OK);
  for (int pass = 0; pass < 2; ++pass) {
    Bytes read;
    for (size_t step = 0; read.size() < bytes.size(); ++step) {
      constexpr size_t kSizes[] = {1, 2048, 2352, 65'535, 65'536, 100'000, 7};
      Bytes piece(kSizes[step % std::size(kSizes)]);
      size_t count = 0;
      ASSERT_EQ(source.Read(piece, &count), S_OK);
      ASSERT_EQ(count, std::min(piece.size(), bytes.size() - read.size()));
      read.insert(read.end(), piece.begin(), piece.begin() + static_cast<ptrdiff_t>(count));
      ASSERT_EQ(source.Offset(), read.size());
    }
    EXPECT_EQ(read, bytes);
    size_t count = 1;
    Bytes past(10);
    EXPECT_EQ(source.Read(past, &count), S_OK);
    EXPECT_EQ(count, 0U);
    ASSERT_EQ(source.Rewind(), S_OK);
  }
}

/// A host's failure reaches the reader, also when it comes while a block is read ahead.
TEST(StreamSource, PassesOnAFailureOfTheStream) {
  MemoryStream stream(RandomBytes(100'000));
  stream.failFrom = 70'000;
  StreamSource source;
  ASSERT_EQ(source.Attach(stream), S_OK);
  Bytes piece(2048);
  HRESULT result = S_OK;
  size_t count = 0;
  while (result == S_OK && source.Offset() < 100'000) result = source.Read(piece, &count);
  EXPECT_EQ(result, kHostFailure);
  EXPECT_LE(source.Offset(), 70'000U);
}

}  // namespace
}  // namespace orvalt::test
