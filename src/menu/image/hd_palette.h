#pragma once

#include <array>
#include <span>

#include "engine/io/field_writer.h"
#include "menu/image/colour.h"

namespace orvalt {

/// The 256 colours and contrasts of an 8-bit sub-picture, or of its highlighted buttons.
class HdPalette {
 public:
  static constexpr uint8_t kTransparent = 0xFF;

  /// Every entry has the unused colour and this contrast.
  explicit HdPalette(uint8_t contrast);
  HdPalette() : HdPalette(kTransparent) {}
  /// From the host's entries: red, green, blue, alpha, or Cb, Cr, Y, alpha. Any beyond them are
  /// transparent.
  HdPalette(std::span<const uint8_t> entries, bool isYCbCr);

  void WriteColours(FieldWriter& out) const;
  void WriteContrasts(FieldWriter& out) const { out.Bytes(m_contrasts); }

 private:
  std::array<YCbCr, kMaxPaletteEntries> m_colours;
  std::array<uint8_t, kMaxPaletteEntries> m_contrasts;
};

/// The entries in the host's form: red, green, blue, alpha.
std::vector<uint8_t> PaletteBytes(std::span<const Rgba> palette);

}  // namespace orvalt
