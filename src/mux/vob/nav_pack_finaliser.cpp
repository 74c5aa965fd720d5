/*
 * Fills in those fields of a VOB's navigation packs that depend on the finished table of VOBUs:
 * sectors, cells, search pointers, audio gaps and the jumps between angles. The constructor
 * gathers pointers to the VOB's own VOBUs and to those of each angle. Next steps through the own
 * VOBUs in order and enters cells on the way; Complete then writes into the pack of the VOBU that
 * Next chose. It relies on the cell, control and search index that Next leaves behind, so it may
 * be called only after Next has returned true, and with the pack of that same VOBU.
 */
#include "mux/vob/nav_pack_finaliser.h"

#include <algorithm>

#include "menu/highlight/hli_data.h"
#include "mux/vob/cell_links.h"

namespace orvalt {
namespace {

constexpr uint32_t kNoAngleDestination = 0x7FFFFFFF;
constexpr uint32_t kDestinationLiesBefore = 1U << 31;
constexpr uint32_t kNoNextUnit = 0xFFFFFFFF;
constexpr uint32_t kEndlessPtm = 0xFFFFFFFF;
constexpr size_t kNotFound = SIZE_MAX;

/// A player cannot change the angle in the last 1.2 seconds of a VOB.
constexpr uint32_t JumpGuardFrames(VideoStandard standard) {
  // 1.2 seconds are 30 frames at 25 a second and 36 at 30.
  return IsPalFamily(standard) ? 30 : 36;
}

std::span<uint8_t> DataOf(PackSpan pack, const nav::Packet& packet) {
  return pack.subspan(packet.DataStart(), packet.dataBytes);
}

void WriteAudioGaps(FieldWriter& dsi, std::span<const AudioGap> gaps, size_t stopPtms,
                    size_t gapLengths) {
  // A zero is not written, so the field keeps what the pack already holds.
  for (size_t i = 0; i < gaps.size(); ++i) {
    const size_t slot = i * sizeof(uint32_t);
    if (gaps[i].stopPts != 0) dsi.At(stopPtms + slot).Be32(gaps[i].stopPts);
    if (gaps[i].lengthTicks != 0) dsi.At(gapLengths + slot).Be32(gaps[i].lengthTicks);
  }
}

}  // namespace

NavPackFinaliser::NavPackFinaliser(const CVobFile& file, size_t vobIndex, bool advancedContent)
    : m_file(file),
      m_table(file.Vobus()),
      m_vob(file.Vobs()[vobIndex]),
      m_layout(nav::LayoutOf(file.Options().hdDvd)),
      m_vobId(static_cast<uint32_t>(vobIndex) + 1),
      m_hdDvd(file.Options().hdDvd),
      m_advancedContent(advancedContent),
      m_firstAngleId(m_vob.angleId - m_vob.angleIndex),
      m_angles(std::min<size_t>(m_vob.angleCount, kMaxAngles)) {
  // The range can hold VOBUs of other angles, which lie interleaved with the VOB's own. Both lists
  // point into the table, so its entries must stay where they are while this object is used.
  for (size_t i = m_vob.firstVobu; i < m_vob.firstVobu + m_vob.vobuCount; ++i) {
    if (m_vob.Owns(m_table[i])) m_own.push_back(&m_table[i]);
    if (InBlock(i)) m_angles[m_table[i].angleId - m_firstAngleId].push_back(&m_table[i]);
  }
}

bool NavPackFinaliser::Next() {
  if (m_next == m_own.size()) return false;
  // The end of one cell is the start of the next, so a new cell is entered before its first VOBU
  // is chosen. From here on m_next is one past the current VOBU.
  if (m_next == m_cellEnd) EnterCell(m_next);
  m_vobu = m_own[m_next++];
  // A VOBU that starts before the frame of a change keeps the old control, even if that frame
  // falls inside it.
  if (!m_changes.empty() && m_vobu->startFrame >= m_changes.front().startFrame) {
    m_control = m_changes.front().control;
    m_changes = m_changes.subspan(1);
  }
  return true;
}

void NavPackFinaliser::EnterCell(size_t position) {
  // Until it is incremented below, m_cellId is the index of the cell being entered; afterwards it
  // is that cell's number, counted from 1, and also the index of the following cell.
  if (m_cellId < m_vob.cells.size()) {
    const VobCellRecord& cell = m_vob.cells[m_cellId];
    m_control = cell.control;
    m_hasCellCode = cell.control.code != CellCode{};
    m_changes = cell.changes;
  }
  m_cellStartFrame = m_cellId == 0 ? 0 : m_own[position]->startFrame;
  ++m_cellId;

  const bool isLast = m_cellId >= m_vob.cells.size();
  const uint32_t endFrame = isLast ? m_vob.frames : m_vob.cells[m_cellId].startFrame;
  m_cellBegin = position;
  // A cell takes at least one VOBU, so Next moves on even if the next cell starts no later. With
  // cells at frames 0 and 100 and VOBUs at 0, 45, 90 and 135, the first cell gets three and the
  // second one. The last cell takes whatever remains.
  m_cellEnd = position + 1;
  while (m_cellEnd < m_own.size() && (isLast || m_own[m_cellEnd]->startFrame < endFrame)) {
    ++m_cellEnd;
  }
  m_search = CellSearchIndex(std::span(m_own).subspan(m_cellBegin, m_cellEnd - m_cellBegin),
                             endFrame, m_vob.standard);
}

void NavPackFinaliser::Complete(PackSpan pack) const {
  FieldWriter pci(DataOf(pack, m_layout.pci));
  FieldWriter dsi(DataOf(pack, m_layout.dsi));
  if (m_hdDvd && m_hasCellCode) {
    FieldWriter(DataOf(pack, nav::gci::kPacket)).At(nav::gci::kCellCode).Bytes(m_control.code);
  }
  if (!m_advancedContent) WritePresentationControl(pci);
  if (!m_hdDvd) {
    WriteHighlightEnd(DataOf(pack, m_layout.pci));
    // Links are changed within the pack, so each pack may be completed only once: with first
    // pieces 1, 3, 4, a link to cell 2 becomes 3, and a second pass would make it 4.
    RenumberButtonLinks(DataOf(pack, m_layout.pci));
  }
  WriteGeneralInformation(dsi);
  WriteVobTimes(dsi);
  // The search index covers the current cell alone, so the position is counted from the cell's
  // first VOBU.
  m_search.WriteSearchPointers(m_next - 1 - m_cellBegin, dsi.At(m_layout.searchPointers));
  WriteAudioSync(dsi);

  if (m_angles.empty()) return;
  WriteInterleaving(dsi);
  if (m_vob.angleFlags & kNoAngleJumpsFlag) return;
  if (m_vob.angleFlags & kSeamlessAngleFlag) {
    WriteSeamlessAngleJumps(dsi);
  } else if (!m_advancedContent) {
    WriteAngleJumps(pci);
  }
}

void NavPackFinaliser::WritePresentationControl(FieldWriter& pci) const {
  pci.At(nav::pci::kSector).Be32(Sector());
  if (!m_hdDvd) pci.At(nav::pci::kCategory).U8(m_control.category);
  if (m_control.userOperationMask != 0) {
    pci.At(nav::pci::kUserOperations).Be32(m_control.userOperationMask);
  }
}

void NavPackFinaliser::WriteHighlightEnd(std::span<uint8_t> pci) const {
  // Only the low byte of the two counts; if it is zero, the end times are left alone.
  const auto status = static_cast<uint8_t>(ReadBigEndian(&pci[nav::pci::kHighlight], 2));
  if (status == 0) return;
  uint32_t end = ReadBigEndian(&pci[nav::pci::kHighlightEndPtm], 4);
  uint32_t selectionEnd = ReadBigEndian(&pci[nav::pci::kSelectionEndPtm], 4);
  if (m_file.Options().highlightEnd == HighlightEnd::kLimitToVobEnd) {
    if (end != kEndlessPtm) end = std::min(end, m_vob.endPts);
    // The end has been limited by now, and the selection may not outlast it: with a VOB end of
    // 800, an end of 900 and a selection end of 950 both become 800.
    if (selectionEnd != kEndlessPtm) selectionEnd = std::min(selectionEnd, end);
  } else if (m_vob.vobuCount > 1) {
    end = selectionEnd = m_vob.endPts;
  }
  FieldWriter(pci).At(nav::pci::kHighlightEndPtm).Be32(end).Be32(selectionEnd);
}

void NavPackFinaliser::RenumberButtonLinks(std::span<uint8_t> pci) const {
  const auto status = static_cast<uint8_t>(ReadBigEndian(&pci[nav::pci::kHighlight], 2));
  if (status == 0 || m_vob.buttonCellLinks.empty()) return;
  constexpr size_t kButtonBytes = nav::pci::kButtonPlaceBytes + HliData::kCommandBytes;
  // Every slot is visited, used or not: a command of zeros is no cell link and stays as it is.
  for (size_t i = 0; i < HliData::kDvdButtonSlots; ++i) {
    const size_t command = nav::pci::kButtons + i * kButtonBytes + nav::pci::kButtonPlaceBytes;
    RenumberCellLink(m_vob.buttonCellLinks, pci.subspan(command).first<HliData::kCommandBytes>());
  }
}

void NavPackFinaliser::WriteGeneralInformation(FieldWriter& dsi) const {
  const uint32_t end = m_file.VobuStartSector(IndexOf(m_vobu) + 1);
  dsi.At(nav::dsi::kSector).Be32(Sector());
  // The address is that of the VOBU's last sector, relative to this pack: from sector 1000 with
  // the next VOBU at 1200, it is 199.
  dsi.At(nav::dsi::kEndAddress).Be32(end - Sector() - 1);
  dsi.At(nav::dsi::kVobId).Be16(m_vobId);
  if (m_advancedContent) return;

  const uint32_t properties = m_file.Options().discPropertyBits;
  // The cell number gets 12 bits on HD DVD and 8 on DVD, with the properties above: cell 3 with
  // properties 1 gives 0x4003 or 0x0103.
  dsi.At(nav::dsi::kCellId)
      .Be16(m_hdDvd ? properties << 14 | (m_cellId & 0xFFF) : properties << 8 | (m_cellId & 0xFF));
  dsi.At(nav::dsi::kCellElapsedTime)
      .Bytes(m_vob.PlaybackTimeOf(m_vobu->startFrame - m_cellStartFrame, m_hdDvd));
}

void NavPackFinaliser::WriteVobTimes(FieldWriter& dsi) const {
  dsi.At(nav::dsi::kVobStartPtm).Be32(m_vob.startPts).Be32(m_vob.endPts);
  const AudioGapRecord& gaps = m_vob.audioGaps;
  WriteAudioGaps(dsi, std::span(gaps.main).first(gaps.mainCount), nav::dsi::kAudioStopPtms,
                 nav::dsi::kAudioGapLengths);
  if (m_hdDvd) {
    WriteAudioGaps(dsi, std::span(gaps.secondary).first(gaps.secondaryCount),
                   nav::dsi::kSecondaryAudioStopPtms, nav::dsi::kSecondaryAudioGapLengths);
  }
}

void NavPackFinaliser::WriteAudioSync(FieldWriter& dsi) const {
  for (const AudioSyncMark& mark : m_vobu->syncMarks) {
    if (mark.sectorOffset == 0 || (mark.secondary && !m_hdDvd)) continue;
    const size_t table = mark.secondary ? nav::dsi::kSecondaryAudioSync : m_layout.audioSync;
    dsi.At(table + mark.streamNumber * sizeof(uint16_t)).Be16(mark.sectorOffset);
  }
}

void NavPackFinaliser::WriteInterleaving(FieldWriter& dsi) const {
  const size_t index = IndexOf(m_vobu);
  // An interleaved unit is an unbroken run of one angle's VOBUs; this is the index just past it.
  const size_t unitEnd = RunEnd(index);
  dsi.At(nav::dsi::kSeamlessCategory)
      .U8(nav::dsi::kInterleaved | (m_file.IsFirstVobuOfAngle(index) ? nav::dsi::kUnitStart : 0) |
          (m_file.IsLastVobuOfAngle(index) ? nav::dsi::kUnitEnd : 0))
      .U8(0);
  // The address and size of the next unit are written straight after this field without another
  // At, so nothing may be written in between.
  dsi.At(nav::dsi::kIlvuEndAddress).Be32(m_file.VobuStartSector(unitEnd) - Sector() - 1);

  const size_t next = FindInBlock(unitEnd, m_vob.angleId);
  if (next == kNotFound) {
    dsi.Be32(kNoNextUnit).Be16(kNoNextUnit);
  } else {
    WriteUnitAddress(dsi, next);
  }
}

void NavPackFinaliser::WriteSeamlessAngleJumps(FieldWriter& dsi) const {
  // The units lie angle by angle, so those of the next round follow the first angle's.
  size_t unit = FindInBlock(RunEnd(IndexOf(m_vobu)), m_firstAngleId);
  if (unit != kNotFound) {
    const VobuEntry& start = m_table[unit];
    // The last own VOBU of the cell lies behind the first angle's unit of every round that the
    // cell reaches, so a unit with a higher index is beyond the cell.
    const bool inCell = unit <= IndexOf(m_own[m_cellEnd - 1]) || m_vob.cells.size() < 2;
    if (!inCell || (start.hasVideo && start.startFrame <= m_vobu->startFrame)) unit = kNotFound;
  }
  dsi.At(m_layout.seamlessAngles);
  for (size_t angle = 0; angle < m_angles.size(); ++angle) {
    // Each angle must write its six bytes, or the later entries would shift. An angle without a
    // unit in this round gets the placeholder, and `unit` stays put for the angle after it.
    // kNotFound fails the size check, so then all get placeholders.
    if (unit < m_table.size() && m_table[unit].angleId == m_firstAngleId + angle) {
      WriteUnitAddress(dsi, unit);
      unit = RunEnd(unit);
    } else {
      dsi.Be32(kNoAngleDestination).Be16(0);
    }
  }
}

void NavPackFinaliser::WriteUnitAddress(FieldWriter& dsi, size_t firstIndex) const {
  const uint32_t start = m_table[firstIndex].startSector;
  // From sector 1000, a unit that fills sectors 1500 to 1799 is written as 500 and 300.
  dsi.Be32(start - Sector()).Be16(m_file.VobuStartSector(RunEnd(firstIndex)) - start);
}

void NavPackFinaliser::WriteAngleJumps(FieldWriter& pci) const {
  // In a VOB of 300 frames with a guard of 36, a VOBU at frame 263 may still jump, but one at 264
  // may not.
  const bool mayJump = m_vobu->startFrame + JumpGuardFrames(m_vob.standard) < m_vob.frames;
  pci.At(nav::pci::kAngles);
  for (size_t angle = 0; angle < m_angles.size(); ++angle) {
    if (angle == m_vob.angleIndex) {
      pci.Be32(0);
    } else if (!mayJump || m_angles[angle].empty()) {
      // The check for an empty list also protects NearestOf, which needs at least one VOBU.
      pci.Be32(kNoAngleDestination);
    } else {
      const uint32_t to = NearestOf(m_angles[angle]).startSector;
      // The distance is kept positive, with the top bit for the direction: from sector 1000 back
      // to 940 gives 0x8000003C.
      pci.Be32(to >= Sector() ? to - Sector() : (Sector() - to) | kDestinationLiesBefore);
    }
  }
}

const VobuEntry& NavPackFinaliser::NearestOf(const VobuList& angle) const {
  const uint32_t frame = m_vobu->startFrame;
  // The binary search needs the list in order of start frames. On a tie the later VOBU wins: for
  // frame 100, 110 is taken rather than 90.
  const auto later = std::ranges::lower_bound(angle, frame, {}, &VobuEntry::startFrame);
  if (later == angle.end()) return *angle.back();
  if (later == angle.begin()) return **later;
  const VobuEntry& earlier = *later[-1];
  return (*later)->startFrame - frame <= frame - earlier.startFrame ? **later : earlier;
}

size_t NavPackFinaliser::IndexOf(const VobuEntry* vobu) const {
  return static_cast<size_t>(vobu - m_table.data());
}

bool NavPackFinaliser::InBlock(size_t index) const {
  // One unsigned comparison checks both ends: with first angle id 5 and three angles, 5 to 7 pass,
  // while 4 wraps round to a huge number and fails. Without angles nothing passes.
  return m_table[index].angleId - m_firstAngleId < m_angles.size();
}

size_t NavPackFinaliser::RunEnd(size_t index) const {
  while (!m_file.IsLastVobuOfAngle(index)) ++index;
  return index + 1;
}

size_t NavPackFinaliser::FindInBlock(size_t from, uint32_t angleId) const {
  // The search stops at the first VOBU outside the block, so it cannot run on into a later one.
  for (size_t i = from; i < m_table.size() && InBlock(i); ++i) {
    if (m_table[i].angleId == angleId) return i;
  }
  return kNotFound;
}

}  // namespace orvalt
