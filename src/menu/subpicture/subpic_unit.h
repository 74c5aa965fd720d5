#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/com/result.h"
#include "menu/image/hd_palette.h"
#include "menu/subpicture/subpic_format.h"

namespace orvalt {

/// The display control commands. HD DVD's have the top bit set where they differ.
enum SubpicCommand : uint8_t {
  kForcedStartDisplay = 0x00,
  kStartDisplay = 0x01,
  kStopDisplay = 0x02,
  kSetColour = 0x03,
  kSetContrast = 0x04,
  kSetDisplayArea = 0x05,
  kSetFieldOffsets = 0x06,
  kSetHdColours = 0x83,
  kSetHdContrasts = 0x84,
  kSetHdDisplayArea = 0x85,
  kSetHdFieldOffsets = 0x86,
  kEndOfCommands = 0xFF,
};

/// The delays of display control sequences count in units of so many 90 kHz ticks.
inline constexpr uint32_t kSubpicDelayTicks = 1024;
/// The unit's size and the offset of its control table, 16 bits each.
inline constexpr size_t kDvdUnitHeaderBytes = 4;
inline constexpr size_t kMaxDvdUnitBytes = UINT16_MAX;
/// Of a whole unit that a host hands over.
inline constexpr uint32_t kMaxReadyUnitBytes = 1536 * 1024;

/// How a unit is shown.
struct SubpicDisplay {
  int32_t x = 0;
  int32_t y = 0;
  PixelSize size;
  uint32_t durationFrames = 0;  // 0: until the next unit
  bool forced = false;
  std::array<ZSUBPIC_COLOR, 4> colours = {};  // 2-bit modes
  HdPalette palette;                          // 8-bit mode
};

/// Builds a sub-picture unit: a header, the run-length coded top and bottom fields, and a table of
/// display control sequences. Encode does all; otherwise one of the next two methods is followed by
/// one of the two after them. ORV_E_TOO_LARGE when a line or the whole is more than its format
/// allows.
class CSubpicUnit {
 public:
  explicit CSubpicUnit(const SubpicFormat& format) : m_format(format) {}

  /// `pixels` holds `display.size.height` rows of `display.size.width` colour indices. Of a bitmap
  /// that crosses the left, top or right edge of the screen only the pixels on it are coded, in
  /// their place: a decoder takes the lines to be as wide as the display area, which lies on the
  /// screen. One wholly off the screen shows nothing.
  [[nodiscard]] HRESULT Encode(std::span<const uint8_t> pixels, SubpicDisplay display);

  /// `pixels` holds `size.height` rows of `size.width` colour indices.
  [[nodiscard]] HRESULT EncodeFields(std::span<const uint8_t> pixels, PixelSize size) {
    return EncodeFields(pixels, size, size.width);
  }
  /// Takes the fields of a DVD-Video unit, given up to its control table.
  void AdoptFields(std::span<const uint8_t> unit, size_t bottomFieldOffset);

  [[nodiscard]] HRESULT BuildControlSequences(const SubpicDisplay& display);
  [[nodiscard]] HRESULT AppendControlTable(std::span<const uint8_t> table);

  /// Where each line of field 0 (top) or 1 (bottom) ends in the unit. Both have the top field's
  /// number of entries.
  std::span<const uint32_t> LineEnds(size_t field) const { return m_lineEnds[field]; }
  /// The most that the fields and a table built here may take.
  size_t Capacity() const;
  std::span<const uint8_t> Bytes() const { return m_bytes; }

 private:
  /// The columns and lines on the screen, first and last.
  struct Area {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
  };

  bool IsDvd() const { return m_format.mode == SubpicMode::kDvd; }
  size_t HeaderBytes() const;
  /// Codes `size.width` pixels of each row; the rows begin `rowPixels` apart.
  [[nodiscard]] HRESULT EncodeFields(std::span<const uint8_t> pixels, PixelSize size,
                                     size_t rowPixels);
  /// Where a sub-picture may show.
  Area Screen() const;
  Area DisplayArea(const SubpicDisplay& display) const;
  void WriteOffset(size_t offset, FieldWriter& out) const;
  void WriteDisplayArea(const SubpicDisplay& display, FieldWriter& out) const;
  void WriteStartCommands(const SubpicDisplay& display, FieldWriter& out) const;

  SubpicFormat m_format;
  std::vector<uint8_t> m_bytes;
  size_t m_bottomFieldOffset = 0;
  std::array<std::vector<uint32_t>, 2> m_lineEnds;
};

}  // namespace orvalt
