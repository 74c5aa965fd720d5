#pragma once

#include <string_view>

#include "engine/com/result.h"
#include "platform/text.h"

namespace orvalt {

/// Adds one element to an XML document. A value that cannot be spelt spoils the start tag, which
/// then is not added and gives E_INVALIDARG; so a caller lists all attributes and checks once.
class CXmlElementWriter {
 public:
  /// `name` must outlive the writer.
  CXmlElementWriter(WideString& document, std::string_view name);

  /// The value is escaped. It may have 511 characters, all of which XML must allow.
  CXmlElementWriter& AddAttribute(std::string_view name, WideStringView value);
  CXmlElementWriter& AddAttribute(std::string_view name, std::string_view asciiValue);
  /// The low 32 bits, as a signed number.
  CXmlElementWriter& AddNumber(std::string_view name, int64_t value);
  CXmlElementWriter& AddBoolean(std::string_view name, bool value);
  /// Null leaves the attribute out.
  CXmlElementWriter& AddOptional(std::string_view name, const WCHAR* value);
  /// Null spoils the tag.
  CXmlElementWriter& AddRequired(std::string_view name, const WCHAR* value);
  void Spoil() { m_spoilt = true; }

  /// Adds the start tag; the children follow.
  [[nodiscard]] HRESULT BeginContent();
  /// Adds the end tag or, without BeginContent, the whole element as one empty tag.
  [[nodiscard]] HRESULT EndElement();

 private:
  [[nodiscard]] HRESULT Emit(std::string_view closing);

  WideString& m_document;
  std::string_view m_name;
  WideString m_tag;
  bool m_hasContent = false;
  bool m_spoilt = false;
};

/// What follows every tag: a line feed and then a carriage return.
inline constexpr std::string_view kXmlLineEnd = "\n\r";

void AppendAscii(WideString& text, std::string_view ascii);

}  // namespace orvalt
