// The rules of the Windows layer that need no system call.
#pragma once

#include <algorithm>

#include "platform/file.h"

namespace orvalt::platform {

/// A path of more than `limit` characters in the "\\?\" form, which lifts the system's limit.
inline WideString ToLongPath(WideString path, size_t limit = MAX_PATH) {
  constexpr WideStringView kPrefix = LR"(\\?\)";
  if (path.size() <= limit || path.starts_with(kPrefix)) return path;
  std::ranges::replace(path, L'/', L'\\');  // the system does not do it in this form
  if (path.starts_with(LR"(\\)")) path.replace(0, 2, LR"(UNC\)");
  return path.insert(0, kPrefix);
}

/// What to ask for the file system of `path`: its drive, or the folder of a network path. Empty for
/// any other form.
inline WideString VolumeRootOf(const WideString& path) {
  if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2) + L'\\';
  return path.starts_with(LR"(\\)") ? path.substr(0, path.find_last_of(LR"(\/)") + 1) : L"";
}

inline FileSystemKind FileSystemKindOf(const char* name) {
  const auto is = [&](const char* known) { return lstrcmpiA(name, known) == 0; };
  if (is("FAT") || is("FAT12") || is("FAT16")) return FileSystemKind::kFat16;
  return is("FAT32") ? FileSystemKind::kFat32 : FileSystemKind::kOther;
}

/// The name of a Windows version in the log.
constexpr const char* WindowsName(DWORD major, DWORD minor, DWORD platformId) {
  if (major == 5) return minor == 0 ? "Win2K" : "WinXP";
  if (major != 4) return "unknown";
  if (minor == 0 && platformId == VER_PLATFORM_WIN32_NT) return "WinNT4";
  return minor < 10 ? "Win95" : minor < 90 ? "Win98" : "WinME";
}

}  // namespace orvalt::platform
