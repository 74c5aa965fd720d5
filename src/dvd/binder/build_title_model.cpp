/*
 * Builds the disc folder of a title-model project: checks it, clears the output, binds the menus,
 * builds each title set and finally writes the video manager. TitleModelBuild carries the state
 * between these steps. Its writers collect the menu tables first, then BuildTitleSet adds the
 * titles and writes each set, which leaves an entry in the manager's writer. The order therefore
 * matters: the manager needs the entries of all the sets.
 */
#include "dvd/binder/build.h"
#include "dvd/binder/menu_binder.h"
#include "dvd/binder/title_model_pgc.h"
#include "dvd/binder/vts_binder.h"
#include "dvd/ifo/vmgi_writer.h"

namespace orvalt {
namespace {

// The room allowed for the file system, and for the navigation files of the video manager.
constexpr uint32_t kFirstVobSector = 1024;
// Together with the 1024 above this makes 1044, the value of kVobModelFirstSector. It is added
// when the manager's menus are placed.
constexpr uint32_t kVmgiSectors = 20;

/// One build of a checked title-model project, with what its binders have made so far.
struct TitleModelBuild : DiscBuild {
  const CBuildDvdBase& project;
  CVmgiWriter vmg = {};
  // Has to be sized before BindMenus, which indexes it; BuildTitleSet later moves the writers out
  // one by one.
  std::vector<CVtsiWriter> titleSets = {};
};

/// That of the menus or, when they have no picture, that of the titles of `vts`.
VideoStandard StandardOf(const MenuSpace& space, const CBuildDvdVts& vts) {
  return (space.attributes.HasVideo() ? space.attributes : vts.titleAttributes).standard;
}

/// The title model has no attributes beyond those of its VOBs.
DomainSettingsBlock SettingsOf(const VobAttributeBlock& attributes) {
  DomainSettingsBlock settings;
  // Copies the base part alone; the other settings keep their defaults.
  static_cast<VobAttributeBlock&>(settings) = attributes;
  return settings;
}

/// `writer` is that of the VMG or of the title set.
template <class Writer>
HRESULT BindMenuSpace(TitleModelBuild& build, const MenuSpace& space, int vtsNumber,
                      Writer& writer) {
  // Set ahead of the early return, so a title set without menus has its attributes too.
  writer.menuAttributes = SettingsOf(space.attributes);
  if (space.menus.empty()) return S_OK;
  const bool vmg = vtsNumber == kVideoManagerVts;
  // The manager's menus fall back on the first title set, so the list must not be empty. Title set
  // 3 reads vtsList[2].
  CMenuBinder binder(build, space, vtsNumber,
                     StandardOf(space, build.project.vtsList[vmg ? 0 : vtsNumber - 1]));
  RETURN_IF_FAILED(
      binder.BindMenu(writer.tables.menuPgcs, writer.tables.menuVob, &writer.menuVobSectors));
  if (build.menuShares.totalSectors != 0) {
    build.Place(static_cast<size_t>(vtsNumber),
                writer.menuVobSectors + (vmg ? kVmgiSectors : DiscBuild::kVtsiSectors));
  }
  return S_OK;
}

SourceFiles SourcesOf(const CBuildDvdBase& project) {
  SourceFiles sources;
  const auto addMenus = [&](const MenuSpace& space) {
    for (const CPgcVob& menu : space.menus) {
      sources.Add(menu.desc);
      sources.Add(menu.highlightImage);
    }
  };
  addMenus(project.vmgMenus);
  for (const CBuildDvdVts& vts : project.vtsList) {
    addMenus(vts.menuSpace);
    for (const auto& title : vts.titles) sources.Add(title->desc);
  }
  return sources;
}

HRESULT BindMenus(TitleModelBuild& build) {
  const CBuildDvdBase& project = build.project;
  const auto count = [&](const MenuSpace& space) {
    for (const CPgcVob& menu : space.menus) build.menuShares.totalSectors += menu.desc.sizeSectors;
  };
  // The total has to be complete before the first menu is bound, as BindMenuSpace tests it after
  // binding and places nothing when it is 0.
  count(project.vmgMenus);
  for (const CBuildDvdVts& vts : project.vtsList) count(vts.menuSpace);

  build.BeginMenuStage();
  RETURN_IF_FAILED(BindMenuSpace(build, project.vmgMenus, kVideoManagerVts, build.vmg));
  for (size_t i = 0; i < project.vtsList.size(); ++i) {
    RETURN_IF_FAILED(BindMenuSpace(build, project.vtsList[i].menuSpace, i + 1, build.titleSets[i]));
  }
  return build.EndMenuStage();
}

HRESULT BuildTitleSet(TitleModelBuild& build, size_t index) {
  const CBuildDvdVts& vts = build.project.vtsList[index];
  const int number = static_cast<int>(index + 1);
  g_authLog.Printf("Title %d: Prepare to do cell adjustment\n", number);
  // Takes over the writer with the menu tables already in it, so a title set can be built once.
  CVtsiWriter writer = std::move(build.titleSets[index]);
  RETURN_IF_FAILED(CVtsBinder(build, vts, number).BindVts(writer));
  build.Place(static_cast<size_t>(number), writer.titleVobSectors);
  writer.titleAttributes = SettingsOf(vts.titleAttributes);
  // The entries are appended, so their order in the manager is that of the calls; the sets have to
  // be built in ascending order.
  return writer.Write(build.output, number, &build.vmg.titleSets.emplace_back());
}

HRESULT WriteVideoManager(TitleModelBuild& build) {
  constexpr uint8_t kPlaybackType = 0x3C;  // one sequential PGC, with commands of every kind
  const CBuildDvdBase& project = build.project;
  const VideoStandard standard = StandardOf(project.vmgMenus, project.vtsList.front());
  RETURN_IF_FAILED(WritePgc(DescribeFirstPlayPgc(project.firstPlay, standard), false,
                            build.vmg.tables.firstPlayPgc));
  // Both numbers of a place count from 1: title set 2, title 3 reads vtsList[1].titles[2]. Each
  // cell counts as one part, so a title of 12 cells has 12 parts.
  for (const TitlePlace place : project.titles) {
    const CPgcVob& title = *project.vtsList[place.vts - 1].titles[place.vtsTitle - 1];
    build.vmg.titles.push_back({.playbackType = kPlaybackType,
                                .angleCount = 1,
                                .partCount = static_cast<uint32_t>(title.desc.cells.size()),
                                .vtsNumber = place.vts,
                                .vtsTitleNumber = place.vtsTitle});
  }
  return build.vmg.Write(build.output);
}

}  // namespace

HRESULT BuildTitleModel(const CBuildDvd& project, const FolderPath* outputFolder,
                        const Progress& progress) {
  // Comes before the project's check, so without a folder even a faulty project gives this code.
  if (!outputFolder) return ORV_E_NOT_READY;
  RETURN_IF_FAILED(project.Check());

  const CBuildDvdBase& state = project.State();
  // The false stands where BuildVobModel says whether the disc is an HD DVD.
  const DiscOutput output = {*outputFolder, false, state.disc};
  TitleModelBuild build = {{output, progress, state.imageFilter, kFirstVobSector}, state};
  build.titleSets.resize(state.vtsList.size());
  std::vector<DomainVideo> domains = {{{Domain::kVmgm}, state.vmgMenus.attributes}};
  for (size_t i = 0; i < state.vtsList.size(); ++i) {
    domains.push_back({{Domain::kVtsm, i}, state.vtsList[i].menuSpace.attributes});
    domains.push_back({{Domain::kVtsTitles, i}, state.vtsList[i].titleAttributes});
  }
  WarnOfMixedTvSystems(domains);
  RETURN_IF_FAILED(build.ClearOutput(SourcesOf(state)));
  RETURN_IF_FAILED(BindMenus(build));
  for (size_t i = 0; i < state.vtsList.size(); ++i) RETURN_IF_FAILED(BuildTitleSet(build, i));
  return WriteVideoManager(build);
}

}  // namespace orvalt
