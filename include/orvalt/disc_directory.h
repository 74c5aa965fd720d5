// The file tree of a disc image, as the host fills and inspects it.
#pragma once

#include "orvalt/base.h"

/// One item of a directory. A text that is empty is null. The pointers lead into the tree and stay
/// valid for as long as the item does.
struct DiscItemInfo {
  uint32_t bIsDirectory;          // 1 or 0
  const char* pszIsoName;         // without the file version ";1"
  const WCHAR* pwszJolietName;    // also the item's name in UDF
  const char* pszSourcePath;      // of an item added by a narrow path
  const char* pszSourceFolder;    // set when pszSourcePath is a bare name in this folder
  const WCHAR* pwszSourcePath;    // of an item added by a wide path
  const WCHAR* pwszSourceFolder;  // set when pwszSourcePath is a bare name in this folder
  uint8_t reserved[20];
};
ORVALT_ASSERT_SIZE32(DiscItemInfo, 48);
ORVALT_ASSERT_OFFSET32(DiscItemInfo, pszIsoName, 4);
ORVALT_ASSERT_OFFSET32(DiscItemInfo, pwszJolietName, 8);
ORVALT_ASSERT_OFFSET32(DiscItemInfo, pszSourcePath, 12);
ORVALT_ASSERT_OFFSET32(DiscItemInfo, pszSourceFolder, 16);
ORVALT_ASSERT_OFFSET32(DiscItemInfo, pwszSourcePath, 20);
ORVALT_ASSERT_OFFSET32(DiscItemInfo, pwszSourceFolder, 24);
ORVALT_ASSERT_OFFSET32(DiscItemInfo, reserved, 28);

inline constexpr IID IID_IDiscDirectory = orvalt::ParseGuid("872ee759-0260-47d6-b458-6ec30b5637a8");

/// One directory of the tree. The tree owns it: AddRef and Release do nothing, and the pointer is
/// valid until the directory is removed or its project is replaced or destroyed.
///
/// In the Add methods the names and all outputs may be null. Names are made valid and unique among
/// their siblings. `index` is the new item's position, which holds until a build sorts the tree.
struct IDiscDirectory : IUnknown {
  static constexpr IID kIids[] = {IID_IDiscDirectory};

  virtual HRESULT ORVALT_CALL GetCount(ULONG* count) = 0;
  virtual HRESULT ORVALT_CALL GetItemInfo(ULONG index, DiscItemInfo* info) = 0;
  /// Removes the item with all that is below it.
  virtual HRESULT ORVALT_CALL RemoveItem(ULONG index) = 0;
  /// S_FALSE for a file, with `out` untouched.
  virtual HRESULT ORVALT_CALL GetSubDirectory(ULONG index, IDiscDirectory** out) = 0;
  /// S_FALSE at the root, with `out` untouched.
  virtual HRESULT ORVALT_CALL GetParent(IDiscDirectory** out) = 0;

  /// An empty directory; needs at least one name. S_FALSE when a name had to be changed.
  virtual HRESULT ORVALT_CALL AddDirectory(const char* isoName, const WCHAR* jolietName,
                                           ULONG* index, DiscItemInfo* info,
                                           IDiscDirectory** sub) = 0;
  /// A file, which must keep its size until the last build. S_FALSE when a name had to be changed.
  virtual HRESULT ORVALT_CALL AddFileA(const char* path, const char* isoName,
                                       const WCHAR* jolietName, ULONG* index,
                                       DiscItemInfo* info) = 0;
  virtual HRESULT ORVALT_CALL AddFileW(const WCHAR* path, const char* isoName,
                                       const WCHAR* jolietName, ULONG* index,
                                       DiscItemInfo* info) = 0;
  /// A folder with all that is below it; `path` must not end with a separator. What was imported
  /// before a failure stays in the tree. `continueOnError` skips the items that cannot be added.
  virtual HRESULT ORVALT_CALL AddFolderA(const char* path, const char* isoName,
                                         const WCHAR* jolietName, BOOL continueOnError,
                                         ULONG* index, DiscItemInfo* info,
                                         IDiscDirectory** sub) = 0;
  virtual HRESULT ORVALT_CALL AddFolderW(const WCHAR* path, const char* isoName,
                                         const WCHAR* jolietName, BOOL continueOnError,
                                         ULONG* index, DiscItemInfo* info,
                                         IDiscDirectory** sub) = 0;

  /// The 2048-byte sectors of all files in and below this directory.
  virtual HRESULT ORVALT_CALL GetTotalFileSectors(ULONG* sectors) = 0;
  /// The result of the latest other call on this directory, and the item that it failed on (empty
  /// texts when there is none; valid until the next call). Outputs may be null; `reserved` is 0.
  virtual HRESULT ORVALT_CALL GetLastError(HRESULT* result, const char** name,
                                           const WCHAR** wideName, uint32_t reserved) = 0;
};
