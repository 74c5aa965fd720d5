// How CDiscDirectory takes in a folder with all that is below it.

#include <queue>

#include "disc/tree/disc_directory.h"
#include "disc/tree/folder_trail.h"

namespace orvalt {
namespace {

struct PendingFolder {
  CDiscDirectory* directory;
  FolderTrail trail;  // ends with the directory's own source folder
};

/// A narrow listing has '?' for each character that the code page lacks.
template <class String>
bool HasUnmappedChar(const String& name) {
  return name.find('?') != String::npos;
}

}  // namespace

struct CDiscDirectory::Import {
  const FolderTrail& trail;
  std::queue<PendingFolder>& pending;
  bool continueOnError;
};

HRESULT CDiscDirectory::ImportTree(CDiscDirectory& top, bool continueOnError) {
  std::queue<PendingFolder> pending;
  const OwnedPath& topFolder = top.m_owner.m_source;
  const HRESULT entered = pending.emplace(PendingFolder{&top}).trail.Enter(topFolder);
  if (FAILED(entered) && !continueOnError) return FailOn(topFolder, entered);

  for (; !pending.empty(); pending.pop()) {
    CDiscDirectory& directory = *pending.front().directory;
    const OwnedPath& folder = directory.m_owner.m_source;
    const Import import = {pending.front().trail, pending, continueOnError};
    const HRESULT result = folder.IsWide()
                               ? directory.ImportFolderContents(folder.Wide(), import)
                               : directory.ImportFolderContents(folder.Narrow(), import);
    if (FAILED(result) && !continueOnError) {
      m_lastError = directory.m_lastError;
      return result;
    }
    directory.m_lastError = {};
  }
  return S_OK;
}

template <class String>
HRESULT CDiscDirectory::ImportFolderContents(const String& folder, const Import& import) {
  CFindFile<String> listing;
  for (auto* item = listing.FindFirst(folder); item; item = listing.FindNext()) {
    if (item->IsDots()) continue;
    const HRESULT result = HasUnmappedChar(item->name)
                               ? FailOn(item->name, ORV_E_NAME_NOT_ANSI)
                               : ImportItem(item->name, item->isFolder, import);
    if (FAILED(result) && !import.continueOnError) return result;
  }
  return FAILED(listing.Result()) ? FailOn(folder, listing.Result()) : S_OK;
}

HRESULT CDiscDirectory::ImportItem(TextRef name, bool isFolder, const Import& import) {
  const OwnedPath path = m_owner.m_source.Join(name);
  std::unique_ptr<CDiscEntry> entry;
  if (!isFolder) {
    RETURN_IF_FAILED(LookUpFile(name, path, &entry));
    entry->m_source = OwnedPath(name);
    entry->m_isSourceRelative = true;
    return AppendNamed(std::move(entry));
  }

  RETURN_IF_FAILED(LookUpFolder(name, path, &entry));
  PendingFolder folder = {entry->Directory(), import.trail};
  const HRESULT entered = folder.trail.Enter(path);
  if (FAILED(entered)) return FailOn(path, entered);
  if (entered == S_FALSE) return S_OK;  // all that the link leads to is in the tree anyway
  AppendNamed(std::move(entry));
  import.pending.push(std::move(folder));
  return S_OK;
}

}  // namespace orvalt
