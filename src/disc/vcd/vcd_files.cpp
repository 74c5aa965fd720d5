/*
 * Adds the disc's own files to the host's file tree and later tells them where their data lies.
 * The Create calls need only counts and the size of the PSD, so they can run before the layout,
 * while the Set calls need the sectors and sizes known once the MPEG data is written. Between the
 * two, this object keeps plain pointers to entries that the tree owns, so none of these may be
 * deleted meanwhile. All new entries pass through AddFile, which makes a lacking directory but
 * refuses a name already in use.
 */
#include "disc/vcd/vcd_files.h"

#include "disc/vcd/system_files.h"
#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

HRESULT NameIsTaken(const char* name) {
  return Fail(ORV_E_INCONSISTENT, "*Error: BuildImage: the disc needs the name %s itself\n", name);
}

/// A Form 2 file, too, is listed with 2048 bytes for each sector.
void SetExtent(CDiscEntry& file, SectorRun sectors) {
  file.startSector = sectors.first;
  // Widened before the multiplication, so that the product cannot overflow 32 bits. 100 sectors
  // give 204800 bytes.
  file.size = uint64_t{sectors.count} * kSectorBytes;
}

}  // namespace

VcdFiles::VcdFiles(CDiscDirectory& root, const VcdFormat& format) : m_root(root), m_format(format) {
  for (const CDiscEntry* file : root.AllFiles()) {
    // Files added by AddFile are virtual and have no source, which tells them from files the host
    // took from disk.
    if (!file->HasSource()) file->Parent()->DeleteEntry(file);
  }
}

HRESULT VcdFiles::CreateSystemFiles(uint32_t psdBytes) {
  const struct {
    const char* stem;
    uint32_t sector;
    size_t bytes;
  } files[] = {{"INFO", kInfoSector, kSectorBytes},
               {"ENTRIES", kEntriesSector, kSectorBytes},
               {"LOT", kLotSector, Psd::kLotBytes},
               {"PSD", kPsdSector, psdBytes}};
  for (const auto& [stem, sector, bytes] : files) {
    CDiscEntry* file = nullptr;
    RETURN_IF_FAILED(
        AddFile(m_format.systemDirectory, Format("%s.%s", stem, m_format.systemExtension), &file));
    file->startSector = sector;
    file->size = bytes;
  }
  // A PSD of 3000 bytes takes sectors 184 and 185, so the next free one is 186.
  m_continuationSector = kPsdSector + DivideRoundingUp(psdBytes, kSectorBytes);
  if (!m_format.IsSvcd()) return S_OK;

  RETURN_IF_FAILED(AddFile(m_format.systemDirectory, "SEARCH.DAT", &m_searchFile));
  RETURN_IF_FAILED(AddFile(m_format.systemDirectory, "TRACKS.SVD", &m_tracksFile));
  m_searchFile->startSector = m_continuationSector;
  // The real sizes are known only after the layout is fixed, so this keeps room for the largest
  // SEARCH.DAT and one sector for TRACKS.SVD.
  m_continuationSector += kMaxSearchSectors + 1;
  return S_OK;
}

HRESULT VcdFiles::CreateTrackFiles(size_t titles, uint32_t buildFlags) {
  std::vector<const char*> directories = {kMpegavDirectory};
  if (m_format.IsSvcd() && titles > 0) {
    const bool mpegav = buildFlags & ZSVCD_BUILD_MPEGAV_ONLY;
    const bool mpeg2 = buildFlags & ZSVCD_BUILD_MPEG2_ONLY;
    // Neither flag and both flags mean the same: each track is listed in both directories.
    if (mpegav == mpeg2) {
      directories.push_back(kMpeg2Directory);
    } else {
      directories = {mpegav ? kMpegavDirectory : kMpeg2Directory};
      // Only as the build made it: what the host has put there stays on the disc.
      const CDiscEntry* unused = m_root.FindByIsoName(mpegav ? kMpeg2Directory : kMpegavDirectory);
      if (unused && unused->Directory() && unused->Directory()->Entries().empty()) {
        m_root.DeleteEntry(unused);
      }
    }
  }
  // With two directories, three titles give six entries, so a position in m_trackFiles is not a
  // title's number. The XA file number is.
  for (const char* directory : directories) {
    for (size_t number = 1; number <= titles; ++number) {
      const std::string name = Format("AVSEQ%02zu.%s", number, m_format.mpegExtension);
      RETURN_IF_FAILED(AddMpegFile(directory, name, number, &m_trackFiles));
    }
  }
  return S_OK;
}

HRESULT VcdFiles::CreateSegmentFiles(size_t menus) {
  for (size_t number = 1; number <= menus; ++number) {
    // The names are provisional, as if each menu took one item. SetSegmentFiles corrects them.
    RETURN_IF_FAILED(
        AddMpegFile(kSegmentDirectory, SegmentName(number), kSegmentFileNumber, &m_segmentFiles));
  }
  return S_OK;
}

void VcdFiles::SetTrackExtents(std::span<const WrittenTrack> tracks) {
  // Title numbers start at 1. Entries for one title in two directories get the same sectors.
  for (CDiscEntry* file : m_trackFiles) SetExtent(*file, tracks[file->xaFileNumber - 1].sectors);
}

HRESULT VcdFiles::SetSegmentFiles(std::span<const WrittenSegment> segments) {
  // Numbers only grow, so from the back a name can be taken only by an item of the host's.
  for (size_t i = segments.size(); i-- > 0;) {
    CDiscEntry& file = *m_segmentFiles[i];
    // If menus 2 and 3 start at items 3 and 5, ITEM0003 must become ITEM0005 before ITEM0002 can
    // take its name. Up to item 9999 the length of a name stays the same.
    const std::string name = SegmentName(segments[i].firstItem);
    const CDiscEntry* holder = file.Parent()->FindByIsoName(name);
    if (holder && holder != &file) return NameIsTaken(name.c_str());
    file.Parent()->Rename(file, name);
    SetExtent(file, segments[i].sectors);
  }
  return S_OK;
}

void VcdFiles::SetSearchFiles(size_t searchBytes, size_t tracksBytes) {
  m_searchFile->size = searchBytes;
  m_tracksFile->size = tracksBytes;
  // Follows the sectors really used, not those reserved: 5000 bytes from sector 186 take three, so
  // TRACKS.SVD starts at 189.
  m_tracksFile->startSector =
      m_searchFile->startSector + static_cast<uint32_t>(m_searchFile->Sectors());
}

HRESULT VcdFiles::AddFile(const char* directoryName, const std::string& name, CDiscEntry** file) {
  // With the root's date, every build of a project gives the same image.
  const DiscFileTime& date = m_root.Owner().date;
  // The host, or the flags of an earlier build, may have removed the directory.
  const CDiscEntry* owner = m_root.FindByIsoName(directoryName);
  if (!owner) owner = &m_root.NewVirtualDir(directoryName, date);
  CDiscDirectory* directory = owner->Directory();
  // An item of this name exists but is a file, so nothing can be put in it.
  if (!directory) return NameIsTaken(directoryName);
  if (directory->FindByIsoName(name)) return NameIsTaken(name.c_str());
  *file = &directory->NewVirtualFile(name, date);
  return S_OK;
}

HRESULT VcdFiles::AddMpegFile(const char* directoryName, const std::string& name,
                              size_t xaFileNumber, std::vector<CDiscEntry*>* files) {
  CDiscEntry* file = nullptr;
  RETURN_IF_FAILED(AddFile(directoryName, name, &file));
  // Fits in 8 bits, as a project holds at most 98 titles.
  file->xaFileNumber = static_cast<uint8_t>(xaFileNumber);
  file->isForm2 = true;
  files->push_back(file);
  return S_OK;
}

std::string VcdFiles::SegmentName(size_t item) const {
  return Format("ITEM%04zu.%s", item, m_format.mpegExtension);
}

}  // namespace orvalt
