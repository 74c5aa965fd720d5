/*
 * Checks buffered file access, the file system helpers and path joining against real files in
 * temporary folders. FileFaults hooks into the platform's file operations, to count them or to
 * make them fail at a chosen moment. The main handle case runs random calls against a model in
 * memory, and others look at system call counts, errors that surface late, result codes and
 * positions past 4 GiB.
 */
#include <gmock/gmock.h>

#include <functional>
#include <random>

#include "engine/io/file_handle.h"
#include "engine/io/file_system.h"
#include "engine/io/path.h"
#include "support/engine.h"

namespace orvalt::test {
namespace {

using platform::FileError;

/// Counts file operations, and fails them while `error` is set.
struct FileFaults {
  // The hook captures nothing, so its state is static and outlives the object. It is therefore
  // reset here, or a case would start with the count and the error of the one before. Since the
  // state is shared, two of these must not be alive at once.
  FileFaults() {
    operations = 0;
    error = FileError::kNone;
    platform::SetFileFaultHook([] { return ++operations, error; });
  }
  ~FileFaults() { platform::SetFileFaultHook(nullptr); }

  static inline int operations;
  static inline FileError error;
};

TEST(FileHandle, BehavesLikeAnUnbufferedFileUnderAnyMixOfCalls) {
  const TempFolder folder;
  CFileHandle file;
  ASSERT_OK(file.Create(folder / "file", /*readWrite=*/true));
  const Bytes noise = RandomBytes(100'000);
  Bytes model;
  size_t position = 0;
  // The fixed seed repeats the same calls in each run, so the step number in a failure message is
  // enough to find the failing call again.
  std::minstd_rand random(7);
  for (int step = 0; step < 1000; ++step) {
    // Every eighth step may move up to 89,999 bytes, the others up to 2,999, so that small and
    // large transfers follow one another on the same handle.
    const size_t count = random() % (step % 8 == 0 ? 90'000 : 3000);
    if (const auto action = random() % 5; action == 0) {
      // The + 1 lets the position be the end of the file but not lie past it, which the subspan of
      // the model below relies on.
      position = random() % (model.size() + 1);
      ASSERT_OK(file.Seek(position));
    } else if (action < 3) {
      // The slice fits: it starts at 999 at most and is 89,999 long at most, which ends at 90,998
      // of the 100,000 bytes.
      const auto bytes = std::span(noise).subspan(random() % 1000, count);
      ASSERT_OK(file.Write(bytes));
      model.resize(std::max(model.size(), position + count));
      std::ranges::copy(bytes, model.data() + position);
      position += count;
    } else {
      Bytes bytes(count);
      size_t read = 0;
      ASSERT_OK(file.Read(bytes, &read));
      // A read that meets the end of the file succeeds with a smaller count, down to 0 at the end
      // itself.
      const auto expected =
          std::span(model).subspan(position, std::min(count, model.size() - position));
      ASSERT_TRUE(SameBytes(std::span(bytes).first(read), expected)) << "step " << step;
      position += read;
    }
    uint64_t size = 0;
    ASSERT_OK(file.GetSize(&size));
    // The size has to include bytes that the handle has accepted but may not have passed to the
    // system yet.
    ASSERT_EQ(size, model.size());
  }
  ASSERT_OK(file.Close());
  EXPECT_TRUE(SameBytes(LoadBytes(folder / "file"), model));
}

TEST(FileHandle, MovesManySectorsWithFewSystemCalls) {
  const TempFolder folder;
  const FileFaults faults;
  Bytes sector(2048);
  CFileHandle file;
  ASSERT_OK(file.Create(folder / "file", /*readWrite=*/true));
  for (int i = 0; i < 1000; ++i) ASSERT_OK(file.Write(sector));
  ASSERT_OK(file.Seek(0));
  for (int i = 0; i < 1000; ++i) ASSERT_OK(file.ReadExact(sector));
  // At the end of the file ReadExact fails, where Read would succeed with a count of 0.
  EXPECT_RESULT(file.ReadExact(sector), ORV_E_READ);
  // About 4 MB move in total, 2,048,000 bytes each way. Fewer than 40 operations means over
  // 100,000 bytes for each on average, where unbuffered calls would take 2000.
  EXPECT_LT(FileFaults::operations, 40);
}

TEST(FileHandle, ALostWriteIsStillReportedAtClose) {
  const TempFolder folder;
  const FileFaults faults;
  // The small write is lost when it is flushed, or with a large one that goes out with it.
  const std::function<HRESULT(CFileHandle&)> kLosses[] = {
      [](CFileHandle& file) { return file.Flush(); },
      [](CFileHandle& file) { return file.Write(Bytes(100'000)); },
  };
  for (const auto& [error, code] : {std::pair(FileError::kDiskFull, ORV_E_DISK_FULL),
                                    std::pair(FileError::kOther, ORV_E_WRITE)}) {
    for (const auto& lose : kLosses) {
      CFileHandle file;
      ASSERT_OK(file.Create(folder / "file"));
      // These 10 bytes are only buffered, so the write succeeds and the fault set next strikes
      // when they leave the buffer.
      ASSERT_OK(file.Write(Bytes(10)));
      FileFaults::error = error;
      EXPECT_RESULT(lose(file), code);
      // File operations work again from here. The codes below must therefore come from the handle,
      // which keeps its first write error through a successful seek until it is closed.
      FileFaults::error = FileError::kNone;
      EXPECT_OK(file.SeekEnd());
      EXPECT_RESULT(file.Write(Bytes(10)), code);
      EXPECT_RESULT(file.Write(Bytes(100'000)), code);
      EXPECT_RESULT(file.Close(), code);
    }
  }
}

TEST(FileHandle, EachOperationHasItsOwnCode) {
  const TempFolder folder;
  CFileHandle file;
  EXPECT_RESULT(file.Open(folder / "missing"), ORV_E_OPEN);
  EXPECT_RESULT(file.Open(static_cast<const char*>(nullptr)), ORV_E_OPEN);
  EXPECT_RESULT(file.Open(folder.MakeFolder("folder")), ORV_E_OPEN);
  // A missing parent folder gives the code for opening, while a folder that stands at the path
  // itself gives the one for creating.
  EXPECT_RESULT(file.Create(folder / "missing/file"), ORV_E_OPEN);
  EXPECT_RESULT(file.Create(folder / "folder"), ORV_E_CREATE);
  EXPECT_TRUE(FAILED(file.Create(folder / std::string(5000, 'a'))));
  EXPECT_RESULT(file.Write(Bytes(1)), ORV_E_WRITE);
}

TEST(FileHandle, ReachesBeyondFourGibibytes) {
  constexpr uint64_t kPosition = 0x1'FFFF'FFFF;  // its low half looks like a failed seek
  const TempFolder folder;
  CFileHandle file;
  ASSERT_OK(file.Create(folder / "sparse"));
  ASSERT_OK(file.Seek(kPosition - 1));
  // One byte at kPosition - 1 makes the file end exactly at kPosition, the value that SeekEnd has
  // to return without taking it for an error.
  ASSERT_OK(file.Write(Bytes{1}));
  ASSERT_OK(file.Close());

  uint64_t end = 0;
  ASSERT_OK(file.Open(folder / "sparse", /*readWrite=*/true));
  ASSERT_OK(file.SeekEnd(&end));
  EXPECT_EQ(end, kPosition);
  ASSERT_OK(file.Write(Bytes{2}));
  ASSERT_OK(file.Close());
  FileInfo info;
  ASSERT_OK(GetFileInfo(folder / "sparse", &info));
  EXPECT_EQ(info.size, kPosition + 1);
}

TEST(FileSystem, ListsDescribesAndDeletes) {
  const TempFolder folder;
  const std::string tree = folder.MakeFolder("tree");
  const std::string small = folder.Write("tree/Small", "abc");
  const std::string large = folder.Write("tree/inner/large", RandomBytes(300'000));
  ASSERT_OK(WriteWholeFile(Wide(tree + "/wide-€"), Bytes(5)));

  std::vector<std::pair<WideString, bool>> entries;
  CFindFile<WideString> find;
  for (const auto* entry = find.FindFirst(Wide(tree)); entry; entry = find.FindNext()) {
    entries.emplace_back(entry->name, entry->isFolder);
  }
  // A null entry ends the listing and also marks a failure, so the result has to be asked for to
  // tell the two apart.
  EXPECT_OK(find.Result());
  // The names are not in byte order, which would put "Small" before "inner".
  const decltype(entries) expected = {{Wide("."), true},
                                      {Wide(".."), true},
                                      {Wide("inner"), true},
                                      {Wide("Small"), false},
                                      {Wide("wide-€"), false}};
  EXPECT_EQ(entries, expected);
  EXPECT_EQ(find.FindFirst(Wide(folder / "missing")), nullptr);
  EXPECT_RESULT(find.Result(), ORV_E_OPEN);

  FileInfo info;
  DiscFileTime now;
  now.SetNow();
  ASSERT_OK(GetFileInfo(small, &info));
  EXPECT_TRUE(info.lastWrite.valid);
  // The tolerance of a year allows for a run that crosses New Year.
  EXPECT_NEAR(info.lastWrite.year, now.year, 1);
  EXPECT_EQ(info.lastWrite.utcOffsetMinutes, now.utcOffsetMinutes);

  uint64_t total = 0;
  // A count of 0 takes the first name alone, 3 bytes, although the list holds two.
  EXPECT_OK(GetTotalFileSize(NameList({small, large}).c_str(), 0, &total));
  EXPECT_EQ(total, 3U);
  EXPECT_OK(GetTotalFileSize(NameList({small, large}).c_str(), 2, &total));
  EXPECT_RESULT(GetTotalFileSize(NameList({small, folder / "no"}).c_str(), 2, &total), ORV_E_OPEN);
  // The failed call has left the total of the call before it, 3 + 300,000.
  EXPECT_EQ(total, 300'003U);

  ASSERT_OK(CopyWholeFile(large.c_str(), small.c_str()));
  EXPECT_TRUE(SameBytes(LoadBytes(small), LoadBytes(large)));
  EXPECT_TRUE(IsSameFile(small, tree + "/inner/../Small"));
  // Both hold the same bytes since the copy, so a comparison of contents would wrongly call them
  // one file.
  EXPECT_FALSE(IsSameFile(small, large));
  EXPECT_TRUE(IsExistingFile(small) && !IsExistingFile(tree));
  EXPECT_TRUE(IsDirectory(tree.c_str()) && !IsDirectory(small.c_str()) && !IsDirectory(""));

  RemoveFile(small);
  EXPECT_FALSE(Exists(small));
  EXPECT_OK(DeleteTree(tree.c_str()));
  EXPECT_FALSE(Exists(tree));
}

// An empty folder adds no separator, and FolderOf keeps the one it ends at, so its result can be
// passed to JoinPath as it is.
TEST(Path, JoinsWithOneSeparator) {
  const std::string separator(1, platform::kPathSeparator);
  EXPECT_EQ(JoinPath("a", "b"), "a" + separator + "b");
  EXPECT_EQ(JoinPath("a" + separator, "b"), "a" + separator + "b");
  EXPECT_EQ(JoinPath("", "b"), "b");
  EXPECT_EQ(FileNameOf("a/b" + separator + "c"), "c");
  EXPECT_EQ(FolderOf("a/b"), "a/");
}

}  // namespace
}  // namespace orvalt::test
