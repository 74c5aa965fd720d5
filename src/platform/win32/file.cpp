/*
 * Implements file access, folder listing, queries and deletion on the Win32 API. Paths come in
 * narrow or wide form, and WithPath picks the matching A or W function, so most calls here go
 * through it. Reads and writes carry their own position and do not rely on the file pointer.
 * FindHandle wraps a system search, which FolderReader steps through and QueryFile uses for a
 * single entry. Failures are read from the thread's last error, so LastFileError has to run before
 * another system call replaces it.
 */
#include "platform/file.h"

#include <shellapi.h>

#include <utility>

#include "platform/attempt.h"
#include "platform/win32/local_time.h"
#include "platform/win32/rules.h"

namespace orvalt::platform {
namespace {

// GetVersion sets its top bit on the Windows 9x line.
bool IsWindows9x() { return (GetVersion() & 0x80000000) != 0; }

/// Calls `narrow` or `wide`, whichever the path and the system ask for, with the path.
template <class NarrowCall, class WideCall>
auto WithPath(PathRef path, NarrowCall&& narrow, WideCall&& wide) {
  // A PathRef with neither form becomes an empty name, so the call gets a string and not a null
  // pointer.
  if (!path.wide) return narrow(path.narrow ? path.narrow : "");
  // Windows 9x has most wide file functions only as stubs that fail, so the path is narrowed
  // first. The temporary string lives until the call returns.
  if (IsWindows9x()) return narrow(Narrow(path.wide).c_str());
  return wide(ToLongPath(path.wide).c_str());
}

HANDLE OpenHandle(PathRef path, DWORD access, DWORD sharing, DWORD creation, DWORD attributes) {
  // The lambda is generic because CreateFileA and CreateFileW differ only in the type of the name;
  // the other arguments are bound once.
  const auto openWith = [&](auto* create) {
    return [=](const auto* name) {
      return create(name, access, sharing, nullptr, creation, attributes, nullptr);
    };
  };
  return WithPath(path, openWith(&CreateFileA), openWith(&CreateFileW));
}

HANDLE OpenHandle(PathRef path, OpenMode mode) {
  constexpr DWORD kBoth = GENERIC_READ | GENERIC_WRITE;
  constexpr DWORD kNormal = FILE_ATTRIBUTE_NORMAL;
  switch (mode) {
    case OpenMode::kReadSequentially:
      return OpenHandle(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                        kNormal | FILE_FLAG_SEQUENTIAL_SCAN);
    case OpenMode::kReadWrite:
      return OpenHandle(path, kBoth, FILE_SHARE_READ, OPEN_EXISTING, kNormal);
    case OpenMode::kCreateWriteOnly:
      // Sharing 0 keeps others from opening the file while it is written. CREATE_ALWAYS empties a
      // file that already exists.
      return OpenHandle(path, GENERIC_WRITE, 0, CREATE_ALWAYS, kNormal);
    case OpenMode::kCreateReadWrite:
      return OpenHandle(path, kBoth, FILE_SHARE_READ, CREATE_ALWAYS, kNormal);
    default:
      return OpenHandle(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, kNormal);
  }
}

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

/// A low half of all ones marks a failure only when the system also reports an error.
bool IsValidLowHalf(DWORD low) { return low != 0xFFFFFFFF || GetLastError() == NO_ERROR; }

/// One run of FindFirstFile and FindNextFile, narrow or wide.
class FindHandle {
 public:
  FindHandle() = default;
  // A copy would close the same search handle twice.
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  ~FindHandle() {
    if (m_handle != INVALID_HANDLE_VALUE) FindClose(m_handle);
  }

  FileError First(PathRef pattern) {
    const auto narrow = [&](const char* name) { return FindFirstFileA(name, &m_narrow); };
    const auto wide = [&](const WCHAR* name) {
      // Set inside the callback, so it records which structure the system really fills: on Windows
      // 9x a wide path still ends up in `m_narrow`.
      m_isWide = true;
      return FindFirstFileW(name, &m_wide);
    };
    return Attempt([&] {
      m_handle = WithPath(pattern, narrow, wide);
      return m_handle != INVALID_HANDLE_VALUE;
    });
  }

  // Needs a First that succeeded, since it continues on that handle and in the same structure.
  FileError Next() {
    return Attempt([&] {
      return m_isWide ? FindNextFileW(m_handle, &m_wide) : FindNextFileA(m_handle, &m_narrow);
    });
  }

  // The result points into this object's find data, so the following Next overwrites the name.
  PathRef Name() const {
    return m_isWide ? PathRef(m_wide.cFileName) : PathRef(m_narrow.cFileName);
  }
  bool IsFolder() const { return m_isWide ? IsFolder(m_wide) : IsFolder(m_narrow); }
  FileInfo Info() const { return m_isWide ? Info(m_wide) : Info(m_narrow); }

 private:
  static bool IsFolder(const auto& found) {
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }
  static FileInfo Info(const auto& found) {
    // The size comes in two halves: high 1 and low 0 make 4 GiB. The high half must be widened
    // before the shift.
    return {.size = uint64_t{found.nFileSizeHigh} << 32 | found.nFileSizeLow,
            .lastWrite = ToLocalTime(found.ftLastWriteTime),
            .lastWriteUtc = ToTicks(found.ftLastWriteTime),
            .isFolder = IsFolder(found)};
  }

  HANDLE m_handle = INVALID_HANDLE_VALUE;
  bool m_isWide = false;
  WIN32_FIND_DATAA m_narrow = {};
  WIN32_FIND_DATAW m_wide = {};
};

template <class String>
String AllEntriesOf(String folder) {
  if (folder.empty()) return folder;  // names nothing; "\*" would list the root of the drive
  const size_t last = folder.size() - 1;
  // The last character is checked in wide form because in a double-byte code page 0x5C can be the
  // second half of a character: in code page 932 the bytes 83 5C are one letter, and the folder
  // still needs its separator.
  if (folder[last] != '/' && PathRef(folder).ToWide().back() != L'\\') folder += '\\';
  return folder += '*';
}

/// On a handle opened for synchronous access, the offset in an OVERLAPPED structure is where the
/// transfer starts, and the call returns when it is done.
OVERLAPPED At(uint64_t position) {
  // The position is split into halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1. The event
  // stays null.
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(position);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  return at;
}

}  // namespace

FileError LastFileError() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_TOO_MANY_OPEN_FILES:
      return FileError::kNotFound;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return FileError::kNoMemory;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return FileError::kDiskFull;
    // FindNextFile ends a listing with this error, so FolderReader::Next reports the end without a
    // check of its own.
    case ERROR_NO_MORE_FILES:
      return FileError::kNoMoreFiles;
    default:
      return FileError::kOther;
  }
}

FileError File::Open(PathRef path, OpenMode mode) {
  // A file that is still open is closed first, or its handle would be lost. The result of that
  // close is dropped.
  static_cast<void>(Close());
  return Attempt([&] {
    m_handle = reinterpret_cast<intptr_t>(OpenHandle(path, mode));
    return IsOpen();
  });
}

FileError File::Close() {
  if (!IsOpen()) return FileError::kNone;
  // The member is marked closed before the result is known, so a failed close is not tried again
  // on the same handle.
  return CloseHandle(AsHandle(std::exchange(m_handle, kClosed))) ? InjectedFault()
                                                                 : LastFileError();
}

FileError File::ReadAt(uint64_t position, std::span<uint8_t> buffer, size_t* read) {
  // Stays 0 when the read starts at the end of the file, so the caller sees success with no bytes.
  DWORD count = 0;
  OVERLAPPED at = At(position);
  const FileError error = Attempt([&] {
    // Reading at or past the end is the end of the file, not a failure.
    return ReadFile(AsHandle(m_handle), buffer.data(), buffer.size(), &count, &at) ||
           GetLastError() == ERROR_HANDLE_EOF;
  });
  *read = count;
  return error;
}

// Once `head` is empty, `tail` is written, so a caller that goes on after the short write reaches
// the second part.
FileError File::WriteAt(uint64_t position, std::span<const uint8_t> head,
                        std::span<const uint8_t> tail, size_t* written) {
  // Windows gathers only unbuffered writes of whole pages: this moves `head` alone, which the
  // caller takes for a short write.
  const std::span<const uint8_t> bytes = head.empty() ? tail : head;
  DWORD count = 0;
  OVERLAPPED at = At(position);
  const FileError error = Attempt(
      [&] { return WriteFile(AsHandle(m_handle), bytes.data(), bytes.size(), &count, &at); });
  *written = count;
  return error;
}

FileError File::GetSize(uint64_t* size) {
  *size = 0;
  return Attempt([&] {
    DWORD high = 0;
    // GetFileSize returns 0xFFFFFFFF both on failure and for a size such as 0x1FFFFFFFF. Only the
    // last error tells them apart, and one left over from an earlier call would make the valid
    // size look like a failure.
    SetLastError(NO_ERROR);
    const DWORD low = GetFileSize(AsHandle(m_handle), &high);
    if (!IsValidLowHalf(low)) return false;
    *size = uint64_t{high} << 32 | low;
    return true;
  });
}

// Keeps a listing between calls of Next. FindFirstFile has already fetched an entry, so the first
// Advance only sets `started`, and the second is the first to call FindNextFile.
struct FolderReader::Search {
  /// The first entry comes with the search itself.
  FileError Advance() { return std::exchange(started, true) ? find.Next() : FileError::kNone; }

  FindHandle find;
  bool started = false;
};

FolderReader::FolderReader() = default;
FolderReader::~FolderReader() = default;

FileError FolderReader::Open(PathRef folder) {
  m_search = std::make_unique<Search>();
  // The pattern is built in the form that the folder came in. An empty folder stays an empty
  // pattern, which the search refuses.
  const FileError error = folder.wide ? m_search->find.First(AllEntriesOf(folder.ToWide()))
                                      : m_search->find.First(AllEntriesOf(folder.ToNarrow()));
  // Without a search, Next answers kNoMoreFiles and does not step a handle that was never opened.
  if (error != FileError::kNone) m_search.reset();
  return error;
}

FileError FolderReader::Next(FolderEntry<std::string>* entry) {
  const FileError error = m_search ? m_search->Advance() : FileError::kNoMoreFiles;
  if (error == FileError::kNone) {
    *entry = {m_search->find.Name().ToNarrow(), m_search->find.IsFolder()};
  }
  return error;
}

// Wide names keep characters that the ANSI code page lacks.
FileError FolderReader::Next(FolderEntry<WideString>* entry) {
  const FileError error = m_search ? m_search->Advance() : FileError::kNoMoreFiles;
  if (error == FileError::kNone) {
    *entry = {m_search->find.Name().ToWide(), m_search->find.IsFolder()};
  }
  return error;
}

FileSystemKind QueryFileSystem(PathRef path) {
  // Without a volume root the system is not asked, and the answer is kOther.
  const std::string root = Narrow(VolumeRootOf(path.ToWide()));
  char name[MAX_PATH + 1] = {};
  const bool known = !root.empty() && GetVolumeInformationA(root.c_str(), nullptr, 0, nullptr,
                                                            nullptr, nullptr, name, sizeof name);
  return known ? FileSystemKindOf(name) : FileSystemKind::kOther;
}

FileError QueryFile(PathRef path, FileInfo* info) {
  // A search reads the folder's entry and does not open the file, so this also works while another
  // program holds the file without sharing. The destructor ends the search.
  FindHandle find;
  const FileError error = find.First(path);
  if (error == FileError::kNone) *info = find.Info();
  return error;
}

FileError QueryIdentity(PathRef path, FileIdentity* identity) {
  return Attempt([&] {
    // Asking for no access and sharing everything lets the query succeed beside other users of the
    // file.
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // Backup semantics let folders be opened too.
    HANDLE handle = OpenHandle(path, 0, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool known = GetFileInformationByHandle(handle, &info);
    // The handle is closed whether or not the query worked. After a failed query the identity is
    // all zeros.
    CloseHandle(handle);
    *identity = {info.dwVolumeSerialNumber,
                 uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
    return known;
  });
}

bool IsFolder(const char* path) {
  // Unlike a search, this also knows the root of an empty drive.
  const DWORD attributes = GetFileAttributesA(path);
  // INVALID_FILE_ATTRIBUTES has all bits set, the folder bit among them, so it must be ruled out
  // first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileError Remove(PathRef path) noexcept {
  // Converting a wide path allocates, and an exception must not leave a noexcept function. The
  // fallback passes the path as it came.
  try {
    return WithPath(path, DeleteFileA, DeleteFileW) ? FileError::kNone : LastFileError();
  } catch (const std::bad_alloc&) {
    // Only a wide path is converted, and most need not be.
    return DeleteFileW(path.wide) ? FileError::kNone : FileError::kNoMemory;
  }
}

FileError RemoveTree(const char* path) {
  // The shell wants a list of paths, closed by a second NUL, and backslashes only.
  char list[MAX_PATH + 1] = {};
  // The limit leaves the last byte of the zeroed array untouched: a path of 259 characters has its
  // NUL at index 259 and the closing one at 260.
  const DWORD length = GetFullPathNameA(path, MAX_PATH, list, nullptr);
  if (length == 0 || length >= MAX_PATH) return FileError::kOther;
  SHFILEOPSTRUCTA operation = {};
  operation.wFunc = FO_DELETE;
  operation.pFrom = list;
  // No dialog appears, and without FOF_ALLOWUNDO the tree is deleted for good, not moved to the
  // recycle bin.
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
  // The shell returns codes of its own and does not set the last error, so LastFileError would not
  // apply here.
  return SHFileOperationA(&operation) == 0 ? FileError::kNone : FileError::kOther;
}

}  // namespace orvalt::platform
