/*
 * Formats log lines under an angle and VOBU prefix, and decides when pack buffers grow.
 * GrowForPack resizes a real buffer while GrowRoomForPack only raises a count, but both take their
 * size from GrowthFor, so planned and real sizes follow the same steps.
 */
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

/// The size to grow to, with room for many more packs, when `size` bytes do not hold a pack at
/// `offset`; 0 when they do.
size_t GrowthFor(size_t size, size_t offset, const char* name) {
  // A pack that ends exactly at `size` still fits. With 2048-byte sectors, offset 4096 in 4096
  // bytes gives 4096 + 2048 + 131072 = 137216.
  if (offset + kSectorBytes <= size) return 0;
  const size_t grown = offset + kSectorBytes + kGrowthBytes;
  g_authLog.PrintfTimed("CSuperMux: %s buffer reallocate, size = %zu", name, grown);
  return grown;
}

}  // namespace

void VobuLog::Printf(const char* format, ...) const {
  Text text;
  va_list arguments;
  va_start(arguments, format);
  // Cuts the message to 199 characters and a terminator.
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

HRESULT GrowForPack(CHeapBlock& buffer, size_t offset, const char* name) {
  const size_t size = GrowthFor(buffer.size(), offset, name);
  if (size == 0) return S_OK;
  // The result goes back to the caller even after the log line, as no pack may be written at
  // `offset` when this fails.
  const HRESULT result = buffer.Resize(size);
  if (FAILED(result)) g_authLog.PrintfTimed("CSuperMux: %s buffer reallocate failed", name);
  return result;
}

void GrowRoomForPack(size_t& room, size_t offset, const char* name) {
  if (const size_t size = GrowthFor(room, offset, name)) room = size;
}

}  // namespace orvalt
