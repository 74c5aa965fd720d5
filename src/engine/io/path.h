// Paths are joined with the system's own separator. Windows also takes '/' for one.
#pragma once

#include <string>
#include <string_view>

#include "platform/file.h"

namespace orvalt {

template <class Char>
constexpr bool IsPathSeparator(Char character) {
  return character == '/' || (character == '\\' && platform::kPathSeparator == '\\');
}

/// What follows the last separator.
std::string_view FileNameOf(std::string_view path);
WideStringView FileNameOf(WideStringView path);

/// The path up to and including its last separator.
std::string_view FolderOf(std::string_view path);

/// Appends the separator unless the path ends with one. An empty path, which stands for the current
/// folder, stays empty.
void AppendBackslash(std::string& path);
void AppendBackslash(WideString& path);

/// Windows takes these names for its devices, in any case and whatever their extension: CON, PRN,
/// AUX, NUL, COM1 to COM9 and LPT1 to LPT9.
bool IsDeviceName(std::string_view name);

std::string JoinPath(std::string_view folder, std::string_view name);
WideString JoinPath(WideStringView folder, WideStringView name);

/// A folder that a host has named, with or without a separator at its end. It is taken once, where
/// the host hands it over, so that every file of a job lands in the same place.
class FolderPath {
 public:
  FolderPath() = default;
  explicit FolderPath(std::string_view folder) : m_path(folder) { AppendBackslash(m_path); }

  /// The item `name` in the folder.
  std::string Join(std::string_view name) const { return m_path + std::string(name); }
  FolderPath Subfolder(std::string_view name) const { return FolderPath(Join(name)); }
  /// Ends with a separator, or is empty for the current folder.
  const std::string& Text() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace orvalt
