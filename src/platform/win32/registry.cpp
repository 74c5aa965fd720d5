/*
 * Wraps the ANSI registry calls in a class that holds at most one open key, and spells GUIDs the
 * way key names need them. Open and Create drop the key held before, so one object can be used
 * again.
 */
#include "platform/win32/registry.h"

#include <cstdio>
#include <utility>

namespace orvalt::platform {

std::string GuidText(const GUID& guid) {
  // Two braces, 32 hex digits and four hyphens make 38 characters, and the terminator takes the
  // last place.
  char text[39];
  const auto& tail = guid.Data4;
  std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                guid.Data1, guid.Data2, guid.Data3, tail[0], tail[1], tail[2], tail[3], tail[4],
                tail[5], tail[6], tail[7]);
  return text;
}

bool CRegKeyLite::Open(HKEY parent, const std::string& subKey, REGSAM access) {
  Close();
  return RegOpenKeyExA(parent, subKey.c_str(), 0, access, &m_key) == ERROR_SUCCESS;
}

bool CRegKeyLite::Create(HKEY parent, const std::string& subKey) {
  Close();
  return RegCreateKeyExA(parent, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                         nullptr, &m_key, nullptr) == ERROR_SUCCESS;
}

std::optional<std::string> CRegKeyLite::QueryValue(const char* name) const {
  constexpr DWORD kMaxValueBytes = 512;
  char text[kMaxValueBytes + 1] = {};  // a stored string need not have its terminator
  // Offering one byte less than the array keeps the last zero in place. A value of more than 512
  // bytes fails and yields nullopt, not a cut string.
  DWORD size = kMaxValueBytes;
  const LSTATUS status =
      RegQueryValueExA(m_key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return text;
}

bool CRegKeyLite::SetValue(const char* name, const std::string& text) {
  // The size of a REG_SZ value counts the terminator, hence the added 1.
  return RegSetValueExA(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        text.size() + 1) == ERROR_SUCCESS;
}

void CRegKeyLite::Close() {
  // The handle is cleared as it is closed, so a second call, such as the destructor's, does
  // nothing.
  if (m_key) RegCloseKey(std::exchange(m_key, nullptr));
}

}  // namespace orvalt::platform
