/*
 * Keeps the entries of one directory in step with the index of their names, and walks the tree
 * below it without recursion. New entries pass through Append, which sets their parent;
 * AppendNamed first makes the names valid and unique. The lookups build an entry from the file
 * system before the directory changes, so a failed one adds nothing. AllDirectories is the base of
 * AllFiles and of both sorts.
 */
#include "disc/tree/disc_directory.h"

#include <algorithm>

#include "disc/tree/disc_names.h"
#include "engine/io/file_system.h"

namespace orvalt {
namespace {

template <class Less>
void SortEntries(std::vector<std::unique_ptr<CDiscEntry>>& entries, Less&& less) {
  const auto byEntry = [&](const auto& left, const auto& right) { return less(*left, *right); };
  // The sort is stable, so entries with equal names keep their order, and a list already in order
  // is left alone.
  if (!std::ranges::is_sorted(entries, byEntry)) std::ranges::stable_sort(entries, byEntry);
}

}  // namespace

// The walk descends into the last entry while that is a directory with content. For this/a/b it
// goes to a, pops the empty b, climbs back and pops a.
CDiscDirectory::~CDiscDirectory() {
  // From the leaves up, so that the depth of a tree is not limited by the stack.
  for (CDiscDirectory* current = this; current != this || !m_entries.empty();) {
    if (current->m_entries.empty()) {
      // Reached only below `this`, since an empty `this` ends the loop. Append has set the parent
      // of such a directory.
      current = current->m_owner.Parent();
    } else if (CDiscDirectory* sub = current->m_entries.back()->Directory();
               sub && !sub->m_entries.empty()) {
      current = sub;
    } else {
      // A directory is already empty here, so its own destructor finishes at once instead of
      // nesting.
      current->m_entries.pop_back();
    }
  }
}

CDiscEntry& CDiscDirectory::NewVirtualDir(TextRef name, const DiscFileTime& date) {
  return Append(CDiscEntry::NewDirectory(name, date));
}

CDiscEntry& CDiscDirectory::NewVirtualFile(TextRef name, const DiscFileTime& date) {
  return Append(CDiscEntry::NewFile(name, date));
}

CDiscEntry& CDiscDirectory::NewFileEntry(const std::string& name, const FileInfo& info) {
  auto entry = CDiscEntry::NewFile(name, info.lastWrite);
  entry->size = info.size;
  // The bare name gets the same width as the folder's source, with which GetSourcePath joins it.
  entry->m_source = m_owner.m_source.IsWide() ? OwnedPath(entry->m_jolietName) : OwnedPath(name);
  entry->m_isSourceRelative = true;
  return Append(std::move(entry));
}

HRESULT CDiscDirectory::NewFolderEntry(TextRef name, PathRef path, CDiscEntry** entry) {
  std::unique_ptr<CDiscEntry> folder;
  RETURN_IF_FAILED(LookUpFolder(name, path, &folder));
  *entry = &Append(std::move(folder));
  return S_OK;
}

HRESULT CDiscDirectory::LookUpFile(TextRef name, PathRef path, std::unique_ptr<CDiscEntry>* entry) {
  FileInfo info;
  const HRESULT result = GetFileInfo(path, &info);
  // A path that names a folder fails with the same code as ORV_E_FILE; other failures keep their
  // own.
  if (result == ORV_E_FILE || info.isFolder) return FailOn(path, ORV_E_OPEN);
  if (FAILED(result)) return FailOn(path, result);
  *entry = CDiscEntry::NewFile(name, info.lastWrite);
  (*entry)->size = info.size;
  (*entry)->m_source = OwnedPath(path);
  return S_OK;
}

HRESULT CDiscDirectory::LookUpFolder(TextRef name, PathRef path,
                                     std::unique_ptr<CDiscEntry>* entry) {
  FileInfo info;
  const HRESULT result = GetFileInfo(path, &info);
  // ORV_E_FILE goes on to the next test and becomes ORV_E_BAD_FOLDER there, as long as
  // info.isFolder has stayed false.
  if (FAILED(result) && result != ORV_E_FILE) return FailOn(path, result);
  if (!info.isFolder) return FailOn(path, ORV_E_BAD_FOLDER);
  *entry = CDiscEntry::NewDirectory(name, info.lastWrite);
  (*entry)->m_source = OwnedPath(path);
  return S_OK;
}

// Both texts are built before the old ones are replaced, so `item` may point into m_lastError
// itself.
HRESULT CDiscDirectory::FailOn(TextRef item, HRESULT result) {
  m_lastError = {result, item.ToNarrow(), item.ToWide()};
  return result;
}

CDiscEntry& CDiscDirectory::Append(std::unique_ptr<CDiscEntry> entry) {
  // With room made first, the list and the index cannot come to disagree.
  if (m_entries.size() == m_entries.capacity()) m_entries.reserve(2 * m_entries.size() + 1);
  // If this throws, the list is still unchanged. After it nothing can fail, because emplace_back
  // has its room.
  m_names.Add(*entry);
  entry->m_parent = this;
  return *m_entries.emplace_back(std::move(entry));
}

HRESULT CDiscDirectory::AppendNamed(std::unique_ptr<CDiscEntry> entry, GivenNames names,
                                    AddOutputs outputs) {
  if (names.iso) entry->m_isoName = names.iso;
  if (names.joliet) entry->m_jolietName = names.joliet;
  // Must come before Append: once indexed, the entry would clash with its own name, and the index
  // would hold the names from before the change.
  const bool namesKept = entry->MakeNames(m_names);
  const CDiscEntry& added = Append(std::move(entry));
  if (outputs.index) *outputs.index = static_cast<ULONG>(m_entries.size() - 1);
  if (outputs.info) *outputs.info = added.GetInfo();
  if (outputs.sub) *outputs.sub = added.Directory();
  return namesKept ? S_OK : S_FALSE;
}

void CDiscDirectory::Rename(CDiscEntry& entry, TextRef name) {
  std::string iso = name.ToNarrow();
  WideString joliet = name.ToWide();
  // The conversions, which can throw, are done by now; inside the update the names are merely
  // swapped. They are neither made valid nor checked against the siblings.
  m_names.Update(entry, [&] {
    entry.m_isoName.swap(iso);
    entry.m_jolietName.swap(joliet);
  });
}

void CDiscDirectory::DeleteEntry(const CDiscEntry* entry) {
  const auto found = std::ranges::find(m_entries, entry, &std::unique_ptr<CDiscEntry>::get);
  if (found == m_entries.end()) return;
  // The index needs the entry's names, so this comes before the erase, which destroys the entry
  // and everything below it.
  m_names.Remove(*entry);
  m_entries.erase(found);
}

std::vector<CDiscDirectory*> CDiscDirectory::AllDirectories() {
  std::vector<CDiscDirectory*> directories = {this};
  // The vector is also the queue. It grows during the loop, so it is read by index; an iterator
  // could be left dangling.
  for (size_t next = 0; next < directories.size(); ++next) {
    for (const auto& entry : directories[next]->m_entries) {
      if (entry->Directory()) directories.push_back(entry->Directory());
    }
  }
  return directories;
}

std::vector<CDiscEntry*> CDiscDirectory::AllFiles() {
  std::vector<CDiscEntry*> files;
  for (const CDiscDirectory* directory : AllDirectories()) {
    for (const auto& entry : directory->m_entries) {
      if (!entry->Directory()) files.push_back(entry.get());
    }
  }
  return files;
}

void CDiscDirectory::SortByIsoNameRecursive() {
  for (CDiscDirectory* directory : AllDirectories()) {
    // Sorting moves the owning pointers and not the entries, so pointers to entries stay valid
    // while the indexes known to the host may change.
    SortEntries(directory->m_entries, [](const CDiscEntry& left, const CDiscEntry& right) {
      return IsoNameLess(left.IsoName(), right.IsoName());
    });
  }
}

void CDiscDirectory::SortByJolietNameRecursive() {
  for (CDiscDirectory* directory : AllDirectories()) {
    SortEntries(directory->m_entries, [](const CDiscEntry& left, const CDiscEntry& right) {
      // Compares unit by unit, so a surrogate pair sorts by its first half.
      return left.JolietName() < right.JolietName();
    });
  }
}

}  // namespace orvalt
