#pragma once

#include <vector>

#include "disc/image/profile_file.h"
#include "engine/io/file_handle.h"
#include "engine/io/owned_path.h"

namespace orvalt {

/// Where an image goes.
struct ImageTarget {
  static constexpr uint64_t kNoLimit = UINT64_MAX;

  /// With the part limit that the file system at `path` needs.
  static ImageTarget ProbeVolume(PathRef path);

  /// Every path that an image of `bytes` may replace.
  std::vector<OwnedPath> Paths(uint64_t bytes) const;

  OwnedPath path;
  uint64_t partLimitBytes = kNoLimit;
};

enum class SegmentType { kOther = 0, kDvdFolders = 1 };

/// The files that make up one image: its bytes, cut into parts at the target's limit, the list of
/// those parts, and the list of its segments. All that were begun are deleted with this object
/// unless Finish has succeeded.
class ImageFiles {
 public:
  explicit ImageFiles(ImageTarget target) : m_target(std::move(target)) {}
  ImageFiles(const ImageFiles&) = delete;
  ImageFiles& operator=(const ImageFiles&) = delete;
  ~ImageFiles();

  [[nodiscard]] HRESULT Open();
  [[nodiscard]] HRESULT Write(std::span<const uint8_t> bytes);
  /// Replaces bytes that have been written to the current part.
  [[nodiscard]] HRESULT Rewrite(uint64_t position, std::span<const uint8_t> bytes);
  /// Over all parts.
  uint64_t Position() const { return m_partStart + m_file.Position(); }

  void AddSegment(uint32_t firstSector, uint32_t lastSector, SegmentType type);
  /// Closes the image and writes its lists.
  [[nodiscard]] HRESULT Finish();

 private:
  [[nodiscard]] HRESULT Begin(OwnedPath path);
  [[nodiscard]] HRESULT OpenNextPart();
  [[nodiscard]] HRESULT CloseAndListPart();
  [[nodiscard]] HRESULT WriteList(OwnedPath path, const ProfileFile& list);

  const ImageTarget m_target;
  CFileHandle m_file;
  std::vector<OwnedPath> m_unfinished;
  uint32_t m_parts = 0;
  uint64_t m_partStart = 0;
  ProfileFile m_partList;
  uint32_t m_segments = 0;
  ProfileFile m_segmentList;
};

}  // namespace orvalt
