/*
 * Assembles a unit in `m_bytes` from front to back: room for the header, the top field, the bottom
 * field, then the control table. The header is filled in last, when AppendControlTable knows the
 * final size. The control commands refer to the fields by offset, so the fields must be coded or
 * adopted before the table is built. Encode runs the whole sequence, and first cuts the bitmap to
 * the screen. The format decides the width of the offsets, the line coder and the size limits.
 */
#include "menu/subpicture/subpic_unit.h"

#include <algorithm>

#include "menu/subpicture/run_length.h"
#include "menu/subpicture/subpic_bitmap.h"
#include "menu/subpicture/subpic_colours.h"

namespace orvalt {
namespace {

/// Two zero bytes, then the unit's size and the offset of its control table, 32 bits each.
constexpr size_t kHdUnitHeaderBytes = 10;
constexpr size_t kMaxDvdLineBytes = 1440 / 8;
constexpr size_t kDvdCapacity = 120'000;
constexpr size_t kHd2BitCapacity = 800'000;
constexpr size_t kHd8BitCapacity = ZSUBPIC_MAX_HD_PIXELS;
/// Sub-pictures stop one line short of the bottom of a 625-line picture.
constexpr int32_t kLastLine625 = kFrame625.height - 2;
constexpr uint8_t kUnitPadding = 0xFF;

}  // namespace

size_t CSubpicUnit::Capacity() const {
  if (IsDvd()) return kDvdCapacity;
  return m_format.mode == SubpicMode::kHd2Bit ? kHd2BitCapacity : kHd8BitCapacity;
}

size_t CSubpicUnit::HeaderBytes() const {
  return IsDvd() ? kDvdUnitHeaderBytes : kHdUnitHeaderBytes;
}

HRESULT CSubpicUnit::Encode(std::span<const uint8_t> pixels, SubpicDisplay display) {
  // Stays the width of the uncut bitmap, as it is the distance between rows after `display.size`
  // has shrunk.
  const size_t rowPixels = display.size.width;
  const Area screen = Screen();
  // 64 bits keep the differences below from overflowing when a position lies near the limits of
  // `int32_t`.
  const int64_t left = std::max<int64_t>(display.x, screen.left);
  const int64_t top = std::max<int64_t>(display.y, screen.top);
  const int64_t skippedColumns = left - display.x;
  const int64_t skippedLines = top - display.y;
  if (skippedColumns >= display.size.width || skippedLines >= display.size.height ||
      left > screen.right || top > screen.bottom) {
    // Nothing of it is on the screen. A transparent pixel stands in, so that the unit still takes
    // the place of the one before it for its time.
    static constexpr uint8_t kBlank[] = {kBackgroundPixel};
    const SubpicDisplay blank = {.x = screen.left,
                                 .y = screen.top,
                                 .size = {1, 1},
                                 .durationFrames = display.durationFrames,
                                 .forced = display.forced};
    RETURN_IF_FAILED(EncodeFields(kBlank, blank.size));
    return BuildControlSequences(blank);
  }

  // With x = -10 and a width of 100, coding starts at column 10 of each row, x becomes 0 and the
  // width 90.
  pixels = pixels.subspan(skippedLines * rowPixels + skippedColumns);
  display.x = static_cast<int32_t>(left);
  display.y = static_cast<int32_t>(top);
  display.size.height -= static_cast<int32_t>(skippedLines);
  display.size.width -= static_cast<int32_t>(skippedColumns);
  // The right edge is cut by way of DisplayArea, so that the coded width equals the width written
  // into the unit. Lines below the screen are still coded; only the area ends at the bottom.
  const Area area = DisplayArea(display);
  display.size.width = area.right - area.left + 1;
  RETURN_IF_FAILED(EncodeFields(pixels, display.size, rowPixels));
  return BuildControlSequences(display);
}

HRESULT CSubpicUnit::EncodeFields(std::span<const uint8_t> pixels, PixelSize size,
                                  size_t rowPixels) {
  const auto writeLine = m_format.mode == SubpicMode::kHd8Bit ? Write8BitLine : Write2BitLine;
  const size_t width = size.width;
  const size_t height = size.height;
  // The buffer is given its full capacity so that the writer can report an overflow, and is
  // trimmed to the bytes used at the end.
  m_bytes.assign(Capacity(), 0);
  BitWriter out(std::span{m_bytes}.subspan(HeaderBytes()));

  for (size_t field = 0; field < m_lineEnds.size(); ++field) {
    // Set in both passes, and the second one counts. A bitmap of one line has an empty bottom
    // field, whose offset is then the end of the top field.
    m_bottomFieldOffset = HeaderBytes() + out.Size();
    m_lineEnds[field].assign((height + 1) / 2, 0);
    for (size_t y = field; y < height; y += 2) {
      const size_t lineStart = out.Size();
      writeLine(pixels.subspan(y * rowPixels, width), out);
      const bool lineTooLong = IsDvd() && out.Size() - lineStart > kMaxDvdLineBytes;
      if (lineTooLong || out.Overflowed()) return ORV_E_TOO_LARGE;
      // Offsets count from the start of the unit, hence the header is added.
      m_lineEnds[field][y / 2] = static_cast<uint32_t>(HeaderBytes() + out.Size());
    }
  }
  m_bytes.resize(HeaderBytes() + out.Size());
  return S_OK;
}

// The old header comes along and is overwritten by AppendControlTable. The line ends are not
// updated, so LineEnds does not describe adopted fields.
void CSubpicUnit::AdoptFields(std::span<const uint8_t> unit, size_t bottomFieldOffset) {
  m_bytes.assign(unit.begin(), unit.end());
  m_bottomFieldOffset = bottomFieldOffset;
}

HRESULT CSubpicUnit::BuildControlSequences(const SubpicDisplay& display) {
  // Each sequence holds its delay and the offset of the next; the last holds its own.
  std::vector<uint8_t> table;
  FieldWriter out = FieldWriter::Appending(table);
  // The table will begin where the fields end now. Its offsets count from the start of the unit,
  // so nothing may be added to `m_bytes` until it is appended.
  const size_t firstOffset = m_bytes.size();
  out.Be16(0);
  const size_t firstLink = out.Position();
  // The first sequence links to itself, as it is the last if there is no duration. Otherwise the
  // link is overwritten below with the offset of the stop sequence.
  WriteOffset(firstOffset, out);
  WriteStartCommands(display, out);

  if (display.durationFrames > 0) {
    const size_t stopOffset = firstOffset + table.size();
    // 60 frames of 3600 ticks are 216000 ticks, which gives a delay of 210. The delay field has 16
    // bits, so a duration beyond about 745 seconds is capped instead of wrapping to a short one.
    const uint64_t ticks = uint64_t{display.durationFrames} * m_format.TicksPerFrame();
    WriteOffset(stopOffset, out.Be16(std::min<uint64_t>(ticks / kSubpicDelayTicks, UINT16_MAX)));
    out.U8(kStopDisplay).U8(kEndOfCommands);
    WriteOffset(stopOffset, out.At(firstLink));
  }
  RETURN_IF_FAILED(AppendControlTable(table));
  // This limit applies to tables built here; one that is passed straight to AppendControlTable is
  // not held to it.
  return m_bytes.size() <= Capacity() ? S_OK : ORV_E_TOO_LARGE;
}

HRESULT CSubpicUnit::AppendControlTable(std::span<const uint8_t> table) {
  const size_t tableOffset = m_bytes.size();
  m_bytes.insert(m_bytes.end(), table.begin(), table.end());
  // The padding counts towards the size in the header and towards the limit: a DVD-Video unit of
  // 65535 bytes grows to 65536 and is refused.
  if (m_bytes.size() % 2 != 0) m_bytes.push_back(kUnitPadding);
  if (IsDvd() && m_bytes.size() > kMaxDvdUnitBytes) return ORV_E_TOO_LARGE;

  FieldWriter header(m_bytes);
  if (!IsDvd()) header.Be16(0);  // SPU_ID
  WriteOffset(m_bytes.size(), header);
  WriteOffset(tableOffset, header);
  return S_OK;
}

void CSubpicUnit::WriteOffset(size_t offset, FieldWriter& out) const {
  IsDvd() ? out.Be16(offset) : out.Be32(offset);
}

// The field offsets written here come from the latest EncodeFields or AdoptFields.
void CSubpicUnit::WriteStartCommands(const SubpicDisplay& display, FieldWriter& out) const {
  out.U8(display.forced ? kForcedStartDisplay : kStartDisplay);
  if (m_format.mode == SubpicMode::kHd8Bit) {
    display.palette.WriteColours(out.U8(kSetHdColours));
    display.palette.WriteContrasts(out.U8(kSetHdContrasts));
    WriteDisplayArea(display, out.U8(kSetHdDisplayArea));
  } else {
    // Pixel value 0 takes the lowest nibble: the colours 1, 2, 3, 4 give 0x4321.
    out.U8(kSetColour).Be16(PackNibbles(display.colours, &ZSUBPIC_COLOR::nColor));
    out.U8(kSetContrast).Be16(PackNibbles(display.colours, &ZSUBPIC_COLOR::nContrast));
    WriteDisplayArea(display, out.U8(kSetDisplayArea));
  }
  out.U8(IsDvd() ? kSetFieldOffsets : kSetHdFieldOffsets);
  WriteOffset(HeaderBytes(), out);
  WriteOffset(m_bottomFieldOffset, out);
  out.U8(kEndOfCommands);
}

// All four edges are inclusive, hence the subtractions of 1.
CSubpicUnit::Area CSubpicUnit::Screen() const {
  const PixelSize screen = m_format.Screen();
  return {.left = 0,
          .top = kFirstSubpicLine,
          .right = screen.width - 1,
          .bottom = screen == kFrame625 ? kLastLine625 : screen.height - 1};
}

CSubpicUnit::Area CSubpicUnit::DisplayArea(const SubpicDisplay& display) const {
  const Area screen = Screen();
  const int32_t left = std::clamp(display.x, screen.left, screen.right);
  // The area begins in the top field, and holds as many lines as the bitmap.
  const int32_t top = std::clamp(display.y, screen.top, screen.bottom) / 2 * 2;
  return {.left = left,
          .top = top,
          .right = std::min(left + display.size.width - 1, screen.right),
          .bottom = std::min(top + display.size.height - 1, screen.bottom)};
}

void CSubpicUnit::WriteDisplayArea(const SubpicDisplay& display, FieldWriter& out) const {
  const Area area = DisplayArea(display);
  // Each pair of edges shares 24 bits, 12 for each: columns 0 to 719 give 0x0002CF.
  out.Be24(area.left << 12 | area.right);
  out.Be24(area.top << 12 | area.bottom);
}

}  // namespace orvalt
