#pragma once

#include "dvd/binder/disc_build.h"
#include "dvd/hddvd/evob_record.h"
#include "dvd/ifo/vti_writer.h"
#include "engine/com/progress.h"
#include "orvalt/hd_playlist.h"

namespace orvalt {

/// The advanced content of an HD DVD: the EVOBs of HVDVD_TS and of ADV_OBJ, and the playlists. An
/// addition that fails adds nothing, and building changes nothing, so it can be repeated.
class CAdvancedVts {
 public:
  /// A name may be used once in each folder. E_FAIL for a continuing EVOB with none before it.
  [[nodiscard]] HRESULT AddEvob(const ZDVDEX_EVOB* description, const char* name);
  /// A block of one angle is a plain EVOB.
  [[nodiscard]] HRESULT AddInterleavedEvobs(const ZDVDEX_EVOB* descriptions, int32_t count,
                                            uint32_t vobusPerIlvu, uint32_t interleave,
                                            const char* name);
  [[nodiscard]] HRESULT AddAdvancedObject(const ZDVDEX_EVOB* description, const char* name);
  [[nodiscard]] HRESULT AddPlaylist(const ZDVDEX_PLAYLIST* playlist, uint32_t* index);

  bool IsEmpty() const { return m_evobs.empty() && m_objects.empty() && m_playlists.empty(); }
  /// The files that Build reads.
  SourceFiles Sources() const;
  /// The files that Build and WritePlaylists write below `root`.
  std::vector<std::string> Outputs(const FolderPath& root) const;

  /// For a folder that holds nothing but the standard content just built: E_INVALIDARG when an
  /// EVOB has the name of one of its files.
  [[nodiscard]] HRESULT CheckNoFileIsReplaced(const FolderPath& root) const;

  /// Writes the EVOBs with their time maps, and the VTI, which lists `standardContent` first. What
  /// was written before a failure stays.
  [[nodiscard]] HRESULT Build(const FolderPath& root, std::span<const VtiEntry> standardContent,
                              const Progress& progress) const;
  [[nodiscard]] HRESULT WritePlaylists(const FolderPath& root) const;

 private:
  /// Both kinds are numbered together.
  std::string PlaylistName(size_t index) const;

  std::vector<EvobRecord> m_evobs;  // of HVDVD_TS; one for each angle of a block
  std::vector<EvobRecord> m_objects;
  std::vector<ZDVDEX_PLAYLIST> m_playlists;
};

}  // namespace orvalt
