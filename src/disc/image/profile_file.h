#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvalt {

/// The text of an ini file, byte for byte as the Windows profile functions write a new one:
/// sections and keys in the order of their first use, and lines that end with CR LF.
class ProfileFile {
 public:
  void SetString(const std::string& section, const std::string& key, const std::string& value);
  void SetNumber(const std::string& section, const std::string& key, uint64_t value);
  /// As GetPrivateProfileStruct reads it: hexadecimal digits, then those of the bytes' sum.
  void SetStruct(const std::string& section, const std::string& key,
                 std::span<const uint8_t> bytes);

  std::string Text() const;

 private:
  struct Key {
    std::string name;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Key> keys;
  };

  std::vector<Section> m_sections;
};

}  // namespace orvalt
