#include "disc/udf/udf_fields.h"

#include <array>
#include <numeric>

namespace orvalt {
namespace {

/// x^16 + x^12 + x^5 + 1, most significant bit first.
constexpr uint32_t kCrcPolynomial = 0x1021;

constexpr auto kCrcTable = [] {
  std::array<uint16_t, 256> table = {};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    uint32_t crc = byte << 8;
    for (int bit = 0; bit < 8; ++bit) crc = crc << 1 ^ (crc & 0x8000 ? kCrcPolynomial : 0);
    table[byte] = static_cast<uint16_t>(crc);
  }
  return table;
}();

uint16_t UdfCrc16(std::span<const uint8_t> bytes) {
  uint16_t crc = 0;
  for (const uint8_t byte : bytes) {
    crc = static_cast<uint16_t>(crc << 8 ^ kCrcTable[crc >> 8 ^ byte]);
  }
  return crc;
}

}  // namespace

void MakeTag(std::span<uint8_t> descriptor, UdfTag tag, UdfRevision revision, uint32_t location) {
  const auto body = descriptor.subspan(kUdfTagBytes);
  FieldWriter out(descriptor);
  out.Le16(static_cast<uint16_t>(tag)).Le16(revision < UdfRevision::k200 ? 2 : 3);  // version
  uint8_t& checksum = out.Take(1)[0] = 0;
  out.U8(0)     // reserved
      .Le16(0)  // serial number
      .Le16(UdfCrc16(body))
      .Le16(body.size())
      .Le32(location);
  checksum = static_cast<uint8_t>(std::accumulate(descriptor.begin(), body.begin(), 0));
}

std::vector<uint8_t> MakeOstaCompressedUnicode(WideStringView text) {
  std::vector<uint8_t> bytes;
  if (text.empty()) return bytes;
  const bool isLatin1 = std::ranges::max(text) < 256;
  FieldWriter out = FieldWriter::Appending(bytes);
  out.U8(isLatin1 ? 8 : 16);  // bits for each character
  for (const WCHAR unit : text) isLatin1 ? out.U8(unit) : out.Be16(unit);
  return bytes;
}

void UdfFieldWriter::MakeOstaCharspec() { U8(0).Text("OSTA Compressed Unicode", 63); }

void UdfFieldWriter::PutDString(WideStringView text, size_t width) {
  const std::vector<uint8_t> bytes = MakeOstaCompressedUnicode(text);
  const size_t length = std::min(bytes.size(), width - 1);
  Bytes(std::span(bytes).first(length)).Zeros(width - 1 - length).U8(length);
}

void UdfFieldWriter::MakeUdfTimestamp(const DiscFileTime& date) {
  Le16(date.valid << 12 | (date.utcOffsetMinutes & 0xFFF));  // type 1 is local time
  Le16(date.year).U8(date.month).U8(date.day).U8(date.hour).U8(date.minute).U8(date.second);
  Zeros(3);  // fractions of a second
}

void UdfFieldWriter::PutLongAd(uint32_t bytes, uint32_t block, uint16_t partition,
                               uint32_t uniqueId) {
  Le32(bytes).Le32(block).Le16(partition).Le16(0 /* flags */).Le32(uniqueId);
}

void UdfFieldWriter::PutRegid(uint8_t flags, std::string_view identifier, uint64_t suffix) {
  U8(flags).Text(identifier, 23).Le64(suffix);
}

void UdfFieldWriter::PutMakerRegid() { PutRegid(0, "*Tavro Systems USA Inc.", 0); }

void UdfFieldWriter::PutDomainRegid() {
  constexpr uint32_t kHardAndSoftWriteProtect = 3;
  PutRegid(0, "*OSTA UDF Compliant",
           kHardAndSoftWriteProtect << 16 | static_cast<uint16_t>(m_revision));
}

void UdfFieldWriter::PutNsrRegid() {
  constexpr uint8_t kProtected = 2;
  PutRegid(kProtected, m_revision < UdfRevision::k200 ? "+NSR02" : "+NSR03", 0);
}

void UdfFieldWriter::PutUdfRegid(std::string_view identifier) {
  PutRegid(0, identifier, static_cast<uint16_t>(m_revision));
}

}  // namespace orvalt
