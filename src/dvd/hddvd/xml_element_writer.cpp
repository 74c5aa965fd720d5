/*
 * Builds the start tag of an element in a string of its own and adds it to the shared document
 * only when it is complete. The Add methods collect attributes and note errors in one flag, which
 * Emit tests before it touches the document. BeginContent and EndElement both end in Emit, and
 * whether BeginContent has run decides between an end tag and an empty tag.
 */
#include "dvd/hddvd/xml_element_writer.h"

namespace orvalt {
namespace {

constexpr size_t kMaxValueLength = 511;

// The upper six bits tell the halves apart: 0xD83D masks to 0xD800 and is a high one, 0xDE00 masks
// to 0xDC00 and is a low one.
bool IsHighSurrogate(WCHAR unit) { return (unit & 0xFC00) == 0xD800; }
bool IsLowSurrogate(WCHAR unit) { return (unit & 0xFC00) == 0xDC00; }

/// XML 1.0, production 2: no control characters but white space, and no halves of pairs.
bool IsXmlText(WideStringView text) {
  bool pairIsOpen = false;
  for (const WCHAR unit : text) {
    const bool isControl = unit < ' ' && unit != '\t' && unit != '\n' && unit != '\r';
    // A low half must come exactly when a high half is waiting, so a lone half fails on either
    // side.
    if (isControl || unit >= 0xFFFE || IsLowSurrogate(unit) != pairIsOpen) return false;
    pairIsOpen = IsHighSurrogate(unit);
  }
  return !pairIsOpen;
}

/// White space is escaped too, since a parser would turn it into a blank.
const char* EscapeOf(WCHAR unit) {
  switch (unit) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\t':
      return "&#9;";
    case '\n':
      return "&#10;";
    case '\r':
      return "&#13;";
    default:
      return nullptr;
  }
}

}  // namespace

void AppendAscii(WideString& text, std::string_view ascii) {
  // The cast keeps a byte above 0x7F from being extended as a negative number where char is
  // signed.
  for (const char character : ascii) text += static_cast<uint8_t>(character);
}

CXmlElementWriter::CXmlElementWriter(WideString& document, std::string_view name)
    : m_document(document), m_name(name), m_tag(1, '<') {
  AppendAscii(m_tag, name);
}

CXmlElementWriter& CXmlElementWriter::AddAttribute(std::string_view name, WideStringView value) {
  // The length is tested before escaping, so "&" counts as one character although it takes five in
  // the tag.
  if (value.size() > kMaxValueLength || !IsXmlText(value)) Spoil();
  m_tag += ' ';
  AppendAscii(m_tag, name);
  AppendAscii(m_tag, "=\"");
  for (const WCHAR unit : value) {
    if (const char* escape = EscapeOf(unit)) {
      AppendAscii(m_tag, escape);
    } else {
      m_tag += unit;
    }
  }
  m_tag += '"';
  return *this;
}

CXmlElementWriter& CXmlElementWriter::AddAttribute(std::string_view name,
                                                   std::string_view asciiValue) {
  WideString value;
  // The value ends at its first zero character, which IsXmlText would otherwise refuse.
  AppendAscii(value, asciiValue.substr(0, asciiValue.find('\0')));
  return AddAttribute(name, value);
}

CXmlElementWriter& CXmlElementWriter::AddNumber(std::string_view name, int64_t value) {
  // The cast makes 0xFFFFFFFF come out as "-1".
  return AddAttribute(name, std::to_string(static_cast<int32_t>(value)));
}

CXmlElementWriter& CXmlElementWriter::AddBoolean(std::string_view name, bool value) {
  return AddAttribute(name, value ? "true" : "false");
}

CXmlElementWriter& CXmlElementWriter::AddOptional(std::string_view name, const WCHAR* value) {
  return value ? AddAttribute(name, value) : *this;
}

CXmlElementWriter& CXmlElementWriter::AddRequired(std::string_view name, const WCHAR* value) {
  if (!value) Spoil();
  return AddOptional(name, value);
}

HRESULT CXmlElementWriter::BeginContent() {
  m_hasContent = true;
  return Emit(">");
}

HRESULT CXmlElementWriter::EndElement() {
  if (!m_hasContent) return Emit("/>");
  // The start tag is already in the document, so its buffer is reused for the end tag.
  m_tag = ORVALT_WIDE("</");
  AppendAscii(m_tag, m_name);
  return Emit(">");
}

HRESULT CXmlElementWriter::Emit(std::string_view closing) {
  if (m_spoilt) return E_INVALIDARG;
  m_document += m_tag;
  AppendAscii(m_document, closing);
  AppendAscii(m_document, kXmlLineEnd);
  return S_OK;
}

}  // namespace orvalt
