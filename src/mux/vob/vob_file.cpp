/*
 * Writes packs into one file or a row of part files that share a single sector numbering, and
 * keeps the tables of VOBUs and VOBs that go with them. CreateNames or Open comes first, then
 * WriteVobu for the VOBUs and AddVob or AddVobAt for the VOBs made of them. Once the cells are
 * filled in, Finalise overwrites the navigation packs in place from the copies in memory. Reads
 * and writes go through MoveToCursor, which turns the common cursor into a part and an offset.
 */
#include "mux/vob/vob_file.h"

#include <algorithm>

#include "engine/io/format.h"
#include "engine/io/path.h"
#include "engine/log/log_sink.h"
#include "mux/vob/nav_pack_finaliser.h"
#include "streams/container/pack_writer.h"

namespace orvalt {
namespace {

constexpr int kMaxVtsNumber = 511;
// Counts of files, the first included, so the highest part index is one less.
constexpr size_t kMaxDvdParts = 9;
constexpr size_t kMaxHdDvdParts = 99;

}  // namespace

HRESULT CVobFile::CreateNames(const FolderPath& root, int vtsNumber, bool titleVob) {
  Reset();
  const int lowestMenuVts = m_options.hdDvd ? kFirstPlayVts : kVideoManagerVts;
  if (vtsNumber < (titleVob ? 1 : lowestMenuVts) || vtsNumber > kMaxVtsNumber) return E_INVALIDARG;
  m_folder = root.Subfolder(m_options.hdDvd ? "HVDVD_TS" : "VIDEO_TS");
  m_vtsNumber = vtsNumber;
  m_inParts = titleVob;
  return m_file.Create(PartPath(0), /*readWrite=*/true);
}

// Without m_inParts no second part is ever begun, so the path need not be kept: MoveToCursor never
// has to reopen the file by name.
HRESULT CVobFile::Open(PathRef path) {
  Reset();
  return m_file.Create(path, /*readWrite=*/true);
}

HRESULT CVobFile::CloseFile() { return m_file.Close(); }

void CVobFile::Reset() noexcept {
  m_file.Discard();
  m_folder = {};
  m_vtsNumber = 0;
  m_inParts = false;
  m_openPart = 0;
  m_partEnds.clear();
  m_currentSector = m_totalSectors = m_nextVobSector = 0;
  m_vobus.clear();
  m_navPacks.Clear();
  m_vobs.clear();
}

std::string CVobFile::PartPath(size_t partIndex) const {
  return m_folder.Join(FileName(partIndex));
}

uint32_t CVobFile::PartNameForSector(uint32_t sector, std::string* name) const {
  const size_t part = PartOf(sector);
  *name = FileName(part);
  return sector - PartStart(part);
}

std::string CVobFile::FileName(size_t partIndex) const {
  const int part = static_cast<int>(partIndex) + 1;
  if (!m_options.hdDvd) {
    if (m_vtsNumber == kVideoManagerVts) return "VIDEO_TS.VOB";
    return Format("VTS_%02d_%d.VOB", m_vtsNumber, m_inParts ? part : 0);
  }
  // The first-play EVOB and the video manager's menus are files 1 and 2 of title set 0.
  const int vts = std::max(m_vtsNumber, 0);
  const int number = m_vtsNumber == kVideoManagerVts ? 2 : part;
  const char kind = m_inParts ? 'T' : 'M';
  return m_options.naming == EvoNaming::kNumberFirst
             ? Format("HV%03d%c%02d.EVO", vts, kind, number)
             : Format("HV%c%03d%02d.EVO", kind, vts, number);
}

size_t CVobFile::PartOf(uint32_t sector) const {
  // A part's end is the first sector of the next: with an end at 500000, sector 499999 is in part
  // 0 and sector 500000 in part 1.
  return static_cast<size_t>(std::ranges::upper_bound(m_partEnds, sector) - m_partEnds.begin());
}

uint32_t CVobFile::PartStart(size_t partIndex) const {
  return partIndex == 0 ? 0 : m_partEnds[partIndex - 1];
}

HRESULT CVobFile::MoveToCursor() {
  if (const size_t part = PartOf(m_currentSector); part != m_openPart) {
    RETURN_IF_FAILED(m_file.Close());
    RETURN_IF_FAILED(m_file.Open(PartPath(part), /*readWrite=*/true));
    m_openPart = part;
  }
  // Widened before the multiplication, as byte offsets can exceed 32 bits.
  return m_file.Seek(uint64_t{m_currentSector - PartStart(m_openPart)} * kSectorBytes);
}

HRESULT CVobFile::BeginPart() {
  const size_t part = m_partEnds.size() + 1;
  // Checked before the open file is closed, so that a refusal leaves it as it was.
  if (part >= (m_options.hdDvd ? kMaxHdDvdParts : kMaxDvdParts)) return ORV_E_CREATE;
  RETURN_IF_FAILED(m_file.Close());
  RETURN_IF_FAILED(m_file.Create(PartPath(part), /*readWrite=*/true));
  m_partEnds.push_back(m_totalSectors);
  m_openPart = part;
  return S_OK;
}

HRESULT CVobFile::WritePack(std::span<const uint8_t> packs) {
  // Only appending can begin a part; Finalise rewrites packs before the end and so never does. The
  // limit is a minimum: a part grows past partSectors until a pack with a system header comes.
  const bool partIsFull = m_inParts && m_currentSector == m_totalSectors &&
                          m_totalSectors - PartStart(m_partEnds.size()) >= m_options.partSectors;
  if (partIsFull && HasSystemHeader(packs)) RETURN_IF_FAILED(BeginPart());
  // All of the packs go into the one file opened here, so an overwrite must end in the part in
  // which it starts.
  RETURN_IF_FAILED(MoveToCursor());
  RETURN_IF_FAILED(m_file.Write(packs));
  m_currentSector += static_cast<uint32_t>(packs.size() / kSectorBytes);
  m_totalSectors = std::max(m_totalSectors, m_currentSector);
  return S_OK;
}

HRESULT CVobFile::ReadPack(std::span<uint8_t, kSectorBytes> pack) {
  RETURN_IF_FAILED(MoveToCursor());
  RETURN_IF_FAILED(m_file.ReadExact(pack));
  // The cursor is now behind the pack; writing it back needs a Seek first.
  ++m_currentSector;
  return S_OK;
}

HRESULT CVobFile::Seek(uint32_t sector) {
  if (sector > m_totalSectors) return ORV_E_INCONSISTENT;
  // Moves only the number. The file follows at the next read or write, and a sector equal to the
  // total means appending.
  m_currentSector = sector;
  return S_OK;
}

HRESULT CVobFile::Flush() {
  RETURN_IF_FAILED(m_file.Flush());
  if (m_currentSector == m_totalSectors) return S_OK;
  m_currentSector = m_totalSectors;
  RETURN_IF_FAILED(MoveToCursor());
  uint64_t size = 0;
  RETURN_IF_FAILED(m_file.GetSize(&size));
  // The seek has put the position where the counted sectors end in the last part, so another size
  // means that bytes are missing or left over.
  return size == m_file.Position() && size <= UINT32_MAX ? S_OK : ORV_E_READ;
}

HRESULT CVobFile::WriteVobu(VobuEntry vobu, std::span<const AudioSyncMark> marks,
                            std::span<const uint8_t> packs) {
  if (packs.size() < kSectorBytes) return ORV_E_INCONSISTENT;
  // Stays right even if WritePack begins a new part, since sector numbers run on across the files.
  vobu.startSector = m_currentSector;
  for (AudioSyncMark mark : marks) {
    uint32_t counted = 0;
    const auto owner =
        std::find_if(m_vobus.rbegin(), m_vobus.rend(), [&](const VobuEntry& earlier) {
          // Counts back from the latest VOBU, which is 1; within an angle block only VOBUs of the
          // same angle count, as the others fail before the increment.
          return (vobu.angleId == 0 || earlier.angleId == vobu.angleId) &&
                 ++counted == mark.backCount;
        });
    // A mark that reaches back before the first VOBU is dropped.
    if (owner == m_vobus.rend()) continue;
    // Makes the offset count from the owner's start: an offset of 5 in a VOBU at sector 1240
    // becomes 245 for an owner at 1000.
    mark.sectorOffset += vobu.startSector - owner->startSector;
    owner->syncMarks.push_back(mark);
  }
  m_vobus.push_back(std::move(vobu));
  // Added in step with m_vobus, because Finalise fetches the copy by the VOBU's index.
  m_navPacks.Add(packs.first<kSectorBytes>());
  return WritePack(packs);
}

std::vector<TmapEntry> CVobFile::TmapEntries(const VobRecord& vob) const {
  std::vector<TmapEntry> entries;
  for (size_t i = vob.firstVobu; i < vob.firstVobu + vob.vobuCount; ++i) {
    const VobuEntry& vobu = m_vobus[i];
    if (vob.angleId != 0 && vobu.angleId != vob.angleId) continue;
    // The size reaches to the next VOBU in the file, of whatever angle, so sectors of other angles
    // are not counted in.
    entries.push_back(
        {vobu.firstReferenceSectors, VobuStartSector(i + 1) - vobu.startSector, vobu.frames});
  }
  return entries;
}

uint32_t CVobFile::NextVobFirstVobu() const {
  return m_vobs.empty() ? 0 : m_vobs.back().firstVobu + m_vobs.back().vobuCount;
}

VobRecord& CVobFile::AddVob(const VobSummary& summary) {
  return AddVobAt(NextVobFirstVobu(), 0, m_totalSectors - m_nextVobSector, summary);
}

VobRecord& CVobFile::AddVobAt(uint32_t firstVobu, uint32_t angleId, uint32_t sectorCount,
                              const VobSummary& summary) {
  VobRecord vob{summary};
  if (summary.describedCells > 0) vob.cellTable.resize(size_t{summary.describedCells} + 1);
  vob.firstVobu = firstVobu;
  // Takes in everything up to the end of the table, so in an angle block the count covers the
  // VOBUs of all its angles.
  vob.vobuCount = static_cast<uint32_t>(m_vobus.size()) - firstVobu;
  vob.sectorCount = sectorCount;
  vob.firstSector = m_nextVobSector;
  vob.angleId = angleId;
  m_nextVobSector = m_totalSectors;
  return m_vobs.emplace_back(std::move(vob));
}

void CVobFile::AssignVobuIds() {
  uint32_t vobId = 0;
  for (const VobRecord& vob : m_vobs) {
    ++vobId;
    uint32_t cellId = 0;
    for (const VobCellRecord& cell : vob.cells) {
      ++cellId;
      for (size_t i = cell.firstVobu; i <= cell.lastVobu && i < m_vobus.size(); ++i) {
        // Both ids count from 1: the third cell of the second VOB gives 0x00020003. The angles of
        // a block cover the same range of VOBUs, so each VOB marks only those it owns.
        if (vob.Owns(m_vobus[i])) m_vobus[i].vobCellId = vobId << 16 | cellId;
      }
    }
  }
}

// True at the start of each run of neighbours with the same angle id, so an interleaved angle has
// several such VOBUs.
bool CVobFile::IsFirstVobuOfAngle(size_t index) const {
  return index == 0 || m_vobus[index - 1].angleId != m_vobus[index].angleId;
}

bool CVobFile::IsLastVobuOfAngle(size_t index) const {
  return index + 1 == m_vobus.size() || m_vobus[index + 1].angleId != m_vobus[index].angleId;
}

HRESULT CVobFile::Finalise(const Progress& progress, bool advancedContent) {
  progress.BeginStage(ZSTAGE_FINALISE_VOB);
  g_logSink.Message2("Finaliing VOB file.\n");
  // Must come before the loop, as the finaliser takes its ids from the tables.
  AssignVobuIds();

  std::array<uint8_t, kSectorBytes> pack;
  size_t done = 0;
  for (size_t vobIndex = 0; vobIndex < m_vobs.size(); ++vobIndex) {
    for (NavPackFinaliser vobu(*this, vobIndex, advancedContent); vobu.Next();) {
      if (!m_navPacks.CopyTo(vobu.Index(), pack)) return ORV_E_INCONSISTENT;
      vobu.Complete(pack);
      RETURN_IF_FAILED(Seek(vobu.Sector()));
      RETURN_IF_FAILED(WritePack(pack));
      // A failed report ends the work here; the packs completed so far have already been handed to
      // the file.
      RETURN_IF_FAILED(progress.Report(Percent(++done, m_vobus.size())));
    }
  }
  // Leaves the cursor behind the last pack rewritten, unlike this class's own Flush, which moves
  // it to the end.
  RETURN_IF_FAILED(m_file.Flush());
  return progress.Report(100);
}

}  // namespace orvalt
