/*
 * Creates, fills, reads and lists the files that tests work on, with paths as UTF-8 text
 * throughout. TempFolder makes its folder on construction, and its destructor has the decoder's
 * model look at the contents before it deletes them. Failed reads and writes throw, so that a test
 * does not go on with partial data.
 */
#include "support/files.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace orvalt::test {
namespace {

namespace fs = std::filesystem;

// Plain char would be taken in the platform's narrow encoding; char8_t marks the text as UTF-8.
fs::path FromUtf8(const std::string& path) { return std::u8string(path.begin(), path.end()); }

}  // namespace

TempFolder::TempFolder() {
  auto number = std::chrono::system_clock::now().time_since_epoch().count();
  // create_directory gives false for a folder that exists, so a process that started from the same
  // time moves on to the next number.
  do {
    m_path = "/tmp/orvalt-test-" + std::to_string(++number) + "/";
  } while (!fs::create_directory(m_path));
}

TempFolder::~TempFolder() {
  if (m_modelled) ExpectDecoderModelHolds(m_path);
  // Passed to remove_all so that a failed deletion does not throw out of the destructor.
  std::error_code ignored;
  if (!std::getenv("ORVALT_KEEP_TEMP")) fs::remove_all(m_path, ignored);
}

std::string TempFolder::Write(const std::string& name, std::span<const uint8_t> content) const {
  const fs::path path = FromUtf8(m_path + name);
  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(content.data()), std::ssize(content));
  // Flushing brings out errors that the stream's destructor would swallow. A failed open shows
  // here too, since the stream stays in its failed state.
  if (!file.flush()) throw std::runtime_error("cannot write " + m_path + name);
  return m_path + name;
}

std::string TempFolder::Write(const std::string& name, const std::string& text) const {
  return Write(name, Bytes(text.begin(), text.end()));
}

std::string TempFolder::MakeFolder(const std::string& name) const {
  fs::create_directories(FromUtf8(m_path + name));
  return m_path + name;
}

Bytes LoadBytes(const std::string& path) {
  std::ifstream file(FromUtf8(path), std::ios::binary | std::ios::ate);
  // Opened at its end, the file tells its size. After a failed open the size is 0 and the check
  // below throws, as seekg does not clear that failure; an empty file passes.
  Bytes bytes(file ? static_cast<size_t>(file.tellg()) : 0);
  file.seekg(0).read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes));
  if (!file) throw std::runtime_error("cannot read " + path);
  return bytes;
}

std::string LoadText(const std::string& path) {
  const Bytes bytes = LoadBytes(path);
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool Exists(const std::string& path) { return fs::exists(FromUtf8(path)); }

std::vector<std::string> ListFiles(const std::string& folder) {
  const fs::path root = FromUtf8(folder);
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory()) continue;
    const std::u8string name = entry.path().lexically_relative(root).generic_u8string();
    names.emplace_back(name.begin(), name.end());
  }
  // Directory iteration has no fixed order, so tests could not compare the list without this.
  std::ranges::sort(names);
  return names;
}

Bytes RandomBytes(size_t count, uint32_t seed) {
  std::minstd_rand generator(seed);
  Bytes bytes(count);
  // The standard fixes this generator's sequence, so a seed gives the same bytes on each platform.
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(generator() >> 8);
  return bytes;
}

std::string NameList(const std::vector<std::string>& paths) {
  std::string list;
  // The names "a" and "b" give 4 bytes: a, NUL, b, NUL. The length must come from size(), as
  // strlen would stop after the first path.
  for (const std::string& path : paths) list += path + '\0';
  return list;
}

}  // namespace orvalt::test
