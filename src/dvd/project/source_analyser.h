#pragma once

#include <string>
#include <vector>

#include "dvd/project/disc_format.h"
#include "dvd/project/media_source.h"
#include "menu/image/bmp_header.h"
#include "orvalt/mpeg_info.h"

namespace orvalt {

/// Describes the sources of one host record. A multiplex that is named for its video, its audio and
/// its sub-pictures is read only once.
class SourceAnalyser {
 public:
  /// Gives the record's video source. Where its other members hold the same pointer as `names`,
  /// Resolve takes them to mean the whole list and not just its first file.
  MediaSource ResolveVideoFiles(const char* names, int count);
  /// As MediaSource::OfUnion.
  MediaSource Resolve(bool isStream, const char* const& name, IByteStream* const& stream) const;

  /// Of a list of files, the first is described. What is not recognised gives a zeroed record.
  [[nodiscard]] HRESULT Describe(const MediaSource& source, MpegFileInfo* info);
  /// For a source whose audio is taken if it has any. One that is missing or not recognised at all
  /// is a failure, as it would otherwise pass for a silent one.
  [[nodiscard]] HRESULT DescribeOptionalAudio(const MediaSource& source, MpegFileInfo* info);
  /// For a source whose video HasUsableVideo refuses: the rule that it fails, for the log.
  static std::string WhyVideoIsUnusable(const MediaSource& source, DiscMode mode);

 private:
  struct Known {
    MediaSource source;
    MpegFileInfo info;
  };

  const char* m_videoNames = nullptr;
  int m_videoFileCount = 0;
  std::vector<Known> m_known;
};

/// Video needs one of these ZMPEG_FITNESS bits. HD DVD also takes what meets its rules alone, such
/// as film at 1080 lines.
constexpr uint32_t UsableVideoFlags(DiscMode mode) {
  return ZFIT_DVD_ANY | (mode == DiscMode::kHdDvd ? uint32_t{ZFIT_HDDVD} : 0);
}
constexpr bool HasUsableVideo(const MpegFileInfo& info, DiscMode mode = DiscMode::kDvd) {
  return (info.nVideoFlags & UsableVideoFlags(mode)) != 0;
}

/// Whether a bitmap has the size of a DVD-Video frame, or one that only HD DVD has.
bool IsStandardFrame(const BmpHeader& bitmap);
bool IsHighDefinitionFrame(const BmpHeader& bitmap);

/// Describes the still that the encoder will make of such a bitmap. Standard definition takes its
/// rate from its height and not from `pal`; high definition is always wide.
MpegFileInfo DescribeBitmap(const BmpHeader& bitmap, bool pal, bool wide);

}  // namespace orvalt
