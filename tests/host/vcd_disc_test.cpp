// Whole Video CDs and Super Video CDs, as readers of their file system and tables see them.
#include <gmock/gmock.h>

#include <functional>
#include <sstream>

#include "support/cd_packs.h"
#include "support/command.h"
#include "support/disc_tree.h"
#include "support/vcd_host.h"

namespace orvalt::test {
namespace {

using testing::AnyOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// What a reader prints about the image, none of which may be a complaint.
std::string ReadWith(const std::string& reader, const CdImage& image, const TempFolder& folder) {
  // The cue file goes into the caller's folder, and the reader then runs inside that folder. Files
  // that a reader extracts therefore land there too, which is how the videocd.xml of vcdxrip can
  // be loaded after this call.
  const std::string cue = image.WriteBinAndCue(folder);
  std::string output =
      MustRun("cd " + Quote(folder.Path()) + " && " + reader + " --cue-file=" + cue);
  std::istringstream lines(output);
  // Only WARN lines are checked one by one, and each has to match one of three known points. An
  // ERROR anywhere in the output fails the test as well.
  for (std::string line; std::getline(lines, line);) {
    // The readers prefer another edition of the Super Video CD standard on these points.
    if (line.find("WARN") == std::string::npos) continue;
    // These checks have to be EXPECT and not ASSERT, since the ASSERT macros return without a
    // value and so cannot stand in a function that returns a string.
    EXPECT_THAT(line, AnyOf(HasSubstr("ENTRIES.SVD signature"), HasSubstr("/MPEGAV folder"),
                            HasSubstr("TRACKS.SVD filesize")));
  }
  EXPECT_THAT(output, Not(HasSubstr("ERROR")));
  return output;
}

// Counts overlapping matches too, because the search resumes one character after each hit: "aa"
// occurs twice in "aaa". An empty word would be counted once more than the text has characters.
size_t CountOf(const std::string& word, const std::string& text) {
  size_t count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

IDiscDirectory& RootOf(const VcdHost& host) {
  IDiscDirectory* root = nullptr;
  Must(host->GetRootDirectory(&root));
  return *root;
}

/// Two titles, the second with a chapter; a menu with audio that offers both; a play list.
void DescribeDisc(const VcdHost& host, CdKind kind, Tv tv) {
  // The second title and the menu share this audio. The test that compares the extracted audio
  // calls CdAudio(3) again, so the two lengths have to be changed together.
  const std::string audio = CdAudio(3);
  Must(host.AddTitle({CdVideo(kind, tv, 1)}));
  Must(host.AddTitle({CdVideo(kind, tv, 3)}, audio, {EntryAt(0), EntryAt(45)}));
  const std::string picture = SmoothBmp(720, tv == Tv::kPal ? 576 : 480);
  // One array serves two purposes: the menu offers all four targets, while the play list takes the
  // first two. The fourth target names a play list that is added only after the menu, so AddMenu
  // has to accept a target that does not exist yet.
  const VcdLinkTarget choices[] = {ToEntry(1), ToEntry(2), ToEntry(2, 1),
                                   ToItem(ZVCD_KIND_PLAYLIST)};
  // The menu holds raw pointers into the audio path and the array of choices, so both have to
  // outlive the call of AddMenu.
  ZVCD_MENU menu = MenuOf(picture);
  menu.pszAudioFile = audio.c_str();
  // Has to match the length of the array of choices, since only a pointer to its first element is
  // passed along.
  menu.nNumSelections = 4;
  menu.pSelections = choices;
  Must(host->AddMenu(&menu));
  // The count of 2 cuts the shared array down to titles 1 and 2. One of the further targets leads
  // back to the menu, so menu and list refer to each other.
  const ZVCD_PLAYLIST list = {2, choices, ZVCD_NO_TARGET, ToItem(ZVCD_KIND_END),
                              ToItem(ZVCD_KIND_MENU)};
  Must(host->AddPlayList(&list));
}

// The name becomes the last part of the test's name, so GoogleTest requires it to be unique within
// the table and free of spaces and punctuation.
struct DiscCase {
  const char* name;
  CdKind kind;
  Tv tv;
};

class VcdDisc : public testing::TestWithParam<DiscCase> {};

// Builds one described disc and reads it back in three ways: the tables through vcd-info, the play
// sequence through the XML of vcdxrip, and the streams by decoding the extracted files. A second
// build then has to repeat the first.
TEST_P(VcdDisc, IsReadAsTheHostDescribedIt) {
  const auto [name, kind, tv] = GetParam();
  const VcdHost host(kind);
  DescribeDisc(host, kind, tv);
  const CdImage image = host.Build();
  EXPECT_TRUE(image.CheckSectors());

  const std::string info = ReadWith("vcd-info", image, host.folder);
  EXPECT_THAT(info, HasSubstr(kind == CdKind::kVcd ? "VCD 2.0 detected" : "SVCD detected"));
  // Byte 30 of sector 150 holds one bit for each title, set when the title is PAL. Two PAL titles
  // give 0b11, two NTSC titles give 0.
  EXPECT_EQ(BytesAt(image, 150, 30, 1)[0], tv == Tv::kPal ? 0b11 : 0);

  // Has to run before the checks below, which load the XML and the streams that it leaves in the
  // folder.
  ReadWith("vcdxrip", image, host.folder);
  const std::string xml = LoadText(host.folder / "videocd.xml");
  // The space that ends each search word keeps longer tags out of the count, so that the enclosing
  // sequence-items element is not taken for an item.
  EXPECT_EQ(CountOf("<sequence-item ", xml), 2U);
  EXPECT_EQ(CountOf("<entry ", xml), 1U);
  EXPECT_EQ(CountOf("<segment-item ", xml), 1U);
  EXPECT_EQ(CountOf("<select ", xml), 4U);
  // A menu choice can lead only to another list, so each of the three choices that name an entry
  // needs a play list of its own. With the one the host added, that makes 4.
  EXPECT_EQ(CountOf("<playlist ", xml), 4U);
  EXPECT_EQ(CountOf("<endlist ", xml), 1U);
  for (const char* file : {"avseq01.mpg", "avseq02.mpg", "item0001.mpg"}) {
    EXPECT_EQ(DecodeErrors(host.folder / file), "") << file;
  }
  // Copying the audio out without coding it anew makes a byte comparison possible: the multiplexer
  // may split the stream into packets but must not change, drop or repeat a byte.
  EXPECT_TRUE(SameBytes(Extract(host.folder / "avseq02.mpg", "-map 0:a -c copy -f mp2"),
                        LoadBytes(CdAudio(3))));

  // The second build writes to the same path, so the first image has to be loaded beforehand.
  // Equal bytes show that the wide-character call gives the same result, and that the first build
  // left nothing in the host that alters a later one.
  const Bytes first = LoadBytes(host.imagePath);
  ASSERT_OK(host->BuildImageW(0, Wide(host.imagePath).c_str(), ORVALT_WIDE("VOLUME"), nullptr));
  EXPECT_TRUE(SameBytes(LoadBytes(host.imagePath), first));
}

const DiscCase kDiscCases[] = {{"VcdNtsc", CdKind::kVcd, Tv::kNtsc},
                               {"VcdPal", CdKind::kVcd, Tv::kPal},
                               {"SvcdNtsc", CdKind::kSvcd, Tv::kNtsc},
                               {"SvcdPal", CdKind::kSvcd, Tv::kPal}};
// With the empty prefix, a test is called by suite, test and case name alone, for example ending
// in /SvcdPal.
INSTANTIATE_TEST_SUITE_P(, VcdDisc, testing::ValuesIn(kDiscCases),
                         [](const auto& test) { return test.param.name; });

// Walks up to two limits on one growing host: first the 500 entries that the table can list, then
// the number of titles. Each step relies on the titles added before it.
TEST(VcdImage, NumbersTracksBeyondNineAndListsFiveHundredEntries) {
  const VcdHost host(CdKind::kVcd);
  // A GOP length of 1 makes every picture a point where an entry can start. Two seconds of PAL
  // have 50 pictures, and the filled box keeps them small.
  const std::string video =
      CdVideo(CdKind::kVcd, Tv::kPal, 2, "-g 1 -minrate 0 -vf drawbox=t=fill");
  const auto entriesUpTo = [](size_t count) {
    std::vector<ZVCD_ENTRY> entries(count);
    for (size_t i = 0; i < count; ++i) entries[i] = EntryAt(int32_t(i));
    return entries;
  };
  for (int title = 0; title < 10; ++title) ASSERT_OK(host.AddTitle({video}, "", entriesUpTo(46)));
  // Ten titles of 46 entries make 460, and these 40 bring the total to exactly 500. The last one
  // has index 499 and belongs to title 11.
  ASSERT_OK(host.AddTitle({video}, "", entriesUpTo(40)));
  // The 501st entry is played as its track, which ENTRIES need not list.
  ASSERT_OK(host.AddTitle({video}));
  const std::string info = ReadWith("vcd-info --show-entries-all", host.Build(), host.folder);
  EXPECT_THAT(info, HasSubstr("ENTRY[499]: track# 11 "));
  EXPECT_THAT(info, Not(HasSubstr("ENTRY[500]")));

  // Entries 502 and 503 would be play items that ENTRIES does not hold.
  ASSERT_OK(host.AddTitle({video}, "", entriesUpTo(2)));
  // Has to exist before the build, since the text it is asked for below is logged during that
  // build.
  const LogCapture log;
  // Adding the title succeeded above; the limit on entries shows only when the image is built.
  EXPECT_RESULT(host.TryBuild(), ORV_E_ENTRY_LIST);
  EXPECT_THAT(log.Text(), HasSubstr("title 13 ends at entry 503"));

  // There are 13 titles so far, and 85 more make 98. A CD has at most 99 tracks and the first
  // holds the file system, so the next title is refused.
  for (int title = 13; title < 98; ++title) ASSERT_OK(host.AddTitle({video}));
  EXPECT_RESULT(host.AddTitle({video}), ORV_E_TOO_MANY_TITLES);
}

TEST(VcdImage, PutsTheTracksOfAnSvcdWhereItsFlagsSay) {
  const VcdHost host(CdKind::kSvcd);
  // Its GOPs begin every 0.48 seconds, and so each has a scan point.
  ASSERT_OK(host.AddTitle({CdVideo(CdKind::kSvcd, Tv::kPal, 3, "-g 12 -bf 0")}, CdAudio()));
  const struct {
    uint32_t flags;
    bool mpegav, mpeg2;
    std::string entries;
  } cases[] = {{ZSVCD_BUILD_MPEGAV_ONLY, true, false, "ENTRYSVD"},
               {ZSVCD_BUILD_MPEG2_ONLY | ZSVCD_BUILD_ENTRYVCD, false, true, "ENTRYVCD"},
               {ZSVCD_BUILD_MPEGAV_ONLY | ZSVCD_BUILD_MPEG2_ONLY, true, true, "ENTRYSVD"}};
  for (const auto& [flags, mpegav, mpeg2, entries] : cases) {
    const CdImage image = host.Build(flags);
    const std::string listing = MustRun("7z l " + image.WriteIso(host.folder));
    // The listing names a directory once by itself and once more in the path of its track, hence
    // 2. A count of 0 means that a directory without files is left out of the image altogether.
    EXPECT_EQ(CountOf("MPEGAV", listing), mpegav ? 2U : 0U);
    EXPECT_EQ(CountOf("MPEG2", listing), mpeg2 ? 2U : 0U);
    // The first eight bytes of sector 151 are the signature of the entry table, which the ENTRYVCD
    // flag switches to the Video CD spelling.
    EXPECT_EQ(BytesAt(image, 151, 0, 8), Bytes(entries.begin(), entries.end()));
  }
  // A directory that the tracks leave out keeps what the host has put there.
  constexpr ULONG kMpeg2Directory = 1;  // both before and after a build sorts the root
  DiscItemInfo info = {};
  // Confirms by name that the fixed index still points at the right directory before a file is put
  // there.
  ASSERT_OK(RootOf(host).GetItemInfo(kMpeg2Directory, &info));
  ASSERT_STREQ(info.pszIsoName, "MPEG2");
  IDiscDirectory* mpeg2 = nullptr;
  ASSERT_OK(RootOf(host).GetSubDirectory(kMpeg2Directory, &mpeg2));
  const std::string notes = host.folder.Write("notes.txt", "kept");
  ASSERT_OK(mpeg2->AddFileA(notes.c_str(), "NOTES.TXT", nullptr, nullptr, nullptr));
  const std::string listing =
      MustRun("7z l " + host.Build(ZSVCD_BUILD_MPEGAV_ONLY).WriteIso(host.folder));
  EXPECT_THAT(listing, HasSubstr("MPEG2/NOTES.TXT"));
  EXPECT_THAT(listing, Not(HasSubstr("MPEG2/AVSEQ01.MPG")));

  // Reads the image of the latest build, the one with the host's notes in it.
  const CdImage image(host.imagePath);
  // The expected table starts with its signature and a header in which 0, 7 is the number of scan
  // points, high byte first. Three seconds of PAL are 75 pictures, which in GOPs of 12 make 7
  // starting points.
  Bytes search = {'S', 'E', 'A', 'R', 'C', 'H', 'S', 'V', 1, 0, 0, 7, 1};
  for (const CdPacket& packet : CdPacks::OfTitle(image, 1).Packets(0xE0)) {
    // 0xB3 is the start code of a sequence header, so only packets in which the video can be
    // entered contribute an address.
    if (StartCodesIn(packet.payload, 0xB3).empty()) continue;
    // In a raw sector, 12 bytes of sync pattern come before the sector's own minute, second and
    // frame. Taking the address from there checks the table against the sectors themselves instead
    // of against a second calculation.
    const auto address = image.RawSector(packet.sector).subspan(12, 3);
    search.insert(search.end(), address.begin(), address.end());
  }
  // 13 bytes of header and 7 addresses of 3 bytes make 34. If the loop had found more or fewer
  // scan points, the lengths would already differ.
  EXPECT_TRUE(SameBytes(BytesAt(image, 185, 0, 13 + 7 * 3), search));
  EXPECT_EQ(BytesAt(image, 186, 10, 5), (Bytes{1, 0, 3, 0, 0x1E}));  // 00:03:00 of PAL with audio
}

TEST(VcdImage, CarriesTheHostsFilesAroundTheSystemFiles) {
  const VcdHost host(CdKind::kSvcd);
  ASSERT_OK(host.AddTitle({CdStream(CdKind::kSvcd)}));
  // More directories than fit before sector 150, at first without any file.
  for (int i = 0; i < 140; ++i) {
    ASSERT_OK(RootOf(host).AddDirectory(("D" + std::to_string(i)).c_str(), nullptr, nullptr,
                                        nullptr, nullptr));
  }
  // The 140 directories from the loop and five that the host did not add make 145. All of them are
  // empty or hold system files and tracks at this point, and the same host is built again below
  // with more content.
  EXPECT_THAT(MustRun("7z l " + host.Build().WriteIso(host.folder)), HasSubstr("145 folders"));

  const std::string extras = MakeAwkwardFolder(host.folder, "extras");
  AddFolder(RootOf(host), extras);
  const ZCOPYRIGHT_FILE copyright = {.pszFileName = "RIGHTS.TXT"};
  ASSERT_OK(host.author.As<IZcopyrightFile>()->SetCopyrightFile(&copyright));
  FakeProgress progress;
  const CdImage image = host.Build(ZCD_BUILD_JOLIET, &progress);
  EXPECT_TRUE(image.CheckSectors());
  // ElementsAre also fixes the order: the stage of the disc's own structures is reported before
  // that of the host's files.
  EXPECT_THAT(progress.stages, ElementsAre(ZSTAGE_SVCD_IMAGE, ZSTAGE_CDROM_FILES));
  EXPECT_THAT(ReadWith("vcd-info", image, host.folder), HasSubstr("SVCD detected"));
  const Bytes name = BytesAt(image, 16, 702, 12);
  EXPECT_EQ(std::string(name.begin(), name.end()), "RIGHTS.TXT;1");
  ExtractWith7z(image.WriteIso(host.folder), "iso", host.folder / "read");
  EXPECT_TRUE(SameFolders(host.folder / "read/extras", extras));
}

TEST(VcdImage, RefusesAHostFileUnderTheNameOfASegment) {
  const VcdHost host(CdKind::kVcd);
  constexpr ULONG kSegmentDirectory = 2;  // until a build sorts the root
  IDiscDirectory* segments = nullptr;
  // Fetched before the first build, while the index still holds. The pointer is used again after
  // two builds.
  ASSERT_OK(RootOf(host).GetSubDirectory(kSegmentDirectory, &segments));
  // At a constant rate each menu fills two items, so the second is named for the third.
  const std::string picture = SmoothBmp(720, 576);
  const std::string audio = CdAudio();
  ZVCD_MENU menu = MenuOf(picture);
  menu.pszAudioFile = audio.c_str();
  ASSERT_OK(host->AddMenu(&menu));
  ASSERT_OK(host->AddMenu(&menu));
  EXPECT_THAT(MustRun("7z l " + host.Build(ZVCD_BUILD_STRICT_CBR).WriteIso(host.folder)),
              HasSubstr("SEGMENT/ITEM0003.DAT"));

  // This build in between frees the name ITEM0003.DAT, so that the host can add its own file under
  // it. The next strict build then needs the name for the second menu and has to fail.
  ASSERT_OK(host.TryBuild());  // names the second menu's file ITEM0002.DAT again
  ASSERT_OK(segments->AddFileA(audio.c_str(), "ITEM0003.DAT", nullptr, nullptr, nullptr));
  EXPECT_RESULT(host.TryBuild(ZVCD_BUILD_STRICT_CBR), ORV_E_INCONSISTENT);
  // Earlier builds succeeded at this same path, so the check also rules out that an older image is
  // left behind.
  EXPECT_FALSE(Exists(host.imagePath));
}

// A complete run first records how many progress reports there are. The build is then repeated and
// cancelled at one report after another, which relies on each run reporting in the same way.
TEST(VcdImage, StopsAtAnyReportAndLeavesNoImage) {
  const VcdHost host(CdKind::kVcd);
  DescribeDisc(host, CdKind::kVcd, Tv::kNtsc);
  FakeProgress whole;
  ASSERT_OK(host.TryBuild(ZVCD_BUILD_STRICT_CBR, &whole));
  EXPECT_THAT(whole.stages, ElementsAre(ZSTAGE_ENCODE_MENUS, ZSTAGE_VCD_IMAGE));
  // Without this minimum, a build that reported nothing would leave the loop below empty and the
  // test would pass unnoticed.
  ASSERT_GE(whole.percents.size(), 5U);
  // The last report is not tried: with 5 reports, the build is cancelled at reports 0 to 3. Adding
  // 1 on the left also avoids an unsigned subtraction from an empty list.
  for (size_t report = 0; report + 1 < whole.percents.size(); ++report) {
    FakeProgress progress;
    progress.cancelAtReport = report;
    EXPECT_RESULT(host.TryBuild(ZVCD_BUILD_STRICT_CBR, &progress), E_ABORT);
    EXPECT_FALSE(Exists(host.imagePath));
  }
}

TEST(VcdImage, IsMadeByTheExampleHost) {
  const TempFolder folder;
  const std::string image = folder / "disc.img";
  const std::string makeCd = ExampleCommand("make-cd");
  MustRun(makeCd + " vcd " + image + " " + CdStream(CdKind::kVcd) + " " +
          CdVideo(CdKind::kVcd, Tv::kPal));
  // Two sources without an audio option have to become two titles, which the name of the second
  // track file proves.
  EXPECT_THAT(ReadWith("vcd-info", CdImage(image), folder), HasSubstr("AVSEQ02.DAT"));
  MustRun(makeCd + " svcd --audio " + CdAudio() + " " + image + " " +
          CdVideo(CdKind::kSvcd, Tv::kNtsc));
  // 0xC0 is the first MPEG audio stream of the track. Its joined payload has to be the given audio
  // file, byte for byte.
  EXPECT_TRUE(
      SameBytes(CdPacks::OfTitle(CdImage(image), 1).Elementary(0xC0), LoadBytes(CdAudio())));
}

TEST(VcdImage, TheExampleHostSaysWhatASourceIsAndWhatTheDiscNeeds) {
  const TempFolder folder;
  // The DVD preset yields MPEG-2 video with AC-3 audio. The 9000 kbit/s expected below is the
  // preset's peak rate, not its average.
  const std::string dvdStream =
      MakeMedia("ntsc-dvd.mpg",
                "-f lavfi -i testsrc2=s=720x480:r=30000/1001:d=1 -f lavfi -i sine=d=1 -ac 2 "
                "-threads 1 -aspect 4:3 -target ntsc-dvd");
  const auto [status, output] = RunCommand(ExampleCommand("make-cd") + " vcd " +
                                           Quote(folder / "disc.img") + " " + Quote(dvdStream));
  EXPECT_EQ(status, 1);
  // Line by line, since Windows ends them with CR LF.
  for (const std::string& line :
       {dvdStream + " is an MPEG-2 program stream:",
        std::string("  video: MPEG-2, 720 x 480, 29.97 frames/s, 4:3, 9000 kbit/s; taken, although "
                    "it is off the standard of a Video CD"),
        std::string("  audio: AC-3, 48 kHz, 2 channels, 448 kbit/s; not fit for a Video CD"),
        std::string("A Video CD needs MPEG-1 video of 352 x 240")}) {
    EXPECT_THAT(output, HasSubstr(line));
  }
}

/// A program stream of ffmpeg's preset `target`, such as "pal-vcd", whose audio lasts
/// `audioSeconds`.
std::string TargetStream(const std::string& target, double audioSeconds = 2,
                         double videoSeconds = 2) {
  const bool pal = target.starts_with("pal");
  // The hyphen matters, because "pal-svcd" also ends with "vcd". Any other ending is treated as a
  // Super Video CD, just as any name that does not start with "pal" is treated as NTSC.
  const bool vcd = target.ends_with("-vcd");
  const char* size = vcd ? (pal ? "352x288" : "352x240") : (pal ? "480x576" : "480x480");
  std::ostringstream audio;
  audio << audioSeconds;
  std::ostringstream video;
  video << videoSeconds;
  return MakeMedia("target.mpg", std::string("-f lavfi -i testsrc2=s=") + size +
                                     (pal ? ":r=25" : ":r=30000/1001") + ":d=" + video.str() +
                                     " -f lavfi -i sine=r=44100:d=" + audio.str() +
                                     " -threads 1 -target " + target);
}

/// A source as users bring it: its video files, and an audio file unless the audio is in those.
struct OrdinarySource {
  std::vector<std::string> videos;
  std::string audio;
};

// The source is a function so that its media are made when the case runs, not while the static
// table is being set up.
struct SourceCase {
  const char* name;
  CdKind kind;
  std::function<OrdinarySource()> make;
  size_t videoPauses = 0;  // where joined files meet, for the buffer to fill as each was encoded
};

class CdSources : public testing::TestWithParam<SourceCase> {};

// Rebuilds each source with the remux flag and then checks the result as packets, as sectors,
// through vcd-info and by decoding the whole track.
TEST_P(CdSources, AreMultiplexedAnewIntoTracksThatPlay) {
  const SourceCase& test = GetParam();
  const OrdinarySource source = test.make();
  const VcdHost host(test.kind);
  ASSERT_OK(host.AddTitle(source.videos, source.audio));
  // Created before the build so that a failure can print what was logged on the way.
  const LogCapture log;
  ASSERT_OK(host.TryBuild(ZVCD_BUILD_REMUX)) << log.Text();
  const CdImage image(host.imagePath);
  EXPECT_TRUE(CheckEveryStream(image, {}, {{1, test.videoPauses}}));
  EXPECT_TRUE(image.CheckSectors());
  EXPECT_THAT(ReadWith("vcd-info", image, host.folder),
              HasSubstr(test.kind == CdKind::kVcd ? "VCD 2.0 detected" : "SVCD detected"));
  const CdPacks track = CdPacks::OfTitle(image, 1);
  EXPECT_EQ(DecodeErrors(host.folder.Write("track.mpg", track.Stream())), "");
  // A track without any audio would also decode without errors, so the presence of audio packets
  // is checked separately.
  EXPECT_FALSE(track.Packets(0xC0).empty());
}

OrdinarySource Target(const char* target) { return {{TargetStream(target)}, ""}; }
// The format is the number that mpeg2enc takes: the cases below use 1 for Video CD, 4 for Super
// Video CD and 5 for its user-defined variant. The video has no sound, so separate audio goes with
// it.
OrdinarySource Encoded(int format, Tv tv, bool film, const std::string& options = "") {
  return {{Mpeg2encVideo(format, tv, film, 2, options)}, CdAudio()};
}

const SourceCase kSourceCases[] = {
    {"VcdPresetPal", CdKind::kVcd, [] { return Target("pal-vcd"); }},
    {"VcdPresetNtsc", CdKind::kVcd, [] { return Target("ntsc-vcd"); }},
    {"SvcdPresetPal", CdKind::kSvcd, [] { return Target("pal-svcd"); }},
    {"SvcdPresetNtsc", CdKind::kSvcd, [] { return Target("ntsc-svcd"); }},
    {"Mpeg2encVcdPal", CdKind::kVcd, [] { return Encoded(1, Tv::kPal, false); }},
    {"Mpeg2encVcdNtsc", CdKind::kVcd, [] { return Encoded(1, Tv::kNtsc, false); }},
    {"Mpeg2encSvcdPal", CdKind::kSvcd, [] { return Encoded(4, Tv::kPal, false); }},
    {"Mpeg2encSvcdNtsc", CdKind::kSvcd, [] { return Encoded(4, Tv::kNtsc, false); }},
    {"Mpeg2encSvcdFilm", CdKind::kSvcd, [] { return Encoded(4, Tv::kNtsc, true, "-b 2500"); }},
    {"Mpeg2encUserSvcdPal", CdKind::kSvcd, [] { return Encoded(5, Tv::kPal, false, "-b 2000"); }},
    {"Mpeg2encUserSvcdFilm", CdKind::kSvcd, [] { return Encoded(5, Tv::kNtsc, true, "-b 2000"); }},
    {"SvcdFullVbvAtStart", CdKind::kSvcd,
     [] {
       // The encoder assumes 1835008 bits in the decoder's buffer before the first picture is
       // decoded. At 1200 kbit/s that takes about 1.53 seconds to deliver, so the video has to
       // start well ahead of its display. The noise makes the pictures costly to code.
       return OrdinarySource{{CdVideo(CdKind::kSvcd, Tv::kNtsc, 2,
                                      "-b:v 1200k -maxrate 1200k -rc_init_occupancy 1835008 "
                                      "-vf noise=alls=30:allf=t")},
                             CdAudio()};
     }},
    {"VcdAudioAt384", CdKind::kVcd,
     [] {
       return OrdinarySource{{CdVideo(CdKind::kVcd, Tv::kPal)}, Tone("mp2", 2, "-b:a 384k")};
     }},
    {"SvcdAudioAt384", CdKind::kSvcd,
     [] {
       return OrdinarySource{{CdVideo(CdKind::kSvcd, Tv::kNtsc)}, Tone("mp2", 2, "-b:a 384k")};
     }},
    // Each clip's audio outlasts its video, or falls short of it.
    {"VcdJoinedClips", CdKind::kVcd,
     [] {
       // The video of each clip lasts 2 seconds. Audio of 2.3 and 1.7 seconds adds up to the same
       // 4 seconds, so the streams disagree by 0.3 seconds at the join but not at the end.
       return OrdinarySource{{TargetStream("pal-vcd", 2.3), TargetStream("pal-vcd", 1.7)}, ""};
     }},
    {"VcdThreeJoinedClips", CdKind::kVcd,
     [] {
       // The 1 that closes this case is its number of video pauses, although three clips meet at
       // two joins.
       const std::string clip = TargetStream("pal-vcd", 4, 4);
       return OrdinarySource{{clip, clip, clip}, ""};
     },
     1},
    {"SvcdJoinedClips", CdKind::kSvcd,
     [] {
       // Here the audio lasts 6.3 seconds against 6 of video, so it also runs past the picture at
       // the end of the title.
       const std::string longer = TargetStream("ntsc-svcd", 2.3);
       return OrdinarySource{{longer, TargetStream("ntsc-svcd", 1.7), longer}, ""};
     }},
};
INSTANTIATE_TEST_SUITE_P(, CdSources, testing::ValuesIn(kSourceCases),
                         [](const auto& test) { return test.param.name; });

TEST(VcdImage, NeedsAProjectAndSparesItsSources) {
  // Created without VcdHost, so that no project is set up and each call below has to be refused as
  // not ready.
  const auto author = Create<IZvcdAuthor>(CLSID_ZvcdVideo);
  IDiscDirectory* root = nullptr;
  EXPECT_RESULT(author->GetRootDirectory(&root), ORV_E_NOT_READY);
  EXPECT_RESULT(author->SetStartItem(&ZVCD_NO_TARGET), ORV_E_NOT_READY);
  EXPECT_RESULT(author->BuildImage(0, "disc.img", "", nullptr), ORV_E_NOT_READY);

  const VcdHost host(CdKind::kVcd);
  const Bytes video = LoadBytes(CdVideo(CdKind::kVcd, Tv::kNtsc));
  // The build is aimed at a copy, so a failure of this test would damage the copy and not the file
  // that CdVideo returned.
  const std::string source = host.folder.Write("video.m1v", video);
  EXPECT_RESULT(host->AddTitle(nullptr), E_POINTER);
  ASSERT_OK(host.AddTitle({source}));
  EXPECT_RESULT(host.TryBuild(1), ORV_E_NOT_SUPPORTED);
  // The output path is that of a source, so opening it for writing would destroy the input. The
  // build has to notice this before it creates the file.
  EXPECT_RESULT(host->BuildImage(0, source.c_str(), "", nullptr), ORV_E_CREATE);
  EXPECT_TRUE(SameBytes(LoadBytes(source), video));

  // The audio of a host's menu page is known only when the page is asked for it.
  const Bytes audio = LoadBytes(CdAudio());
  const std::string pageAudio = host.folder.Write("page.mp2", audio);
  FakeMenuSource pages({{.audioFile = pageAudio}});
  const VcdHost menuHost(CdKind::kVcd);
  ASSERT_OK(menuHost->AddMenuPages(ZVCD_NTSC, &pages, nullptr, nullptr, nullptr));
  EXPECT_RESULT(menuHost->BuildImage(0, pageAudio.c_str(), "", nullptr), ORV_E_CREATE);
  EXPECT_TRUE(SameBytes(LoadBytes(pageAudio), audio));
  // No page was drawn, so the refusal has to come as soon as the audio path is known and before
  // any picture is requested.
  EXPECT_TRUE(pages.drawnSizes.empty());
}

}  // namespace
}  // namespace orvalt::test
