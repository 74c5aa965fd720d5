/*
 * Builds the INFO, ENTRIES, TRACKS and SEARCH tables as byte vectors from what has been written to
 * the disc. The tracks and segments must therefore have their final sectors first, and INFO also
 * needs a PSD that has been laid out, as it records its size and highest LID. Fields are appended
 * in the order in which they lie in the table, so moving a call changes the format.
 */
#include "disc/vcd/system_files.h"

namespace orvalt {
namespace {

constexpr size_t kAlbumNameBytes = 16;
constexpr size_t kPalFlagBytes = 13;
constexpr uint8_t kSvdFileVersion = 1;

// The content byte of a segment item or a track.
constexpr uint8_t kContentAudio = 0x02;
constexpr uint8_t kSegmentOneStill = 0x04;
constexpr uint8_t kSegmentTwoStills = 0x08;
constexpr uint8_t kSegmentPal = 0x10;
constexpr uint8_t kSegmentContinued = 0x20;
constexpr uint8_t kTrackNtscVideo = 0x18;
constexpr uint8_t kTrackPalVideo = 0x1C;

void WriteBcd(FieldWriter& out, Msf time) {
  out.U8(ToBcd(time.minute)).U8(ToBcd(time.second)).U8(ToBcd(time.frame));
}

int64_t TicksOf(int64_t pictures, const WrittenTrack& track) {
  return pictures * CdPictureTicks(track.video.IsPal());
}

}  // namespace

std::vector<uint8_t> BuildInfo(const VcdFormat& format, const DiscContents& disc, const Psd& psd) {
  std::array<uint8_t, kPalFlagBytes> palFlags = {};
  for (size_t i = 0; i < disc.tracks.size(); ++i) {
    // One bit for each track, lowest bit first: the tenth track, with index 9, sets bit 1 of byte
    // 1. The 13 bytes have room for 104 tracks.
    if (disc.tracks[i].video.IsPal()) palFlags[i / 8] |= static_cast<uint8_t>(1 << i % 8);
  }
  std::vector<uint8_t> contents;
  for (const WrittenSegment& segment : disc.segments) {
    const uint8_t content = (format.IsSvcd() ? kSegmentOneStill : kSegmentTwoStills) |
                            (segment.pal ? kSegmentPal : 0) |
                            (segment.hasAudio ? kContentAudio : 0);
    contents.push_back(content);
    // Every item after a segment's first repeats its content with the continued flag, so a segment
    // of 3 items gives 1 plain byte and 2 flagged ones. An item count of 0 would wrap around here.
    contents.insert(contents.end(), segment.itemCount - 1, content | kSegmentContinued);
  }

  std::vector<uint8_t> bytes;
  FieldWriter out = FieldWriter::Appending(bytes);
  out.Text(format.infoIdentifier)
      .U8(format.version)
      .U8(0)  // system profile
      .Fill(kAlbumNameBytes, ' ')
      .Be16(1)  // volumes in the album
      .Be16(1)  // this volume
      .Bytes(palFlags)
      .U8(0)  // status flags
      .Be32(psd.Bytes());
  WriteBcd(out, disc.segments.empty() ? Msf{} : Msf::OfSector(disc.segments.front().sectors.first));
  out.U8(Psd::kOffsetMultiplier).Be16(psd.HighestLid()).Be16(contents.size()).Bytes(contents);
  return bytes;
}

std::vector<uint8_t> BuildEntries(const VcdFormat& format, const char* identifier,
                                  std::span<const WrittenTrack> tracks) {
  std::vector<uint8_t> entries;
  FieldWriter list = FieldWriter::Appending(entries);
  size_t count = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    for (const uint32_t sector : tracks[i].entrySectors) {
      // This leaves only the inner loop, but the count stays at its limit, so later tracks add
      // nothing either.
      if (count == kMaxEntries) break;
      WriteBcd(list.U8(ToBcd(TrackNumberOf(i))), Msf::OfSector(sector));
      ++count;
    }
  }
  std::vector<uint8_t> bytes;
  FieldWriter::Appending(bytes)
      .Text(identifier)
      .U8(format.version)
      .U8(0)  // system profile
      .Be16(count)
      .Bytes(entries);
  return bytes;
}

std::vector<uint8_t> BuildTracks(std::span<const WrittenTrack> tracks) {
  std::vector<uint8_t> bytes;
  FieldWriter out = FieldWriter::Appending(bytes);
  out.Text("TRACKSVD").U8(kSvdFileVersion).Zeros(1).U8(tracks.size());
  for (const WrittenTrack& track : tracks) {
    // A negative picture count is taken as no playing time. Otherwise the time is turned into
    // sectors at 75 a second: 250 PAL pictures last 10 seconds, or 750 sectors.
    const int64_t ticks = TicksOf(std::max(track.video.pictures, 0), track);
    WriteBcd(out,
             Msf::OfAddress(static_cast<uint32_t>(ticks * kCdSectorsPerSecond / kTicksPerSecond)));
  }
  // The content bytes form a second list after all the times, so the two loops cannot be merged.
  for (const WrittenTrack& track : tracks) {
    out.U8((track.video.IsPal() ? kTrackPalVideo : kTrackNtscVideo) |
           (track.hasAudio ? kContentAudio : 0));
  }
  return bytes;
}

HRESULT BuildSearch(std::span<const WrittenTrack> tracks, std::vector<uint8_t>* bytes) {
  constexpr int64_t kIntervalTicks = kTicksPerSecond / 2;
  FieldWriter out = FieldWriter::Appending(*bytes);
  const size_t countOffset = out.Text("SEARCHSV").U8(kSvdFileVersion).Zeros(1).Position();
  out.Be16(0).U8(1);  // the count, which follows below; the interval in half seconds

  size_t count = 0;
  for (const WrittenTrack& track : tracks) {
    // Each scan time takes the first point that is at most half an interval before it.
    int64_t dueTicks = -kIntervalTicks / 2;
    for (const VcdEntryPoint& point : track.video.entryPoints) {
      const int64_t ticks = TicksOf(point.pictures - track.video.entryPoints[0].pictures, track);
      // A point is repeated for each scan time it serves, and skipped if it serves none. Points at
      // 0, 0.6 and 1.4 seconds are written once, once and twice, for the times 0, 0.5, 1.0 and
      // 1.5. The times start afresh with each track.
      for (; dueTicks <= ticks; dueTicks += kIntervalTicks, ++count) {
        WriteBcd(out, Msf::OfSector(track.sectors.first + kFrontMarginSectors + point.pack));
        // Checked after each address, so on failure `bytes` holds an incomplete table.
        if (bytes->size() > kMaxSearchSectors * kSectorBytes) return ORV_E_PSD_TOO_LARGE;
      }
    }
  }
  // The count is known only now and replaces the 0 written in its place above.
  out.At(countOffset).Be16(count);
  return S_OK;
}

}  // namespace orvalt
