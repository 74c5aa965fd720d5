#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/attempt.h"
#include "platform/posix/local_time.h"
#include "platform/posix/utf8.h"

namespace orvalt::platform {
namespace {

/// A path as the system takes it. Allocates nothing, so that a file can be removed without memory.
class SystemPath {
 public:
  explicit SystemPath(PathRef path) : m_narrow(path.narrow) {
    // With a character replaced it would name another file.
    if (!path.wide || !NarrowInto(path.wide, m_converted)) m_converted[0] = '\0';
  }
  const char* Get() const { return m_narrow ? m_narrow : m_converted; }

 private:
  const char* m_narrow;
  char m_converted[PATH_MAX + 1];  // a path that is cut off is still too long for the system
};

template <class Call>
auto RetryWhenInterrupted(Call&& call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

template <class Call>
FileError Transfer(size_t* moved, Call&& call) {
  *moved = 0;
  return Attempt([&] {
    const ssize_t count = RetryWhenInterrupted(call);
    if (count > 0) *moved = static_cast<size_t>(count);
    return count >= 0;
  });
}

/// A file that grows this large is given disk space ahead of its writes, this much at a time. Linux
/// then allocates its blocks on ext4, for one, in a few large extents at once, not one by one as
/// each write is cached, and takes a tenth less time over the writes. The space is only reserved:
/// it counts neither in the file's size nor in what it reads.
constexpr uint64_t kReserveFrom = uint64_t{1} << 20;
constexpr uint64_t kReserveBytes = uint64_t{8} << 20;

int OpenFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kReadWrite:
      return O_RDWR;
    case OpenMode::kCreateWriteOnly:
      return O_WRONLY | O_CREAT | O_TRUNC;
    case OpenMode::kCreateReadWrite:
      return O_RDWR | O_CREAT | O_TRUNC;
    default:
      return O_RDONLY;
  }
}

FileError Stat(PathRef path, struct stat* status) {
  const SystemPath name(path);
  return Attempt([&] { return stat(name.Get(), status) == 0; });
}

uint64_t ToTicksSince1601(const timespec& time) {
  constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;
  constexpr uint64_t kTicksPerSecond = 10'000'000;
  return static_cast<uint64_t>(time.tv_sec + kSecondsFrom1601To1970) * kTicksPerSecond +
         static_cast<uint64_t>(time.tv_nsec) / 100;
}

bool IsFolderEntry(DIR* folder, const dirent& entry) {
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
  struct stat status = {};
  return fstatat(dirfd(folder), entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

/// NTFS compares names in upper case, which puts '_' after the letters.
bool ComesBefore(const FolderEntry<std::string>& left, const FolderEntry<std::string>& right) {
  const auto upper = [](uint8_t byte) { return byte >= 'a' && byte <= 'z' ? byte - 32 : byte; };
  const auto less = [&](const std::string& a, const std::string& b) {
    return std::ranges::lexicographical_compare(a, b, {}, upper, upper);
  };
  return less(left.name, right.name) || (!less(right.name, left.name) && left.name < right.name);
}

}  // namespace

FileError LastFileError() {
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
    case EMFILE:
      return FileError::kNotFound;
    case ENOMEM:
      return FileError::kNoMemory;
    case ENOSPC:
    case EDQUOT:
      return FileError::kDiskFull;
    default:
      return FileError::kOther;
  }
}

FileError File::Open(PathRef path, OpenMode mode) {
  static_cast<void>(Close());
  const SystemPath name(path);
  return Attempt([&] {
    const int descriptor =
        RetryWhenInterrupted([&] { return open(name.Get(), OpenFlags(mode) | O_CLOEXEC, 0666); });
    if (descriptor < 0) return false;
    struct stat status = {};
    if (fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
      close(descriptor);
      errno = EISDIR;
      return false;
    }
    if (mode == OpenMode::kReadSequentially) posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_handle = descriptor;
    m_reserves = S_ISREG(status.st_mode) &&
                 (mode == OpenMode::kCreateWriteOnly || mode == OpenMode::kCreateReadWrite);
    m_reservedEnd = 0;
    return true;
  });
}

FileError File::Close() {
  if (!IsOpen()) return FileError::kNone;
  GiveBackReserved();
  const bool closed = close(static_cast<int>(std::exchange(m_handle, kClosed))) == 0;
  return closed ? InjectedFault() : LastFileError();
}

FileError File::ReadAt(uint64_t position, std::span<uint8_t> buffer, size_t* read) {
  return Transfer(read, [&] {
    return pread(int(m_handle), buffer.data(), buffer.size(), static_cast<off_t>(position));
  });
}

FileError File::WriteAt(uint64_t position, std::span<const uint8_t> head,
                        std::span<const uint8_t> tail, size_t* written) {
  const std::array<iovec, 2> pieces = {{
      {const_cast<uint8_t*>(head.data()), head.size()},
      {const_cast<uint8_t*>(tail.data()), tail.size()},
  }};
  ReserveFor(position, position + head.size() + tail.size());
  return Transfer(written, [&] {
    return pwritev(int(m_handle), pieces.data(), tail.empty() ? 1 : 2,
                   static_cast<off_t>(position));
  });
}

void File::ReserveFor(uint64_t position, uint64_t end) {
  if (!m_reserves || end <= m_reservedEnd || end < kReserveFrom) return;
  // A write far past the end leaves the space between to the file system, as without this.
  const uint64_t start = std::max(position, m_reservedEnd);
  m_reservedEnd = end + kReserveBytes;
  m_reserves = fallocate(int(m_handle), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(start),
                         static_cast<off_t>(m_reservedEnd - start)) == 0;
  // A system that cannot, or a disk with too little space, stops it for the file, and what a
  // failure did reserve goes back at once, for the other files. The write that follows says
  // whether the disk is full.
  if (!m_reserves) GiveBackReserved();
}

void File::GiveBackReserved() {
  if (m_reservedEnd == 0) return;
  // Cutting a file to its own size frees the blocks past its end. This is only tidying: a failure
  // leaves the file as it is.
  struct stat status = {};
  if (fstat(int(m_handle), &status) == 0 && static_cast<uint64_t>(status.st_size) < m_reservedEnd) {
    static_cast<void>(ftruncate(int(m_handle), status.st_size));
  }
  m_reservedEnd = 0;
}

FileError File::GetSize(uint64_t* size) {
  struct stat status = {};
  const FileError error = Attempt([&] { return fstat(int(m_handle), &status) == 0; });
  *size = static_cast<uint64_t>(status.st_size);
  return error;
}

struct FolderReader::Search {
  std::vector<FolderEntry<std::string>> entries;
  size_t next = 0;
};

FolderReader::FolderReader() = default;
FolderReader::~FolderReader() = default;

FileError FolderReader::Open(PathRef folder) {
  m_search.reset();
  const SystemPath name(folder);
  auto search = std::make_unique<Search>();
  std::unique_ptr<DIR, decltype([](DIR* open) { closedir(open); })> stream;
  const FileError error = Attempt([&] {
    stream.reset(opendir(name.Get()));
    while (stream) {
      errno = 0;
      const dirent* entry = readdir(stream.get());
      if (!entry) return errno == 0;
      search->entries.push_back({entry->d_name, IsFolderEntry(stream.get(), *entry)});
    }
    return false;
  });
  if (error != FileError::kNone) return error;
  std::ranges::sort(search->entries, ComesBefore);
  m_search = std::move(search);
  return FileError::kNone;
}

FileError FolderReader::Next(FolderEntry<std::string>* entry) {
  if (!m_search || m_search->next == m_search->entries.size()) return FileError::kNoMoreFiles;
  *entry = std::move(m_search->entries[m_search->next++]);
  return InjectedFault();
}

FileError FolderReader::Next(FolderEntry<WideString>* entry) {
  FolderEntry<std::string> narrow;
  const FileError error = Next(&narrow);
  *entry = {Widen(narrow.name), narrow.isFolder};
  return error;
}

FileSystemKind QueryFileSystem(PathRef path) {
  std::string folder = path.ToNarrow();
  folder.replace(folder.rfind('/') + 1, std::string::npos, ".");
  struct statfs status = {};
  if (statfs(folder.c_str(), &status) != 0 || status.f_type != MSDOS_SUPER_MAGIC) {
    return FileSystemKind::kOther;
  }
  // One type stands for all widths of FAT, which the count of clusters decides.
  constexpr uint64_t kLeastFat32Clusters = 65525;
  return status.f_blocks < kLeastFat32Clusters ? FileSystemKind::kFat16 : FileSystemKind::kFat32;
}

FileError QueryFile(PathRef path, FileInfo* info) {
  struct stat status = {};
  if (const FileError error = Stat(path, &status); error != FileError::kNone) return error;
  info->isFolder = S_ISDIR(status.st_mode);
  info->size = info->isFolder ? 0 : static_cast<uint64_t>(status.st_size);
  info->lastWrite = ToLocalTime(status.st_mtime);
  info->lastWriteUtc = ToTicksSince1601(status.st_mtim);
  return FileError::kNone;
}

FileError QueryIdentity(PathRef path, FileIdentity* identity) {
  struct stat status = {};
  const FileError error = Stat(path, &status);
  *identity = {status.st_dev, status.st_ino};
  return error;
}

bool IsFolder(const char* path) {
  struct stat status = {};
  return Stat(path, &status) == FileError::kNone && S_ISDIR(status.st_mode);
}

FileError Remove(PathRef path) noexcept {
  const SystemPath name(path);
  // A device such as /dev/null may be named as an output, but is never ours to delete.
  struct stat status = {};
  if (lstat(name.Get(), &status) != 0) return LastFileError();
  if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) return FileError::kOther;
  return unlink(name.Get()) == 0 ? FileError::kNone : LastFileError();
}

FileError RemoveTree(const char* path) {
  constexpr int kMaxOpenFolders = 16;
  const auto removeEntry = [](const char* name, const struct stat*, int, FTW*) {
    return std::remove(name);
  };
  const bool removed = nftw(path, removeEntry, kMaxOpenFolders, FTW_DEPTH | FTW_PHYS) == 0;
  return removed ? FileError::kNone : LastFileError();
}

}  // namespace orvalt::platform
