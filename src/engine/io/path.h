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

std::string JoinPath(std::string_view folder, std::string_view name);
WideString JoinPath(WideStringView folder, WideStringView name);

}  // namespace orvalt
