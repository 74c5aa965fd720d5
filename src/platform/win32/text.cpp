#include "platform/text.h"

namespace orvalt::platform {
namespace {

std::string ToCodePage(WideStringView text, UINT codePage, DWORD flags) {
  const auto convert = [&](char* out, int size) {
    return WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()), out,
                               size, nullptr, nullptr);
  };
  std::string narrow(convert(nullptr, 0), '\0');
  convert(narrow.data(), static_cast<int>(narrow.size()));
  return narrow;
}

}  // namespace

WideString Widen(std::string_view text) {
  // No code page makes more than one UTF-16 unit of a byte.
  WideString wide(text.size(), L'\0');
  const int size = static_cast<int>(text.size());
  wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), size));
  return wide;
}

std::string Narrow(WideStringView text, bool* lossy) {
  // Without this flag a look-alike, such as a full-width backslash, could become a separator.
  const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  std::string narrow = ToCodePage(text, CP_ACP, flags);
  if (lossy) *lossy = Widen(narrow) != text;
  return narrow;
}

std::string ToUtf8(WideStringView text) { return ToCodePage(text, CP_UTF8, 0); }

size_t FirstCharacterBytes(std::string_view text) {
  return text.size() > 1 && IsDBCSLeadByte(static_cast<BYTE>(text[0])) ? 2 : 1;
}

}  // namespace orvalt::platform
