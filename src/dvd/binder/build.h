// The build drivers: from a project to the files of its VIDEO_TS or HVDVD_TS folder. Each checks
// the project before it touches the folder; files written before a later failure stay.
#pragma once

#include "dvd/ifo/vti_writer.h"
#include "dvd/project/build_dvd.h"
#include "dvd/project/build_dvd_ex.h"
#include "engine/com/progress.h"

namespace orvalt {

struct LaterFiles;

/// `outputFolder` holds the disc folder; without it the build fails with ORV_E_NOT_READY.
[[nodiscard]] HRESULT BuildTitleModel(const CBuildDvd& project, const FolderPath* outputFolder,
                                      const Progress& progress);
/// The room allowed for the file system and the navigation files of the video manager.
inline constexpr uint32_t kVobModelFirstSector = 1044;

/// `later` are the files of a later step of the build, the advanced content, which no source may be
/// either. `stdEvobEntries` gets the EVOBs that the host has made known to advanced content.
/// `firstVobSector` is where the first VOB is expected on the disc, which decides where cells are
/// cut for the layer break.
[[nodiscard]] HRESULT BuildVobModel(const CBuildDvdEx& project, const FolderPath* outputFolder,
                                    const Progress& progress, const LaterFiles& later,
                                    std::vector<VtiEntry>* stdEvobEntries,
                                    uint32_t firstVobSector = kVobModelFirstSector);

}  // namespace orvalt
