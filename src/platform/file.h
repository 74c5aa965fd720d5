// The system's files and folders, unbuffered. The engine uses them through engine/io.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/text.h"
#include "platform/time.h"

namespace orvalt {

/// A borrowed narrow or wide path, so that one function serves both. A null path names no file.
struct PathRef {
  PathRef(const char* path) : narrow(path) {}
  PathRef(const WCHAR* path) : wide(path) {}
  PathRef(const std::string& path) : narrow(path.c_str()) {}
  PathRef(const WideString& path) : wide(path.c_str()) {}

  bool IsNull() const { return !narrow && !wide; }
  std::string ToNarrow() const { return wide ? platform::Narrow(wide) : narrow ? narrow : ""; }
  WideString ToWide() const { return wide ? wide : platform::Widen(narrow ? narrow : ""); }

  const char* narrow = nullptr;
  const WCHAR* wide = nullptr;
};

/// The same for text that is no path, such as the name of a volume.
using TextRef = PathRef;

struct FileInfo {
  uint64_t size = 0;
  DiscFileTime lastWrite;
  uint64_t lastWriteUtc = 0;  // 100 ns units since 1601
  bool isFolder = false;
};

/// Tells files apart whatever path, link or spelling leads to them.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;

  /// Some network file systems number no file.
  bool IsKnown() const { return index != 0; }
  friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

namespace platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr bool kPathsHaveDrives = true;
/// A file named after a device, in any folder, is that device.
inline constexpr bool kNamesDevices = true;
#else
inline constexpr char kPathSeparator = '/';
inline constexpr bool kPathsHaveDrives = false;
inline constexpr bool kNamesDevices = false;
#endif

enum class [[nodiscard]] FileError { kNone, kNotFound, kNoMemory, kDiskFull, kNoMoreFiles, kOther };

enum class OpenMode {
  kRead,
  kReadSequentially,
  kReadWrite,
  kCreateWriteOnly,  // creates or truncates
  kCreateReadWrite,
};

class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { static_cast<void>(Close()); }

  FileError Open(PathRef path, OpenMode mode);
  FileError Close();
  bool IsOpen() const { return m_handle != kClosed; }

  /// Each transfers at `position`, wherever the system's file pointer is, and may move fewer
  /// bytes than asked; reading none means the end of the file. Naming the position in the call
  /// spares a seek before every transfer that does not follow the one before.
  FileError ReadAt(uint64_t position, std::span<uint8_t> buffer, size_t* read);
  /// Writes `head` and then `tail`, in one call where the system gathers them.
  FileError WriteAt(uint64_t position, std::span<const uint8_t> head, std::span<const uint8_t> tail,
                    size_t* written);
  FileError GetSize(uint64_t* size);

 private:
  static constexpr intptr_t kClosed = -1;
  intptr_t m_handle = kClosed;
#ifndef _WIN32
  /// A large file that this object creates is given disk space a little ahead of its writes, and
  /// Close gives back what they did not reach.
  void ReserveFor(uint64_t position, uint64_t end);
  void GiveBackReserved();

  bool m_reserves = false;
  uint64_t m_reservedEnd = 0;  // of the space asked for so far
#endif
};

template <class String>
struct FolderEntry {
  /// Whether this is "." or "..".
  bool IsDots() const { return name.size() <= 2 && name.find_first_not_of('.') == String::npos; }

  String name;
  bool isFolder = false;
};

/// Lists a folder, "." and ".." included. Windows gives the file system's order; elsewhere the
/// names come sorted without regard to case, as NTFS gives them.
class FolderReader {
 public:
  FolderReader();
  ~FolderReader();

  FileError Open(PathRef folder);
  /// Takes names of the kind that Open was given; kNoMoreFiles after the last.
  FileError Next(FolderEntry<std::string>* entry);
  FileError Next(FolderEntry<WideString>* entry);

 private:
  struct Search;
  std::unique_ptr<Search> m_search;
};

/// Of the file systems, only those that limit the size of a file are told apart.
enum class FileSystemKind { kOther, kFat16 /* or FAT12 */, kFat32 };

/// The file system that a new file at `path` would be on; kOther when that cannot be told.
FileSystemKind QueryFileSystem(PathRef path);
FileError QueryFile(PathRef path, FileInfo* info);
FileError QueryIdentity(PathRef path, FileIdentity* identity);
bool IsFolder(const char* path);
/// Allocates no memory for a narrow path, so that it can clean up after a failed allocation.
FileError Remove(PathRef path) noexcept;
FileError RemoveTree(const char* path);

/// A seam for tests: when set, the hook runs before every file operation but a removal, and an
/// answer other than kNone fails the operation with that error.
using FileFaultHook = FileError (*)();
void SetFileFaultHook(FileFaultHook hook);
FileError InjectedFault();

}  // namespace platform
}  // namespace orvalt
