#pragma once

#include <algorithm>
#include <vector>

#include "engine/io/file_system.h"

namespace orvalt {

/// The folders that an import has passed on its way down. A link to one of them is a loop.
class FolderTrail {
 public:
  /// Steps into `folder`; S_FALSE, and no step, when the trail has been there.
  [[nodiscard]] HRESULT Enter(PathRef folder) {
    FileIdentity identity;
    RETURN_IF_FAILED(MapFileError(platform::QueryIdentity(folder, &identity), ORV_E_BAD_FOLDER));
    if (!identity.IsKnown()) return S_OK;
    if (std::ranges::find(m_folders, identity) != m_folders.end()) return S_FALSE;
    m_folders.push_back(identity);
    return S_OK;
  }

 private:
  std::vector<FileIdentity> m_folders;
};

}  // namespace orvalt
