// Narrow text is the ANSI code page on Windows and UTF-8 elsewhere; wide text is always UTF-16.
#pragma once

#include <string>
#include <string_view>

#include "orvalt/base.h"

namespace orvalt {

using WideString = std::basic_string<WCHAR>;
using WideStringView = std::basic_string_view<WCHAR>;

namespace platform {

/// Bytes that are not valid narrow text survive a round trip through Widen and Narrow, so that any
/// file name read from a folder can be opened again.
WideString Widen(std::string_view text);

/// `lossy`, when given, tells whether a character had no narrow form and was replaced.
std::string Narrow(WideStringView text, bool* lossy = nullptr);

/// `text` must hold no half of a surrogate pair.
std::string ToUtf8(WideStringView text);

/// The bytes of the first character of `text`, which must not be empty.
size_t FirstCharacterBytes(std::string_view text);

}  // namespace platform
}  // namespace orvalt
