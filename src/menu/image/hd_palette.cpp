/*
 * Turns the host's palette entries into separate colour and contrast tables, and an image's
 * palette into host entries.
 */
#include "menu/image/hd_palette.h"

namespace orvalt {

HdPalette::HdPalette(uint8_t contrast) {
  constexpr YCbCr kUnusedColour = {16, 16, 16};
  m_colours.fill(kUnusedColour);
  m_contrasts.fill(contrast);
}

HdPalette::HdPalette(std::span<const uint8_t> entries, bool isYCbCr) : HdPalette() {
  // Ten bytes give two entries, the incomplete third being dropped; entries past 256 are ignored.
  const size_t count = std::min(entries.size() / kPaletteEntryBytes, kMaxPaletteEntries);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = &entries[i * kPaletteEntryBytes];
    m_colours[i] = isYCbCr ? YCbCr{.y = entry[2], .cb = entry[0], .cr = entry[1]}
                           : RgbToYCbCr(entry[0], entry[1], entry[2]);
    // Contrast runs against alpha: an opaque 255 becomes 0, and 0 becomes kTransparent.
    m_contrasts[i] = kOpaque - entry[3];
  }
}

void HdPalette::WriteColours(FieldWriter& out) const {
  // Cr goes before Cb, unlike in the struct.
  for (const YCbCr& colour : m_colours) out.U8(colour.y).U8(colour.cr).U8(colour.cb);
}

std::vector<uint8_t> PaletteBytes(std::span<const Rgba> palette) {
  std::vector<uint8_t> bytes;
  FieldWriter out = FieldWriter::Appending(bytes);
  for (const Rgba& entry : palette) {
    out.U8(entry.red).U8(entry.green).U8(entry.blue).U8(entry.alpha);
  }
  return bytes;
}

}  // namespace orvalt
