/*
 * Multiplexes the VOBs of one domain and then writes the navigation tables that point into them.
 * MuxDomain walks the VOBs in order, a single one or a whole angle block at a time, and m_file
 * collects a record for each. Button links are set once those records exist and before the file is
 * finalised; the layer break is looked up before it is closed. WriteTables comes after that, since
 * PGCs, time maps and address tables are made from the records. Results go to the shared
 * VobModelBuild.
 */
#include "dvd/binder/vob_binder.h"

#include <algorithm>

#include "dvd/binder/pgc_cells.h"
#include "dvd/binder/time_maps.h"
#include "dvd/binder/vob_model_pgc.h"
#include "dvd/ifo/address_tables.h"
#include "dvd/ifo/hd_time_map.h"
#include "dvd/project/check/project_check.h"
#include "engine/log/auth_log.h"
#include "menu/still/photo_set_sequence.h"
#include "menu/still/still_picture.h"

namespace orvalt {
namespace {

/// A single VOB, or the whole angle block that begins at `first`.
std::span<const CVobData> GroupAt(const DomainData& domain, size_t first) {
  // A VOB outside an angle block may have an angle count of 0 and still forms a group of one, so
  // loops that step by the group's size advance. `first` has to be the first VOB of its block.
  return std::span(domain.vobs).subspan(first, std::max(domain.vobs[first].angleCount, 1U));
}

uint64_t SectorsOf(std::span<const CVobData> vobs) {
  uint64_t sectors = 0;
  for (const CVobData& vob : vobs) sectors += vob.sizeSectors;
  return sectors;
}

/// A block with a continuing angle reports within the share of the VOB that it continues.
ProgressShares SharesOfTitles(const DomainData& domain) {
  // Starting from 1 keeps titles whose estimated sizes are all 0 from being refused by MuxDomain,
  // which takes a total of 0 as an error.
  ProgressShares shares = {.totalSectors = 1};
  for (size_t i = 0; i < domain.vobs.size(); i += GroupAt(domain, i).size()) {
    const auto group = GroupAt(domain, i);
    if (group.size() == 1 || std::ranges::none_of(group, &CVobData::IsContinuing)) {
      shares.totalSectors += SectorsOf(group);
    }
  }
  return shares;
}

int VtsNumberOf(DomainId id) {
  // Title sets count from 0 in a DomainId and from 1 here.
  if (IsVtsDomain(id.kind)) return static_cast<int>(id.vts + 1);
  return id.kind == Domain::kVmgm ? kVideoManagerVts : kFirstPlayVts;
}

/// 0 for the video manager, as DiscBuild counts them.
size_t TitleSetOf(DomainId id) { return IsVtsDomain(id.kind) ? id.vts + 1 : 0; }

}  // namespace

// The target is made from m_file, so m_file has to stay declared before m_target: members are
// initialised in the order of their declaration.
CVobBinder::CVobBinder(VobModelBuild& build, DomainId id)
    : CBinderBase(build.progress, build.output.hd),
      m_build(build),
      m_id(id),
      m_domain(build.project.GetDomain(id)),
      m_file(build.FileOptions(HighlightEnd::kLimitToVobEnd)),
      m_target(build.TargetOf(m_file, TitleSetOf(id))) {}

HRESULT CVobBinder::BindVob() {
  // A domain without VOBs skips multiplexing but still gets its tables, as a PGC may consist of
  // commands alone.
  if (!m_domain.vobs.empty()) RETURN_IF_FAILED(MuxDomain());
  m_build.Place(TitleSetOf(m_id), m_file.TotalSectors());
  return WriteTables();
}

HRESULT CVobBinder::BindMenusAgainAt(uint32_t fileSector) {
  g_authLog.PrintfTimed("BindVob: vts %d, vtsm again, at sector %u after the titles before it",
                        VtsNumberOf(m_id), fileSector);
  m_progress = Progress();
  // Set before MuxDomain, which hands m_target to each multiplexing call.
  m_target.dualLayerSector = fileSector;
  VtsTableBuffers& tables = m_build.titleSets[m_id.vts].tables;
  tables.menuPgcs.Reset();
  tables.menuVob = {};
  // Unlike BindVob, this does not call Place again, so the menus' files are counted on the disc
  // just once.
  if (!m_domain.vobs.empty()) RETURN_IF_FAILED(MuxDomain());
  return WriteTables();
}

HRESULT CVobBinder::MuxDomain() {
  const bool titles = m_id.kind == Domain::kVtsTitles;
  RETURN_IF_FAILED(m_file.CreateNames(m_build.output.folder, VtsNumberOf(m_id), titles));
  if (titles) {
    m_progress.BeginStage(ZSTAGE_MUX);
    g_logSink.Message2("Mux vob file\n");
  }
  // Titles divide the percentages of a stage of their own. Menus draw on shares kept in the build,
  // which carry on from one menu domain to the next; hence the reference, through which Next
  // advances the common count.
  ProgressShares titleShares = SharesOfTitles(m_domain);
  ProgressShares& shares = titles ? titleShares : m_build.menuShares;
  if (shares.totalSectors == 0) return ORV_E_INCONSISTENT;

  for (size_t i = 0; i < m_domain.vobs.size(); i += GroupAt(m_domain, i).size()) {
    const bool single = GroupAt(m_domain, i).size() == 1;
    RETURN_IF_FAILED(single ? BindSingle(i, shares) : BindAngleBlock(i, shares));
    if (m_hd) RETURN_IF_FAILED(OfferToAdvancedContent(i));
  }
  // A PGC may play cells of several VOBs, so this waits until the loop has made all their records.
  LinkButtonsToCutCells();
  RETURN_IF_FAILED(m_file.Finalise(titles ? m_progress : Progress()));
  PlaceLayerBreak();
  return m_file.CloseFile();
}

// The names are picked by the numeric value of Domain, so their order has to follow that of the
// enumeration.
void CVobBinder::LogVob(size_t index) const {
  constexpr const char* kDomainNames[] = {"fp", "vmgm", "vtsm", "vts_tt"};
  const CVobData& vob = m_domain.vobs[index];
  const std::string vts = IsVtsDomain(m_id.kind) ? Format("vts %d, ", VtsNumberOf(m_id)) : "";
  g_authLog.PrintfTimed(
      "BindVob: %s%s %s %d, src_pts %d", vts.c_str(), kDomainNames[static_cast<size_t>(m_id.kind)],
      vob.angleCount < 2 ? "vob" : "ilv-vob", static_cast<int>(index + 1), vob.useSourcePts);
}

std::string CVobBinder::VobName(uint32_t vobId) const {
  switch (m_id.kind) {
    case Domain::kFirstPlay:
      return Format("first-play VOB %u", vobId);
    case Domain::kVmgm:
      return Format("VOB %u of the VMG menus", vobId);
    case Domain::kVtsm:
      return Format("menu VOB %u of VTS %d", vobId, VtsNumberOf(m_id));
    default:
      return Format("VOB %u of VTS %d", vobId, VtsNumberOf(m_id));
  }
}

HRESULT CVobBinder::BindSingle(size_t index, ProgressShares& shares) {
  const CVobData& vob = m_domain.vobs[index];
  // Next moves the running count on, so it is called once for each VOB, in order. Of 400 sectors
  // in total, a first VOB of 100 gets base 0 and span 25, and a second of 300 gets base 25 and
  // span 75.
  const ProgressShare share = shares.Next(vob.sizeSectors);
  LogVob(index);
  if (vob.sourceKind == VobSourceKind::kStill) {
    CStillPicture picture;
    RETURN_IF_FAILED(picture.Build(vob.videoSource.Names(), vob.videoSource.Stream(),
                                   m_build.imageFilter, vob.stillSeconds, vob.standard,
                                   vob.video.wide, vob.videoKind));
    return BindStill(picture, index, share);
  }
  if (vob.sourceKind == VobSourceKind::kPhotoSet) {
    CPhotoSetSequence photos(vob.photoSet.Get(),
                             PhotoFormat::OfVob(vob.videoKind, vob.standard, vob.video.wide));
    RETURN_IF_FAILED(photos.Reset(vob.videoKind));
    return BindStill(photos, index, share);
  }
  RETURN_IF_FAILED(MuxVideoVob(vob, index + 1, m_target, share));
  return BindVtsVideo(vob, index, m_target);
}

HRESULT CVobBinder::BindStill(CStillPictureSequence& pictures, size_t index, ProgressShare share) {
  // MuxStillVob fills this in and BindVtsStill takes it over; it stays empty when there is no
  // common picture length.
  std::optional<uint32_t> pictureFrames;
  RETURN_IF_FAILED(MuxStillVob(pictures, m_domain.vobs[index], m_target, share, &pictureFrames));
  return BindVtsStill(m_domain.vobs[index], index, m_target, pictureFrames);
}

// The angles are interleaved by one call, which reports progress over one share for their summed
// size. Only then is each angle bound on its own.
HRESULT CVobBinder::BindAngleBlock(size_t first, ProgressShares& shares) {
  const auto block = GroupAt(m_domain, first);
  std::vector<const VobDesc*> angles;
  for (const CVobData& angle : block) {
    // The number of angles gathered so far is also this angle's offset from `first`.
    LogVob(first + angles.size());
    angles.push_back(&angle);
  }
  RETURN_IF_FAILED(
      MuxVideoInterleaving(angles, first + 1, m_target, shares.Next(SectorsOf(block))));
  for (size_t i = 0; i < block.size(); ++i) {
    RETURN_IF_FAILED(BindVtsVideo(block[i], first + i, m_target));
  }
  return S_OK;
}

HRESULT CVobBinder::OfferToAdvancedContent(size_t first) {
  const auto group = GroupAt(m_domain, first);
  // Relies on the file having one record for each VOB of the domain, in the same order.
  const auto records = std::span(m_file.Vobs()).subspan(first, group.size());
  std::vector<VtiEntry>& entries = m_build.stdEvobEntries;
  if (group[0].evobAttrPresent) {
    // Taken before the group adds its entries. With three entries present the map is named
    // HVS00004; if the group then adds two, the next group's map gets number 6.
    const size_t number = entries.size() + 1;
    RETURN_IF_FAILED(WriteHdDvdTmap(m_build.output.folder, Format("HVS0%04zu", number), m_file,
                                    records, number, HdContent::kStandard));
  }
  std::string fileName;
  m_file.PartNameForSector(0, &fileName);
  for (size_t i = 0; i < group.size(); ++i) {
    if (!group[i].evobAttrPresent) continue;
    VtiEntry entry =
        VtiEntry::Of(fileName, records[i], EvobAttributes::OfStandardContent(group[i]).Encode());
    // Every angle of a block is entered with the extent of the block's first record.
    entry.firstSector = records[0].firstSector;
    entry.sectorCount = records[0].sectorCount;
    entry.seamless = group[i].seamless;
    entries.push_back(std::move(entry));
  }
  return S_OK;
}

void CVobBinder::LinkButtonsToCutCells() {
  // A cell's new number depends only on the cells before it in its PGC, so each link takes it from
  // any PGC that has that cell. PGCs that play one VOB may still disagree, and its buttons can
  // follow only one of them: the first.
  VobRecordList& vobs = m_file.Vobs();
  // One warning for each VOB is enough, however many links differ.
  std::vector<bool> warned(vobs.size());
  const auto link = [&](const CPgcData& pgc) {
    std::vector<PgcCellInfo> cells;
    cells.reserve(pgc.cells.size());
    for (const PgcCell& cell : pgc.cells) {
      cells.push_back({.vobId = cell.vobNumber, .cellId = cell.vobCellNumber});
    }
    const std::vector<uint32_t> firstPieces = FirstPieceNumbers(vobs, cells);
    if (firstPieces.empty()) return;  // a cell that names no described cell
    for (const PgcCellInfo& cell : cells) {
      const size_t vob = cell.vobId - 1;
      std::vector<uint32_t>& links = vobs[vob].buttonCellLinks;
      // Link k holds the new number of the PGC's described cell k + 1. If the first PGC gives {1,
      // 3} and a later one {1, 2, 3}, link 1 stays 3 with a warning, and the third number is
      // appended.
      for (size_t k = 0; k < firstPieces.size(); ++k) {
        if (k == links.size()) links.push_back(firstPieces[k]);
        if (links[k] == firstPieces[k] || warned[vob]) continue;
        warned[vob] = true;
        g_authLog.Printf(
            "*Warning: %s VOB#%zu is played by PGCs that number its cells differently once the "
            "layer break has cut them; a button's LinkCN %zu leads to cell %u\n",
            DomainLabel(m_id).c_str(), vob + 1, k + 1, links[k]);
      }
    }
  };
  // The order decides which PGC wins: the domain's own come before those of the language units.
  std::ranges::for_each(m_domain.pgcs, link);
  for (const CLangUnit& unit : m_domain.units) std::ranges::for_each(unit.pgcs, link);
  for (VobRecord& vob : vobs) {
    // Counts along with the links, so {1, 2, 3} changes nothing and is cleared, while {1, 3, 4}
    // fails at its second number and is kept.
    uint32_t uncut = 0;
    const auto leadsWhereItSays = [&](uint32_t number) { return number == ++uncut; };
    if (std::ranges::all_of(vob.buttonCellLinks, leadsWhereItSays)) vob.buttonCellLinks.clear();
  }
}

void CVobBinder::PlaceLayerBreak() {
  const auto& request = m_build.project.layerBreak;
  if (!request || request->domain != m_id) return;
  const VobRecord& vob = m_file.Vobs()[request->vob];
  // The request counts cells as described, from 0. The table turns that into the first piece, so
  // the break falls where the whole cell begins.
  const VobCellRecord& cell = vob.cells[vob.cellTable[request->cell]];
  LayerBreak& placed = m_build.layerBreak.emplace();
  placed.sector = m_file.PartNameForSector(cell.firstSector, &placed.fileName);
}

HRESULT CVobBinder::WriteTables() {
  const auto writeAddresses = [&](AddressTableBuffers& tables, uint32_t& vobSectors) {
    // The size is stored even for a domain without VOBs, whose address tables are left unwritten.
    vobSectors = m_file.TotalSectors();
    return m_domain.vobs.empty() ? S_OK : WriteAddressTables(m_file, tables);
  };
  CVmgiWriter& vmg = m_build.vmg;
  CVtsiWriter& vts = m_build.titleSets[m_id.vts];
  switch (m_id.kind) {
    case Domain::kFirstPlay:
      RETURN_IF_FAILED(WriteFpPgc(vmg.tables.firstPlayPgc));
      return writeAddresses(vmg.tables.firstPlayVob, vmg.firstPlayVobSectors);
    case Domain::kVmgm:
      RETURN_IF_FAILED(WriteMenuPgcs(vmg.tables.menuPgcs));
      return writeAddresses(vmg.tables.menuVob, vmg.menuVobSectors);
    case Domain::kVtsm:
      RETURN_IF_FAILED(WriteMenuPgcs(vts.tables.menuPgcs));
      return writeAddresses(vts.tables.menuVob, vts.menuVobSectors);
    default:
      RETURN_IF_FAILED(WriteTitleTables(vts.tables));
      return writeAddresses(vts.tables.titleVob, vts.titleVobSectors);
  }
}

HRESULT CVobBinder::WriteFpPgc(CBlockMemStream& out) const {
  std::vector<PgcInfo> pgcs;
  RETURN_IF_FAILED(DescribePgcs(m_domain.pgcs, m_domain, m_file, &pgcs));
  // Only the first PGC is written, even if the domain has more.
  return pgcs.empty() ? S_OK : WritePgc(pgcs.front(), m_hd, out);
}

HRESULT CVobBinder::WriteMenuPgcs(CBlockMemStream& out) const {
  std::vector<MenuUnitInfo> units;
  for (const CLangUnit& unit : m_domain.units) {
    units.push_back({unit.language, unit.menuExistence, {}});
    RETURN_IF_FAILED(DescribePgcs(unit.pgcs, m_domain, m_file, &units.back().pgcs));
  }
  return units.empty() ? S_OK : WritePgciUt(units, m_hd, out);
}

HRESULT CVobBinder::WriteTitleTables(VtsTableBuffers& tables) const {
  std::vector<PgcInfo> pgcs;
  RETURN_IF_FAILED(DescribePgcs(m_domain.pgcs, m_domain, m_file, &pgcs));
  if (!pgcs.empty() && !m_domain.vobs.empty()) {
    constexpr uint32_t kTimeSearch = 1;  // UOP0: time play and time search
    std::vector<TimeMap> maps;
    for (PgcInfo& pgc : pgcs) {
      // Each PGC adds a map, even an empty one, so that maps and PGCs stay in step by position.
      maps.push_back(PgcTimeMap(m_file, pgc.cells));
      // This has to happen before WritePgcit, which writes out the prohibited operations.
      if (maps.back().entries.empty()) pgc.prohibitedOperations |= kTimeSearch;
    }
    RETURN_IF_FAILED(WriteTmapti(maps, tables.timeMaps));
  }
  if (!pgcs.empty()) RETURN_IF_FAILED(WritePgcit(pgcs, m_hd, tables.titlePgcs));

  std::vector<std::vector<PartOfTitle>> titles;
  for (const VtsTitle& title : m_build.project.vtsList[m_id.vts].titles) {
    auto& parts = titles.emplace_back();
    for (const ZDVDEX_PTT& ptt : title.ptts) parts.push_back({ptt.nPgc, ptt.nProgram});
  }
  return titles.empty() ? S_OK : WritePttSrpt(titles, tables.partsOfTitles);
}

}  // namespace orvalt
