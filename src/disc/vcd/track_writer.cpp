/*
 * Writes each title as a gap, a front margin, the packs of its source and a rear margin, and
 * records where the track lies. All titles are probed before the first is written, so that
 * progress is measured against the sum of their estimates. PlaceEntries runs on a finished track,
 * because it needs the track's first sector and the entry points that its source collected on the
 * way.
 */
#include "disc/vcd/track_writer.h"

#include <climits>

#include "disc/cd/cd_builder_base.h"
#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

/// Empty sectors before each track.
constexpr uint32_t kTrackGapSectors = 165;
constexpr uint32_t kRearMarginSectors = 45;
constexpr uint8_t kMpegChannel = 1;
constexpr uint64_t kPacksPerReport = 256;

XaSubheader SubheaderOf(PackKind kind, uint8_t fileNumber) {
  switch (kind) {
    case PackKind::kVideo:
      return {fileNumber, kMpegChannel, kSubmodeMpegVideo, kCodingMotionVideo};
    case PackKind::kAudio:
      return {fileNumber, kMpegChannel, kSubmodeMpegAudio, kCodingAudio};
    default:
      return {fileNumber, kMpegChannel, kSubmodeMpeg, 0};
  }
}

}  // namespace

HRESULT TrackWriter::WriteTracks(std::span<const CVcdTitle> titles, uint32_t* sector,
                                 std::vector<WrittenTrack>* tracks) {
  if (!titles.empty()) m_progress.BeginStage(m_format.trackStage);
  g_logSink.Message2("Create %s disc image file\n", m_format.name);
  for (const CVcdTitle& title : titles) {
    uint64_t sectors = 0;
    RETURN_IF_FAILED(ProbeVcdSourceFile(title.files, m_forceRemux || title.remux, &sectors));
    m_packsExpected += sectors;
  }

  for (const CVcdTitle& title : titles) {
    RETURN_IF_FAILED(m_image.PadTo(*sector + kTrackGapSectors - 1));
    WrittenTrack& track = tracks->emplace_back();
    // The track is already in the list when its size is taken, so for a list that was empty the
    // file numbers start at 1.
    RETURN_IF_FAILED(WriteTrack(title, static_cast<uint8_t>(tracks->size()), &track));
    *sector = track.sectors.first + std::max(track.sectors.count, kMinTrackSectors);
    // A track with fewer than kMinTrackSectors sectors still takes up that many on the disc; this
    // fills the rest. Its recorded count stays at what was written.
    RETURN_IF_FAILED(m_image.PadTo(*sector - 1));
  }
  return S_OK;
}

HRESULT TrackWriter::WriteTrack(const CVcdTitle& title, uint8_t fileNumber, WrittenTrack* track) {
  const bool remux = m_forceRemux || title.remux;
  g_authLog.PrintfTimed("Title %d uses %s", fileNumber, remux ? "AV Re-Mux" : "original");
  const auto source = CreateVcdSectorSource(m_format, remux);
  const uint32_t start = m_image.NextSector();
  RETURN_IF_FAILED(WriteMargin(fileNumber, kFrontMarginSectors, kSubmodeMpeg));
  RETURN_IF_FAILED(source->Open(title.files));
  RETURN_IF_FAILED(WritePacks(*source, fileNumber));
  RETURN_IF_FAILED(WriteMargin(fileNumber, kRearMarginSectors, kSubmodeMpeg | kSubmodeEndOfFile));
  // The source learns about the video as it delivers packs, so this and the warnings below have to
  // wait until WritePacks is done.
  if (!source->Video().HasDiscFrameRate()) return ORV_E_FORMAT;
  for (const TrackVideo::Pause& pause : source->Video().pauses) {
    g_authLog.Printf(
        "*Warning: Title %d pauses for %.3f s where its file %d begins, for the video buffer to "
        "fill as that file was encoded\n",
        int{fileNumber}, static_cast<double>(pause.ticks) / kTicksPerSecond, pause.file);
  }
  // Players that read faster cope; the rest show these pictures late.
  if (const TrackVideo& video = source->Video(); video.latePictures > 0) {
    constexpr double kBitsPerMbit = 1e6;
    // Rates are given in raw sectors, so 75 a second make 75 * 2352 * 8 bits, or 1.41 Mbit/s.
    const auto bitRate = [&](uint32_t packRate) {
      return static_cast<double>(packRate) * kRawSectorBytes * CHAR_BIT / kBitsPerMbit;
    };
    g_authLog.Printf(
        "*Warning: Title %d needs a mux rate of %.2f Mbit/s; at the disc's %.2f Mbit/s, %d of its "
        "%d pictures arrive after their decoding time, the latest by %.3f s\n",
        int{fileNumber}, bitRate(video.packRate), bitRate(kCdSectorsPerSecond), video.latePictures,
        video.pictures, static_cast<double>(video.lateTicksAtDiscRate) / kTicksPerSecond);
  }
  // The count takes in both margins but not the gap before them.
  track->sectors = {start, m_image.NextSector() - start};
  track->hasAudio = title.files.audioNames.has_value();
  track->video = source->Video();
  return S_OK;
}

HRESULT TrackWriter::WriteMargin(uint8_t fileNumber, uint32_t sectors, uint8_t lastSubmode) {
  for (uint32_t left = sectors; left > 0; --left) {
    // Only the last sector gets `lastSubmode`, which is how the end-of-file mark lands on the
    // final sector of the rear margin.
    const XaSubheader subheader = {fileNumber, 0, left == 1 ? lastSubmode : kSubmodeMpeg, 0};
    RETURN_IF_FAILED(m_image.WriteForm2Sector(m_image.NextSector(), subheader, {}));
  }
  return S_OK;
}

HRESULT TrackWriter::WritePacks(CVcdSectorSource& source, uint8_t fileNumber) {
  // Each pack is built in its place in the image. Once the source has no more, the last one is
  // marked as such.
  for (uint32_t packs = 0;; ++packs) {
    const uint32_t sector = m_image.NextSector();
    // Tested before the sector is prepared, so nothing is written at or beyond the limit.
    if (sector >= kMaxDiscSectors) {
      return Fail(ORV_E_INCONSISTENT, "*Error: Title %d runs past the last sector of a CD\n",
                  int{fileNumber});
    }
    RETURN_IF_FAILED(m_image.PrepareSector(sector));
    const auto pack = m_image.Form2Data();
    PackKind kind = PackKind::kOther;
    const HRESULT more = source.GetNextSector(pack, &kind);
    // The sector before this one holds the last pack and is marked after the fact. If the source
    // gave no packs, that sector belongs to the front margin and is left alone.
    if (more == S_FALSE) return packs > 0 ? m_image.EndRecordAt(sector - 1) : S_OK;
    RETURN_IF_FAILED(more);
    RETURN_IF_FAILED(m_image.WriteForm2Sector(sector, SubheaderOf(kind, fileNumber), pack));
    // Reports go on past the estimate, so that the host can cancel up to the last pack.
    if (++m_packsDone % kPacksPerReport == 0) {
      RETURN_IF_FAILED(m_progress.Report(Percent(m_packsDone, m_packsExpected)));
    }
  }
}

// Expects at least one entry, and the others in rising order, since the search only moves forward.
// With points at pictures 0, 15, 30 and 45, an entry at 32 stops between 30 and 45 and takes 30;
// one at 40 after it takes 45. The first entry's own position is not used.
HRESULT PlaceEntries(std::span<const ZVCD_ENTRY> entries, WrittenTrack* track) {
  // The first entry is the start of the track, margin included.
  track->entrySectors = {track->sectors.first};
  const std::vector<VcdEntryPoint>& points = track->video.entryPoints;
  // Each entry is looked for after the point at which the search for the one before it ended.
  size_t next = 1;
  for (const ZVCD_ENTRY& entry : entries.subspan(1)) {
    if (next >= points.size()) return ORV_E_BAD_REFERENCE;
    const int64_t position = entry.nPosition;
    size_t nearest = next++;
    while (next < points.size() && points[next].pictures < position) nearest = next++;
    if (next < points.size()) {
      // At equal distance the earlier point is kept.
      if (points[next].pictures - position < position - points[nearest].pictures) nearest = next;
    } else if (position >= track->video.pictures) {
      // With no point left at or after the entry, the last one tried serves it only if the entry
      // still lies within the video.
      return ORV_E_BAD_REFERENCE;
    }
    // Pack numbers count from the end of the front margin, hence the two offsets.
    track->entrySectors.push_back(track->sectors.first + kFrontMarginSectors +
                                  points[nearest].pack);
  }
  return S_OK;
}

}  // namespace orvalt
