#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/io/file_handle.h"
#include "support/engine.h"

namespace orvalt::test {
namespace {

/// The disk space that a file holds, in bytes.
uint64_t AllocatedBytes(const std::string& path) {
  struct stat status = {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return static_cast<uint64_t>(status.st_blocks) * 512;
}

/// Whether the file system under `folder` reserves space past a file's end.
bool ReservesSpace(const TempFolder& folder) {
  const std::string path = folder / "probe";
  const int descriptor = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
  const bool reserves =
      descriptor >= 0 && fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, 1 << 20) == 0;
  if (descriptor >= 0) close(descriptor);
  unlink(path.c_str());
  return reserves;
}

TEST(FileHandle, ALargeFileHasSpaceAheadOfItsWritesAndGivesBackTheRestAtClose) {
  constexpr size_t kWriteBytes = 100'000;
  constexpr int kWrites = 30;  // 3 MB, past the size from which space is reserved
  constexpr uint64_t kFileBytes = uint64_t{kWriteBytes} * kWrites + 10;
  constexpr uint64_t kRounding = 0x10000;  // more than a file system rounds a file's space up by
  const TempFolder folder;
  const bool reserves = ReservesSpace(folder);
  const std::string path = folder / "file";
  Bytes model;
  CFileHandle file;
  ASSERT_OK(file.Create(path));
  for (int i = 0; i < kWrites; ++i) {
    const Bytes bytes(kWriteBytes, static_cast<uint8_t>(i + 1));
    ASSERT_OK(file.Write(bytes));
    model.insert(model.end(), bytes.begin(), bytes.end());
  }
  ASSERT_OK(file.Write(Bytes(10, 0xEE)));
  model.resize(kFileBytes, 0xEE);
  ASSERT_OK(file.Flush());
  // A megabyte or more past what is written, where the file system has the means.
  if (reserves) {
    EXPECT_GT(AllocatedBytes(path), kFileBytes + (1 << 20));
  }
  ASSERT_OK(file.Close());

  // What the file holds is what was written, and its space no more than that needs.
  EXPECT_TRUE(SameBytes(LoadBytes(path), model));
  EXPECT_LT(AllocatedBytes(path), kFileBytes + kRounding);

  // A small file, and one opened to be changed, are given nothing ahead.
  ASSERT_OK(file.Create(folder / "small"));
  ASSERT_OK(file.Write(Bytes(50'000, 1)));
  ASSERT_OK(file.Flush());
  EXPECT_LT(AllocatedBytes(folder / "small"), 50'000 + kRounding);
  ASSERT_OK(file.Open(path, /*readWrite=*/true));
  ASSERT_OK(file.SeekEnd());
  ASSERT_OK(file.Write(Bytes(kWriteBytes, 2)));
  ASSERT_OK(file.Flush());
  EXPECT_LT(AllocatedBytes(path), kFileBytes + kWriteBytes + kRounding);
  ASSERT_OK(file.Close());
}

}  // namespace
}  // namespace orvalt::test
