/*
 * Lays a button set out as bytes, for DVD-Video or for HD DVD. Both builders share the writers for
 * status and times, button counts, colour schemes and buttons, and the HD DVD one puts its own
 * fields between them. Each writer moves the same FieldWriter on, so the order of the calls is the
 * layout. The buffers start zeroed, and slots without a button are left unwritten.
 */
#include "menu/highlight/hli_writer.h"

#include <algorithm>

#include "engine/io/field_writer.h"
#include "menu/image/hd_palette.h"
#include "menu/subpicture/subpic_colours.h"

namespace orvalt {
namespace {

/// Frame numbers from this one on stand for "never" and are written as they are.
constexpr uint32_t kFirstEndlessFrame = 0x7FFFFFFF;
constexpr size_t kColourSchemeBytes = 8;
/// In BTN_MD, beside the number of groups.
constexpr uint32_t kHdGroupBit = 0x8;

/// What the buttons of DVD-Video and of HD DVD differ in.
struct ButtonLayout {
  size_t slots;
  int coordinateBits;  // of the field that holds an end
  size_t commandBytes;
};
// 36 slots of 10 + 8 bytes make 648, which with the 46 bytes before them fills kDvdHliBytes
// exactly.
constexpr ButtonLayout kDvdButtons = {HliData::kDvdButtonSlots, 12, HliData::kCommandBytes};
constexpr ButtonLayout kHdButtons = {HliData::kHdButtonSlots, 11,
                                     HliData::kMaxButtonCommands* HliData::kCommandBytes};
/// The rectangle and the four neighbours.
constexpr size_t kButtonPlaceBytes = 10;

bool ChangesOnlyCommands(const ZDVDEX_HLI& record) {
  return record.nFlags & ZDVDEX_HLI_COMMANDS_ONLY;
}

void WriteStatusAndTimes(const ZDVDEX_HLI& record, const HliTimes& times, FieldWriter& out) {
  out.Be16(ChangesOnlyCommands(record) ? kHliNewCommands : kHliNew)  // HLI_SS
      .Be32(times.start)                                             // HLI_S_PTM
      .Be32(times.end)                                               // HLI_E_PTM
      .Be32(times.selectEnd);                                        // BTN_SL_E_PTM
}

void WriteButtonCounts(const ZDVDEX_HLI& record, uint32_t groupFlags, FieldWriter& out) {
  // With 2 groups and kHdGroupBit the mode starts as 0xA; each display then moves it up by four
  // bits.
  uint32_t mode = groupFlags | record.nNumButtonGroups;
  for (const uint8_t display : record.groupDisplays) mode = mode << 4 | (display & 0xF);
  out.Be16(mode)                        // BTN_MD
      .U8(record.nButtonOffset)         // BTN_OFN
      .U8(record.nNumButtons)           // BTN_Ns
      .U8(record.nNumNumericButtons)    // NSL_BTN_Ns
      .Zeros(1)                         // reserved
      .U8(record.nForcedSelectButton)   // FOSL_BTNN
      .U8(record.nForcedActionButton);  // FOAC_BTNN
}

void WriteColourSchemes(const HliData& hli, bool backgroundFirst, FieldWriter& out) {
  // Room for three schemes is taken even if fewer are given, which keeps the later fields in
  // place.
  FieldWriter schemes(out.Take(HliData::kMaxColourSchemes * kColourSchemeBytes));
  for (const HliData::ColourScheme& scheme : hli.colourSchemes) {
    for (const auto colours :
         {std::span(scheme.colours.selection), std::span(scheme.colours.action)}) {
      schemes.Be16(PackNibbles(colours, &ZSUBPIC_COLOR::nColor, backgroundFirst))
          .Be16(PackNibbles(colours, &ZSUBPIC_COLOR::nContrast, backgroundFirst));
    }
  }
}

void WritePalettes(const HliData& hli, FieldWriter& out) {
  const auto write = [&](const HdPalette& palette) {
    palette.WriteColours(out);
    palette.WriteContrasts(out);
  };
  // Only extended colours come with palettes. One such scheme writes two palettes, and four
  // fillers bring the number to the fixed six.
  const size_t given =
      hli.record.nFlags & ZDVDEX_HLI_EXTENDED_COLORS ? hli.colourSchemes.size() : 0;
  for (const HliData::ColourScheme& scheme : std::span(hli.colourSchemes).first(given)) {
    write(HdPalette(scheme.selectionPalette, scheme.isYCbCr));
    write(HdPalette(scheme.actionPalette, scheme.isYCbCr));
  }
  for (size_t i = 2 * given; i < 2 * HliData::kMaxColourSchemes; ++i) write(HdPalette(0));
}

void WriteButton(const HliData::Button& button, const ButtonLayout& layout, FieldWriter& out) {
  const ZDVD_BUTTON& record = button.record;
  const auto writeRange = [&](uint32_t mode, uint32_t start, uint32_t end) {
    // On DVD-Video, mode 1, start 100 and end 200 give 0x400000 | 0x64000 | 0xC8, which is
    // 0x4640C8. On HD DVD the start moves up by 11 bits instead of 12. The values are not masked
    // and must fit their fields.
    out.Be24(mode << 22 | start << layout.coordinateBits | end);
  };
  // Two bits hold the scheme, and 0 is not written: 0 and 4 both become 1.
  writeRange(std::max(record.nColorScheme & 3, 1), record.nXStart, record.nXEnd);
  writeRange(record.nAutoAction, record.nYStart, record.nYEnd);
  out.U8(record.nUp).U8(record.nDown).U8(record.nLeft).U8(record.nRight);

  // A DVD-Video button has room for one command, so the list serves HD DVD only. Without a list,
  // the record's single command is written there too.
  const bool takesList = layout.commandBytes > HliData::kCommandBytes && !button.commands.empty();
  FieldWriter(out.Take(layout.commandBytes))
      .Bytes(takesList ? std::span(button.commands) : std::span<const uint8_t>(record.command));
}

void WriteButtons(const HliData& hli, const ButtonLayout& layout, FieldWriter& out) {
  for (const std::vector<HliData::Button>& group : hli.groups) {
    // Two groups get 18 slots each on DVD-Video. The whole share is taken even if a group has
    // fewer buttons, so that the next group starts at its fixed place.
    const size_t slots = layout.slots / hli.groups.size();
    FieldWriter buttons(out.Take(slots * (kButtonPlaceBytes + layout.commandBytes)));
    for (size_t i = 0; i < std::min(group.size(), slots); ++i) {
      WriteButton(group[i], layout, buttons);
    }
  }
}

}  // namespace

HliTimes HliTimes::Of(const ZDVDEX_HLI& record, uint32_t basePts, uint32_t ticksPerTwoFrames) {
  const auto ticksOf = [&](uint32_t frame) {
    if (frame >= kFirstEndlessFrame) return frame;
    // Dividing last keeps half ticks from adding up: at 3003 ticks for two frames, frame 1 comes
    // 1501 ticks after the base and frame 2 comes 3003. The 64-bit product keeps large frame
    // numbers from overflowing.
    return basePts + static_cast<uint32_t>(uint64_t{frame} * ticksPerTwoFrames / 2);
  };
  const uint32_t start = ticksOf(record.nStartFrame);
  // A command change is held to the set's start at the earliest, and frame 0 means at the start.
  const bool changesLater = ChangesOnlyCommands(record) && record.nCommandChangeFrame != 0;
  return {
      .start = start,
      .end = ticksOf(record.nEndFrame),
      .selectEnd = ticksOf(record.nSelectEndFrame),
      .commandChange = changesLater ? std::max(start, ticksOf(record.nCommandChangeFrame)) : start};
}

DvdHli BuildDvdHli(const HliData& hli, const HliTimes& times) {
  DvdHli bytes = {};
  FieldWriter out(bytes);
  WriteStatusAndTimes(hli.record, times, out);
  WriteButtonCounts(hli.record, 0, out);
  WriteColourSchemes(hli, false, out);
  WriteButtons(hli, kDvdButtons, out);
  return bytes;
}

std::vector<uint8_t> BuildHlRecord(const HliData& hli, const HliTimes& times) {
  std::vector<uint8_t> bytes(kHlRecordBytes);
  FieldWriter out(bytes);
  out.Text("HL");  // HLI_ID
  WriteStatusAndTimes(hli.record, times, out);
  out.Be32(times.commandChange);  // CMD_CHG_S_PTM
  WriteButtonCounts(hli.record, hli.record.nFlags & ZDVDEX_HLI_HD_GROUP ? kHdGroupBit : 0, out);
  FieldWriter(out.Take(HliData::kMaxSubpictureUses)).Bytes(hli.subpictureUses);  // SP_USE
  WriteColourSchemes(hli, true, out);
  WritePalettes(hli, out);
  WriteButtons(hli, kHdButtons, out);
  return bytes;
}

}  // namespace orvalt
