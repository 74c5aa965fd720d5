/*
 * Turns the cells described for a VOB into cell records, working on a list of boundaries that each
 * pair a position among the VOB's own VOBUs with a cell. The constructor collects those VOBUs and
 * sets the first boundary at position 0; a Place method then appends one for each further cell, in
 * order. SplitForDualLayer may insert more, which repeat the cell they cut. It must not run before
 * placing, where the number of boundaries tells which cell is next. Finish writes the result into
 * the VOB's record.
 */
#include "dvd/binder/cell_layout.h"

#include <algorithm>

#include "disc/image/layer_split.h"
#include "engine/log/auth_log.h"
#include "mux/vob/vob_mux_sink.h"

namespace orvalt {
namespace {

constexpr uint32_t kLastSectorOfLayer0 = kDvdLayerSectors;
constexpr uint32_t kWindowSectors = 65536;  // before the end of layer 0, in which cells are cut

template <class Described>
CellControl ControlOf(const Described& described) {
  return {described.userOps, static_cast<uint8_t>(described.analogProtection << 6), described.code};
}

/// Where a described cell is cut, a later piece begins with the changes made so far.
void TakeControl(VobCellRecord& record, const CellEntry& cell, bool laterPiece) {
  record.control = ControlOf(cell);
  // Changes are taken in list order, so of those before a later piece the last one sets its
  // control. The caller must have set record.startFrame by then.
  for (const CellEntry::Change& change : cell.changes) {
    if (laterPiece && change.frame < record.startFrame) {
      record.control = ControlOf(change);
    } else {
      record.changes.push_back({change.frame, ControlOf(change)});
    }
  }
}

}  // namespace

CellLayout::CellLayout(CVobFile& file, size_t vobIndex, std::span<const CellEntry> cells)
    : m_file(file),
      m_vobIndex(vobIndex),
      m_vob(file.Vobs()[vobIndex]),
      m_cells(cells.begin(), cells.end()) {
  if (m_cells.empty()) m_cells.emplace_back();
  for (uint32_t i = m_vob.firstVobu; i < m_vob.firstVobu + m_vob.vobuCount; ++i) {
    if (m_vob.Owns(file.Vobus()[i])) m_vobus.push_back(i);
  }
  PlaceNext(0);
}

/// Starts count from that of the first cell; one before it wraps and so is never reached.
uint32_t CellLayout::NextStartFrame() const {
  return m_cells[m_boundaries.size()].start - m_cells.front().start;
}

HRESULT CellLayout::CheckPlaced() const {
  return AllPlaced() && !m_vobus.empty() ? S_OK : ORV_E_BAD_REFERENCE;
}

HRESULT CellLayout::PlaceByTime(bool splitPoints) {
  if (m_vob.angleId != 0 && (m_vobus.empty() || m_vobus.front() + 1 == m_file.Vobus().size())) {
    return ORV_E_INCONSISTENT;
  }
  const uint32_t slack = splitPoints ? kSplitToleranceFrames : 0;
  for (size_t i = 1; i < m_vobus.size() && !AllPlaced(); ++i) {
    const int64_t start = NextStartFrame();
    const int64_t after = VobuAt(i).startFrame - start;
    // Waits for the first VOBU that begins at or after the start, less the slack. Without split
    // points the VOBU before it wins if it is at least as near and holds no boundary yet: with
    // VOBUs at 0, 15 and 30, a start at 20 takes 15 (5 against 10) and one at 25 takes 30.
    if (after + slack < 0) continue;
    const bool previousIsFree = m_boundaries.back().position < i - 1;
    const bool previousIsNearer = start - VobuAt(i - 1).startFrame <= after;
    PlaceNext(!splitPoints && previousIsFree && previousIsNearer ? i - 1 : i);
  }
  // No VOBU begins after a start that falls inside the last one, so the loop cannot place such a
  // cell. The last VOBU takes it if it is still free.
  const bool lastStartsInLastVobu = m_boundaries.size() + 1 == m_cells.size() &&
                                    NextStartFrame() < m_vob.frames &&
                                    m_boundaries.back().position + 1 < m_vobus.size();
  if (lastStartsInLastVobu) PlaceNext(m_vobus.size() - 1);
  return CheckPlaced();
}

HRESULT CellLayout::PlaceAtOrBefore() {
  for (size_t i = 1; i < m_vobus.size() && !AllPlaced(); ++i) {
    if (NextStartFrame() < VobuAt(i).startFrame + VobuAt(i).frames) PlaceNext(i);
  }
  return CheckPlaced();
}

HRESULT CellLayout::PlaceByPicture() {
  uint32_t picture = 0;
  for (size_t i = 1; i < m_vobus.size() && !AllPlaced(); ++i) {
    // The VOBU at position 0 is not counted and the match is exact, so the starts must rise: with
    // 3 and 3 the second is never met and CheckPlaced fails.
    if (VobuAt(i).hasVideo && ++picture == m_cells[m_boundaries.size()].start) PlaceNext(i);
  }
  return CheckPlaced();
}

bool CellLayout::MayCutForDualLayer(uint32_t fileSector, uint32_t sectors) {
  const uint64_t end = uint64_t{fileSector} + sectors;
  return fileSector <= kLastSectorOfLayer0 && end + kWindowSectors > kLastSectorOfLayer0;
}

void CellLayout::SplitForDualLayer(uint32_t fileSector) {
  constexpr uint32_t kPieceSectors = 4096;

  size_t record = 0;
  uint32_t gathered = 0;
  for (size_t i = 1; i < m_vobus.size(); ++i) {
    if (record + 1 < m_boundaries.size() && m_boundaries[record + 1].position == i) {
      ++record;
      gathered = 0;
      continue;
    }
    const uint32_t sector = fileSector + VobuAt(i - 1).startSector;
    if (sector > kLastSectorOfLayer0 || sector + kWindowSectors < kLastSectorOfLayer0) continue;
    gathered += VobuAt(i).startSector - VobuAt(i - 1).startSector;
    // With VOBUs of 1500 sectors the third brings the sum to 4500 and cuts, and the 404 left over
    // count towards the next piece. A piece must begin with video, so the cut waits for a VOBU
    // that has it.
    if (gathered <= kPieceSectors || !VobuAt(i).hasVideo) continue;

    ++record;
    g_authLog.PrintfTimed(
        "BindVts [%s]: vts_ttn=%d, Cell split at (%d) for dual layer (LBA around = %d, %d, At:%d)",
        m_vob.still ? "still image" : "video", static_cast<int>(m_vobIndex + 1),
        static_cast<int>(record), sector, sector + kWindowSectors, gathered);
    m_boundaries.insert(m_boundaries.begin() + record, {i, m_boundaries[record - 1].cell});
    gathered -= kPieceSectors;
  }
}

void CellLayout::AddAngleRuns() {
  size_t first = 0;
  for (size_t i = 0; i < m_vobus.size(); ++i) {
    if (!m_file.IsLastVobuOfAngle(m_vobus[i])) continue;
    // The end comes from the next VOBU of the file, not of this VOB, whose own next one may lie
    // beyond other angles.
    m_vob.AddAngleRun({.firstSector = VobuAt(first).startSector,
                       .lastSector = m_file.VobuStartSector(m_vobus[i] + 1) - 1,
                       .vobuCount = static_cast<uint32_t>(i + 1 - first)});
    first = i + 1;
  }
}

void CellLayout::AddRecord(size_t index) {
  const auto [first, cell] = m_boundaries[index];
  const bool isLast = index + 1 == m_boundaries.size();
  const size_t end = isLast ? m_vobus.size() : m_boundaries[index + 1].position;
  const bool beginsCell = index == 0 || m_boundaries[index - 1].cell != cell;
  if (beginsCell) m_vob.cellTable[cell] = index;

  VobCellRecord& record = m_vob.CellAt(index);
  record.startFrame = VobuAt(first).startFrame;
  record.frames = (isLast ? m_vob.frames : VobuAt(end).startFrame) - record.startFrame;
  record.playbackTime = m_vob.PlaybackTimeOf(record.frames, m_file.Options().hdDvd);
  record.firstVobu = m_vobus[first];
  record.lastVobu = m_vobus[end - 1];
  record.firstSector = VobuAt(first).startSector;
  record.lastVobuStartSector = VobuAt(end - 1).startSector;
  record.lastSector = m_file.VobuStartSector(record.lastVobu + 1) - 1;
  TakeControl(record, m_cells[cell], !beginsCell);

  // The runs ascend, so the first that does not end before the record's first sector is the one it
  // begins in.
  const auto run =
      std::ranges::lower_bound(m_vob.angleRuns, record.firstSector, {}, &AngleRun::lastSector);
  if (run != m_vob.angleRuns.end()) record.firstIlvuEndSector = run->lastSector;
}

void CellLayout::Finish() {
  if (m_vob.angleId != 0) AddAngleRuns();
  // The extra last entry keeps the record count, so the records of cell c run from entry c up to
  // entry c + 1: two cells, the first cut in two, give 0, 2, 3.
  m_vob.cellTable.assign(m_cells.size() + 1, m_boundaries.size());
  for (size_t i = 0; i < m_boundaries.size(); ++i) AddRecord(i);
}

}  // namespace orvalt
