// Makes the image of a data CD, a Video CD or a Super Video CD.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include "console_host.h"

namespace {

// Builds a CD image through the engine, then measures the result for the line that reports
// success. MakeCd sorts out the arguments and hands over to MakeDataCd or MakeVideoCd. Both check
// the sources before they create an engine object, then start a project, add the content and build
// the image last. A failing step ends the job inside the Check functions, so the code after such a
// call can rely on its success. For video discs, CdPlayingTime reads the finished image back, so
// it has to follow the build.
constexpr char kUsage[] =
    "Usage: make-cd data IMAGE FILE_OR_FOLDER...\n"
    "       make-cd vcd|svcd [--audio FILE] IMAGE VIDEO...\n"
    "Writes a raw CD-XA image: of the files and folders, or with one track for each VIDEO, played\n"
    "in turn. With --audio every track takes its sound from that MPEG Layer II file.\n"
    "docs/image-formats.md says how to make a .bin and .cue of it for a burner.\n";

constexpr DiscNeeds kVideoCd = {
    "a Video CD", ZFIT_VCD, ZFIT_VCD_ACCEPTED,
    "MPEG-1 video of 352 x 240 at 29.97 frames/s or 352 x 288 at 25, of at most 1152 kbit/s, and "
    "MPEG Layer II sound at 44.1 kHz and 224 kbit/s"};
constexpr DiscNeeds kSuperVideoCd = {
    "a Super Video CD", ZFIT_SVCD, ZFIT_SVCD_ACCEPTED,
    "MPEG-2 video of 480 x 480 at 29.97 frames/s or 480 x 576 at 25, and MPEG Layer II sound at "
    "44.1 kHz and 64 to 384 kbit/s"};

uint32_t Be16(const uint8_t* bytes) { return bytes[0] << 8 | bytes[1]; }

/// An MPEG time stamp of 90 kHz from its five bytes in a PES header.
uint64_t TimeStamp(const uint8_t* bytes) {
  // The 33 bits are stored as 3, 15 and 15, each group followed by a marker bit that the shifts by
  // one drop. The top group is widened first, since it ends up above bit 31. Example: 21 00 05 BF
  // 21 gives 0, then 2 << 15 = 65536, then 24464, in all 90000, which is one second.
  return uint64_t{bytes[0] >> 1 & 7U} << 30 | Be16(bytes + 1) >> 1 << 15 | Be16(bytes + 3) >> 1;
}

/// The presentation time stamp of a video PES packet at `pes`, or none.
std::optional<uint64_t> VideoPts(const uint8_t* pes, const uint8_t* end) {
  // Stream ids E0 to EF are video; sound, padding and system packets yield no stamp.
  if ((pes[3] & 0xF0) != 0xE0) return {};
  // Skips the four bytes of start code and id and the two of the length.
  const uint8_t* field = pes + 6;
  if ((*field & 0xC0) == 0x80) {  // MPEG-2
    // The top bit of the second byte says that a time stamp is present. It starts after the
    // header's three fixed bytes, so field + 8 is its end.
    return field + 8 <= end && (field[1] & 0x80) ? std::optional(TimeStamp(field + 3))
                                                 : std::nullopt;
  }
  while (field < end && *field == 0xFF) ++field;  // MPEG-1: stuffing, then the buffer size
  if (field < end && (*field & 0xC0) == 0x40) field += 2;
  // The mask lets through both 0010, a presentation stamp alone, and 0011, one followed by a
  // decoding stamp; the presentation stamp comes first in either.
  return field + 5 <= end && (*field & 0xE0) == 0x20 ? std::optional(TimeStamp(field))
                                                     : std::nullopt;
}

/// The playing time of a CD image's MPEG tracks, in seconds, from the time stamps of the first and
/// the last picture of each. The image is a header sector and raw sectors of 2352 bytes, each MPEG
/// track a pack in each of its sectors; `videos` are the sources of the tracks, in order.
double CdPlayingTime(const std::string& image, const Arguments& videos) {
  // A raw CD-XA sector has 12 bytes of sync, 4 of header and 8 of subheader before its data, hence
  // 24.
  constexpr size_t kSectorBytes = 2352, kPackAt = 24, kTrackTableAt = 11;
  std::ifstream file(image, std::ios::binary);
  std::vector<uint8_t> sector(kSectorBytes);
  const auto read = [&] {
    return static_cast<bool>(file.read(reinterpret_cast<char*>(sector.data()), kSectorBytes));
  };
  if (!read()) return 0;
  std::vector<uint32_t> starts;  // of the tracks, then of the lead-out, as sectors of the file
  // The bound is inclusive because the entry after the last track is the lead-out: n tracks give n
  // + 1 starts.
  for (uint32_t track = 0; track <= sector[kTrackTableAt]; ++track) {
    const uint8_t* msf = &sector[kTrackTableAt + 2 + 4 * track];
    // Minutes, seconds and frames at 75 frames a second, less the two seconds that precede sector
    // 0. 00:04:00 becomes 300 - 150 = 150.
    starts.push_back((msf[0] * 60 + msf[1]) * 75 + msf[2] - 150);
  }
  double seconds = 0;
  size_t track = 0;
  // A first above last means that no stamp has been seen, which endTrack tests.
  uint64_t first = std::numeric_limits<uint64_t>::max(), last = 0;
  const auto endTrack = [&] {
    // Track index 0 has no source video, and index n belongs to videos[n - 1]. The lead-out's
    // index lies past the videos, so it adds nothing either.
    if (last < first || track == 0 || track > videos.size()) return;
    const uint32_t rate = DescribeFile(videos[track - 1]).nFrameRate;  // frames in 1000 s
    // A stamp marks when a picture appears, so the last one's own duration is added. At 25
    // frames/s, stamps from 0 to 896400 give 9.96 + 0.04 = 10 seconds.
    seconds += static_cast<double>(last - first) / 90000 + (rate ? 1000.0 / rate : 0);
  };
  // The header sector has been consumed already, so 0 is the first raw sector.
  for (uint32_t at = 0; read(); ++at) {
    // Closes the track before the index moves on, as endTrack reads the index and both stamps. The
    // loop also steps over a track whose start equals the next one's.
    for (; track + 1 < starts.size() && at >= starts[track + 1]; ++track) {
      endTrack();
      first = std::numeric_limits<uint64_t>::max();
      last = 0;
    }
    const uint8_t* pack = &sector[kPackAt];
    const uint8_t* end = sector.data() + kSectorBytes;
    if (Be16(pack) != 0 || Be16(pack + 2) != 0x01BA) continue;
    // An MPEG-2 pack header is 14 bytes plus the stuffing counted in the low three bits of its
    // last byte; an MPEG-1 one is 12.
    const uint8_t* pes = pack + ((pack[4] & 0xC0) == 0x40 ? 14 + (pack[13] & 7) : 12);
    while (pes + 9 <= end && Be16(pes) == 0 && pes[2] == 1 && pes[3] >= 0xBB) {
      if (const auto pts = VideoPts(pes, end)) {
        // Pictures are stored in decoding order, so their stamps can go down as well as up; the
        // extremes are needed, not the first and last met.
        first = std::min(first, *pts);
        last = std::max(last, *pts);
      }
      pes += 6 + Be16(pes + 4);
    }
  }
  // The image may end without a sector at the lead-out's start, which leaves the last track open.
  endTrack();
  return seconds;
}

void AddToRoot(IDiscDirectory& root, const std::string& name) {
  std::filesystem::path path = std::filesystem::absolute(name).lexically_normal();
  // A name such as "music/" normalises to a path with an empty last part; its parent is the same
  // folder without the slash.
  if (!path.has_filename()) path = path.parent_path();
  const std::string text = path.string();
  Check(is_directory(path)
            ? root.AddFolderA(text.c_str(), nullptr, nullptr, FALSE, nullptr, nullptr, nullptr)
            : root.AddFileA(text.c_str(), nullptr, nullptr, nullptr, nullptr),
        "read " + name);
}

std::string MakeDataCd(const std::string& image, const Arguments& sources,
                       IZprogressSink* progress) {
  for (const std::string& source : sources) CheckSourceFile(source, SourceKind::kAny);
  const auto cd = Create<IZdcdDataCdApi>(CLSID_ZdcdDataCd);
  Check(cd->NewProject(), "start a project");
  IDiscDirectory* root = nullptr;
  Check(cd->GetRootDirectory(&root), "open the disc's root");
  for (const std::string& source : sources) AddToRoot(*root, source);
  CheckImageWritten(cd->BuildImage(ZCD_BUILD_JOLIET, 0, image.c_str(), "DATA", progress), image);
  return WrittenLine("a data CD image", image);
}

std::string MakeVideoCd(REFCLSID clsid, const DiscNeeds& disc, const std::string& image,
                        const Arguments& videos, const std::string& audio,
                        IZprogressSink* progress) {
  for (const std::string& video : videos) CheckSourceFile(video, SourceKind::kVideo);
  if (!audio.empty()) CheckSourceFile(audio, SourceKind::kAudio);
  const auto cd = Create<IZvcdAuthor>(clsid);
  Check(cd->NewProject(), "start a project");
  const auto titles = static_cast<int32_t>(videos.size());
  // Titles count from 1 and link to their neighbours by number, even to one not yet added. Of
  // three, title 2 links to 1 and 3, and title 3 leads on to the end.
  for (int32_t number = 1; number <= titles; ++number) {
    constexpr VcdLinkTarget kEnd = {ZVCD_LINK_ITEM, 0, ZVCD_KIND_END};
    const ZVCD_ENTRY entry = {
        .prevTarget = number > 1 ? VcdLinkTarget{.nTitle = number - 1} : ZVCD_NO_TARGET,
        .nextTarget = number < titles ? VcdLinkTarget{.nTitle = number + 1} : kEnd,
        .returnTarget = ZVCD_NO_TARGET};
    const std::string& video = videos[number - 1];
    const ZVCD_TITLE title = {.pszVideoFiles = video.c_str(),
                              .nNumEntries = 1,
                              .pEntries = &entry,
                              .pszAudioFile = audio.empty() ? nullptr : audio.c_str()};
    CheckSources(cd->AddTitle(&title), "add " + video,
                 audio.empty() ? Arguments{video} : Arguments{video, audio}, disc);
  }
  CheckImageWritten(cd->BuildImage(0, image.c_str(), "VIDEOCD", progress), image);
  return WrittenLine(std::string(disc.name) + " image of " + std::to_string(videos.size()) +
                         (videos.size() == 1 ? " track" : " tracks"),
                     image, CdPlayingTime(image, videos));
}

std::string MakeCd(Arguments arguments, IZprogressSink* progress) {
  const std::string audio = TakeOption(arguments, "--audio");
  RequireOperands(arguments, 3);
  const std::string& kind = arguments[0];
  const std::string& image = arguments[1];
  const Arguments sources(arguments.begin() + 2, arguments.end());
  // A data disc has no sound track to replace, so --audio with it is a usage error, as is an
  // unknown kind.
  if (kind != "vcd" && kind != "svcd" && (kind != "data" || !audio.empty())) throw UsageError();
  CheckImagePath(image);
  if (kind == "data") return MakeDataCd(image, sources, progress);
  if (kind == "vcd") return MakeVideoCd(CLSID_ZvcdVideo, kVideoCd, image, sources, audio, progress);
  return MakeVideoCd(CLSID_ZsvdVideo, kSuperVideoCd, image, sources, audio, progress);
}

}  // namespace

int main(int argc, char** argv) { return RunHost(argc, argv, kUsage, MakeCd); }
