// Looking at, listing, copying and deleting files and folders.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/com/result.h"
#include "platform/file.h"

namespace orvalt {

/// The result code of a system error; `genericCode` stands for those without a code of their own.
[[nodiscard]] HRESULT MapFileError(platform::FileError error, HRESULT genericCode = ORV_E_FILE);

[[nodiscard]] HRESULT GetFileInfo(PathRef path, FileInfo* info);
/// Sums the sizes of a list of files (see SplitNameList); `total` is untouched on failure.
[[nodiscard]] HRESULT GetTotalFileSize(const char* names, int count, uint64_t* total);
/// Gives zeros and false for a missing file. The time is in 100 ns units since 1601, UTC.
bool GetFileSizeAndTime(const char* path, uint64_t* size, uint64_t* lastWriteUtc);
bool IsExistingFile(PathRef path);
bool IsDirectory(const char* path);
/// Whether both paths lead to one existing file.
bool IsSameFile(PathRef first, PathRef second);

/// The names of a host's file list: `count` names (at least one), each ended by its NUL.
std::vector<const char*> SplitNameList(const char* names, int count);

/// Creates or replaces a file with the given content.
[[nodiscard]] HRESULT WriteWholeFile(PathRef path, std::span<const uint8_t> bytes);
/// The same, but a write that fails removes the file it began, so that no cut-off file takes the
/// place of the one it was to replace.
[[nodiscard]] HRESULT WriteWholeFileOrNone(PathRef path, std::span<const uint8_t> bytes);
/// Creates or replaces `to`.
[[nodiscard]] HRESULT CopyWholeFile(const char* from, const char* to);
void RemoveFile(PathRef path) noexcept;
/// Deletes a file or a folder with all that it holds.
[[nodiscard]] HRESULT DeleteTree(const char* path);

/// Lists a folder under narrow or wide names. "." and ".." are listed like any other entry.
template <class String>
class CFindFile {
 public:
  using Entry = platform::FolderEntry<String>;

  /// Both give null after the last entry and on failure, which Result tells apart. An entry stays
  /// valid until the next call.
  const Entry* FindFirst(const String& folder) {
    return Check(m_reader.Open(folder)) ? FindNext() : nullptr;
  }
  const Entry* FindNext() { return Check(m_reader.Next(&m_entry)) ? &m_entry : nullptr; }
  [[nodiscard]] HRESULT Result() const { return m_result; }

 private:
  bool Check(platform::FileError error) {
    m_result = error == platform::FileError::kNoMoreFiles ? S_OK : MapFileError(error, ORV_E_OPEN);
    return error == platform::FileError::kNone;
  }

  platform::FolderReader m_reader;
  Entry m_entry;
  HRESULT m_result = S_OK;
};

}  // namespace orvalt
