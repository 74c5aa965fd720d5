#include <algorithm>

#include "dvd/binder/build.h"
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
    RETURN_IF_FAILED(CVobBinder(build, id).BindVob());
    if (id.kind == Domain::kVtsm) build.Place(id.vts + 1, DiscBuild::kVtsiSectors);
  }
  return build.EndMenuStage();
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
  for (size_t i = 0; i < checked.vtsList.size(); ++i) RETURN_IF_FAILED(BuildTitleSet(build, i));
  RETURN_IF_FAILED(WriteVideoManager(build));
  *stdEvobEntries = std::move(build.stdEvobEntries);
  if (build.layerBreak) WriteLayerBreakFile(output.folder, *build.layerBreak);
  return S_OK;
}

}  // namespace orvalt
