// The rules that turn any text into an ISO 9660 identifier or a Joliet name. No rule splits a
// character of several bytes or a surrogate pair.
#pragma once

#include "platform/text.h"

namespace orvalt {

/// At most 30 bytes of upper-case letters, digits, '_', '~', one '.' and non-ASCII characters.
std::string MakeIsoDirName(std::string_view name);
/// The same as base, '.' and extension: 30 bytes beside the dot, which is always there.
std::string MakeIsoFileName(std::string_view name);
/// At most 64 UTF-16 units, without the characters that Windows forbids.
WideString MakeJolietName(WideStringView name);

/// Each adds "_<counter>" to a valid name, before its extension and within its limit.
std::string AddIsoDirSuffix(std::string_view name, uint32_t counter);
std::string AddIsoFileSuffix(std::string_view name, uint32_t counter);
WideString AddJolietSuffix(WideStringView name, uint32_t counter);

/// Byte order, in which a character of several bytes counts as one unit above all single bytes.
bool IsoNameLess(std::string_view left, std::string_view right);

/// Both change only "a" to "z".
std::string ToUpperCase(std::string_view name);
WideString ToUpperCase(WideString name);

}  // namespace orvalt
