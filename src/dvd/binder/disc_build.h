#pragma once

#include <optional>
#include <set>

#include "dvd/binder/binder_base.h"
#include "dvd/ifo/ifo_file.h"
#include "dvd/project/build_dvd_ex_base.h"

namespace orvalt {

/// The files that a build reads, which it must not delete.
class SourceFiles {
 public:
  void Add(const MediaSource& source);
  void Add(const VobDesc& vob);
  bool Contains(const std::string& path) const;
  /// ORV_E_CREATE, with its log line, for the first of `outputs` that is one of these files, also
  /// through a hard or a symbolic link.
  [[nodiscard]] HRESULT CheckNoneIsAmong(std::span<const std::string> outputs) const;

 private:
  std::set<FileIdentity> m_identities;
};

/// What a later step of a build reads and writes: the advanced content of an HD DVD.
struct LaterFiles {
  SourceFiles sources;
  std::vector<std::string> outputs;
};

/// The video of one domain; only domains with video take part.
struct DomainVideo {
  DomainId domain;
  const VobAttributeBlock& attributes;
};

/// A DVD-Video disc has one TV system: logs a warning for each domain whose standard differs from
/// the first one's, since a player shows it wrongly or not at all.
void WarnOfMixedTvSystems(std::span<const DomainVideo> domains);

/// What a build driver of either model shares with its binders.
struct DiscBuild {
  /// Deletes the files that an earlier build left in the disc folder, unless one is among
  /// `sources`.
  [[nodiscard]] HRESULT ClearOutput(const SourceFiles& sources) const;
  /// The stage of the menus is announced only when they have something to encode.
  void BeginMenuStage() const;
  [[nodiscard]] HRESULT EndMenuStage() const;

  VobFileOptions FileOptions(HighlightEnd highlightEnd) const;
  /// For the next domain of `titleSet`: 0 for the video manager, else the title set's number.
  BindTarget TargetOf(CVobFile& file, size_t titleSet) const;
  /// Whether the binders cut cells where the disc may cross to its second layer.
  bool CutsForLayerBreak() const { return output.disc.dualLayer && !output.hd; }

  /// Where on the disc the next domain of `titleSet` is expected to begin. The files lie in the
  /// order of their title sets, but every menu is bound before any title: the menus of a set count
  /// after the titles of the sets before it, not before them.
  uint32_t SectorPosition(size_t titleSet) const;
  /// Counts `sectors` more of the files of `titleSet` as placed.
  void Place(size_t titleSet, uint32_t sectors);

  /// The room allowed for the navigation files of a title set.
  static constexpr uint32_t kVtsiSectors = 40;

  DiscOutput output;
  Progress progress;
  uint32_t imageFilter = 0;
  uint32_t firstSector = 0;                  // where on the disc the first VOB file is expected
  ProgressShares menuShares = {};            // of all menu domains together
  std::vector<uint32_t> placedSectors = {};  // of each title set, as for SectorPosition
};

}  // namespace orvalt
