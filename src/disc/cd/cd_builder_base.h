#pragma once

#include "disc/cd/iso_image_builder.h"
#include "engine/log/auth_log.h"

namespace orvalt {

/// No track, and so no disc, may be shorter than four seconds.
inline constexpr uint32_t kMinTrackSectors = 4 * kCdSectorsPerSecond;

/// What the builders of data CDs, Video CDs and Super Video CDs share beyond the file system: the
/// log section, the start of a build and the track table.
class CCdBuilderBase : public CIsoImageBuilder {
 public:
  /// The body of the COM methods BuildImage and BuildImageW; it may throw.
  [[nodiscard]] HRESULT BuildImage(uint32_t flags, PathRef imagePath, TextRef volumeName,
                                   IZprogressSink* progress);

 protected:
  explicit CCdBuilderBase(const char* logTitle) : m_log(logTitle) {}

  /// Writes into a local CCdXaImageFile, and ends by closing it.
  [[nodiscard]] virtual HRESULT Build(uint32_t flags, PathRef imagePath,
                                      const Progress& progress) = 0;

  /// Refuses, with ORV_E_CREATE, a path that is the source of a file of the tree.
  [[nodiscard]] HRESULT OpenImage(CCdXaImageFile& image, uint32_t flags, PathRef path);
  /// Writes and logs the image's header. `mpegTracks` follow the data track.
  [[nodiscard]] static HRESULT WriteTrackTable(CCdXaImageFile& image,
                                               std::span<const SectorRun> mpegTracks,
                                               uint32_t volumeSectors);

 private:
  LogSection m_log;
};

}  // namespace orvalt
