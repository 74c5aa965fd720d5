#pragma once

#include <optional>
#include <string>

#include "orvalt/base.h"

namespace orvalt::platform {

/// An identifier as the registry spells it: upper case, in braces.
std::string GuidText(const GUID& guid);

/// An open key of the registry.
class CRegKeyLite {
 public:
  CRegKeyLite() = default;
  CRegKeyLite(const CRegKeyLite&) = delete;
  CRegKeyLite& operator=(const CRegKeyLite&) = delete;
  ~CRegKeyLite() { Close(); }

  [[nodiscard]] bool Open(HKEY parent, const std::string& subKey, REGSAM access);
  /// Opens the key for writing and makes it, with its parents, when it is missing.
  [[nodiscard]] bool Create(HKEY parent, const std::string& subKey);

  /// A null name stands for the key's default value.
  std::optional<std::string> QueryValue(const char* name) const;
  [[nodiscard]] bool SetValue(const char* name, const std::string& text);

 private:
  void Close();

  HKEY m_key = nullptr;
};

}  // namespace orvalt::platform
