#include "dvd/hddvd/advanced_vts.h"

#include <algorithm>

#include "dvd/hddvd/evob_binder.h"
#include "dvd/hddvd/playlist_xml.h"
#include "dvd/ifo/hd_files.h"
#include "dvd/ifo/hd_time_map.h"
#include "dvd/project/check/continuing_chains.h"
#include "engine/io/file_system.h"
#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

/// Windows takes two names that differ only in case for one file.
bool IsSameName(std::string_view left, std::string_view right) {
  const auto upper = [](char byte) { return byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte; };
  return std::ranges::equal(left, right, {}, upper, upper);
}

/// Refuses a name whose files would replace those of another EVOB, or the backup of the VTI.
HRESULT CheckNameIsFree(std::span<const EvobRecord> folder, const char* name) {
  if (!name || IsSameName(name, kVtiBaseName)) return E_INVALIDARG;
  const auto hasName = [&](const EvobRecord& evob) { return IsSameName(evob.name, name); };
  return std::ranges::any_of(folder, hasName) ? E_INVALIDARG : S_OK;
}

Continuing ContinuingOf(uint8_t flags) {
  if (flags & ZDVDEX_CONTINUING_VOB) return Continuing::kAllStreams;
  return flags & ZDVDEX_CONTINUING_AUDIO_SP ? Continuing::kAudioAndSubpictures : Continuing::kNone;
}

/// The last EVOB that does not continue another in the given way.
const EvobRecord* FindOrigin(std::span<const EvobRecord> evobs, Continuing kind) {
  const auto origin = std::find_if(evobs.rbegin(), evobs.rend(), [&](const EvobRecord& evob) {
    return evob.data.continuing != kind;
  });
  return origin == evobs.rend() ? nullptr : &*origin;
}

/// One run of CAdvancedVts::Build. Every EVOB has the same share of the progress.
class AdvancedBuild {
 public:
  AdvancedBuild(const FolderPath& root, const Progress& progress, size_t evobCount)
      : m_root(root), m_progress(progress), m_shares{.totalSectors = evobCount} {}

  HRESULT WriteTitles(std::span<const EvobRecord> evobs,
                      std::span<const VtiEntry> standardContent) {
    CEvobBinder binder(m_progress, EvobFolder::kTitles);
    for (size_t first = 0; first < evobs.size(); first = m_entries.size()) {
      const auto group = evobs.subspan(first, std::max(evobs[first].data.angleCount, 1U));
      RETURN_IF_FAILED(WriteGroup(binder, group, standardContent.size() + first + 1));
    }
    if (standardContent.empty() && m_entries.empty()) return S_OK;
    return WriteVti(m_root, standardContent, m_entries);
  }

  HRESULT WriteObject(const EvobRecord& object) {
    const CEvobData& data = object.data;
    CEvobBinder binder(m_progress, EvobFolder::kObjects);
    CVobFile file({.hdDvd = true});
    RETURN_IF_FAILED(Create(file, "CreateEVOB", InObjectFolder(m_root, object.FileName())));
    const ProgressShare share = m_shares.Next(1);
    RETURN_IF_FAILED(data.HasVideo()
                         ? binder.MuxEvob(data, /*vobId=*/1, file, share, object.FileName())
                         : binder.MuxSecondaryVideoEvob(data, file, share));
    RETURN_IF_FAILED(file.CloseFile());
    return WriteAdvObjTmap(m_root, object.name, file, object.attributes.Encode(),
                           data.HasVideo() || data.secondary.HasVideo());
  }

 private:
  static HRESULT Create(CVobFile& file, const char* operation, const std::string& path) {
    g_authLog.PrintfTimed("%s %s", operation, path.c_str());
    return file.Open(path);
  }

  /// One EVOB, or the angles of a block, which share a file and a time map.
  HRESULT WriteGroup(CEvobBinder& binder, std::span<const EvobRecord> group, size_t evobNumber) {
    const EvobRecord& first = group.front();
    const bool single = group.size() == 1;
    CVobFile file({.hdDvd = true});
    RETURN_IF_FAILED(Create(file, single ? "CreateEVOB" : "CreateInterleavedEVOB",
                            InTitleFolder(m_root, first.FileName())));
    const ProgressShare share = m_shares.Next(group.size());
    const auto vobId = static_cast<uint32_t>(m_entries.size() + 1);
    RETURN_IF_FAILED(single ? binder.MuxEvob(first.data, vobId, file, share, first.FileName())
                            : binder.MuxInterleavedEvobs(group, file, share));
    RETURN_IF_FAILED(file.Finalise(Progress(), /*advancedContent=*/true));
    RETURN_IF_FAILED(file.CloseFile());
    for (size_t i = 0; i < group.size(); ++i) {
      m_entries.push_back(
          VtiEntry::Of(first.FileName(), file.Vobs()[i], group[i].attributes.Encode()));
    }
    return WriteHdDvdTmap(m_root, first.name, file, file.Vobs(), evobNumber, HdContent::kAdvanced);
  }

  FolderPath m_root;
  Progress m_progress;
  ProgressShares m_shares;
  std::vector<VtiEntry> m_entries;
};

}  // namespace

HRESULT CAdvancedVts::AddEvob(const ZDVDEX_EVOB* description, const char* name) {
  if (!description) return E_INVALIDARG;
  RETURN_IF_FAILED(CheckNameIsFree(m_evobs, name));
  const Continuing continuing = ContinuingOf(description->nFlags);
  const EvobRecord* origin = FindOrigin(m_evobs, continuing);
  if (continuing != Continuing::kNone && !origin) return E_FAIL;

  EvobRecord evob;
  RETURN_IF_FAILED(evob.Set(*description, name, EvobFolder::kTitles));
  if (continuing == Continuing::kAllStreams) {
    evob.attributes.mainVideo = origin->attributes.mainVideo;
  }
  if (continuing == Continuing::kAudioAndSubpictures) evob.attributes = origin->attributes;
  m_evobs.push_back(std::move(evob));
  return S_OK;
}

HRESULT CAdvancedVts::AddInterleavedEvobs(const ZDVDEX_EVOB* descriptions, int32_t count,
                                          uint32_t vobusPerIlvu, uint32_t interleave,
                                          const char* name) {
  if (!descriptions || count < 1 || std::cmp_greater(count, kMaxAngles)) return E_INVALIDARG;
  if (count == 1) return AddEvob(descriptions, name);
  RETURN_IF_FAILED(CheckNameIsFree(m_evobs, name));
  // Each angle has a multiplexer of its own, which cannot be taken over from another EVOB.
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t flags = descriptions[i].nFlags;
    if (ContinuingOf(flags) == Continuing::kNone) continue;
    const char* flag = ContinuingOf(flags) == Continuing::kAllStreams
                           ? "ZDVDEX_CONTINUING_VOB"
                           : "ZDVDEX_CONTINUING_AUDIO_SP";
    return Fail(ORV_E_INTERNAL,
                "*Error: AddInterleavedAdvancedEvobs %s is not supported for angle %d\n", flag,
                i + 1);
  }

  std::vector<EvobRecord> angles(count);
  for (uint32_t i = 0; i < angles.size(); ++i) {
    RETURN_IF_FAILED(angles[i].Set(descriptions[i], name, EvobFolder::kTitles));
    CEvobData& data = angles[i].data;
    data.interleave = (vobusPerIlvu & ZDVDEX_VOBUS_PER_ILVU_MASK) | interleave;
    data.angleCount = count;
    data.angleIndex = i;
  }
  m_evobs.reserve(m_evobs.size() + angles.size());
  std::ranges::move(angles, std::back_inserter(m_evobs));
  return S_OK;
}

HRESULT CAdvancedVts::AddAdvancedObject(const ZDVDEX_EVOB* description, const char* name) {
  if (!description) return E_INVALIDARG;
  RETURN_IF_FAILED(CheckNameIsFree(m_objects, name));
  EvobRecord object;
  RETURN_IF_FAILED(object.Set(*description, name, EvobFolder::kObjects));
  m_objects.push_back(std::move(object));
  return S_OK;
}

HRESULT CAdvancedVts::AddPlaylist(const ZDVDEX_PLAYLIST* playlist, uint32_t* index) {
  if (!playlist) return E_INVALIDARG;
  m_playlists.push_back(*playlist);
  if (index) *index = static_cast<uint32_t>(m_playlists.size() - 1);
  return S_OK;
}

SourceFiles CAdvancedVts::Sources() const {
  SourceFiles sources;
  for (const std::vector<EvobRecord>* folder : {&m_evobs, &m_objects}) {
    for (const EvobRecord& record : *folder) {
      const CEvobData& evob = record.data;
      sources.Add(evob);
      sources.Add(evob.secondary);
      for (const CEvobData::Segment& segment : evob.secondaryVideoSegments) {
        sources.Add(segment.source);
      }
      for (const CEvobData::AdvancedFile& file : evob.advancedFiles) sources.Add(file.source);
    }
  }
  return sources;
}

std::vector<std::string> CAdvancedVts::Outputs(const FolderPath& root) const {
  std::vector<std::string> outputs;
  const auto add = [&](const std::string& path, std::initializer_list<const char*> extensions) {
    for (const char* extension : extensions) outputs.push_back(path + extension);
  };
  // The angles of a block share their files, which are listed once for each.
  for (const EvobRecord& evob : m_evobs) {
    add(InTitleFolder(root, evob.name), {".EVO", ".MAP", ".BUP"});
  }
  if (!m_evobs.empty()) add(InTitleFolder(root, kVtiBaseName), {".VTI", ".BUP"});
  for (const EvobRecord& object : m_objects) {
    add(InObjectFolder(root, object.name), {".EVO", ".MAP"});
  }
  for (size_t i = 0; i < m_playlists.size(); ++i) {
    outputs.push_back(InObjectFolder(root, PlaylistName(i)));
  }
  return outputs;
}

HRESULT CAdvancedVts::CheckNoFileIsReplaced(const FolderPath& root) const {
  for (const EvobRecord& evob : m_evobs) {
    for (const char* extension : {".EVO", ".MAP", ".BUP"}) {
      if (IsExistingFile(InTitleFolder(root, evob.name + extension))) return E_INVALIDARG;
    }
  }
  return S_OK;
}

HRESULT CAdvancedVts::Build(const FolderPath& root, std::span<const VtiEntry> standardContent,
                            const Progress& progress) const {
  if (m_evobs.empty() && m_objects.empty() && standardContent.empty()) return S_OK;
  std::vector<EvobRecord> evobs = m_evobs;
  ContinuingChains chains;
  for (EvobRecord& evob : evobs) RETURN_IF_FAILED(chains.Add(evob.data));

  progress.BeginStage(ZSTAGE_MUX);
  g_logSink.Message2("Mux VOB for advanced content\n");
  AdvancedBuild build(root, progress, evobs.size() + m_objects.size());
  RETURN_IF_FAILED(build.WriteTitles(evobs, standardContent));
  for (const EvobRecord& object : m_objects) RETURN_IF_FAILED(build.WriteObject(object));
  static_cast<void>(progress.Report(100));  // there is nothing left to cancel
  return S_OK;
}

std::string CAdvancedVts::PlaylistName(size_t index) const {
  const char kind = m_playlists[index].nKind == ZDVDEX_PL_VIDEO ? 'V' : 'A';
  return Format("%cPLIST%02zu.XML", kind, index);
}

HRESULT CAdvancedVts::WritePlaylists(const FolderPath& root) const {
  for (size_t i = 0; i < m_playlists.size(); ++i) {
    RETURN_IF_FAILED(WritePlaylist(m_playlists[i], InObjectFolder(root, PlaylistName(i))));
  }
  return S_OK;
}

}  // namespace orvalt
