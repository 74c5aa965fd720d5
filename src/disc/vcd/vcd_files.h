#pragma once

#include "disc/tree/disc_directory.h"
#include "disc/vcd/disc_contents.h"
#include "disc/vcd/vcd_format.h"

namespace orvalt {

// Players find these files by their sectors, not through the file system.
inline constexpr uint32_t kInfoSector = 150;
inline constexpr uint32_t kEntriesSector = 151;
inline constexpr uint32_t kLotSector = 152;
inline constexpr uint32_t kPsdSector = 184;

/// The entries of the file tree that stand for the system files, tracks and segments of one build.
/// They are created before the file system is laid out, and get their extents afterwards.
class VcdFiles {
 public:
  /// Drops the entries of an earlier build.
  VcdFiles(CDiscDirectory& root, const VcdFormat& format);

  /// These three give ORV_E_INCONSISTENT when an item of the host's has taken one of the names.
  [[nodiscard]] HRESULT CreateSystemFiles(uint32_t psdBytes);
  [[nodiscard]] HRESULT CreateTrackFiles(size_t titles, uint32_t buildFlags);
  [[nodiscard]] HRESULT CreateSegmentFiles(size_t menus);

  /// The first sector after those kept for the system files.
  uint32_t ContinuationSector() const { return m_continuationSector; }

  void SetTrackExtents(std::span<const WrittenTrack> tracks);
  /// Also names each file for its first segment item, and so can find a name taken too.
  [[nodiscard]] HRESULT SetSegmentFiles(std::span<const WrittenSegment> segments);
  /// Super Video CD: SEARCH.DAT follows the PSD, and TRACKS.SVD follows that.
  void SetSearchFiles(size_t searchBytes, size_t tracksBytes);

 private:
  [[nodiscard]] HRESULT AddFile(const char* directoryName, const std::string& name,
                                CDiscEntry** file);
  [[nodiscard]] HRESULT AddMpegFile(const char* directoryName, const std::string& name,
                                    size_t xaFileNumber, std::vector<CDiscEntry*>* files);
  std::string SegmentName(size_t item) const;

  CDiscDirectory& m_root;
  const VcdFormat& m_format;
  uint32_t m_continuationSector = 0;
  CDiscEntry* m_searchFile = nullptr;
  CDiscEntry* m_tracksFile = nullptr;
  std::vector<CDiscEntry*> m_trackFiles;  // of one or two directories
  std::vector<CDiscEntry*> m_segmentFiles;
};

}  // namespace orvalt
