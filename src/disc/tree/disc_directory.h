#pragma once

#include <vector>

#include "disc/tree/disc_entry.h"
#include "disc/tree/sibling_names.h"
#include "engine/com/result.h"

namespace orvalt {

/// The items of one directory of a disc image, and the host's interface to them. The host may add
/// and remove items between builds, so a builder looks its own entries up anew for each build.
class CDiscDirectory final : public IDiscDirectory {
 public:
  explicit CDiscDirectory(CDiscEntry& owner) : m_owner(owner) {}
  CDiscDirectory(const CDiscDirectory&) = delete;
  CDiscDirectory& operator=(const CDiscDirectory&) = delete;
  ~CDiscDirectory();

  HRESULT ORVALT_CALL QueryInterface(REFIID iid, void** out) override;
  ULONG ORVALT_CALL AddRef() override { return 1; }
  ULONG ORVALT_CALL Release() override { return 1; }
  HRESULT ORVALT_CALL GetCount(ULONG* count) override;
  HRESULT ORVALT_CALL GetItemInfo(ULONG index, DiscItemInfo* info) override;
  HRESULT ORVALT_CALL RemoveItem(ULONG index) override;
  HRESULT ORVALT_CALL GetSubDirectory(ULONG index, IDiscDirectory** out) override;
  HRESULT ORVALT_CALL GetParent(IDiscDirectory** out) override;
  HRESULT ORVALT_CALL AddDirectory(const char* isoName, const WCHAR* jolietName, ULONG* index,
                                   DiscItemInfo* info, IDiscDirectory** sub) override;
  HRESULT ORVALT_CALL AddFileA(const char* path, const char* isoName, const WCHAR* jolietName,
                               ULONG* index, DiscItemInfo* info) override;
  HRESULT ORVALT_CALL AddFileW(const WCHAR* path, const char* isoName, const WCHAR* jolietName,
                               ULONG* index, DiscItemInfo* info) override;
  HRESULT ORVALT_CALL AddFolderA(const char* path, const char* isoName, const WCHAR* jolietName,
                                 BOOL continueOnError, ULONG* index, DiscItemInfo* info,
                                 IDiscDirectory** sub) override;
  HRESULT ORVALT_CALL AddFolderW(const WCHAR* path, const char* isoName, const WCHAR* jolietName,
                                 BOOL continueOnError, ULONG* index, DiscItemInfo* info,
                                 IDiscDirectory** sub) override;
  HRESULT ORVALT_CALL GetTotalFileSectors(ULONG* sectors) override;
  HRESULT ORVALT_CALL GetLastError(HRESULT* result, const char** name, const WCHAR** wideName,
                                   uint32_t reserved) override;

  // The builders' own ways to add an item. They use its name as it stands.
  CDiscEntry& NewVirtualDir(TextRef name, const DiscFileTime& date);
  CDiscEntry& NewVirtualFile(TextRef name, const DiscFileTime& date);
  /// The file `name` in the source folder of this directory.
  CDiscEntry& NewFileEntry(const std::string& name, const FileInfo& info);
  /// Adds none of the folder's content. A failure is also left as the last error.
  [[nodiscard]] HRESULT NewFolderEntry(TextRef name, PathRef path, CDiscEntry** entry);

  /// Null when there is none.
  CDiscEntry* FindByIsoName(const std::string& name) const { return m_names.FindByIsoName(name); }
  /// Sets both names.
  void Rename(CDiscEntry& entry, TextRef name);
  /// Ignores an entry that is not in this directory.
  void DeleteEntry(const CDiscEntry* entry);

  CDiscEntry& Owner() const { return m_owner; }
  /// In the order of adding, or of the latest sort.
  const std::vector<std::unique_ptr<CDiscEntry>>& Entries() const { return m_entries; }
  /// This directory and all below it, breadth-first.
  std::vector<CDiscDirectory*> AllDirectories();
  /// The files of AllDirectories, in that order.
  std::vector<CDiscEntry*> AllFiles();
  void SortByIsoNameRecursive();
  void SortByJolietNameRecursive();

  // The places that an image writer gives the directory.
  uint32_t number = 1;  // in the path table that was written last
  SectorRun isoExtent;
  SectorRun jolietExtent;
  uint32_t fidStreamBlock = 0;  // within the partition that holds the File Entries
  uint32_t fidStreamBytes = 0;

 private:
  struct GivenNames {
    const char* iso;
    const WCHAR* joliet;
  };
  struct AddOutputs {
    ULONG* index;
    DiscItemInfo* info;
    IDiscDirectory** sub;
  };
  struct LastError {
    HRESULT result = S_OK;
    std::string name;
    WideString wideName;
  };

  /// Runs a host call and leaves its failure, or none, as the last error.
  template <class Body>
  HRESULT HostCall(Body&& body);
  [[nodiscard]] HRESULT FailOn(TextRef item, HRESULT result);

  [[nodiscard]] HRESULT LookUpFile(TextRef name, PathRef path, std::unique_ptr<CDiscEntry>* entry);
  [[nodiscard]] HRESULT LookUpFolder(TextRef name, PathRef path,
                                     std::unique_ptr<CDiscEntry>* entry);
  CDiscEntry& Append(std::unique_ptr<CDiscEntry> entry);
  /// S_FALSE when a name had to be changed.
  HRESULT AppendNamed(std::unique_ptr<CDiscEntry> entry, GivenNames names = {},
                      AddOutputs outputs = {});

  [[nodiscard]] HRESULT AddFile(PathRef path, GivenNames names, AddOutputs outputs);
  [[nodiscard]] HRESULT AddFolder(PathRef path, GivenNames names, bool continueOnError,
                                  AddOutputs outputs);

  struct Import;
  [[nodiscard]] HRESULT ImportTree(CDiscDirectory& top, bool continueOnError);
  template <class String>
  [[nodiscard]] HRESULT ImportFolderContents(const String& folder, const Import& import);
  [[nodiscard]] HRESULT ImportItem(TextRef name, bool isFolder, const Import& import);

  CDiscEntry& m_owner;
  std::vector<std::unique_ptr<CDiscEntry>> m_entries;
  SiblingNames m_names;
  LastError m_lastError;
};

}  // namespace orvalt
