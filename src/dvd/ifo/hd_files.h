// What the files of HD DVD advanced content share.
#pragma once

#include <string>
#include <vector>

#include "engine/io/bytes.h"
#include "engine/io/file_system.h"
#include "engine/io/path.h"

namespace orvalt {

inline constexpr uint16_t kHdDvdVersion = 0x0010;  // 1.0

inline std::string InTitleFolder(const FolderPath& root, std::string_view name) {
  return root.Subfolder("HVDVD_TS").Join(name);
}

inline std::string InObjectFolder(const FolderPath& root, std::string_view name) {
  return root.Subfolder("ADV_OBJ").Join(name);
}

/// Gives the size in sectors.
inline size_t PadToSector(std::vector<uint8_t>& file) {
  file.resize(RoundUp(file.size(), kSectorBytes));
  return file.size() / kSectorBytes;
}

/// Writes a file of HVDVD_TS and then its ".BUP".
[[nodiscard]] inline HRESULT WriteWithBackup(const FolderPath& root, std::string_view baseName,
                                             const char* extension,
                                             std::span<const uint8_t> bytes) {
  const std::string path = InTitleFolder(root, baseName);
  RETURN_IF_FAILED(WriteWholeFile(path + extension, bytes));
  return WriteWholeFile(path + ".BUP", bytes);
}

}  // namespace orvalt
