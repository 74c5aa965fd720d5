// Whole VOB-model discs, judged by independent readers.
#include <gmock/gmock.h>

#include <map>
#include <sstream>

#include "support/command.h"
#include "support/rich_disc.h"
#include "support/vob_checker.h"

namespace orvalt::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// A DVD's error correction works on blocks of 16 sectors, the unit to which IFO files and aligned
// cells are fitted in the tests below.
constexpr uint32_t kEccSectors = 16;
constexpr size_t kSector = 2048;

/// Builds, and gives libdvdread's summary of a disc in which neither judge finds a fault.
std::string BuildSoundDisc(VobProject& project) {
  // Capturing starts before the build, so that a buffer underflow the multiplexer reports fails
  // the test even when both readers accept the disc.
  const LogCapture log;
  Must(project.Build());
  EXPECT_THAT(log.Text(), Not(HasSubstr("underflow")));
  EXPECT_EQ(VobFaults(project.DiscFolder()), "");
  return MustRun("dvd-read " + Quote(project.DiscFolder()));
}

/// Has libdvdnav take the actions of `trace`, which are its lines that begin with "> ".
void ExpectToPlay(const VobProject& project, const std::string& trace) {
  std::string command = "dvd-play " + Quote(project.DiscFolder());
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    // Dropping just the `>` keeps the space that separates one action from the next. The trace is
    // thus both script and expectation: the player's output has to repeat the action lines as well
    // as give the answers between them.
    if (line.starts_with("> ")) command += line.substr(1);
  }
  EXPECT_EQ(RunCommand(command).output, trace);
}

// Joins one stream's payload over the given VOBs in the order of the list, not of the disc. A list
// such as {1, 3, 4} therefore follows one viewer's path through an angle block and leaves out the
// other angle.
Bytes PayloadOfVobs(const VobSet& set, StreamKey stream, std::initializer_list<uint32_t> vobIds) {
  Bytes all;
  for (const uint32_t vobId : vobIds) {
    const Bytes payload = set.Payload(stream, vobId);
    all.insert(all.end(), payload.begin(), payload.end());
  }
  return all;
}

/// The VOB id of each VOBU of the first title file, as a digit.
std::string VobOrder(const VobProject& project) {
  const VobSet set(project.DiscFolder() + "VTS_01_1.VOB");
  std::string order;
  // One character for each VOBU, which can be read back only while VOB ids stay below 10.
  for (const Vobu& vobu : set.Vobus()) order += std::to_string(vobu.vobId);
  return order;
}

std::map<std::string, Bytes> FilesOf(const VobProject& project) {
  std::map<std::string, Bytes> files;
  for (const std::string& name : ListFiles(project.DiscFolder())) {
    files[name] = LoadBytes(project.DiscFolder() + name);
  }
  return files;
}

/// Every file below `folder`, by its path relative to it.
std::map<std::string, Bytes> FilesBelow(const std::string& folder) {
  std::map<std::string, Bytes> files;
  for (const std::string& name : ListFiles(folder)) files[name] = LoadBytes(folder + name);
  return files;
}

/// Title PGC `number` of a DVD-Video VTSI.
ByteView TitlePgc(ByteView vtsi, uint32_t number) {
  // The table has a header of 8 bytes and then 8 bytes for each PGC, of which the last four are
  // the PGC's offset from the start of the table. Numbers begin at 1: PGC 1 has its entry at 8 and
  // its offset at 12.
  const ByteView pgcit = TableOf(vtsi, 0xCC);
  return pgcit.subspan(NumberAt(pgcit, 8 * number + 4));
}

void SetOptions(VobProject& project, uint8_t options) {
  const ZDVDEX_DISC_PROPERTIES properties = {1, 1, 1, 0, 0, options};
  Must(project->SetDiscPropertiesEx(&properties));
}

// The expected text ties several figures together. Chapters are given in frames, so 0, 60, 120 and
// 240 at 30 a second are 0, 2, 4 and 8 s of a title of 10 s, and its 44 VOBUs are those that
// VobOrder spells out in StreamsRunUnbrokenThroughContinuingVobs.
TEST(DvdDisc, NtscDiscIsAsDescribed) {
  RichDisc disc(Tv::kNtsc);
  EXPECT_EQ(BuildSoundDisc(disc.project),
            "vmg: 2 title sets\n"
            "vmg menus: mpeg2 ntsc 720x480 4:3, subpicture, 1 vobus, pgc 1 0:00:00.15/30\n"
            "vts 1 menus: mpeg2 ntsc 720x480 4:3, audio ac3 2ch, subpicture, 5 vobus, pgc 1 "
            "0:00:02.10/30\n"
            "vts 1 titles: mpeg2 ntsc 720x480 4:3, audio ac3 2ch en, audio mpeg1 2ch fr, "
            "subpicture de, 44 vobus\n"
            "vts 2 titles: mpeg2 ntsc 720x480 4:3, audio ac3 2ch, 12 vobus\n"
            "title 1: vts 1, 2 angles, 4 chapters, 0:00:10.00/30, chapters at 0 60 120 240\n"
            "title 2: vts 1, 2 angles, 1 chapters, 0:00:04.00/30, chapters at 0\n"
            "title 3: vts 2, 1 angles, 3 chapters, 0:00:06.00/30, chapters at 0 60 120\n");
}

// The figures are not those of NTSC scaled by 25/30. Title 2 lasts 3 * 25 + 21 = 96 frames here
// against 120 there, and its title set has one VOBU more.
TEST(DvdDisc, PalDiscIsAsDescribed) {
  RichDisc disc(Tv::kPal);
  EXPECT_EQ(BuildSoundDisc(disc.project),
            "vmg: 2 title sets\n"
            "vmg menus: mpeg2 pal 720x576 4:3, subpicture, 1 vobus, pgc 1 0:00:00.12/25\n"
            "vts 1 menus: mpeg2 pal 720x576 4:3, audio ac3 2ch, subpicture, 5 vobus, pgc 1 "
            "0:00:02.06/25\n"
            "vts 1 titles: mpeg2 pal 720x576 4:3, audio ac3 2ch en, audio mpeg1 2ch fr, subpicture "
            "de, 45 vobus\n"
            "vts 2 titles: mpeg2 pal 720x576 4:3, audio ac3 2ch, 12 vobus\n"
            "title 1: vts 1, 2 angles, 4 chapters, 0:00:10.00/25, chapters at 0 48 96 192\n"
            "title 2: vts 1, 2 angles, 1 chapters, 0:00:03.21/25, chapters at 0\n"
            "title 3: vts 2, 1 angles, 3 chapters, 0:00:06.00/25, chapters at 0 50 100\n");
}

TEST(DvdDisc, PlaysAsAViewerWouldHaveIt) {
  RichDisc disc(Tv::kNtsc);
  ASSERT_OK(disc.project.Build());
  // Cells 3 and 4 are the two angles of chapter 3, which is why chapter 4 begins at cell 5. After
  // angle=2 the player still reports cell 3, but reads it from VOB 3 instead of VOB 2. The search
  // for 1.2 s leaves chapter 2 for chapter 1 and reports 1.50. On the return to the menu by
  // call=title, button 2 is still selected, as the viewer left it.
  ExpectToPlay(disc.project, R"(vmgm cell 1 vob 1
buttons 3, selected 1
> until-still
still forever
> down
selected 2
> up
selected 1
> activate
title 1 chapter 1 cell 1 vob 1
> chapter=2
title 1 chapter 2 cell 2 vob 1
> time=1.2
title 1 chapter 1 cell 1 vob 1
at 1.50
> audio=1
> subtitle=0
> streams
audio 1, subtitle 0, angle 1/2
> until-cell
title 1 chapter 2 cell 2 vob 1
> until-cell
title 1 chapter 3 cell 3 vob 2
> angle=2
> vobus=4
title 1 chapter 3 cell 3 vob 3
> until-still
title 1 chapter 4 cell 5 vob 4
vmgm cell 1 vob 1
buttons 3, selected 1
still forever
> select=2
selected 2
> activate
title 2 chapter 1 cell 2 vob 6
> vobus=1
> angle=1
> vobus=3
title 2 chapter 1 cell 2 vob 5
> call=title
vmgm cell 1 vob 1
buttons 3, selected 2
> down
selected 3
> activate
title 3 chapter 1 cell 1 vob 1
> next
title 3 chapter 2 cell 2 vob 1
> title=1
title 1 chapter 1 cell 1 vob 1
> call=root
vtsm 1 cell 1 vob 1
buttons 1, selected 3
> select=1
selected 1
> activate
title 1 chapter 1 cell 1 vob 1
)");
}

TEST(DvdDisc, StreamsRunUnbrokenThroughContinuingVobs) {
  RichDisc disc(Tv::kNtsc);
  ASSERT_OK(disc.project.Build());
  const VobSet set(disc.project.DiscFolder() + "VTS_01_1.VOB");
  // VOBs 2 and 3 are the angles, so {1, 2, 4} is the path of a viewer who stays with the first.
  // Equal bytes mean that no frame was dropped, repeated or cut in two at a change of VOB.
  EXPECT_TRUE(SameBytes(PayloadOfVobs(set, kAc3Key, {1, 2, 4}), LoadBytes(disc.ac3)));
  EXPECT_TRUE(SameBytes(PayloadOfVobs(set, kMpegAudioKey + 0x100, {1, 2, 4}), LoadBytes(disc.mp2)));
  // Whichever angle the viewer takes, no audio frame is lost or heard twice.
  EXPECT_TRUE(SameBytes(PayloadOfVobs(set, kAc3Key, {1, 3, 4}), LoadBytes(disc.ac3)));
  const std::string video =
      disc.project.Folder().Write("joined.m2v", PayloadOfVobs(set, kMpegVideoKey, {1, 2, 4}));
  // The pictures are compared after decoding, through a checksum for each, and not as bytes of the
  // stream.
  EXPECT_TRUE(SameBytes(Extract(video, "-f framecrc"), Extract(disc.video, "-f framecrc")));
  EXPECT_EQ(set.PacksOf(kSubpictureKey, 1).size(), 1U);
  EXPECT_EQ(set.PacksOf(kSubpictureKey, 4).size(), 1U);
  // Each angle block alternates in units of two VOBUs, so a player can change angle after a short
  // read. At two VOBUs a second the path through VOBs 1, 2 and 4 has 8 + 8 + 4 = 20 of them, the
  // title's 10 s.
  EXPECT_EQ(VobOrder(disc.project),
            "11111111"
            "2233223322332233"
            "4444"
            "5566556655665566");
}

TEST(DvdDisc, EveryAngleEndsWithTheSameAudioBeforeNewVideo) {
  VobProject project;
  const std::string tone = Tone("ac3", 4);
  // Each angle is given the whole tone of 4 s but has just 2 s of video. The sound that is left
  // over goes to VOB 3, which has no audio of its own and asks to continue that of the block.
  ASSERT_OK(
      project.SetAngles(1, 1, ZDVDEX_ANGLES_SEAMLESS,
                        {{.video = AngleVideo(Tv::kNtsc, 2), .audio = {tone}},
                         {.video = AngleVideo(Tv::kNtsc, 2, "-vf negate"), .audio = {tone}}}));
  ASSERT_OK(project.SetTitleVob(
      1, 3, {.video = DvdVideo(Tv::kNtsc), .fields = {.nFlags = ZDVDEX_CONTINUING_AUDIO_SP}}));
  PgcPlan title = {.cells = AngleBlock(1, 2), .audio = {{0}}};
  // The cells of both angles stand side by side in the PGC, and the shared cell has to follow the
  // whole block.
  title.cells.push_back(CellsOfVob(3).front());
  ASSERT_OK(project.AddTitle(1, 1, title));
  ASSERT_OK(project.Build());
  // Whichever angle the viewer takes, no audio frame is lost or heard twice.
  const VobSet set(project.DiscFolder() + "VTS_01_1.VOB");
  // VOB 3 can continue from one place only, so both angles must stop at the same audio frame. If
  // one stopped a frame later, its viewers would hear that frame twice.
  EXPECT_TRUE(SameBytes(set.Payload(kAc3Key, 1), set.Payload(kAc3Key, 2)));
  EXPECT_TRUE(SameBytes(PayloadOfVobs(set, kAc3Key, {2, 3}), LoadBytes(tone)));
}

TEST(DvdDisc, CellsCarryTheirSeamsAndTheTimeMapItsSeconds) {
  RichDisc disc(Tv::kNtsc);
  ASSERT_OK(disc.project.Build());
  const Bytes vtsi = LoadBytes(disc.project.DiscFolder() + "VTS_01_0.IFO");
  const ByteView pgc = TitlePgc(vtsi, 1);
  std::vector<uint32_t> categories;
  for (size_t cell = 0; cell < 5; ++cell) {
    // The 16-bit number at 0xE8 is the offset of the cell table within the PGC. Its entries are 24
    // bytes long and begin with the category byte.
    categories.push_back(NumberAt(pgc, NumberAt(pgc, 0xE8, 2) + 24 * cell, 1));
  }
  // Block mode and type, then seamless, interleaved, STC discontinuity, seamless angle.
  EXPECT_THAT(categories,
              ElementsAre(0b0000'0010, 0b0000'1000, 0b0101'1111, 0b1101'1111, 0b0000'1010));

  // Two VOBUs to a second, of the first angle; bit 31 ends a cell.
  const VobSet set(disc.project.DiscFolder() + "VTS_01_1.VOB");
  std::vector<uint32_t> sectors;
  for (const Vobu& vobu : set.Vobus()) {
    // VOB 3 is the second angle and is left out; what remains is the path whose times the map
    // gives, 20 VOBUs for 10 s.
    if (vobu.vobId <= 2 || vobu.vobId == 4) sectors.push_back(vobu.sector);
  }
  const ByteView maps = TableOf(vtsi, 0xD4);
  const ByteView map = maps.subspan(NumberAt(maps, 8));
  ASSERT_EQ(NumberAt(map, 0), 0x0100'0009U);  // nine entries of one second
  for (uint32_t second = 1; second <= 9; ++second) {
    // The cells begin at 0, 2, 4 and 8 s and the title ends at 10, so the last whole seconds
    // within a cell are 1, 3, 7 and 9. The entry for second 3, for example, is the sector of VOBU
    // 6 with bit 31 set.
    const bool endsCell = second == 1 || second == 3 || second == 7 || second == 9;
    EXPECT_EQ(NumberAt(map, 4 * second), sectors[2 * second] | uint32_t{endsCell} << 31) << second;
  }
}

TEST(DvdDisc, FfmpegGivesBackTheSourcesAndDrawsTheButtons) {
  RichDisc disc(Tv::kNtsc);
  ASSERT_OK(disc.project.Build());
  const std::string motionMenu = disc.project.DiscFolder() + "VTS_01_0.VOB";
  EXPECT_EQ(DecodeErrors(motionMenu), "");
  EXPECT_TRUE(SameBytes(Extract(motionMenu, "-map 0:a -c copy -f ac3"), LoadBytes(Tone("ac3"))));
  Bytes video = LoadBytes(DvdVideo(Tv::kNtsc));
  // These four bytes are the MPEG-2 sequence end code. The menu's stream closes with one that the
  // source file lacks, so it is added before the two are compared.
  video.insert(video.end(), {0, 0, 1, 0xB7});
  EXPECT_TRUE(SameBytes(Extract(motionMenu, "-map 0:v -c copy -f mpeg2video"), video));

  // The palette option reads the first title PGC of a title set, which has the menu's colours.
  const Bytes picture =
      Extract(disc.project.DiscFolder() + "VIDEO_TS.VOB",
              "-filter_complex '[0:v][0:s]overlay' -frames:v 1 -pix_fmt rgb24 -f rawvideo",
              "-ifo_palette " + Quote(disc.project.DiscFolder() + "VTS_01_0.IFO"));
  // The lambda below indexes the picture without a check, so a frame of another size has to stop
  // the test here.
  ASSERT_EQ(picture.size(), 720U * 480 * 3);
  // Adds up the differences of the three channels. The limit of 30 used below leaves room for the
  // losses of MPEG coding and of the conversion to RGB.
  const auto distanceAt = [&](int x, int y, Rgb colour) {
    const uint8_t* pixel = &picture[(y * 720 + x) * 3];
    return std::abs(pixel[0] - colour.red) + std::abs(pixel[1] - colour.green) +
           std::abs(pixel[2] - colour.blue);
  };
  for (const int y : {120, 220, 320}) EXPECT_LT(distanceAt(200, y, RichDisc::kButtonColour), 30);
  EXPECT_LT(distanceAt(180, 160, {64, 85, 70}), 30) << "the picture shows between the buttons";
}

TEST(DvdDisc, GenisoimageImagesTheFolderForThePlayers) {
  RichDisc disc(Tv::kNtsc);
  const std::string summary = BuildSoundDisc(disc.project);
  // Each IFO is padded to a whole ECC block, which its own last-sector field must include.
  for (const char* name : {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_02_0.IFO"}) {
    const Bytes ifo = LoadBytes(disc.project.DiscFolder() + name);
    // The field holds the number of the last sector, counted from zero, hence the 1 that makes it
    // a size.
    EXPECT_EQ(NumberAt(ifo, 0x1C) + 1, ifo.size() / kSector) << name;
    EXPECT_EQ(ifo.size() % (kEccSectors * kSector), 0U) << name;
  }

  const TempFolder folder;
  const std::string image = folder / "disc.iso";
  // The image is made from the folder above VIDEO_TS, where genisoimage looks for it with
  // -dvd-video. This moves the files to new places, which the offsets stored in the IFOs must
  // survive.
  const CommandResult made = RunCommand("genisoimage -quiet -dvd-video -o " + Quote(image) + " " +
                                        Quote(disc.project.Folder().Path()));
  ASSERT_EQ(made.status, 0) << made.output;
  EXPECT_EQ(MustRun("dvd-read " + Quote(image)), summary);
  const std::string actions = " until-still activate chapter=2 time=1.2 call=root";
  EXPECT_EQ(MustRun("dvd-play " + Quote(image) + actions),
            MustRun("dvd-play " + Quote(disc.project.DiscFolder()) + actions));
}

TEST(DvdDisc, SecondBuildReplacesTheFolderWithTheSameBytes) {
  RichDisc disc(Tv::kPal);
  ASSERT_OK(disc.project.Build());
  const auto first = FilesOf(disc.project);
  // A player takes VTS_01_2.VOB as the continuation of VTS_01_1.VOB, so a leftover would become
  // part of the new title. The maps compare names as well as bytes, and one surplus file makes
  // them differ.
  disc.project.Folder().Write("VIDEO_TS/VTS_01_2.VOB", "left by a longer title");
  ASSERT_OK(disc.project.Build());
  EXPECT_TRUE(FilesOf(disc.project) == first);
}

TEST(DvdDisc, ReportsItsStagesAndStopsWhenCancelled) {
  FakeProgress whole;
  VobProject project;
  VobPlan menu = {.video = SmoothBmp(720, 480)};
  const ZDVDEX_STILL_VOB still = menu.StillRecord();
  ASSERT_OK(project->SetStillVob(ZDVDEX_DOMAIN_VMGM, 0, 1, &still));
  ASSERT_OK(project.SetTitleVob(1, 1, {.video = DvdVideo(Tv::kNtsc)}));
  // The braces make a vector of two equal plans, the angles, which become VOBs 2 and 3.
  ASSERT_OK(project.SetAngles(1, 2, 0, {2, {.video = DvdVideo(Tv::kNtsc)}}));
  ASSERT_OK(project.AddTitle(1, 1, {.cells = CellsOfVob(1)}));
  ASSERT_OK(project.Build(&whole));
  EXPECT_THAT(whole.stages, ElementsAre(ZSTAGE_ENCODE_MENUS, ZSTAGE_MUX, ZSTAGE_FINALISE_VOB));
  size_t falls = 0;
  // Percentages may stand still within a stage but not go back. Three stages start from a low
  // figure twice after the first, which gives the two falls.
  for (size_t i = 1; i < whole.percents.size(); ++i) {
    falls += whole.percents[i] < whole.percents[i - 1];
  }
  EXPECT_EQ(falls, 2U) << "once for each new stage";

  // Cancels at every other report of the complete build, so that all its stages are interrupted
  // somewhere.
  for (size_t report = 0; report < whole.percents.size(); report += 2) {
    FakeProgress cancelling;
    cancelling.cancelAtReport = report;
    ASSERT_RESULT(project.Build(&cancelling), E_ABORT) << report;
    // No report may follow the one that was answered with a cancel.
    EXPECT_EQ(cancelling.percents.size(), report + 1);
    // The complete build above had written this file, so a cancelled build must also remove what
    // an earlier one left. Without it, the folder does not pass for a finished disc.
    EXPECT_FALSE(Exists(project.DiscFolder() + "VIDEO_TS.IFO"));
  }
}

TEST(DvdDisc, FilmThatEndsOnAStillCanBeSearchedByTime) {
  const struct {
    size_t pictures;  // of 5 s each, after 2 s of film
    uint32_t unitSeconds;
    uint32_t entries;
    uint32_t entriesInStill;
  } kCases[] = {
      // The one picture has no entry of its own, and leaves the unit to the film: a second each.
      {1, 1, 7, 5},
      // Its unit holds for the whole PGC, so that an entry falls on the second picture.
      {2, 5, 2, 2},
  };
  // With two pictures the title lasts 2 + 5 + 5 = 12 s. A unit of 5 s puts entries at 5 and 10 s,
  // the first within the picture shown from 2 to 7 s and the second within the one from 7 to 12 s.
  for (const auto& [pictures, unitSeconds, entries, entriesInStill] : kCases) {
    SCOPED_TRACE(pictures);
    FakePhotoSet photos(std::vector(pictures, FakePhotoSet::Photo{.seconds = 5}));
    VobProject project;
    ASSERT_OK(project.SetTitleVob(1, 1, {.video = DvdVideo(Tv::kNtsc)}));
    VobPlan plan;
    const ZDVDEX_PHOTOSET_VOB slides = plan.PhotoSetRecord(&photos);
    ASSERT_OK(project->SetPhotoSetVob(ZDVDEX_DOMAIN_VTS_TT, 1, 2, &slides));
    PgcPlan film = {.cells = CellsOfVob(1)};
    film.cells.push_back(CellsOfVob(2).front());
    ASSERT_OK(project.AddTitle(1, 1, film));
    BuildSoundDisc(project);

    const Bytes vtsi = LoadBytes(project.DiscFolder() + "VTS_01_0.IFO");
    const ByteView maps = TableOf(vtsi, 0xD4);
    const ByteView map = maps.subspan(NumberAt(maps, 8));
    // The top byte is the number of seconds between entries, and the low bits count the entries.
    EXPECT_EQ(NumberAt(map, 0), unitSeconds << 24 | entries);
    const VobSet set(project.DiscFolder() + "VTS_01_1.VOB");
    uint32_t inStill = 0;
    for (uint32_t i = 0; i < entries; ++i) {
      // Bit 31 marks the last entry of a cell and is no part of the sector number. What remains
      // must be exactly where a VOBU begins, since a player that searches by time starts reading
      // there.
      const uint32_t sector = NumberAt(map, 4 + 4 * i) & ~(1U << 31);
      const auto vobu = std::ranges::find(set.Vobus(), sector, &Vobu::sector);
      ASSERT_NE(vobu, set.Vobus().end()) << i;
      inStill += vobu->vobId == 2;
    }
    EXPECT_EQ(inStill, entriesInStill);
    EXPECT_EQ(NumberAt(map, 4 * entries) >> 31, 1U) << "the last entry";
    EXPECT_EQ(NumberAt(TitlePgc(vtsi, 1), 8) & 1, 0U) << "time search is allowed";
  }
}

TEST(DvdDisc, PgcTakesNoMoreCommandsThanAPlayerReads) {
  // The limit is on the sum of both lists: 128 + 127 = 255 commands still fit a field of 8 bits,
  // and one more does not. Neither list is too long by itself.
  for (const size_t post : {127, 128}) {
    SCOPED_TRACE(post);
    const LogCapture log;
    VobProject project;
    ASSERT_OK(project.SetTitleVob(1, 1, {.video = DvdVideo(Tv::kNtsc, 1)}));
    ASSERT_OK(project.AddTitle(1, 1,
                               {.cells = CellsOfVob(1),
                                .pre = std::vector(128, JumpTitleMenu()),
                                .post = std::vector(post, JumpTitleMenu())}));
    if (post == 128) {
      EXPECT_RESULT(project.Build(), ORV_E_INCONSISTENT);
      EXPECT_THAT(log.Text(),
                  HasSubstr("*Error: PGC value 256 does not fit its field of 8 bits\n"));
    } else {
      EXPECT_THAT(BuildSoundDisc(project), HasSubstr("title 1: vts 1"));
    }
  }
}

TEST(DvdDisc, BuildNamesTheDomainsOfAnotherTvSystem) {
  VobProject project;
  ASSERT_OK(project.SetTitleVob(1, 1, {.video = DvdVideo(Tv::kNtsc, 1)}));
  ASSERT_OK(project.AddTitle(1, 1, {.cells = CellsOfVob(1)}));
  ASSERT_OK(project.SetTitleVob(2, 1, {.video = DvdVideo(Tv::kPal, 1)}));
  ASSERT_OK(project.AddTitle(2, 1, {.cells = CellsOfVob(1)}));
  const LogCapture log;
  // The mixture is reported but not refused, so the build has to succeed as well as warn.
  ASSERT_OK(project.Build());
  EXPECT_THAT(log.Text(),
              HasSubstr("*Warning: VTS#2 VTS_TT is PAL but VTS#1 VTS_TT is NTSC; a disc "
                        "has one TV system\n"));
}

TEST(DvdDisc, LayerBreakIsNotedAtItsAlignedCell) {
  VobProject project;
  SetOptions(project, ZDVD_DISC_ALIGN_CELLS);
  // VOBUs hold 15 frames here and a cell can begin only with one, so the cell asked for at frame
  // 18 moves back to 15. Frames 15 and 60 open VOBUs 1 and 4, the two whose alignment is checked
  // below.
  VobPlan title = {.video = AngleVideo(Tv::kNtsc, 3), .cells = CellsAt({0, 18, 60})};
  title.cells[2].nCellFlags = ZDVDEX_CELL_LAYER_BREAK;
  ASSERT_OK(project.SetTitleVob(1, 1, title));
  ASSERT_OK(project.AddTitle(1, 1, {.cells = CellsOfVob(1, 3)}));
  EXPECT_THAT(BuildSoundDisc(project), HasSubstr("chapters at 0 15 60\n"));

  const VobSet set(project.DiscFolder() + "VTS_01_1.VOB");
  EXPECT_EQ(set.Vobus()[1].sector % kEccSectors, 0U);
  EXPECT_EQ(set.Vobus()[4].sector % kEccSectors, 0U);
  // The note gives the sector within the named VOB file, not within the disc.
  EXPECT_EQ(LoadText(project.Folder() / "LayerBreak.meta"),
            "VTS_01_1.VOB " + std::to_string(set.Vobus()[4].sector));

  // The note is not part of the disc: a build that cannot write it still succeeds.
  MustRun("rm " + Quote(project.Folder() / "LayerBreak.meta"));
  // A folder under the note's name keeps the file from being created.
  project.Folder().MakeFolder("LayerBreak.meta");
  const LogCapture log;
  ASSERT_OK(project.Build());
  EXPECT_THAT(log.Text(), HasSubstr("*Error: not able to create layer break file " +
                                    project.Folder() / "LayerBreak.meta\n"));
}

TEST(DvdDisc, AFolderNamedWithoutItsSeparatorGetsTheSameDisc) {
  VobProject project;
  SetOptions(project, ZDVD_DISC_ALIGN_CELLS);
  VobPlan title = {.video = AngleVideo(Tv::kNtsc, 3), .cells = CellsAt({0, 18, 60})};
  title.cells[2].nCellFlags = ZDVDEX_CELL_LAYER_BREAK;
  ASSERT_OK(project.SetTitleVob(1, 1, title));
  ASSERT_OK(project.AddTitle(1, 1, {.cells = CellsOfVob(1, 3)}));
  ASSERT_OK(project.Build());
  // Taken from the folder above VIDEO_TS, because the layer break note lies beside it and FilesOf
  // would not see it.
  const auto withSeparator = FilesBelow(project.Folder().Path());
  // Without this check the comparison at the end could pass with the note absent from both builds.
  ASSERT_TRUE(withSeparator.contains("LayerBreak.meta"));

  // Planted again so that the second build has something to clear away. If the path were joined
  // without a separator, the old file would stay and the maps would differ.
  project.Folder().Write("VIDEO_TS/VTS_01_2.VOB", "left by a longer title");
  std::string folder = project.Folder().Path();
  folder.pop_back();
  ASSERT_OK(project->Build(folder.c_str(), nullptr));
  EXPECT_TRUE(FilesBelow(project.Folder().Path()) == withSeparator);
}

TEST(DvdDisc, ASourceInTheDiscFolderIsRefusedBeforeAnyFileIsTouched) {
  const std::string otherVideo = DvdVideo(Tv::kNtsc, 1);
  const std::string otherImage = SmoothBmp(720, 480);
  const Bytes video = LoadBytes(otherVideo);
  const Bytes image = LoadBytes(otherImage);
  const SubPicInfo place = {.nLeft = 100, .nTop = 100};
  // The first name is one that the build writes itself. The second is not, which shows that a
  // source is refused for the folder it lies in and not just for a clash of names.
  for (const char* source : {"VTS_01_1.VOB", "SUBTITLE.BMP"}) {
    for (const bool separator : {true, false}) {
      SCOPED_TRACE(std::string(source) + (separator ? " with" : " without") + " a separator");
      VobProject project;
      const bool isVideo = source == std::string("VTS_01_1.VOB");
      const std::string path =
          project.Folder().Write("VIDEO_TS/" + std::string(source), isVideo ? video : image);
      const std::string earlier =
          project.Folder().Write("VIDEO_TS/VIDEO_TS.IFO", "an earlier disc");
      // Both branches of the conditional are named strings, so no temporary is made and the
      // pointer from c_str() stays valid until Build reads the bitmap.
      ASSERT_OK(project.SetTitleVob(
          1, 1,
          {.video = isVideo ? path : otherVideo,
           .subpictures = {
               {.pszSubPicFile = (isVideo ? otherImage : path).c_str(), .pSubPicInfo = &place}}}));
      ASSERT_OK(project.AddTitle(1, 1, {.cells = CellsOfVob(1), .subpictures = {{}}}));
      std::string folder = project.Folder().Path();
      if (!separator) folder.pop_back();
      const LogCapture log;
      EXPECT_RESULT(project->Build(folder.c_str(), nullptr), ORV_E_CREATE);
      EXPECT_THAT(log.Text(), HasSubstr(source + std::string(" lies in the output folder\n")));
      EXPECT_TRUE(SameBytes(LoadBytes(path), isVideo ? video : image));
      // The IFO of the earlier disc must survive too: the sources are examined before old files
      // are cleared away.
      EXPECT_EQ(LoadText(earlier), "an earlier disc");
    }
  }
}

TEST(DvdDisc, ParentalLevelsReachThePlayer) {
  VobProject project;
  ASSERT_OK(project.SetTitleVob(1, 1, {.video = DvdVideo(Tv::kPal), .cells = CellsAt({0, 24})}));
  ASSERT_OK(project.AddTitle(
      1, 1,
      {.cells = CellsOfVob(1, 2),
       .fields = {.nParentalBlockMode = ZDVDEX_BLOCK_FIRST, .nParentalMask = 0x8000}}));
  ASSERT_OK(project.SetTitlePgc(
      1, 2,
      {.cells = CellsOfVob(1),
       .fields = {.nParentalBlockMode = ZDVDEX_BLOCK_LAST, .nParentalMask = 0x0100}}));
  // Each row has one value for each of the eight levels, lowest first, while dvd-read prints the
  // highest first: 1 to 8 comes out as 8 to 1. The two countries overlap, US taking rows 0 and 1
  // and GB rows 1 and 2.
  const ZDVDEX_PARENTAL_ROW rows[] = {{{1, 2, 3, 4, 5, 6, 7, 8}},
                                      {{0x8000, 0x8000, 0, 0, 0, 0, 0, 0x0100}},
                                      {{0x10, 0, 0, 0, 0, 0, 0, 0x20}}};
  ASSERT_OK(project->SetParentalUnit(1, LetterCode("US"), 2, rows));
  ASSERT_OK(project->SetParentalUnit(2, LetterCode("GB"), 2, rows + 1));
  EXPECT_THAT(BuildSoundDisc(project),
              HasSubstr("parental US: 8 7 6 5 4 3 2 1, 100 0 0 0 0 0 8000 8000\n"
                        "parental GB: 100 0 0 0 0 0 8000 8000, 20 0 0 0 0 0 0 10\n"));

  const Bytes vtsi = LoadBytes(project.DiscFolder() + "VTS_01_0.IFO");
  // Entry and title number, place in the block, mask.
  EXPECT_EQ(NumberAt(TableOf(vtsi, 0xCC), 8), 0x81'50'8000U);
  // The second PGC belongs to the same title but is no entry to it, hence 0x01 against 0x81. In
  // the place byte, 0x50 is the first of a block and 0xD0 the last, with the same block type in
  // both.
  EXPECT_EQ(NumberAt(TableOf(vtsi, 0xCC), 16), 0x01'D0'0100U);
}

TEST(DvdDisc, NewVideoContinuesUnderTheSameAudio) {
  VobProject project;
  const std::string video = AngleVideo(Tv::kNtsc, 2);
  const std::string audio = Tone("ac3", 6);
  ASSERT_OK(project.SetTitleVob(1, 1, {.video = video, .audio = {audio}}));
  // This VOB brings no audio and takes up the 6 s begun in VOB 1 where that left off. The first
  // angle of the next block does the same, so each of the three VOBs carries 2 s.
  ASSERT_OK(project.SetTitleVob(1, 2,
                                {.video = AngleVideo(Tv::kNtsc, 2, "-vf negate"),
                                 .fields = {.nFlags = ZDVDEX_CONTINUING_AUDIO_SP}}));
  ASSERT_OK(project.SetAngles(1, 3, 0,
                              {{.video = video, .fields = {.nFlags = ZDVDEX_CONTINUING_AUDIO_SP}},
                               {.video = video, .audio = {Tone("ac3")}}}));
  ASSERT_OK(project.AddTitle(1, 1, {.cells = {{1, 1}, {2, 1}, {3, 1}}, .audio = {{0}}}));
  EXPECT_THAT(BuildSoundDisc(project), HasSubstr("0:00:06.00/30, chapters at 0 60 120\n"));
  const VobSet set(project.DiscFolder() + "VTS_01_1.VOB");
  EXPECT_TRUE(SameBytes(PayloadOfVobs(set, kAc3Key, {1, 2, 3}), LoadBytes(audio)));
  // Makes sure that the sound ran on under a different picture and not under a repeat of the first
  // video.
  EXPECT_NE(set.Payload(kMpegVideoKey, 2), set.Payload(kMpegVideoKey, 1));
}

TEST(DvdDisc, StoriesOfDifferentLengthsShareTheirBlockInProportion) {
  VobProject project;
  const std::string video = AngleVideo(Tv::kNtsc, RichDisc::kSeconds);
  ASSERT_OK(project.SetAngles(
      1, 1, ZDVDEX_ANGLES_NON_SEAMLESS | 4,
      {{.video = video, .cells = CellsAt({0, 90}), .fields = {.nMarkOutVideoFrameNo = 180}},
       {.video = video, .fields = {.nMarkInVideoFrameNo = 30, .nMarkOutVideoFrameNo = 120}}}));
  ASSERT_OK(project.AddTitle(1, 1, {.cells = CellsOfVob(1, 2)}));
  ASSERT_OK(project.AddTitle(1, 2, {.cells = CellsOfVob(2)}));
  ASSERT_OK(project.SetFirstPlay(JumpTitle(2)));
  EXPECT_THAT(BuildSoundDisc(project), HasSubstr("0:00:06.00/30, chapters at 0 90\n"));
  // The first story has 180 frames or 12 VOBUs, the second 120 - 30 = 90 frames or 6. Each of the
  // three rounds takes 4 of one and 2 of the other, so both stories end with the block.
  EXPECT_EQ(VobOrder(project), "111122111122111122");
  // The VOBU counts reach the end of each story: 1 + 5 covers the 6 of VOB 2, and 1 + 11 the 12 of
  // VOB 1, whose second cell starts at frame 90. Leaving the other story's units unread is what is
  // tested.
  ExpectToPlay(project, R"(title 2 chapter 1 cell 1 vob 2
> vobus=5
> title=1
title 1 chapter 1 cell 1 vob 1
> vobus=11
title 1 chapter 2 cell 2 vob 1
)");
}

TEST(DvdDisc, CellRestrictionsLastIntoTheExtendedPicture) {
  VobProject project;
  // Takes effect at frame 30, the start of the third VOBU, and replaces both settings of the cell.
  const ZDVDEX_CELL_CHANGE change = {.nFrame = 30, .nUserOps = 0x40, .nAnalogProtection = 2};
  ASSERT_OK(project.SetTitleVob(
      1, 1,
      {.video = AngleVideo(Tv::kNtsc, 2),
       .cells = {{.nUserOps = 0x20, .nAnalogProtection = 1, .nNumChanges = 1, .pChanges = &change}},
       .fields = {.nExtendFrames = 30}}));
  ASSERT_OK(project.AddTitle(1, 1, {.cells = CellsOfVob(1)}));
  EXPECT_THAT(BuildSoundDisc(project), HasSubstr("0:00:03.00/30"));

  const VobSet set(project.DiscFolder() + "VTS_01_1.VOB");
  std::vector<uint32_t> controls;  // VOBU_CAT, then the low byte of VOBU_UOP_CTL
  for (const Vobu& vobu : set.Vobus()) {
    // The values sit at different offsets of the PCI and use different bits here, so one number
    // can hold both: protection 1 gives 0x4000 and, with 0x20, the 0x4020 of the first two VOBUs.
    controls.push_back(NumberAt(vobu.pci, 4, 2) | NumberAt(vobu.pci, 8));
  }
  // Two VOBUs come from the 30 frames before the change and two from the 30 after it. The last two
  // hold the extension and must keep 0x8040 instead of falling back to no restriction.
  EXPECT_THAT(controls, ElementsAre(0x4020, 0x4020, 0x8040, 0x8040, 0x8040, 0x8040));
}

TEST(DvdDisc, RefusesWhatOnlyMultiplexingShows) {
  const std::string video = DvdVideo(Tv::kNtsc);
  const struct {
    const char* name;
    uint32_t interleave;
    std::vector<VobPlan> angles;
    HRESULT result;
    const char* logLine;
  } kCases[] = {
      {"a cell after the end",
       0,
       {{.video = video, .cells = CellsAt({0, 200})}},
       ORV_E_BAD_REFERENCE,
       ""},
      {"a mark-in after the end",
       0,
       {{.video = video, .fields = {.nMarkInVideoFrameNo = 200}}},
       ORV_E_BAD_REFERENCE,
       "*Error: VOB 1 begins after the end of its video\n"},
      {"seamless angles on different clocks",
       ZDVDEX_ANGLES_SEAMLESS,
       {{.video = video}, {.video = video, .fields = {.nVideoDelay = 25000}}},
       ORV_E_INTERLEAVE,
       "*Error: MuxVideoInterleaving for vob_id 1 - 2\n"
       "*Error: Seamless multi-angle is not possible due to inconsitant time stamps\n"},
      {"a story shorter than a second",
       ZDVDEX_ANGLES_NON_SEAMLESS,
       {2, {.video = video, .fields = {.nMarkOutVideoFrameNo = 29}}},
       E_INVALIDARG,
       "*Error: MuxVideoInterleaving for vob_id 1\n"
       "*Error: Mark-in and mark-out value (0, 29) is incorrect\n"},
  };
  for (const auto& [name, interleave, angles, result, logLine] : kCases) {
    SCOPED_TRACE(name);
    VobProject project;
    // The setters accept every one of these plans, since their faults show only once the video has
    // been read. The refusal is therefore expected from Build.
    ASSERT_OK(project.SetAngles(1, 1, interleave, angles));
    ASSERT_OK(project.AddTitle(1, 1, {.cells = CellsOfVob(1)}));
    const LogCapture log;
    EXPECT_RESULT(project.Build(), result);
    EXPECT_THAT(log.Text(), HasSubstr(logLine));
    // The project still cannot be built, so these results also show that the folder is examined
    // before the multiplexing that would give the case's own error.
    EXPECT_RESULT(project->Build((project.Folder() / "missing/").c_str(), nullptr), ORV_E_OPEN);
    EXPECT_RESULT(project->Build(nullptr, nullptr), ORV_E_NOT_READY);
  }
}

TEST(DvdDisc, StillThatLastsAsLongAsItsEndlessSoundPlaysItOnce) {
  VobProject project;
  VobPlan plan = {.video = SmoothBmp(720, 480),
                  .audio = {Tone("ac3")},
                  .audioRecords = {{.nRepeat = ZDVD_REPEAT_FOREVER}}};
  const ZDVDEX_STILL_VOB still = plan.StillRecord();
  ASSERT_OK(project->SetStillVob(ZDVDEX_DOMAIN_VTS_TT, 1, 1, &still));
  ASSERT_OK(project.AddTitle(1, 1, {.cells = CellsOfVob(1), .audio = {{0}}}));
  // Endless sound must not make an endless build. If it did, the hundredth report would cancel it,
  // and the test would fail with E_ABORT instead of hanging.
  FakeProgress watchdog;
  watchdog.cancelAtReport = 100;
  ASSERT_OK(project.Build(&watchdog));
  EXPECT_TRUE(SameBytes(VobSet(project.DiscFolder() + "VTS_01_1.VOB").Payload(kAc3Key),
                        LoadBytes(Tone("ac3"))));
}

TEST(DvdDisc, WidePhotosAreWideInTheirStreamToo) {
  FakePhotoSet photos({FakePhotoSet::Photo{}});
  VobProject project;
  VobPlan plan;
  const ZDVDEX_PHOTOSET_VOB slides = plan.PhotoSetRecord(&photos, ZDVDEX_PICTURE_WIDE);
  ASSERT_OK(project->SetPhotoSetVob(ZDVDEX_DOMAIN_VTS_TT, 1, 1, &slides));
  ASSERT_OK(project.AddTitle(1, 1, {.cells = CellsOfVob(1)}));
  EXPECT_THAT(BuildSoundDisc(project), HasSubstr("mpeg2 ntsc 720x480 16:9"));
  // dvd-read takes the shape of the picture from the IFO, and ffprobe from the video stream
  // itself. A disc on which the two disagree can look right in one player and squeezed in another.
  EXPECT_EQ(MustRun("ffprobe -v error -select_streams v -of default=nw=1:nk=1 "
                    "-show_entries stream=display_aspect_ratio " +
                    Quote(project.DiscFolder() + "VTS_01_1.VOB")),
            "16:9\n");
}

TEST(DvdDisc, EachVobuShowsTheButtonSetOfItsTime) {
  const ZDVD_BUTTON one[] = {ColumnButton(1, 1, JumpTitle(1))};
  const ZDVD_BUTTON two[] = {ColumnButton(1, 2, JumpTitle(1)), ColumnButton(2, 2, JumpTitle(1))};
  const ZDVD_BUTTON three[] = {ColumnButton(1, 3, JumpTitle(1)), ColumnButton(2, 3, JumpTitle(1)),
                               ColumnButton(3, 3, JumpTitle(1))};
  // Group i holds i + 1 buttons, so the number that a trace reports tells which set is on screen.
  ZDVDEX_BUTTON_GROUP groups[] = {{.pButtons = one}, {.pButtons = two}, {.pButtons = three}};
  ZDVDEX_BUTTON_COLORS colours = {.selection = {{0, 0}, {2, 15}}, .action = {{0, 0}, {2, 8}}};
  // The count picks the group of that size and must be from 1 to 3. The records point to `groups`
  // and `colours`, which therefore have to outlive every build below.
  const auto buttonSet = [&](uint32_t start, uint32_t end, uint8_t count) {
    return ZDVDEX_HLI{.nStartFrame = start,
                      .nEndFrame = end,
                      .nSelectEndFrame = end,
                      .nNumButtonGroups = 1,
                      .nNumButtons = count,
                      .nNumButtonColors = 1,
                      .pColors = &colours,
                      .pGroups = &groups[count - 1]};
  };
  // The VOBUs hold 15 frames.
  const struct {
    const char* name;
    std::vector<ZDVDEX_HLI> sets;
    int vobus;  // that play after the first, the last showing `buttons` or having shown them
    int buttons;
  } kCases[] = {
      {"one that starts before its predecessor is retired follows it at once",
       {buttonSet(0, 30, 1), buttonSet(25, ZDVDEX_HLI_NO_END, 2)},
       3,
       2},
      {"one that has ended before the VOBU that would show it is left out",
       {buttonSet(0, 100, 1), buttonSet(50, 60, 2), buttonSet(100, ZDVDEX_HLI_NO_END, 3)},
       6,
       3},
  };
  // In the first case the second set starts at 25 while the first still holds until 30, so it is
  // due with the VOBU that begins at 30. In the second case, the set for 50 to 60 is over long
  // before its predecessor ends at 100. No VOBU is left for it, and the count goes from 1 button
  // straight to 3.
  for (const auto& [name, sets, vobus, buttons] : kCases) {
    SCOPED_TRACE(name);
    FakeSubPicStream shapes({{2, 2, {1, 1, 1, 1}, {.nLeft = 100, .nTop = 100}}});
    VobProject project;
    ASSERT_OK(project.SetVob(ZDVDEX_DOMAIN_VMGM, 0, 1,
                             {.video = DvdVideo(Tv::kNtsc, 4),
                              .subpictures = {{.pISubPicStream = &shapes}},
                              .hlis = sets}));
    // The PGC links back to itself when its cell ends, so the menu repeats instead of leaving for
    // a title.
    ASSERT_OK(
        project.SetMenuPgc(0, 1, ZDVDEX_MENU_TITLE,
                           {.cells = CellsOfVob(1), .subpictures = {{}}, .post = {LinkPgc(1)}}));
    ASSERT_OK(project.SetTitleVob(1, 1, {DvdVideo(Tv::kNtsc)}));
    ASSERT_OK(project.AddTitle(1, 1, {.cells = CellsOfVob(1)}));
    ASSERT_OK(project.SetFirstPlay(JumpTitleMenu()));
    BuildSoundDisc(project);
    ExpectToPlay(project, "vmgm cell 1 vob 1\nbuttons 1, selected 1\n> until-buttons\n> vobus=" +
                              std::to_string(vobus) + "\nbuttons " + std::to_string(buttons) +
                              ", selected 1\n");
  }
}

}  // namespace
}  // namespace orvalt::test
