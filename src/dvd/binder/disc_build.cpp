#include "dvd/binder/disc_build.h"

#include "engine/io/file_system.h"
#include "engine/io/path.h"
#include "engine/log/log_sink.h"

namespace orvalt {

HRESULT DiscBuild::ClearOutput() const {
  const std::string folder = output.DiscFolder();
  CFindFile<std::string> search;
  for (const auto* entry = search.FindFirst(folder); entry; entry = search.FindNext()) {
    if (!entry->isFolder) RemoveFile(JoinPath(folder, entry->name));
  }
  // A missing folder fails the first file that is to be created in it.
  return FAILED(search.Result()) && IsDirectory(folder.c_str()) ? search.Result() : S_OK;
}

void DiscBuild::BeginMenuStage() const {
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

BindTarget DiscBuild::TargetOf(CVobFile& file) const {
  BindTarget target = {file, output.disc.splitMode};
  if (output.disc.dualLayer && !output.hd) target.dualLayerSector = sectorPosition;
  return target;
}

}  // namespace orvalt
