#include "mux/vobu_log.h"

#include <array>
#include <cstdarg>
#include <cstdio>

#include "engine/io/bytes.h"
#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

constexpr size_t kGrowthBytes = 0x20000;

using Text = std::array<char, 200>;

}  // namespace

void VobuLog::Printf(const char* format, ...) const {
  Text text;
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text.data(), text.size(), format, arguments);
  va_end(arguments);
  g_authLog.Printf("CSuperMux agl %u vobu %u: %s", angle, vobu, text.data());
}

void VobuLog::PrintfTimed(const char* format, ...) const {
  Text text;
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text.data(), text.size(), format, arguments);
  va_end(arguments);
  g_authLog.PrintfTimed("CSuperMux agl %u vobu %u: %s", angle, vobu, text.data());
}

HRESULT ReservePack(CHeapBlock& buffer, size_t offset, const char* name) {
  if (offset + kSectorBytes <= buffer.size()) return S_OK;
  const size_t size = offset + kSectorBytes + kGrowthBytes;
  g_authLog.PrintfTimed("CSuperMux: %s buffer reallocate, size = %zu", name, size);
  const HRESULT result = buffer.Resize(size);
  if (FAILED(result)) g_authLog.PrintfTimed("CSuperMux: %s buffer reallocate failed", name);
  return result;
}

}  // namespace orvalt
