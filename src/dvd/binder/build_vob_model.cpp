#include <algorithm>

#include "dvd/binder/build.h"
#include "dvd/binder/cell_layout.h"
#include "dvd/binder/vob_binder.h"
#include "engine/io/file_system.h"
#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

SourceFiles SourcesOf(const CBuildDvdExBase& project, SourceFiles sources) {
  for (const DomainId id : project.ListDomains()) {
    for (const CVobData& vob : project.GetDomain(id).vobs) sources.Add(vob);
  }
  return sources;
}

HRESULT BindMenus(VobModelBuild& build) {
  std::vector<DomainId> domains = build.project.ListDomains();
  std::erase_if(domains, [&](DomainId id) {
    const DomainData& domain = build.project.GetDomain(id);
    return id.kind == Domain::kVtsTitles ||
           (domain.vobs.empty() && domain.units.empty() && domain.pgcs.empty());
  });
  for (const DomainId id : domains) {
    for (const CVobData& vob : build.project.GetDomain(id).vobs) {
      build.menuShares.totalSectors += vob.sizeSectors;
    }
  }

  if (build.progress.HasSink()) build.BeginMenuStage();
  for (const DomainId id : domains) {
    if (id.kind == Domain::kVtsm) build.menuSectors[id.vts] = build.SectorPosition(id.vts + 1);
    RETURN_IF_FAILED(CVobBinder(build, id).BindVob());
    if (id.kind == Domain::kVtsm) build.Place(id.vts + 1, DiscBuild::kVtsiSectors);
  }
  return build.EndMenuStage();
}

/// Every menu is bound before any title, so the menus of a later title set were bound as though
/// they followed the earlier menus; on the disc they follow the titles of the sets before them.
/// Where that takes them to or from the end of layer 0, binds them again where they lie, so that
/// their cells are cut for the layer break there and nowhere else. Runs before the title set's
/// navigation files are written, since they hold the tables of its menus.
HRESULT PlaceMenusOnDisc(VobModelBuild& build, size_t index) {
  const uint32_t bound = build.menuSectors[index];
  const uint32_t sectors = build.titleSets[index].menuVobSectors;
  const uint32_t placed = build.SectorPosition(index);  // past the titles of the sets before
  const bool cutMayDiffer = CellLayout::MayCutForDualLayer(bound, sectors) ||
                            CellLayout::MayCutForDualLayer(placed, sectors);
  if (!build.CutsForLayerBreak() || sectors == 0 || placed == bound || !cutMayDiffer) return S_OK;
  return CVobBinder(build, {Domain::kVtsm, index}).BindMenusAgainAt(placed);
}

HRESULT BuildTitleSet(VobModelBuild& build, size_t index) {
  RETURN_IF_FAILED(CVobBinder(build, {Domain::kVtsTitles, index}).BindVob());
  CVtsiWriter writer = std::move(build.titleSets[index]);
  writer.menuAttributes = build.project.vtsList[index].menuDomain.settings;
  writer.titleAttributes = build.project.vtsList[index].titleDomain.settings;
  return writer.Write(build.output, index + 1, &build.vmg.titleSets.emplace_back());
}

HRESULT WriteVideoManager(VobModelBuild& build) {
  const CBuildDvdExBase& project = build.project;
  CVmgiWriter& vmg = build.vmg;
  vmg.firstPlayAttributes = project.firstPlay.settings;
  vmg.menuAttributes = project.vmgm.settings;
  for (const TtSrptEntry& title : project.titles) {
    vmg.titles.push_back({title.playbackType, title.angleCount, title.pttCount, title.parentalMask,
                          title.vtsNumber, title.vtsTitleNumber});
  }
  for (const ParentalUnit& unit : project.parentalUnits) {
    ParentalCountry& country = vmg.parentalCountries.emplace_back();
    country.code = unit.country;
    for (const auto& row : unit.rows) country.masks.push_back(std::to_array(row.masks));
  }
  return vmg.Write(build.output);
}

/// A note for the mastering tools: the disc is complete without it.
void WriteLayerBreakFile(const FolderPath& folder, const LayerBreak& layerBreak) {
  const std::string path = folder.Join("LayerBreak.meta");
  const std::string text = Format("%s %d", layerBreak.fileName.c_str(), layerBreak.sector);
  if (FAILED(WriteWholeFile(path, AsBytes(text)))) {
    RemoveFile(path);  // rather than leave a note that says something else
    g_authLog.Printf("*Error: not able to create layer break file %s\n", path.c_str());
  }
}

}  // namespace

HRESULT BuildVobModel(const CBuildDvdEx& project, const FolderPath* outputFolder,
                      const Progress& progress, const LaterFiles& later,
                      std::vector<VtiEntry>* stdEvobEntries, uint32_t firstVobSector) {
  CBuildDvdExBase checked;
  RETURN_IF_FAILED(project.Check(&checked));
  if (!outputFolder) return ORV_E_NOT_READY;

  const DiscOutput output = {*outputFolder, checked.mode == DiscMode::kHdDvd, checked.disc};
  VobModelBuild build = {{output, progress, checked.imageFilter, firstVobSector}, checked};
  build.titleSets.resize(checked.vtsList.size());
  build.menuSectors.resize(checked.vtsList.size());
  if (!output.hd) {
    std::vector<DomainVideo> domains;
    for (const DomainId id : checked.ListDomains()) {
      domains.push_back({id, checked.GetDomain(id).attributes});
    }
    WarnOfMixedTvSystems(domains);
  }
  const SourceFiles sources = SourcesOf(checked, later.sources);
  RETURN_IF_FAILED(sources.CheckNoneIsAmong(later.outputs));
  RETURN_IF_FAILED(build.ClearOutput(sources));
  RETURN_IF_FAILED(BindMenus(build));
  for (size_t i = 0; i < checked.vtsList.size(); ++i) {
    RETURN_IF_FAILED(PlaceMenusOnDisc(build, i));
    RETURN_IF_FAILED(BuildTitleSet(build, i));
  }
  RETURN_IF_FAILED(WriteVideoManager(build));
  *stdEvobEntries = std::move(build.stdEvobEntries);
  if (build.layerBreak) WriteLayerBreakFile(output.folder, *build.layerBreak);
  return S_OK;
}

}  // namespace orvalt
