// The rules of the Windows layer that need no system call.
#pragma once

#include <algorithm>

#include "platform/text.h"

namespace orvalt::platform {

/// A path of more than `limit` characters in the "\\?\" form, which lifts the system's limit.
inline WideString ToLongPath(WideString path, size_t limit = MAX_PATH) {
  constexpr WideStringView kPrefix = LR"(\\?\)";
  if (path.size() <= limit || path.starts_with(kPrefix)) return path;
  std::ranges::replace(path, L'/', L'\\');  // the system does not do it in this form
  if (path.starts_with(LR"(\\)")) path.replace(0, 2, LR"(UNC\)");
  return path.insert(0, kPrefix);
}

/// The name of a Windows version in the log.
constexpr const char* WindowsName(DWORD major, DWORD minor, DWORD platformId) {
  if (major == 5) return minor == 0 ? "Win2K" : "WinXP";
  if (major != 4) return "unknown";
  if (minor == 0 && platformId == VER_PLATFORM_WIN32_NT) return "WinNT4";
  return minor < 10 ? "Win95" : minor < 90 ? "Win98" : "WinME";
}

}  // namespace orvalt::platform
