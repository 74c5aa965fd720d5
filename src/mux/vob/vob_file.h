#pragma once

#include <string>

#include "engine/com/progress.h"
#include "engine/io/bytes.h"
#include "engine/io/file_handle.h"
#include "engine/io/path.h"
#include "mux/vob/nav_pack_copies.h"
#include "mux/vob/vob_tables.h"

namespace orvalt {

// The VTS numbers that stand for the domains outside the title sets.
inline constexpr int kFirstPlayVts = -1;
inline constexpr int kVideoManagerVts = 0;

enum class EvoNaming {
  kKindFirst,    // HVM00001.EVO
  kNumberFirst,  // HV000M01.EVO
};

/// What becomes of the end times of a highlight when the navigation packs are completed.
enum class HighlightEnd {
  kSetToVobEnd,  // unless the VOB is a single VOBU
  kLimitToVobEnd,
};

struct VobFileOptions {
  bool hdDvd = false;
  EvoNaming naming = EvoNaming::kNumberFirst;
  HighlightEnd highlightEnd = HighlightEnd::kSetToVobEnd;
  uint8_t discPropertyBits = 0;  // two bits, passed on in every DSI
  /// A title's next part file begins with the first VOBU this far into the current one.
  uint32_t partSectors = 500000;
};

/// The VOB files of one domain, or one EVOB, with the tables of all that was written into them.
/// Writes are buffered: the files are complete once CloseFile has succeeded.
class CVobFile {
 public:
  explicit CVobFile(const VobFileOptions& options = {}) : m_options(options) {}

  /// Creates the first file of a domain in the VIDEO_TS or HVDVD_TS folder below `root`. Only the
  /// VOBs of titles are cut into parts.
  [[nodiscard]] HRESULT CreateNames(const FolderPath& root, int vtsNumber, bool titleVob);
  /// Creates a single file.
  [[nodiscard]] HRESULT Open(PathRef path);
  [[nodiscard]] HRESULT CloseFile();
  /// Gives up the file, whatever is still buffered, and the tables.
  void Reset() noexcept;

  std::string PartPath(size_t partIndex) const;
  /// Gives the name of the file that holds `sector`, and the sector's place in that file.
  uint32_t PartNameForSector(uint32_t sector, std::string* name) const;

  /// Writes one or more whole packs at the cursor. Only the first may be a navigation pack.
  [[nodiscard]] HRESULT WritePack(std::span<const uint8_t> packs);
  /// Appends `vobu` as starting at the cursor, hands each mark to the VOBU that it is for, and
  /// writes the VOBU's packs, the first of them its navigation pack.
  [[nodiscard]] HRESULT WriteVobu(VobuEntry vobu, std::span<const AudioSyncMark> marks,
                                  std::span<const uint8_t> packs);
  [[nodiscard]] HRESULT ReadPack(std::span<uint8_t, kSectorBytes> pack);
  [[nodiscard]] HRESULT Seek(uint32_t sector);
  /// Writes out what is buffered and moves the cursor to the end, checking on the way that the last
  /// file has its proper size.
  [[nodiscard]] HRESULT Flush();

  /// Makes a VOB of all that was written since the last one.
  VobRecord& AddVob(const VobSummary& summary);
  /// Makes one angle of a block that runs from `firstVobu` to the end.
  VobRecord& AddVobAt(uint32_t firstVobu, uint32_t angleId, uint32_t sectorCount,
                      const VobSummary& summary);
  void AssignVobuIds();

  /// Completes every navigation pack, once all VOBs and their cells are known.
  [[nodiscard]] HRESULT Finalise(const Progress& progress, bool advancedContent = false);

  const VobFileOptions& Options() const { return m_options; }
  uint32_t CurrentSector() const { return m_currentSector; }
  uint32_t TotalSectors() const { return m_totalSectors; }
  const std::vector<VobuEntry>& Vobus() const { return m_vobus; }
  VobRecordList& Vobs() { return m_vobs; }
  const VobRecordList& Vobs() const { return m_vobs; }
  /// One for each VOBU of the VOB; in an angle block, of its own angle.
  std::vector<TmapEntry> TmapEntries(const VobRecord& vob) const;

  /// The first VOBU that belongs to no VOB yet.
  uint32_t NextVobFirstVobu() const;
  /// Where a VOBU starts; for the index after the last, the end of the file set.
  uint32_t VobuStartSector(size_t index) const {
    return index < m_vobus.size() ? m_vobus[index].startSector : m_totalSectors;
  }
  bool IsFirstVobuOfAngle(size_t index) const;
  bool IsLastVobuOfAngle(size_t index) const;

 private:
  std::string FileName(size_t partIndex) const;
  size_t PartOf(uint32_t sector) const;
  uint32_t PartStart(size_t partIndex) const;
  [[nodiscard]] HRESULT MoveToCursor();
  [[nodiscard]] HRESULT BeginPart();

  VobFileOptions m_options;
  FolderPath m_folder;
  int m_vtsNumber = 0;
  bool m_inParts = false;

  CFileHandle m_file;
  size_t m_openPart = 0;
  std::vector<uint32_t> m_partEnds;  // the first sector after each part but the last
  uint32_t m_currentSector = 0;
  uint32_t m_totalSectors = 0;
  uint32_t m_nextVobSector = 0;

  std::vector<VobuEntry> m_vobus;
  NavPackCopies m_navPacks;  // one for each VOBU
  VobRecordList m_vobs;
};

}  // namespace orvalt
