/*
 * Makes names in two steps: unfit characters are replaced first, then the result is cut to its
 * limit. The suffix functions do the second step alone, and so expect a name that is already
 * valid. Narrow text is walked by whole characters through FirstCharacter, since a later byte of a
 * character can look like ASCII.
 */
#include "disc/tree/disc_names.h"

#include <algorithm>

namespace orvalt {
namespace {

constexpr size_t kIsoNameBytes = 30;
constexpr size_t kJolietNameUnits = 64;

// Where char is signed, bytes from 0x80 up are negative and would pass the test without the cast.
bool IsAscii(char byte) { return static_cast<uint8_t>(byte) < 0x80; }

template <class Char>
Char UpperCaseOf(Char unit) {
  return unit >= 'a' && unit <= 'z' ? static_cast<Char>(unit - 'a' + 'A') : unit;
}

// The text must not be empty.
std::string_view FirstCharacter(std::string_view text) {
  return text.substr(0, IsAscii(text[0]) ? 1 : platform::FirstCharacterBytes(text));
}

/// Both keep the whole characters that fit in `limit` units.
std::string_view Truncate(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t kept = 0;
  // Notes the last character start that is not beyond the limit. With a limit of 30 and a two-byte
  // character at 29, `next` jumps to 31 and 29 bytes are kept.
  for (size_t next = 0; next <= limit; next += FirstCharacter(text.substr(next)).size()) {
    kept = next;
  }
  return text.substr(0, kept);
}
WideStringView Truncate(WideStringView text, size_t limit) {
  const auto isLowSurrogate = [](WCHAR unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
  // A low surrogate just past the cut means that its pair would be split, so the first half goes
  // too: 63 units remain of 64.
  if (limit > 0 && limit < text.size() && isLowSurrogate(text[limit])) --limit;
  return text.substr(0, limit);
}

// Holds views into the name, which must outlive it.
template <class View>
struct SplitName {
  /// A dot that starts the name starts no extension.
  explicit SplitName(View name) : base(name) {
    const size_t dot = name.rfind('.');
    hasExtension = dot != View::npos && dot > 0;
    if (!hasExtension) return;
    base = name.substr(0, dot);
    extension = name.substr(dot + 1);
  }

  /// The base gives way if it can do so alone, else the extension, else both.
  void FitInto(size_t limit) {
    if (base.size() + extension.size() <= limit) return;
    // With a limit of 30, a base of 40 and an extension of 3 give 27 + 3; 5 and 40 give 5 + 25; 40
    // and 40 give a base of 30 and no extension. The dot is not counted here.
    if (extension.size() < limit) {
      base = Truncate(base, limit - extension.size());
    } else if (base.size() < limit) {
      extension = Truncate(extension, limit - base.size());
    } else {
      base = Truncate(base, limit);
      extension = {};
    }
  }

  View base;
  View extension;
  bool hasExtension = false;
};

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
  // In a text of nothing but white space the search gives npos, which min turns into the full
  // size. Below, npos + 1 wraps to 0 for the empty rest.
  text.remove_prefix(std::min(text.find_first_not_of(kWhiteSpace), text.size()));
  return text.substr(0, text.find_last_not_of(kWhiteSpace) + 1);
}

bool IsKeptInIsoName(char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '_' ||
         byte == '~' || byte == '.' || !IsAscii(byte);
}

// A run of unfit characters becomes one '_', and none at the start: "my - file.txt" gives
// "MY_FILE.TXT".
std::string MakeIsoDCharacters(std::string_view name) {
  const std::string upper = ToUpperCase(Trim(name));
  std::string result;
  size_t lastDot = std::string::npos;
  bool afterKept = false;
  for (std::string_view rest = upper; !rest.empty();) {
    const std::string_view character = FirstCharacter(rest);
    rest.remove_prefix(character.size());
    if (character == ".") {
      // An earlier dot gives way to the new one, so "a.b.txt" becomes "A_B.TXT". The position
      // noted next is right because a dot is always kept and so lands exactly there.
      if (lastDot != std::string::npos) result[lastDot] = '_';
      lastDot = result.size();
    }
    const bool kept = IsKeptInIsoName(character[0]);
    if (kept || afterKept) result += kept ? character : "_";
    afterKept = kept;
  }
  // Only the last dot survives, so "." is the one name of dots alone. Readers take it, like "..",
  // for the directory itself and lose the entry.
  return result.empty() || result == "." ? "_" : result;
}

WideString SanitizeJolietName(WideStringView name) {
  constexpr WideStringView kForbidden = ORVALT_WIDE("/:*?\\\"<>|");
  WideString result;
  bool afterKept = false;
  for (const WCHAR unit : name) {
    const bool kept = unit >= ' ' && kForbidden.find(unit) == WideStringView::npos;
    if (result.empty() && unit == ' ') continue;
    // As above, but with a space: "a:?b" becomes "a b".
    if (kept || afterKept) result += kept ? unit : WCHAR{' '};
    afterKept = kept;
  }
  // Trailing spaces and dots go, including a space just put in for a forbidden character. If
  // nothing else is left, npos + 1 wraps to 0 and the name becomes "_".
  result.resize(result.find_last_not_of(ORVALT_WIDE(" .")) + 1);
  return result.empty() ? ORVALT_WIDE("_") : result;
}

std::string Suffix(uint32_t counter) { return '_' + std::to_string(counter); }

std::string FitIsoFileName(std::string_view name, std::string_view suffix) {
  SplitName parts(name);
  // The suffix takes its room from the name. It has at most 11 characters, '_' and ten digits, so
  // the subtraction cannot wrap.
  parts.FitInto(kIsoNameBytes - suffix.size());
  return std::string(parts.base).append(suffix).append(".").append(parts.extension);
}

WideString FitJolietName(WideStringView name, WideStringView suffix) {
  SplitName parts(name);
  const WideStringView dot = parts.hasExtension ? ORVALT_WIDE(".") : ORVALT_WIDE("");
  // Unlike in the ISO 9660 name, the dot counts towards the limit and is there only if the name
  // had one. A base of 100 units with ".txt" is cut to 60, which makes 64 in all.
  parts.FitInto(kJolietNameUnits - suffix.size() - dot.size());
  return WideString(parts.base).append(suffix).append(dot).append(parts.extension);
}

}  // namespace

std::string MakeIsoDirName(std::string_view name) {
  // A directory name is cut at its end without regard to a dot, so a long one can lose what
  // follows it.
  return std::string(Truncate(MakeIsoDCharacters(name), kIsoNameBytes));
}

std::string MakeIsoFileName(std::string_view name) {
  return FitIsoFileName(MakeIsoDCharacters(name), {});
}

WideString MakeJolietName(WideStringView name) {
  return FitJolietName(SanitizeJolietName(name), {});
}

std::string AddIsoDirSuffix(std::string_view name, uint32_t counter) {
  const std::string suffix = Suffix(counter);
  // The suffix goes to the very end, so "DATA.OLD" becomes "DATA.OLD_2".
  return std::string(Truncate(name, kIsoNameBytes - suffix.size())) + suffix;
}

std::string AddIsoFileSuffix(std::string_view name, uint32_t counter) {
  return FitIsoFileName(name, Suffix(counter));
}

WideString AddJolietSuffix(WideStringView name, uint32_t counter) {
  return FitJolietName(name, platform::Widen(Suffix(counter)));
}

bool IsoNameLess(std::string_view left, std::string_view right) {
  for (size_t i = 0; i < left.size() && i < right.size();) {
    // Everything before i is equal in both texts, so i is at the start of a character in both.
    if (left[i] == right[i] && IsAscii(left[i])) {
      ++i;
      continue;
    }
    const std::string_view one = FirstCharacter(left.substr(i));
    const std::string_view other = FirstCharacter(right.substr(i));
    // The length decides first, so a two-byte character sorts after 'Z' whatever its bytes are.
    if (one != other) return one.size() == other.size() ? one < other : one.size() < other.size();
    i += one.size();
  }
  // One text starts with the other, and the shorter comes first: "AB" before "ABC".
  return left.size() < right.size();
}

std::string ToUpperCase(std::string_view name) {
  std::string upper(name);
  // The second byte of a double-byte character can look like a letter.
  for (size_t i = 0; i < name.size(); i += FirstCharacter(name.substr(i)).size()) {
    upper[i] = UpperCaseOf(name[i]);
  }
  return upper;
}

WideString ToUpperCase(WideString name) {
  // Going unit by unit is enough here, since no half of a surrogate pair lies between 'a' and 'z'.
  for (WCHAR& unit : name) unit = UpperCaseOf(unit);
  return name;
}

}  // namespace orvalt
