/*
 * Finds the files of a disc folder by building their expected names and looking for each one; only
 * BDMV is taken by listing what is there. ScanDiscFolder settles which folders are wanted,
 * ScanInto adds them and leads one FileLister from folder to folder, and TreeChange undoes the
 * additions unless Keep is reached. The order of the Add calls decides the files' sectors, so
 * moving a call changes the scanSector of files after it.
 */
#include "disc/image/folder_scan.h"

#include "disc/image/vti_reader.h"
#include "disc/tree/disc_names.h"
#include "disc/tree/folder_trail.h"
#include "engine/io/format.h"
#include "orvalt/dvd_image.h"

namespace orvalt {
namespace {

// Part numbers have one digit in the DVD names and two in the HD DVD names, hence 9 here and 99
// below.
constexpr int kMaxParts = 9;
constexpr int kMaxHdTitleSets = 511;
constexpr int kMaxHdParts = 99;

/// Gives files consecutive sectors. After a failure it adds no more.
class FileLister {
 public:
  // Must come before Add. The sector count is not reset, so it runs on from folder to folder.
  void Enter(CDiscDirectory& directory) { m_directory = &directory; }

  /// Null when the folder has no such file.
  CDiscEntry* Add(const std::string& name, FixedPlace place = FixedPlace::kNone) {
    // Interleaved EVOBs share one file.
    if (FAILED(m_result) || m_directory->FindByIsoName(name)) return nullptr;
    FileInfo info;
    const HRESULT result = GetFileInfo(m_directory->Owner().GetSourcePath().Join(name), &info);
    // A missing file is no failure. Another error is kept, and stops all later calls of Add.
    if (result != ORV_E_OPEN) m_result = result;
    if (FAILED(result) || info.isFolder) return nullptr;

    CDiscEntry& file = m_directory->NewFileEntry(name, info);
    file.place = place;
    // Counts from 0 over the whole scan: files of 10 and 7 sectors get 0 and 10, and the one after
    // them gets 17.
    file.scanSector = m_nextSector;
    m_nextSector += file.Sectors();
    return &file;
  }

  /// The files `nameOf(first)` to `nameOf(last)`. From `firstNeeded` on, a missing one ends them.
  template <class NameOf>
  void AddParts(int first, int firstNeeded, int last, NameOf&& nameOf) {
    for (int part = first; part <= last; ++part) {
      // With first 0 and firstNeeded 1, a missing part 0 is passed over, while a missing part 1
      // ends the run. Add also returns null after a failure, which ends the loop in the same way.
      if (!Add(nameOf(part)) && part >= firstNeeded) return;
    }
  }

  [[nodiscard]] HRESULT Result() const { return m_result; }

 private:
  CDiscDirectory* m_directory = nullptr;
  uint64_t m_nextSector = 0;
  HRESULT m_result = S_OK;
};

void ListTitleSets(FileLister& files, const char* prefix, const char* extension) {
  for (int set = 1; set <= kMaxScannedTitleSets; ++set) {
    // The first set without an IFO ends the list: with sets 1, 2 and 4 on the disk, only 1 and 2
    // are taken.
    if (!files.Add(Format("%s_%02d_0.IFO", prefix, set))) return;
    files.AddParts(0, 1, kMaxParts,
                   [&](int part) { return Format("%s_%02d_%d.%s", prefix, set, part, extension); });
    files.Add(Format("%s_%02d_0.BUP", prefix, set));
  }
}

void ListAudioTs(FileLister& files) {
  for (const char* name : {"DVDAUDIO.MKB", "AUDIO_PP.IFO", "AUDIO_TS.IFO", "AUDIO_TS.VOB",
                           "AUDIO_TS.BUP", "AUDIO_SV.IFO", "AUDIO_SV.VOB", "AUDIO_SV.BUP"}) {
    files.Add(name);
  }
  ListTitleSets(files, "ATS", "AOB");
  files.Add("DVDAUDIO.BUP");
}

void ListVideoTs(FileLister& files) {
  files.Add("VIDEO_TS.IFO", FixedPlace::kVideoTsIfo);
  files.Add("VIDEO_TS.VOB");
  files.Add("VIDEO_TS.BUP");
  ListTitleSets(files, "VTS", "VOB");
}

void ListHdStandardContent(FileLister& files, HdNaming naming) {
  const auto name = [&](char kind, int set, int part, const char* extension) {
    // Kind M, set 0, part 1 and EVO give HV000M01.EVO, or HVM00001.EVO with the letter first.
    return naming == HdNaming::kNumberFirst ? Format("HV%03d%c%02d.%s", set, kind, part, extension)
                                            : Format("HV%c%03d%02d.%s", kind, set, part, extension);
  };
  const auto addEvos = [&](char kind, int set, int firstNeeded) {
    files.AddParts(1, firstNeeded, kMaxHdParts,
                   [&](int part) { return name(kind, set, part, "EVO"); });
  };
  files.Add(name('I', 0, 1, "IFO"), FixedPlace::kFirstHdIfo);
  addEvos('M', 0, 3);  // after the first play and the manager's menus
  files.Add(name('I', 0, 1, "BUP"));
  for (int set = 1; set <= kMaxHdTitleSets && files.Add(name('I', set, 1, "IFO")); ++set) {
    addEvos('M', set, 1);
    // Part 1 may be missing here, whereas the M files of a set are taken only if they start with
    // it.
    addEvos('T', set, 2);
    files.Add(name('I', set, 1, "BUP"));
  }
}

HRESULT ListHdAdvancedContent(FileLister& files) {
  const CDiscEntry* vti = files.Add("HVA00001.VTI");
  // Null may also stand for a failure in Add, which ScanInto still sees through Result.
  if (!vti) return S_OK;
  VtiEvobTable table;
  RETURN_IF_FAILED(ReadVtiEvobTable(*vti, &table));
  for (const VtiEvob& evob : table.evobs) files.Add(evob.stem + ".MAP");
  // From a table that is not whole, only the MAP files are taken.
  if (!table.isWhole) return S_OK;
  for (const VtiEvob& evob : table.evobs) {
    if (evob.isAdvanced) files.Add(evob.stem + ".EVO");
  }
  files.Add("HVA00001.BUP");
  for (const VtiEvob& evob : table.evobs) files.Add(evob.stem + ".BUP");
  return S_OK;
}

// Looks only at direct entries and returns the first match, so a folder from an earlier scan is
// found before a newer one with the same place.
CDiscEntry* FindPlaced(const CDiscDirectory& root, FixedPlace place) {
  for (const auto& entry : root.Entries()) {
    if (entry->place == place) return entry.get();
  }
  return nullptr;
}

/// A scan that fails, or throws, leaves the tree as it was. What it adds comes after the entries
/// that were there, and the folders that it replaces go only when it is kept.
class TreeChange {
 public:
  explicit TreeChange(CDiscDirectory& root) : m_root(root), m_entriesBefore(root.Entries().size()) {
    // Reserved up front, and Replace stops at this size, so noting a folder never has to allocate.
    m_replaced.reserve(kScannedPlaces);
  }
  TreeChange(const TreeChange&) = delete;
  TreeChange& operator=(const TreeChange&) = delete;
  ~TreeChange() {
    if (m_kept) return;
    // Relies on new entries going to the end of the root. Deleting from the back until the old
    // count is reached also removes a BDMV that was only partly imported.
    while (m_root.Entries().size() > m_entriesBefore) {
      m_root.DeleteEntry(m_root.Entries().back().get());
    }
  }

  CDiscDirectory& Root() const { return m_root; }
  void Replace(const CDiscEntry* earlier) {
    if (earlier && m_replaced.size() < kScannedPlaces) m_replaced.push_back(earlier);
  }
  void Keep() {
    for (const CDiscEntry* earlier : m_replaced) m_root.DeleteEntry(earlier);
    m_kept = true;
  }

 private:
  static constexpr size_t kScannedPlaces = 3;  // VIDEO_TS, AUDIO_TS and HVDVD_TS

  CDiscDirectory& m_root;
  size_t m_entriesBefore;
  std::vector<const CDiscEntry*> m_replaced;
  bool m_kept = false;
};

/// Replaces the folder of an earlier scan, or its empty stand-in: a disc has one folder of a name.
HRESULT AddFolderFromDisk(TreeChange& change, const OwnedPath& folder, const char* name,
                          FixedPlace place, CDiscEntry** added) {
  CDiscDirectory& root = change.Root();
  // Looked up before the new folder carries the place; otherwise the search could return the new
  // folder itself.
  const CDiscEntry* earlier = FindPlaced(root, place);
  if (FAILED(root.NewFolderEntry(name, folder.Join(name), added))) return ORV_E_OPEN;
  change.Replace(earlier);
  (*added)->place = place;
  return S_OK;
}

/// Only where the disc has no such folder yet.
void AddEmptyFolder(CDiscDirectory& root, const char* name, FixedPlace place,
                    const DiscFileTime& date) {
  // A folder from an earlier scan counts as well, so it is not hidden behind an empty one.
  if (!FindPlaced(root, place)) root.NewVirtualDir(name, date).place = place;
}

/// Turns the three values below 4 into sets of bits.
HRESULT ChooseFolders(const OwnedPath& folder, uint32_t* folders) {
  if (*folders >= ZDVD_SCAN_HVDVD_TS) {
    *folders &= ZDVD_SCAN_AUDIO_TS | ZDVD_SCAN_VIDEO_TS | ZDVD_SCAN_HVDVD_TS | ZDVD_SCAN_BDMV;
    return *folders != 0 ? S_OK : E_INVALIDARG;
  }
  if (*folders < ZDVD_SCAN_DVD_HYBRID) {
    *folders = *folders == ZDVD_SCAN_DVD_AUDIO ? ZDVD_SCAN_AUDIO_TS : ZDVD_SCAN_VIDEO_TS;
    return S_OK;
  }
  FileInfo audio;
  // For a hybrid, AUDIO_TS joins only if the disk has it. Its absence is no error, but any other
  // failure is returned.
  const HRESULT result = GetFileInfo(folder.Join("AUDIO_TS"), &audio);
  *folders = ZDVD_SCAN_VIDEO_TS;
  if (audio.isFolder) *folders |= ZDVD_SCAN_AUDIO_TS;
  return result == ORV_E_OPEN ? S_OK : result;
}

/// Adds all that is in `folder` under upper-case names. `trail` leads to the folder, and ends
/// there.
template <class String>
HRESULT ImportFolderThroughInterface(IDiscDirectory& directory, const String& folder,
                                     const FolderTrail& trail) {
  CFindFile<String> listing;
  for (auto* item = listing.FindFirst(folder); item; item = listing.FindNext()) {
    if (item->IsDots()) continue;
    const String path = JoinPath(folder, item->name);
    const std::string isoName = ToUpperCase(TextRef(item->name).ToNarrow());
    const WideString jolietName = ToUpperCase(TextRef(item->name).ToWide());
    if (!item->isFolder) {
      // The path stays in the character width it came in; only the names are converted.
      const PathRef file(path);
      RETURN_IF_FAILED(
          file.wide ? directory.AddFileW(file.wide, isoName.c_str(), jolietName.c_str(), {}, {})
                    : directory.AddFileA(file.narrow, isoName.c_str(), jolietName.c_str(), {}, {}));
      continue;
    }
    // Each subfolder works on its own copy, so siblings do not appear in one another's trail.
    FolderTrail deeper = trail;
    const HRESULT entered = deeper.Enter(path);
    if (FAILED(entered)) return E_FAIL;
    // Skipped before AddDirectory, so no empty entry is left for this folder.
    if (entered == S_FALSE) continue;
    IDiscDirectory* sub = nullptr;
    RETURN_IF_FAILED(directory.AddDirectory(isoName.c_str(), jolietName.c_str(), {}, {}, &sub));
    RETURN_IF_FAILED(ImportFolderThroughInterface(*sub, path, deeper));
  }
  // The loop stops on null, be it the end of the listing or an error; Result tells the two apart.
  return FAILED(listing.Result()) ? E_FAIL : S_OK;
}

HRESULT AddBdmv(IDiscDirectory& root, const OwnedPath& folder) {
  IDiscDirectory* bdmv = nullptr;
  RETURN_IF_FAILED(root.AddDirectory("BDMV", nullptr, nullptr, nullptr, &bdmv));
  const OwnedPath path = folder.Join("BDMV");
  FolderTrail trail;
  if (FAILED(trail.Enter(path))) return E_FAIL;
  return path.IsWide() ? ImportFolderThroughInterface(*bdmv, path.Wide(), trail)
                       : ImportFolderThroughInterface(*bdmv, path.Narrow(), trail);
}

HRESULT ScanInto(TreeChange& change, const OwnedPath& folder, uint32_t folders, HdNaming naming) {
  CDiscDirectory& root = change.Root();
  CDiscEntry* video = nullptr;
  CDiscEntry* audio = nullptr;
  CDiscEntry* hd = nullptr;
  if (folders & ZDVD_SCAN_VIDEO_TS) {
    RETURN_IF_FAILED(AddFolderFromDisk(change, folder, "VIDEO_TS", FixedPlace::kVideoTs, &video));
  }
  if (folders & ZDVD_SCAN_AUDIO_TS) {
    RETURN_IF_FAILED(AddFolderFromDisk(change, folder, "AUDIO_TS", FixedPlace::kAudioTs, &audio));
  }
  if (video && !audio) AddEmptyFolder(root, "AUDIO_TS", FixedPlace::kAudioTs, video->date);
  if (audio && !video) AddEmptyFolder(root, "VIDEO_TS", FixedPlace::kVideoTs, audio->date);
  if (folders & ZDVD_SCAN_HVDVD_TS) {
    RETURN_IF_FAILED(AddFolderFromDisk(change, folder, "HVDVD_TS", FixedPlace::kHvdvdTs, &hd));
  }

  // One lister serves all three folders, so AUDIO_TS gets the first sectors although VIDEO_TS
  // entered the tree before it.
  FileLister files;
  if (audio) {
    files.Enter(*audio->Directory());
    ListAudioTs(files);
  }
  if (video) {
    files.Enter(*video->Directory());
    ListVideoTs(files);
  }
  if (hd) {
    files.Enter(*hd->Directory());
    ListHdStandardContent(files, naming);
    RETURN_IF_FAILED(ListHdAdvancedContent(files));
  }
  // ListAudioTs and ListVideoTs return nothing, so a failure inside them comes to light here.
  RETURN_IF_FAILED(files.Result());
  return folders & ZDVD_SCAN_BDMV ? AddBdmv(root, folder) : S_OK;
}

}  // namespace

HRESULT ScanDiscFolder(CDiscDirectory& root, const OwnedPath& folder, uint32_t folders,
                       HdNaming naming) {
  RETURN_IF_FAILED(ChooseFolders(folder, &folders));
  TreeChange change(root);
  RETURN_IF_FAILED(ScanInto(change, folder, folders, naming));
  change.Keep();
  return S_OK;
}

CDiscDirectory* FindScannedFolder(const CDiscDirectory& root, FixedPlace place) {
  const CDiscEntry* folder = FindPlaced(root, place);
  return folder && folder->HasSource() ? folder->Directory() : nullptr;
}

}  // namespace orvalt
