#include "engine/io/path.h"

namespace orvalt {
namespace {

/// Walks forwards because the second byte of a double-byte character can look like a backslash.
size_t FileNameStart(std::string_view path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); i += platform::FirstCharacterBytes(path.substr(i))) {
    if (IsPathSeparator(path[i])) start = i + 1;
  }
  return start;
}

size_t FileNameStart(WideStringView path) {
  size_t start = path.size();
  while (start > 0 && !IsPathSeparator(path[start - 1])) --start;
  return start;
}

template <class String>
void EndWithSeparator(String& path) {
  if (FileNameStart(path) < path.size()) path += platform::kPathSeparator;
}

template <class Char>
std::basic_string<Char> Join(std::basic_string_view<Char> folder,
                             std::basic_string_view<Char> name) {
  std::basic_string<Char> path(folder);
  EndWithSeparator(path);
  return path.append(name);
}

}  // namespace

std::string_view FileNameOf(std::string_view path) { return path.substr(FileNameStart(path)); }
WideStringView FileNameOf(WideStringView path) { return path.substr(FileNameStart(path)); }

std::string_view FolderOf(std::string_view path) { return path.substr(0, FileNameStart(path)); }

void AppendBackslash(std::string& path) { EndWithSeparator(path); }
void AppendBackslash(WideString& path) { EndWithSeparator(path); }

bool IsDeviceName(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  while (stem.ends_with(' ')) stem.pop_back();  // which Windows drops
  for (char& byte : stem) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
  }
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  const bool numbered = stem.starts_with("COM") || stem.starts_with("LPT");
  return numbered && stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9';
}

std::string JoinPath(std::string_view folder, std::string_view name) { return Join(folder, name); }
WideString JoinPath(WideStringView folder, WideStringView name) { return Join(folder, name); }

}  // namespace orvalt
