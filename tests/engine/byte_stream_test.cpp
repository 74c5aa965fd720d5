/*
 * Reads streams over a file, over a window of another stream and over several files joined end to
 * end, and compares the text that comes back. TextAt asks for 100 bytes, more than any of these
 * streams holds, so its result also shows where the stream ends. Failures are checked by their
 * result codes.
 */
#include "engine/io/byte_stream.h"

#include "support/engine.h"
#include "support/fake_host.h"

namespace orvalt::test {
namespace {

std::string TextAt(IByteStream& stream, uint64_t position) {
  Bytes bytes(100);
  size_t read = 0;
  Must(ReadAt(stream, position, bytes, &read));
  return {bytes.data(), bytes.data() + read};
}

TEST(FileStream, OpensEmptyFilesButNotMissingOnes) {
  const TempFolder folder;
  ComPtr<IByteStream> stream;
  EXPECT_RESULT(CreateFileStream((folder / "missing").c_str(), stream.Put()), ORV_E_OPEN);
  ASSERT_OK(CreateFileStream(folder.Write("empty", "").c_str(), stream.Put()));
  EXPECT_EQ(TextAt(*stream, 0), "");

  ASSERT_OK(CreateFileStream(folder.Write("full", "abcdef").c_str(), stream.Put()));
  EXPECT_EQ(TextAt(*stream, 2), "cdef");
  EXPECT_RESULT(stream.As<ISeqRead>()->NotImplemented(), E_NOTIMPL);
}

TEST(RangeStream, IsCutToItsWindowAndToTheInnerStream) {
  MemoryStream inner({'0', '1', '2', '3', '4', '5'});
  inner.maxReadBytes = 2;
  const struct {
    uint64_t offset, length;
    // A length of 0 runs to the inner stream's end. The sum 4 + UINT64_MAX wraps to 3, so an end
    // found by plain addition would lie before the start.
    const char* content;
  } cases[] = {{1, 3, "123"}, {2, 0, "2345"}, {4, 9, "45"}, {4, UINT64_MAX, "45"}, {9, 1, ""}};
  for (const auto& [offset, length, content] : cases) {
    ComPtr<IByteStream> range;
    ASSERT_OK(CreateRangeStream(&inner, offset, length, range.Put()));
    EXPECT_EQ(TextAt(*range, 0), content);
  }
}

TEST(MultiFileStream, ReadsAcrossFilesAndReportsAFailedRead) {
  const TempFolder folder;
  const std::string names = NameList(
      {folder.Write("a", "0123456789"), folder.Write("b", ""), folder.Write("c", "abcde")});
  ComPtr<IByteStream> stream;
  EXPECT_RESULT(CreateMultiFileStream(names.c_str(), 0, stream.Put()), E_INVALIDARG);
  ASSERT_OK(CreateMultiFileStream(names.c_str(), 3, stream.Put()));
  EXPECT_EQ(TextAt(*stream, 0), "0123456789abcde");
  EXPECT_EQ(TextAt(*stream, 12), "cde");
  EXPECT_EQ(TextAt(*stream, 15), "");

  Bytes bytes(15);
  // The stream was made while "a" held 10 bytes. With 5 left, a read of all 15 must fail rather
  // than join 01234 to abcde.
  folder.Write("a", "01234");
  size_t read = 0;
  EXPECT_RESULT(ReadAt(*stream, 0, bytes, &read), ORV_E_READ);
}

}  // namespace
}  // namespace orvalt::test
