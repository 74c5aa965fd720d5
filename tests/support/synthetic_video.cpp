#include "support/synthetic_video.h"

#include <initializer_list>

#include "support/header_builder.h"

namespace orvalt::test {
namespace {

constexpr uint8_t kFiller = 0x55;

struct Field {
  int bits;
  uint32_t value;
};

/// A start code and its fields, filled up to a byte with zeros.
void AppendUnit(Bytes& out, uint8_t code, std::initializer_list<Field> fields = {}) {
  HeaderBuilder builder;
  builder.StartCode(code);
  for (const Field& field : fields) builder.Put(field.bits, field.value);
  const Bytes unit = builder.Done();
  out.insert(out.end(), unit.begin(), unit.end());
}

/// How many B pictures follow the one at `index`, which for a first picture is its place in time.
uint32_t BPicturesAfter(const std::string& elements, size_t index) {
  uint32_t count = 0;
  while (++index < elements.size() &&
         std::string("B+/").find(elements[index]) != std::string::npos) {
    if (elements[index] == 'B') ++count;
  }
  return count;
}

void AppendMpeg2Picture(Bytes& out, const std::string& elements, size_t index, size_t bytes) {
  const size_t start = out.size();
  const auto type = static_cast<uint32_t>(std::string(" IPB").find(elements[index]));
  const char modifier = elements[index + 1];
  AppendUnit(out, 0x00, {{10, BPicturesAfter(elements, index)}, {3, type}, {16, 0xFFFF}});
  AppendUnit(out, 0xB5,
             {{4, 8},                          // picture coding extension
              {18, 0x3FFFC},                   // f_codes, intra_dc_precision
              {2, modifier == '/' ? 1U : 3U},  // picture_structure
              {6, 0x20},                       // top_field_first to alternate_scan
              {1, modifier == '+'},            // repeat_first_field
              {2, 3}});
  AppendUnit(out, 0x01);  // slice
  out.resize(start + bytes, kFiller);
}

}  // namespace

Bytes Mpeg2Stream(const std::string& elements, size_t pictureBytes) {
  Bytes out;
  for (size_t i = 0; i < elements.size(); ++i) {
    if (elements[i] == 'S') {
      AppendUnit(out, 0xB3,
                 {{12, 720}, {12, 480}, {4, 2}, {4, 4}, {18, 20000}, {1, 1}, {10, 112}, {3, 0}});
      AppendUnit(out, 0xB5, {{4, 1}, {8, 0x48}, {1, 0}, {2, 1}, {16, 0}, {1, 1}, {16, 0}});
    } else if (elements[i] == 'G') {
      AppendUnit(out, 0xB8, {{12, 0}, {1, 1}, {14, 0}});
    } else if (elements[i] == 'E') {
      AppendUnit(out, 0xB7);
    } else if (elements[i] != '+' && elements[i] != '/') {
      AppendMpeg2Picture(out, elements, i, pictureBytes);
    }
  }
  return out;
}

Bytes Vc1Stream(const std::string& elements, size_t pictureBytes) {
  Bytes out;
  for (const char element : elements) {
    const size_t start = out.size();
    if (element == 'S') {
      AppendUnit(out, 0x0F,
                 {{16, 0xCBFE},    // advanced profile, level 1, 4:2:0
                  {12, 359},       // coded width
                  {12, 239},       // coded height
                  {7, 0b0000101},  // no pull-down or interlace; display extension
                  {14, 719},       // display width
                  {14, 479},       // display height
                  {5, 0x13},       // aspect ratio
                  {14, 0x2032},    // 30000 / 1001 Hz
                  {15, 0x2144},    // one leaky bucket, and its exponents
                  {16, 2999},      // its rate
                  {16, 0x7FFF}});  // its size
    } else if (element == 'G') {
      AppendUnit(out, 0x0E, {{24, 0x480400}, {1, 1}});
    } else {
      AppendUnit(out, 0x0D, {{8, element == 'I' ? 0xD5U : element == 'B' ? 0x95U : 0x55U}});
      out.resize(start + pictureBytes, kFiller);
    }
  }
  return out;
}

std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

}  // namespace orvalt::test
