/*
 * Converts between UTF-8 and UTF-16 one character at a time. DecodeFirst reads a character for
 * Widen and FirstCharacterBytes; Encode writes whole texts for the narrowing functions, through a
 * callback that serves both a growing string and a fixed buffer. A byte that does not decode
 * crosses as a lone low surrogate and Encode turns it back, so the two directions must agree on
 * that range.
 */
#include "platform/text.h"

#include <bit>

#include "platform/posix/utf8.h"

namespace orvalt::platform {
namespace {

constexpr char32_t kHighSurrogates = 0xD800;
constexpr char32_t kLowSurrogates = 0xDC00;
constexpr char32_t kSurrogatesEnd = 0xE000;
constexpr char32_t kSupplementaryPlanes = 0x10000;
constexpr char32_t kCodePointsEnd = 0x110000;

/// A byte that is not part of valid UTF-8 travels as this lone surrogate plus the byte.
constexpr char32_t kEscapedBytes = kLowSurrogates;

bool IsSurrogate(char32_t code) { return code >= kHighSurrogates && code < kSurrogatesEnd; }

size_t Utf8Bytes(char32_t code) {
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < kSupplementaryPlanes ? 3 : 4;
}

struct Character {
  char32_t code;
  size_t bytes;
};

Character DecodeFirst(std::string_view text) {
  const auto lead = static_cast<uint8_t>(text[0]);
  if (lead < 0x80) return {lead, 1};

  const Character invalid = {kEscapedBytes + lead, 1};
  const auto bytes = static_cast<size_t>(std::countl_one(lead));
  // One leading 1 bit marks a continuation byte, which cannot start a character. The size check
  // keeps a cut-off sequence from being read past its end.
  if (bytes < 2 || bytes > 4 || bytes > text.size()) return invalid;
  char32_t code = lead & (0x7FU >> bytes);
  for (const char next : text.substr(1, bytes - 1)) {
    if ((next & 0xC0) != 0x80) return invalid;
    code = code << 6 | (next & 0x3F);
  }
  // The length check rejects overlong forms: C0 80 decodes to 0, which needs one byte, not two.
  if (Utf8Bytes(code) != bytes || IsSurrogate(code) || code >= kCodePointsEnd) return invalid;
  return {code, bytes};
}

template <class Put>
void PutUtf8(char32_t code, Put& put) {
  const size_t bytes = Utf8Bytes(code);
  // For three bytes the shift gives 0x1FE0, and the cast to char keeps the lead marker 0xE0.
  const uint32_t leadBits = bytes == 1 ? 0 : 0xFF00U >> bytes;
  put(static_cast<char>(leadBits | code >> 6 * (bytes - 1)));
  for (size_t i = bytes - 1; i-- > 0;) put(static_cast<char>(0x80 | (code >> 6 * i & 0x3F)));
}

/// Hands each byte to `put`. False when a character had to be replaced.
template <class Put>
bool Encode(WideStringView text, Put put) {
  bool exact = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    const char32_t next = i + 1 < text.size() ? text[i + 1] : 0;
    if (!IsSurrogate(unit)) {
      PutUtf8(unit, put);
    } else if (unit < kLowSurrogates && IsSurrogate(next) && next >= kLowSurrogates) {
      // D83D DE00 gives 0x10000 + (0x3D << 10 | 0x200) = 0x1F600. The second unit is then skipped.
      PutUtf8(kSupplementaryPlanes + ((unit & 0x3FF) << 10 | (next & 0x3FF)), put);
      ++i;
    } else if (unit >= kEscapedBytes + 0x80 && unit <= kEscapedBytes + 0xFF) {
      // An escaped byte gets its old value back: 0xDCFF becomes 0xFF.
      put(static_cast<char>(unit - kEscapedBytes));
    } else {
      put('?');
      exact = false;
    }
  }
  return exact;
}

}  // namespace

WideString Widen(std::string_view text) {
  WideString wide;
  while (!text.empty()) {
    const auto [code, bytes] = DecodeFirst(text);
    text.remove_prefix(bytes);
    if (code < kSupplementaryPlanes) {
      wide += static_cast<WCHAR>(code);
    } else {
      wide += static_cast<WCHAR>(kHighSurrogates + ((code - kSupplementaryPlanes) >> 10));
      wide += static_cast<WCHAR>(kLowSurrogates + (code & 0x3FF));
    }
  }
  return wide;
}

std::string Narrow(WideStringView text, bool* lossy) {
  std::string narrow;
  const bool exact = Encode(text, [&](char byte) { narrow += byte; });
  if (lossy) *lossy = !exact;
  return narrow;
}

bool NarrowInto(WideStringView text, std::span<char> out) noexcept {
  size_t size = 0;
  const bool exact = Encode(text, [&](char byte) {
    // One place stays free for the NUL, so `out` must not be empty. Bytes that do not fit are
    // dropped and do not change the result.
    if (size + 1 < out.size()) out[size++] = byte;
  });
  out[size] = '\0';
  return exact;
}

std::string ToUtf8(WideStringView text) { return Narrow(text); }

size_t FirstCharacterBytes(std::string_view text) { return DecodeFirst(text).bytes; }

}  // namespace orvalt::platform
