#pragma once

#include <algorithm>
#include <optional>

#include "platform/text.h"

namespace orvalt {

/// Owned wide text that, like the host pointer it is copied from, may be unset as well as empty.
class CWideStr {
 public:
  /// Null unsets the text.
  void Assign(const WCHAR* text) { m_text = text ? std::optional<WideString>(text) : std::nullopt; }
  void AssignA(const char* text) { Assign(text ? platform::Widen(text).c_str() : nullptr); }
  /// Null changes nothing.
  void Append(const WCHAR* text) {
    if (text) m_text = m_text.value_or(WideString()) + text;
  }
  void AppendA(const char* text) { Append(text ? platform::Widen(text).c_str() : nullptr); }
  /// Replaces the text by `length` zeros for the caller to fill.
  WCHAR* Allocate(size_t length) { return m_text.emplace(length, WCHAR{}).data(); }
  void Free() { m_text.reset(); }

  /// Null when unset.
  const WCHAR* Get() const { return m_text ? m_text->c_str() : nullptr; }
  WideStringView View() const { return m_text ? m_text->c_str() : WideStringView(); }

  bool IsEmpty() const { return View().empty(); }
  bool IsLatin1() const {
    return std::ranges::all_of(View(), [](WCHAR character) { return character < 256; });
  }
  /// Binary order, in which unset text comes before any other.
  bool Less(const WCHAR* other) const { return other && (!m_text || View() < other); }
  bool Equals(const WCHAR* other) const {
    return m_text && other ? View() == other : Get() == other;
  }

 private:
  std::optional<WideString> m_text;
};

}  // namespace orvalt
