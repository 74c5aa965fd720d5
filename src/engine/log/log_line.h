#pragma once

#include <array>
#include <cstdarg>
#include <cstdio>

namespace orvalt {

/// Formats a message on the stack, cut to fit. The log must work when memory has run out.
template <size_t kBytes = 1024>
std::array<char, kBytes> FormatLogLine(const char* format, va_list arguments) {
  std::array<char, kBytes> line;
  if (std::vsnprintf(line.data(), line.size(), format, arguments) < 0) line[0] = '\0';
  return line;
}

}  // namespace orvalt
