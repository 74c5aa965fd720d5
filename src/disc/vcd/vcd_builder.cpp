/*
 * Writes the menus and tracks of a project first, and then, at the front of the image, the data
 * that describes them. The file entries are created and laid out before any of this, since the
 * layout decides the sector at which the MPEG data starts. Writing the MPEG area yields the final
 * sectors, from which the entries, tables and file extents are worked out before the file system
 * is written. One Job carries these results from step to step, and the first failure ends the
 * build.
 */
#include "disc/vcd/vcd_builder.h"

#include "disc/vcd/menu_writer.h"
#include "disc/vcd/system_files.h"
#include "disc/vcd/track_writer.h"
#include "disc/vcd/vcd_files.h"
#include "engine/io/file_system.h"

namespace orvalt {
namespace {

/// Empty sectors after the last track.
constexpr uint32_t kPostGapSectors = 15;

}  // namespace

/// What lives for one build.
struct CVcdBuilder::Job {
  // The references and the span borrow from Build's parameters and locals, so a Job must not
  // outlive that call.
  const uint32_t flags;
  const Progress& progress;
  const Psd& psd;
  VcdFiles& files;
  std::span<const std::optional<std::string>> menuAudio;
  CCdXaImageFile& image;

  // Set by WriteMpegArea. It is a count, so the last sector of the image is one less.
  uint32_t volumeSectors = 0;
  DiscContents contents = {};
  // Super Video CD only.
  std::vector<uint8_t> searchBytes = {};
  std::vector<uint8_t> tracksBytes = {};
};

CVcdBuilder::CVcdBuilder(const VcdFormat& format)
    : CCdBuilderBase(format.logTitle), m_format(format) {
  CDiscDirectory& root = GetRootDirectory();
  for (const char* name : format.directories) root.NewVirtualDir(name, root.Owner().date);
}

HRESULT CVcdBuilder::Build(uint32_t flags, PathRef imagePath, const Progress& progress) {
  LogFlags(flags);
  Psd psd(m_project);
  // The PSD comes first because its size decides which sectors the system files behind it get.
  RETURN_IF_FAILED(psd.LayoutPsd());
  VcdFiles files(GetRootDirectory(), m_format);
  RETURN_IF_FAILED(files.CreateSystemFiles(psd.Bytes()));
  RETURN_IF_FAILED(files.CreateTrackFiles(m_project.Titles().size(), flags));
  RETURN_IF_FAILED(files.CreateSegmentFiles(m_project.Menus().size()));
  // The build's entries must be in the tree by now. Later steps only set extents and rename
  // segment files.
  RETURN_IF_FAILED(Layout({.joliet = (flags & ZCD_BUILD_JOLIET) != 0,
                           .isoAreaEnd = kInfoSector,
                           .continuationSector = files.ContinuationSector()}));

  // A host's menu source names the audio of its pages only when asked, and it is asked once.
  std::vector<std::optional<std::string>> menuAudio;
  for (const CVcdMenu& menu : m_project.Menus()) menuAudio.push_back(menu.PlayedAudioFile());
  CCdXaImageFile image;
  // Must precede OpenImage, or a source that lies at the image path could be lost before it is
  // read.
  RETURN_IF_FAILED(CheckImagePath(imagePath, menuAudio));
  RETURN_IF_FAILED(OpenImage(image, flags, imagePath));
  Job job = {flags, progress, psd, files, menuAudio, image};
  RETURN_IF_FAILED(WriteMpegArea(job));
  // WriteFiles reports to the same progress object, so when there are files to write, the MPEG
  // part is finished here first. Otherwise the call at the end is the only one.
  if (TotalFileSectors() > 0) progress.ReportFinished();
  RETURN_IF_FAILED(DescribeMpegArea(job));
  RETURN_IF_FAILED(WriteDataArea(job));
  RETURN_IF_FAILED(image.Close());
  progress.ReportFinished();
  return S_OK;
}

void CVcdBuilder::LogFlags(uint32_t flags) const {
  if (flags & ZVCD_BUILD_REMUX) {
    g_authLog.PrintfTimed("Create %s with forced AV Re-Mux", m_format.name);
  }
  // The same condition as in WriteMpegArea, where the flag does nothing for a Super Video CD.
  if ((flags & ZVCD_BUILD_STRICT_CBR) && !m_format.IsSvcd()) {
    g_authLog.PrintfTimed("Create VCD for strict CBR Reader");
  }
}

HRESULT CVcdBuilder::CheckImagePath(PathRef imagePath,
                                    std::span<const std::optional<std::string>> menuAudio) const {
  std::vector<const char*> sources;
  const auto add = [&](const std::string& names, int count) {
    std::ranges::copy(SplitNameList(names.c_str(), count), std::back_inserter(sources));
  };
  for (const CVcdTitle& title : m_project.Titles()) {
    add(title.files.videoNames, title.files.videoCount);
    if (title.files.audioNames) add(*title.files.audioNames, title.files.audioCount);
  }
  for (const CVcdMenu& menu : m_project.Menus()) {
    if (menu.imageFile) add(*menu.imageFile, 1);
  }
  for (const std::optional<std::string>& audio : menuAudio) {
    if (audio) add(*audio, 1);
  }
  for (const char* source : sources) {
    if (IsSameFile(source, imagePath)) {
      return Fail(ORV_E_CREATE, "*Error: BuildImage: the image would replace its source %s\n",
                  source);
    }
  }
  return S_OK;
}

HRESULT CVcdBuilder::WriteMpegArea(Job& job) {
  uint32_t sector = EndRounded();
  if (m_project.Menus().empty()) {
    // PadTo goes on from the sector written last, so this one write sets where the padding below
    // begins. The sectors before it stay free for the data area.
    RETURN_IF_FAILED(job.image.WriteEmptySector(sector));
  } else {
    const MenuOptions options = {
        .crop = (job.flags & ZVCD_BUILD_CROP_MENUS) != 0,
        .strictCbr = (job.flags & ZVCD_BUILD_STRICT_CBR) != 0 && !m_format.IsSvcd()};
    RETURN_IF_FAILED(
        MenuWriter(m_format, m_project, job.menuAudio, options, job.image, job.progress)
            .WriteMenus(&sector, &job.contents.segments));
  }
  sector = std::max(sector, kMinTrackSectors);
  // PadTo includes the sector it is given: for a first track at 5000 it ends with 4999.
  RETURN_IF_FAILED(job.image.PadTo(sector - 1));

  const bool forceRemux = job.flags & ZVCD_BUILD_REMUX;
  RETURN_IF_FAILED(TrackWriter(m_format, forceRemux, job.image, job.progress)
                       .WriteTracks(m_project.Titles(), &sector, &job.contents.tracks));
  // If the tracks end before sector 10000, the volume has 10015 sectors, and the last empty one is
  // 10014.
  job.volumeSectors = sector + kPostGapSectors;
  return job.image.PadTo(job.volumeSectors - 1);
}

HRESULT CVcdBuilder::DescribeMpegArea(Job& job) {
  std::vector<WrittenTrack>& tracks = job.contents.tracks;
  for (size_t i = 0; i < tracks.size(); ++i) {
    // Track i was written from title i, so both lists must keep the same order.
    RETURN_IF_FAILED(PlaceEntries(m_project.Titles()[i].entries, &tracks[i]));
  }
  if (m_format.IsSvcd()) {
    RETURN_IF_FAILED(BuildSearch(tracks, &job.searchBytes));
    job.tracksBytes = BuildTracks(tracks);
    // The file system records these sizes, so they must be set before WriteDataArea, although the
    // bytes themselves are written after it.
    job.files.SetSearchFiles(job.searchBytes.size(), job.tracksBytes.size());
  }
  job.files.SetTrackExtents(tracks);
  return job.files.SetSegmentFiles(job.contents.segments);
}

HRESULT CVcdBuilder::WriteDataArea(Job& job) {
  std::vector<SectorRun> tracks(job.contents.tracks.size());
  std::ranges::transform(job.contents.tracks, tracks.begin(), &WrittenTrack::sectors);
  RETURN_IF_FAILED(WriteTrackTable(job.image, tracks, job.volumeSectors));
  RETURN_IF_FAILED(WriteFileSystem(job.image, job.volumeSectors));
  RETURN_IF_FAILED(WriteSystemFiles(job));
  if (TotalFileSectors() > 0) RETURN_IF_FAILED(WriteFiles(job.image, job.progress));
  // Not PadTo: directories may lie between the sector written last and these.
  for (uint32_t sector = EndSector(); sector < EndRounded(); ++sector) {
    RETURN_IF_FAILED(job.image.WriteEmptySector(sector));
  }
  return S_OK;
}

HRESULT CVcdBuilder::WriteSystemFiles(Job& job) {
  CCdXaImageFile& image = job.image;
  // The flag changes only the identifier in ENTRIES. The rest still follows m_format.
  const VcdFormat& entriesFormat = job.flags & ZSVCD_BUILD_ENTRYVCD ? kVcdFormat : m_format;
  RETURN_IF_FAILED(
      image.WriteForm1Sectors(kInfoSector, BuildInfo(m_format, job.contents, job.psd)));
  RETURN_IF_FAILED(image.WriteForm1Sectors(
      kEntriesSector,
      BuildEntries(m_format, entriesFormat.entriesIdentifier, job.contents.tracks)));
  RETURN_IF_FAILED(image.WriteForm1Sectors(kLotSector, job.psd.BuildLot()));
  RETURN_IF_FAILED(image.WriteForm1Sectors(kPsdSector, job.psd.BuildPsd(job.contents.segments)));
  if (!m_format.IsSvcd()) return S_OK;

  // The next sector is the one behind the PSD, where CreateSystemFiles has placed SEARCH.DAT.
  // Nothing may be written in between, and TRACKS.SVD must follow at once, as SetSearchFiles
  // assumes.
  RETURN_IF_FAILED(image.WriteForm1Sectors(image.NextSector(), job.searchBytes));
  RETURN_IF_FAILED(image.WriteForm1Sectors(image.NextSector(), job.tracksBytes));
  // Fills what a SEARCH.DAT below the greatest size leaves of the reserved sectors.
  return image.PadTo(job.files.ContinuationSector() - 1);
}

}  // namespace orvalt
