#include "disc/tree/source_files.h"

#include <algorithm>

#include "engine/io/file_system.h"
#include "engine/log/auth_log.h"

namespace orvalt {

HRESULT OpenSource(const CDiscEntry& file, CSeqReadFile& source) {
  FileInfo info;
  if (file.size == 0) {
    // Pipes and devices have no size either, and opening one might never return.
    RETURN_IF_FAILED(MapFileError(platform::QueryFile(file.GetSourcePath(), &info), ORV_E_OPEN));
  } else {
    RETURN_IF_FAILED(source.Open(file.GetSourcePath()));
    RETURN_IF_FAILED(source.GetSize(&info.size));
  }
  return info.size == file.size ? S_OK : ORV_E_INCONSISTENT;
}

HRESULT RefuseSourcesAsOutputs(CDiscDirectory& root, std::span<const OwnedPath> outputs,
                               const char* operation) {
  std::vector<FileIdentity> existing;
  FileIdentity identity;
  for (const OwnedPath& output : outputs) {
    // What cannot be examined cannot be a source, which was examined when it was added.
    const bool found = platform::QueryIdentity(output, &identity) == platform::FileError::kNone;
    if (found && identity.IsKnown()) existing.push_back(identity);
  }
  if (existing.empty()) return S_OK;

  for (const CDiscEntry* file : root.AllFiles()) {
    if (!file->HasSource()) continue;
    RETURN_IF_FAILED(
        MapFileError(platform::QueryIdentity(file->GetSourcePath(), &identity), ORV_E_OPEN));
    if (std::ranges::find(existing, identity) != existing.end()) {
      return Fail(ORV_E_CREATE, "*Error: %s: the image would replace its source %s\n", operation,
                  TextRef(file->GetSourcePath()).ToNarrow().c_str());
    }
  }
  return S_OK;
}

}  // namespace orvalt
