#pragma once

#include <array>
#include <string_view>

#include "orvalt/copyright_file.h"

namespace orvalt {

/// The text behind IZcopyrightFile, for the classes that answer it.
class CopyrightText {
 public:
  void Set(const ZCOPYRIGHT_FILE* record) {
    if (!record || !record->pszFileName) return;
    m_text = {};
    std::string_view(record->pszFileName).copy(m_text.data(), m_text.size() - 1);
  }
  const char* Get() const { return m_text.data(); }

 private:
  std::array<char, 260> m_text = {};
};

}  // namespace orvalt
