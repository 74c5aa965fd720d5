/*
 * Builds the text of an ini file in memory. Numbers and structures are first turned into strings,
 * and SetString finds or appends the section and then the key, so a repeated key keeps its place
 * and takes the new value.
 */
#include "disc/image/profile_file.h"

#include <algorithm>
#include <numeric>

#include "engine/io/format.h"

namespace orvalt {
namespace {

// The reference holds until the next item is appended to the same vector. Names are compared with
// case.
template <class Item>
Item& FindOrAdd(std::vector<Item>& items, const std::string& name) {
  const auto found = std::ranges::find(items, name, &Item::name);
  return found != items.end() ? *found : items.emplace_back(Item{name});
}

}  // namespace

void ProfileFile::SetString(const std::string& section, const std::string& key,
                            const std::string& value) {
  FindOrAdd(FindOrAdd(m_sections, section).keys, key).value = value;
}

void ProfileFile::SetNumber(const std::string& section, const std::string& key, uint64_t value) {
  SetString(section, key, std::to_string(value));
}

void ProfileFile::SetStruct(const std::string& section, const std::string& key,
                            std::span<const uint8_t> bytes) {
  std::string digits;
  for (const uint8_t byte : bytes) digits += Format("%02X", byte);
  // The sum is cut to one byte: FF 02 gives FF0201, and no bytes give 00.
  SetString(section, key,
            digits + Format("%02X", std::accumulate(bytes.begin(), bytes.end(), 0) & 0xFF));
}

std::string ProfileFile::Text() const {
  std::string text;
  for (const Section& section : m_sections) {
    text += "[" + section.name + "]\r\n";
    for (const Key& key : section.keys) text += key.name + "=" + key.value + "\r\n";
  }
  return text;
}

}  // namespace orvalt
