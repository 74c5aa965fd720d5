/*
 * Gives the binders of one build their shared services: emptying the disc folder without losing a
 * source file, the progress stage of the menus, and a running count of where on the disc the next
 * VOB file should lie. Place adds finished sectors and SectorPosition sums them, so TargetOf gives
 * a useful sector only once the domains bound earlier have been placed.
 */
#include "dvd/binder/disc_build.h"

#include <numeric>

#include "dvd/project/check/project_check.h"

#include "engine/io/file_system.h"
#include "engine/io/path.h"
#include "engine/log/auth_log.h"

namespace orvalt {

void SourceFiles::Add(const MediaSource& source) {
  for (const char* path : source.Files()) {
    // Files are compared by identity, not by path, so two spellings of one path match. A file
    // whose identity cannot be read is left out of the set.
    if (FileIdentity file; platform::QueryIdentity(path, &file) == platform::FileError::kNone) {
      m_identities.insert(file);
    }
  }
}

void SourceFiles::Add(const VobDesc& vob) {
  Add(vob.videoSource);
  for (const MediaSource& source : vob.audioSources) Add(source);
  for (const SubpictureEntry& entry : vob.subpictureSources) Add(entry.source);
}

bool SourceFiles::Contains(const std::string& path) const {
  FileIdentity file;
  return platform::QueryIdentity(path, &file) == platform::FileError::kNone &&
         m_identities.contains(file);
}

HRESULT SourceFiles::CheckNoneIsAmong(std::span<const std::string> outputs) const {
  for (const std::string& path : outputs) {
    if (!Contains(path)) continue;
    return Fail(ORV_E_CREATE, "*Error: source file %s lies in the output folder\n", path.c_str());
  }
  return S_OK;
}

void WarnOfMixedTvSystems(std::span<const DomainVideo> domains) {
  const auto tvSystem = [](const VobAttributeBlock& video) {
    return IsPalFamily(video.standard) ? "PAL" : "NTSC";
  };
  const DomainVideo* first = nullptr;
  for (const DomainVideo& domain : domains) {
    if (!domain.attributes.HasVideo()) continue;
    if (!first) {
      // Each later domain is compared with this one, not with its neighbour: NTSC, PAL, PAL gives
      // two warnings.
      first = &domain;
    } else if (IsPalFamily(domain.attributes.standard) != IsPalFamily(first->attributes.standard)) {
      g_authLog.Printf("*Warning: %s is %s but %s is %s; a disc has one TV system\n",
                       DomainLabel(domain.domain).c_str(), tvSystem(domain.attributes),
                       DomainLabel(first->domain).c_str(), tvSystem(first->attributes));
    }
  }
}

HRESULT DiscBuild::ClearOutput(const SourceFiles& sources) const {
  const FolderPath folder = output.DiscFolder();
  std::vector<std::string> paths;
  CFindFile<std::string> search;
  for (const auto* entry = search.FindFirst(folder.Text()); entry; entry = search.FindNext()) {
    if (!entry->isFolder) paths.push_back(folder.Join(entry->name));
  }
  // A missing folder fails the first file that is to be created in it.
  if (FAILED(search.Result()) && IsDirectory(folder.Text().c_str())) return search.Result();

  // All paths are gathered and checked before the first is removed, so a source in the folder
  // fails the build with every file still there.
  RETURN_IF_FAILED(sources.CheckNoneIsAmong(paths));
  for (const std::string& path : paths) RemoveFile(path);
  return S_OK;
}

void DiscBuild::BeginMenuStage() const {
  // Without menu sectors no stage begins, and EndMenuStage tests the same total so that it does
  // not report the end of one.
  if (menuShares.totalSectors == 0) return;
  progress.BeginStage(ZSTAGE_ENCODE_MENUS);
  g_logSink.Message2("Encode menu image\n");
}

HRESULT DiscBuild::EndMenuStage() const {
  return menuShares.totalSectors == 0 ? S_OK : progress.Report(100);
}

VobFileOptions DiscBuild::FileOptions(HighlightEnd highlightEnd) const {
  return {.hdDvd = output.hd,
          .naming = output.disc.serialNames ? EvoNaming::kKindFirst : EvoNaming::kNumberFirst,
          .highlightEnd = highlightEnd,
          .discPropertyBits = output.disc.adaptationId};
}

BindTarget DiscBuild::TargetOf(CVobFile& file, size_t titleSet) const {
  BindTarget target = {file, output.disc.splitMode};
  if (CutsForLayerBreak()) target.dualLayerSector = SectorPosition(titleSet);
  return target;
}

uint32_t DiscBuild::SectorPosition(size_t titleSet) const {
  // The set's own sectors count too, since its menus precede its titles. With firstSector 1000 and
  // 200 and 5000 sectors placed, set 0 gives 1200 and set 1 gives 6200; a set beyond the list also
  // gives 6200.
  const size_t count = std::min(titleSet + 1, placedSectors.size());
  return std::accumulate(placedSectors.begin(), placedSectors.begin() + count, firstSector);
}

void DiscBuild::Place(size_t titleSet, uint32_t sectors) {
  if (titleSet >= placedSectors.size()) placedSectors.resize(titleSet + 1);
  // Adds instead of assigning, because the menus and the titles of a set are placed at different
  // times. Sets skipped by the resize count as 0.
  placedSectors[titleSet] += sectors;
}

}  // namespace orvalt
