// The methods of IDiscDirectory.

#include "disc/tree/disc_directory.h"

namespace orvalt {
namespace {

OwnedPath LastComponent(PathRef path) {
  return path.wide ? OwnedPath(WideString(FileNameOf(path.wide)))
                   : OwnedPath(std::string(FileNameOf(path.narrow)));
}

/// "folder/." and "folder/./." name the folder itself, and so take its name.
template <class Char>
std::basic_string<Char> FolderName(std::basic_string_view<Char> path) {
  // "a/." becomes "a", while "/." has only two characters and stays as it is.
  while (path.size() > 2 && path.ends_with('.') && IsPathSeparator(path[path.size() - 2])) {
    path.remove_suffix(2);
  }
  return std::basic_string<Char>(FileNameOf(path));
}
OwnedPath FolderName(PathRef path) {
  return path.wide ? OwnedPath(FolderName(WideStringView(path.wide)))
                   : OwnedPath(FolderName(std::string_view(path.narrow)));
}

/// Also leaves out the drive of "C:name".
OwnedPath FileNamePart(PathRef path) {
  OwnedPath name = LastComponent(path);
  // Without drives a colon is an ordinary character of a name.
  if (!platform::kPathsHaveDrives) return name;
  const auto afterDrive = [](const auto& text) {
    // Without a colon, rfind gives npos, and npos + 1 wraps to 0, which keeps the whole text. For
    // "C:name" the text from index 2 on remains.
    return OwnedPath(text.substr(text.rfind(':') + 1));
  };
  return name.IsWide() ? afterDrive(name.Wide()) : afterDrive(name.Narrow());
}

}  // namespace

// A body reports a failure either through FailOn, which also stores the item's texts, or by just
// returning a code. The two are told apart afterwards by comparing the returned code with the
// stored one.
template <class Body>
HRESULT CDiscDirectory::HostCall(Body&& body) {
  // The old texts stay until the call is over: the host may have passed one back in to try again.
  m_lastError.result = S_OK;
  const HRESULT result = Guard(body);
  // Equal codes mean that FailOn recorded this failure, so its texts are kept. Any other failure
  // is stored without texts, and success clears whatever FailOn left on the way. Without the reset
  // above, an old failure with the same code would pass for a new one.
  if (result != m_lastError.result || SUCCEEDED(result)) {
    m_lastError = {FAILED(result) ? result : S_OK};
  }
  return result;
}

// No reference is counted: AddRef and Release do nothing, and the directory lives as long as the
// entry that owns it.
HRESULT CDiscDirectory::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = iid == IID_IUnknown || iid == IID_IDiscDirectory ? this : nullptr;
  return *out ? S_OK : E_NOINTERFACE;
}

HRESULT CDiscDirectory::GetCount(ULONG* count) {
  return HostCall([&] {
    if (!count) return E_POINTER;
    *count = static_cast<ULONG>(m_entries.size());
    return S_OK;
  });
}

HRESULT CDiscDirectory::GetItemInfo(ULONG index, DiscItemInfo* info) {
  return HostCall([&] {
    if (index >= m_entries.size()) return E_INVALIDARG;
    // The texts in `info` point into the entry's own strings, so they last no longer than the
    // entry and its present names. With a null `info` the call merely checks the index.
    if (info) *info = m_entries[index]->GetInfo();
    return S_OK;
  });
}

HRESULT CDiscDirectory::RemoveItem(ULONG index) {
  return HostCall([&] {
    if (index >= m_entries.size()) return E_INVALIDARG;
    // A directory goes with all its content, which ends the life of interface pointers into it.
    // Later items move down by one index.
    DeleteEntry(m_entries[index].get());
    return S_OK;
  });
}

HRESULT CDiscDirectory::GetSubDirectory(ULONG index, IDiscDirectory** out) {
  return HostCall([&] {
    if (index >= m_entries.size()) return E_INVALIDARG;
    // Tested before `out`, so a file gives S_FALSE even when `out` is null. `out` is then left
    // untouched.
    if (!m_entries[index]->Directory()) return S_FALSE;
    if (!out) return E_POINTER;
    *out = m_entries[index]->Directory();
    return S_OK;
  });
}

HRESULT CDiscDirectory::GetParent(IDiscDirectory** out) {
  return HostCall([&] {
    // The root has no parent, and `out` keeps its value.
    if (!m_owner.Parent()) return S_FALSE;
    if (!out) return E_POINTER;
    *out = m_owner.Parent();
    return S_OK;
  });
}

HRESULT CDiscDirectory::AddDirectory(const char* isoName, const WCHAR* jolietName, ULONG* index,
                                     DiscItemInfo* info, IDiscDirectory** sub) {
  return HostCall([&] {
    if (!isoName && !jolietName) return E_INVALIDARG;
    DiscFileTime now;
    now.SetNow();
    // One name is enough, as it serves for both. With only the Joliet name "Pictures", the ISO
    // 9660 name becomes "PICTURES" and the call returns S_FALSE, because a name was changed.
    const TextRef name = isoName ? TextRef(isoName) : TextRef(jolietName);
    return AppendNamed(CDiscEntry::NewDirectory(name, now), {isoName, jolietName},
                       {index, info, sub});
  });
}

HRESULT CDiscDirectory::AddFileA(const char* path, const char* isoName, const WCHAR* jolietName,
                                 ULONG* index, DiscItemInfo* info) {
  return HostCall([&] { return AddFile(path, {isoName, jolietName}, {index, info}); });
}

HRESULT CDiscDirectory::AddFileW(const WCHAR* path, const char* isoName, const WCHAR* jolietName,
                                 ULONG* index, DiscItemInfo* info) {
  return HostCall([&] { return AddFile(path, {isoName, jolietName}, {index, info}); });
}

HRESULT CDiscDirectory::AddFile(PathRef path, GivenNames names, AddOutputs outputs) {
  if (path.IsNull()) return E_POINTER;
  std::unique_ptr<CDiscEntry> entry;
  // The name from the path is the default for both names; AppendNamed then replaces those that the
  // host gave.
  RETURN_IF_FAILED(LookUpFile(FileNamePart(path), path, &entry));
  return AppendNamed(std::move(entry), names, outputs);
}

HRESULT CDiscDirectory::AddFolderA(const char* path, const char* isoName, const WCHAR* jolietName,
                                   BOOL continueOnError, ULONG* index, DiscItemInfo* info,
                                   IDiscDirectory** sub) {
  return HostCall([&] {
    return AddFolder(path, {isoName, jolietName}, continueOnError, {index, info, sub});
  });
}

HRESULT CDiscDirectory::AddFolderW(const WCHAR* path, const char* isoName, const WCHAR* jolietName,
                                   BOOL continueOnError, ULONG* index, DiscItemInfo* info,
                                   IDiscDirectory** sub) {
  return HostCall([&] {
    return AddFolder(path, {isoName, jolietName}, continueOnError, {index, info, sub});
  });
}

HRESULT CDiscDirectory::AddFolder(PathRef path, GivenNames names, bool continueOnError,
                                  AddOutputs outputs) {
  if (path.IsNull()) return E_POINTER;
  const OwnedPath ownName = FolderName(path);
  // Checked even when the host gives names, so a path without a last component is refused.
  if (ownName.IsEmpty()) return FailOn(path, ORV_E_BAD_FOLDER);

  // The ISO 9660 name wins over the Joliet name, and that over the folder's own. The choice is the
  // starting text of both names, so a name the host left out follows the one it gave.
  TextRef name = ownName;
  if (names.joliet) name = names.joliet;
  if (names.iso) name = names.iso;
  std::unique_ptr<CDiscEntry> entry;
  RETURN_IF_FAILED(LookUpFolder(name, path, &entry));
  // Taken before the entry is moved. The reference stays valid, since only the owning pointer
  // changes hands.
  CDiscDirectory& directory = *entry->Directory();
  // The folder is in the tree, and the outputs are set, before its content is read. What the host
  // gets back is the result of the import, not the S_FALSE of a changed name.
  AppendNamed(std::move(entry), names, outputs);
  return ImportTree(directory, continueOnError);
}

HRESULT CDiscDirectory::GetTotalFileSectors(ULONG* sectors) {
  // Runs without HostCall, so the last error stays as it was.
  return Guard([&] {
    if (!sectors) return E_POINTER;
    uint64_t total = 0;
    // Each file is rounded up by itself: two files of one byte take two sectors, an empty file
    // none.
    for (const CDiscEntry* file : AllFiles()) total += file->Sectors();
    *sectors = static_cast<ULONG>(total);
    return S_OK;
  });
}

HRESULT CDiscDirectory::GetLastError(HRESULT* result, const char** name, const WCHAR** wideName,
                                     uint32_t reserved) {
  // HostCall would clear the very error that is asked for. The texts handed out belong to
  // m_lastError and last until it is replaced.
  if (reserved != 0) return E_INVALIDARG;
  if (result) *result = m_lastError.result;
  if (name) *name = m_lastError.name.c_str();
  if (wideName) *wideName = m_lastError.wideName.c_str();
  return S_OK;
}

}  // namespace orvalt
