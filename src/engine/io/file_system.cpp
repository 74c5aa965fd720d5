#include "engine/io/file_system.h"

#include <cstring>

#include "engine/io/buffers.h"
#include "engine/io/file_handle.h"

namespace orvalt {

using platform::FileError;

HRESULT MapFileError(FileError error, HRESULT genericCode) {
  switch (error) {
    case FileError::kNone:
      return S_OK;
    case FileError::kNotFound:
      return ORV_E_OPEN;
    case FileError::kNoMemory:
      return E_OUTOFMEMORY;
    case FileError::kDiskFull:
      return ORV_E_DISK_FULL;
    default:
      return genericCode;
  }
}

HRESULT GetFileInfo(PathRef path, FileInfo* info) {
  return MapFileError(platform::QueryFile(path, info));
}

HRESULT GetTotalFileSize(const char* names, int count, uint64_t* total) {
  uint64_t sum = 0;
  for (const char* name : SplitNameList(names, count)) {
    FileInfo info;
    RETURN_IF_FAILED(GetFileInfo(name, &info));
    sum += info.size;
  }
  *total = sum;
  return S_OK;
}

bool GetFileSizeAndTime(const char* path, uint64_t* size, uint64_t* lastWriteUtc) {
  FileInfo info;
  const bool found = SUCCEEDED(GetFileInfo(path, &info));
  *size = info.size;
  *lastWriteUtc = info.lastWriteUtc;
  return found;
}

bool IsExistingFile(PathRef path) {
  FileInfo info;
  return SUCCEEDED(GetFileInfo(path, &info)) && !info.isFolder;
}

bool IsDirectory(const char* path) { return path && platform::IsFolder(path); }

bool IsSameFile(PathRef first, PathRef second) {
  FileIdentity one;
  FileIdentity other;
  return platform::QueryIdentity(first, &one) == FileError::kNone &&
         platform::QueryIdentity(second, &other) == FileError::kNone && one == other;
}

std::vector<const char*> SplitNameList(const char* names, int count) {
  std::vector<const char*> list = {names};
  for (int i = 1; names && i < count && *list.back() != '\0'; ++i) {
    list.push_back(list.back() + std::strlen(list.back()) + 1);
  }
  return list;
}

HRESULT WriteWholeFile(PathRef path, std::span<const uint8_t> bytes) {
  CFileHandle file;
  RETURN_IF_FAILED(file.Create(path));
  RETURN_IF_FAILED(file.WriteThrough(bytes));
  return file.Close();
}

HRESULT WriteWholeFileOrNone(PathRef path, std::span<const uint8_t> bytes) {
  CFileHandle file;
  RETURN_IF_FAILED(file.Create(path));
  HRESULT result = file.WriteThrough(bytes);
  if (SUCCEEDED(result)) result = file.Close();
  if (FAILED(result)) {
    file.Discard();
    RemoveFile(path);
  }
  return result;
}

HRESULT CopyWholeFile(const char* from, const char* to) {
  CSeqReadFile source;
  CHeapBlock block;
  CFileHandle target;
  RETURN_IF_FAILED(source.Open(from));
  RETURN_IF_FAILED(block.Alloc(size_t{256} * 1024));
  RETURN_IF_FAILED(target.Create(to));
  for (size_t read = block.size(); read == block.size();) {
    RETURN_IF_FAILED(source.Read(block, &read));
    RETURN_IF_FAILED(target.WriteThrough({block.data(), read}));
  }
  return target.Close();
}

void RemoveFile(PathRef path) noexcept { static_cast<void>(platform::Remove(path)); }

HRESULT DeleteTree(const char* path) {
  return path && *path && platform::RemoveTree(path) == FileError::kNone ? S_OK : E_FAIL;
}

}  // namespace orvalt
