/*
 * Writes archives from files and streams through the COM interface and compares the result byte by
 * byte with one built by hand. The fixture holds the target path and a progress sink that keeps
 * its reports over several writes. Further cases cover input that is refused before the file is
 * touched and writes that break off midway.
 */
#include <gmock/gmock.h>
#include <zlib.h>

#include "support/engine.h"
#include "support/fake_host.h"

namespace orvalt::test {
namespace {

using testing::ElementsAre;

class Archive : public testing::Test {
 protected:
  HRESULT Write(const std::vector<ArchiveSourceEntry>& entries) {
    return Create<IQVXArchivedDataApi>(CLSID_QVXArchivedData)
        ->WriteArchive(static_cast<int32_t>(entries.size()), entries.data(), 0x5A,
                       Wide(path).c_str(), &progress);
  }

  // The entry borrows both pointers, so the name and the stream have to live until Write returns.
  static ArchiveSourceEntry OfStream(const char* name, IByteStream* stream) {
    return {{.pszName = name},
            {.pStream = stream},
            ZARCHIVE_SOURCE_IS_STREAM | ZARCHIVE_NAME_IS_NARROW};
  }

  TempFolder folder;
  std::string path = folder / "pack.aca";
  FakeProgress progress;
};

void Append(Bytes& bytes, const Bytes& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
}

void AppendBe32(Bytes& bytes, size_t value) {
  for (const int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

TEST_F(Archive, HoldsFilesAndStreamsUnderTheCrcsThatZlibComputes) {
  const Bytes large = RandomBytes(200'003);
  const Bytes little = {'1', '2', '3'};
  const auto largePath = Wide(folder.Write("large", large));
  MemoryStream empty({});
  MemoryStream stream(little);
  stream.maxReadBytes = 2;
  ASSERT_OK(Write({{{ORVALT_WIDE("a\u20AC")}, {largePath.c_str()}, 0, 7},
                   OfStream("", &empty),
                   OfStream("bc", &stream)}));

  // A header of 32 bytes, then 46 for each entry: offset, size and CRC at 4 bytes each, type and
  // name length at 1 each, and 32 zeros. The names add 4, 0 and 2 bytes, which makes 176.
  constexpr size_t kDirectoryBytes = 32 + 3 * 46 + 4 + 0 + 2;
  Bytes expected = {'H', 'D', 'D', 'V', 'D', 'A', 'C', 'A', 0, 0x10, 0, 0x5A, 0, 3};
  AppendBe32(expected, kDirectoryBytes + large.size() + little.size());
  Append(expected, Bytes(14));
  size_t offset = kDirectoryBytes;
  const auto addEntry = [&](const Bytes& content, const Bytes& typeLengthAndName) {
    // The exchange writes the current offset and moves it on by the content. The empty entry moves
    // it by 0, so it shares 176 + 200,003 = 200,179 with the entry after it.
    AppendBe32(expected, std::exchange(offset, offset + content.size()));
    AppendBe32(expected, content.size());
    AppendBe32(expected, crc32_z(0, content.data(), content.size()));
    Append(expected, typeLengthAndName);
    Append(expected, Bytes(32));
  };
  addEntry(large, {7, 4, 'a', 0, 0xAC, 0x20});
  addEntry({}, {0, 0});
  addEntry(little, {0, 2, 'b', 'c'});
  Append(expected, large);
  Append(expected, little);
  EXPECT_TRUE(SameBytes(LoadBytes(path), expected));
  EXPECT_THAT(progress.stages, ElementsAre(ZSTAGE_ARCHIVE));
  // Progress goes by entries and not by bytes: the first holds nearly all the data and still
  // counts for a third.
  EXPECT_THAT(progress.percents, ElementsAre(0, 33, 66, 100));
}

TEST_F(Archive, RefusesBadEntriesBeforeItTouchesTheFile) {
  const auto self = Wide(folder.Write("pack.aca", "old"));
  MemoryStream stream({1});
  EXPECT_RESULT(Write({}), E_INVALIDARG);
  EXPECT_RESULT(Write({OfStream(nullptr, &stream)}), E_INVALIDARG);
  // The name length is stored in one byte, so 256 does not fit.
  EXPECT_RESULT(Write({OfStream(std::string(256, 'n').c_str(), &stream)}), E_INVALIDARG);
  EXPECT_RESULT(Write({{{ORVALT_WIDE("self")}, {self.c_str()}}}), E_INVALIDARG);
  EXPECT_EQ(LoadText(path), "old");
  // A refused call still reports 100, once for each of the four.
  EXPECT_THAT(progress.percents, ElementsAre(100, 100, 100, 100));
}

TEST_F(Archive, AnUnfinishedArchiveHasNoSizeInItsHeader) {
  struct OverstatedStream : MemoryStream {
    explicit OverstatedStream(uint64_t claim) : MemoryStream({1, 2}), claimed(claim) {}
    HRESULT ORVALT_CALL GetSize(uint64_t* size) override { return *size = claimed, S_OK; }
    uint64_t claimed;
  } cutShort(3), huge(UINT32_MAX - 100);
  // The first claims 3 bytes but holds 2, so reading runs short. The second claims 100 less than
  // the 32-bit maximum, and the directory's 126 bytes (32 + 2 * 46 + 2) already take the total
  // past it.
  MemoryStream good({1, 2});
  MemoryStream failing({1, 2});
  failing.failFrom = 1;
  const auto missing = Wide(folder / "missing");

  const std::pair<ArchiveSourceEntry, HRESULT> cases[] = {
      {OfStream("b", nullptr), ORV_E_ARCHIVE_SOURCE},
      {{{ORVALT_WIDE("b")}, {missing.c_str()}}, ORV_E_OPEN},
      {OfStream("b", &cutShort), ORV_E_READ},
      {OfStream("b", &huge), ORV_E_ARCHIVE_TOO_LARGE},
      {OfStream("b", &failing), kHostFailure},
      {OfStream("b", &good), E_ABORT}};
  for (const auto& [second, code] : cases) {
    progress.percents.clear();
    // The cancel is requested in all the cases, yet a faulty second entry must return its own
    // code, and E_ABORT is left for the good one.
    progress.cancelAtReport = 1;
    EXPECT_RESULT(Write({OfStream("a", &good), second}), code);
    // Bytes 14 to 17 hold the archive's total size, and zero there marks a file that was not
    // completed.
    EXPECT_TRUE(SameBytes(std::span<const uint8_t>(LoadBytes(path)).subspan(14, 4), Bytes(4)));
  }
}

}  // namespace
}  // namespace orvalt::test
