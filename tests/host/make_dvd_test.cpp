/*
 * Runs the example hosts make-dvd and make-image as commands and checks their output, their exit
 * status and the files they leave. Discs are built from short generated videos, often through
 * MakeDvdCommand, and read back with dvd-read, dvd-play or VobFaults, so that the result is not
 * judged by the host's own words. Expected sizes and times come from the finished disc. The
 * failure tests also check what must not happen, such as a new folder, a deleted foreign file or
 * an unfinished image.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "support/command.h"
#include "support/engine.h"
#include "support/media.h"
#include "support/pictures.h"
#include "support/vob_checker.h"

namespace orvalt::test {
namespace {

using testing::AnyOf;
using testing::HasSubstr;
using testing::Not;

size_t CountOf(const std::string& text, const std::string& word) {
  size_t count = 0;
  // Moving on by one character counts overlapping matches too: aa is found twice in aaa.
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

/// The playing time of a disc's titles, as libdvdread gives them, as the hosts print it: "0:01:05".
std::string PlayingTimeOf(const std::string& disc) {
  const std::string titles = MustRun("dvd-read " + Quote(disc));
  // A time reads hours:minutes:seconds.frames/rate.
  const std::regex time(R"((\d+):(\d\d):(\d\d)\.(\d\d)/(\d\d))");
  double seconds = 0;
  for (std::sregex_iterator match(titles.begin(), titles.end(), time), end; match != end; ++match) {
    const auto part = [&](int n) { return std::stod((*match)[n].str()); };
    // Fractions are kept until the sum is complete, and a rate of 30 means 30000/1001. Two titles
    // of 0:00:02.15/30 last 2.5005 s each and 5.001 s together, which gives 0:00:05; rounding each
    // title first would give 6.
    seconds +=
        part(1) * 3600 + part(2) * 60 + part(3) + part(4) / (part(5) == 25 ? 25 : 30000 / 1001.0);
  }
  const auto whole = static_cast<int>(std::lround(seconds));
  char text[32];
  // 3725 s becomes 1:02:05, since 3725 / 3600 is 1, 3725 / 60 % 60 is 2 and 3725 % 60 is 5.
  std::snprintf(text, sizeof text, "%d:%02d:%02d", whole / 3600, whole / 60 % 60, whole % 60);
  return text;
}

/// OUT_DIR/VIDEO_TS as the host names it, with the separator of its system.
std::string VideoTsOf(const std::string& disc) {
  return (std::filesystem::path(disc) / "VIDEO_TS").string();
}

/// Two videos that need a title set each.
std::string MakeDvdCommand(const std::string& options, const std::string& folder) {
  // The options go in as they are, so callers quote the paths inside them. The videos differ in
  // aspect ratio, 4:3 and 16:9, which one title set cannot mix.
  return ExampleCommand("make-dvd") + " " + options + " " + Quote(folder) + " " +
         Quote(DvdVideo(Tv::kNtsc)) + " " + Quote(DvdVideo(Tv::kNtsc, 2, "-aspect 16:9"));
}

TEST(MakeDvd, TitlesPlayOneAfterTheOther) {
  const TempFolder folder;
  // Neither folder exists yet, so the host has to create the parent as well.
  const std::string disc = folder / "new/disc";
  MustRun(MakeDvdCommand("--audio " + Quote(Tone("ac3")), disc));
  EXPECT_EQ(VobFaults(disc), "");
  EXPECT_THAT(MustRun("dvd-read " + Quote(disc)), HasSubstr("16:9, audio ac3 2ch"));
  // Both titles show vob 1 because VOB numbers start again in each title set.
  EXPECT_EQ(MustRun("dvd-play " + Quote(disc) + " until-stop"),
            "title 1 chapter 1 cell 1 vob 1\n> until-stop\ntitle 2 chapter 1 cell 1 vob 1\nstop\n");
}

TEST(MakeDvd, MenuHasAButtonForEachTitle) {
  const TempFolder folder;
  MustRun(MakeDvdCommand("--menu " + Quote(SmoothBmp(720, 480)), folder.Path()));
  MustRun("dvd-read " + Quote(folder.Path()));
  // The right key and activate lead to title 2, and at its end the menu returns with button 2
  // still selected.
  EXPECT_EQ(
      MustRun("dvd-play " + Quote(folder.Path()) + " until-buttons right activate until-menu"),

      "vmgm cell 1 vob 1\nbuttons 2, selected 1\n> until-buttons\n"
      "> right\nselected 2\n> activate\ntitle 2 chapter 1 cell 1 vob 1\n"
      "> until-menu\nvmgm cell 1 vob 1\nbuttons 2, selected 2\n");
}

TEST(MakeDvd, SaysWhatItWroteAndEveryWarningOnce) {
  const TempFolder folder;
  // An NTSC and a PAL source on one disc earn a warning, but the disc is still built.
  const std::string output =
      HostOutput(ExampleCommand("make-dvd") + " " + Quote(folder / "disc") + " " +
                 Quote(DvdVideo(Tv::kNtsc)) + " " + Quote(DvdVideo(Tv::kPal, 3)));
  // The engine's own line, whatever its words.
  EXPECT_EQ(CountOf(output, "*Warning: "), 1U) << output;
  EXPECT_EQ(CountOf(output, "a disc has one TV system\n"), 1U) << output;
  const std::string time = PlayingTimeOf(folder / "disc");
  EXPECT_THAT(time, AnyOf("0:00:05", "0:00:06"));  // the sources' 5 s, rounded
  EXPECT_THAT(output,
              HasSubstr("Wrote a DVD-Video of 2 titles in " + VideoTsOf(folder / "disc") + ": " +
                        HostSize(folder / "disc/VIDEO_TS") + ", " + time + " of playing time\n"));

  const std::string image = folder / "disc.iso";
  const std::string imaged =
      HostOutput(ExampleCommand("make-image") + " " + Quote(folder / "disc") + " " + Quote(image));
  EXPECT_THAT(imaged, HasSubstr("Wrote a DVD image in " + image + ": " + HostSize(image) + ", " +
                                time + " of playing time\n"));
}

TEST(MakeDvd, PrintsAWarningThatTheEngineRepeatsOnce) {
  const TempFolder folder;
  // The engine reads the source three times, and each time finds the gap in its packets.
  Bytes stream = LoadBytes(
      MakeMedia("dvd.ts", "-fflags +genpts -i " + Quote(DvdVideo(Tv::kNtsc)) + " -c copy"));
  // 100 is no multiple of the 188-byte packet and 0x11 is not the sync byte 0x47, so after packet
  // 1000 a reader loses the packet grid and has to find it again.
  const Bytes junk(100, 0x11);
  stream.insert(stream.begin() + 188 * 1000, junk.begin(), junk.end());
  const std::string output = HostOutput(ExampleCommand("make-dvd") + " " + Quote(folder / "disc") +
                                        " " + Quote(folder.Write("gap.ts", stream)));
  EXPECT_EQ(CountOf(output, "*Warning: "), 1U) << output;
  EXPECT_THAT(output, HasSubstr("Wrote a DVD-Video of 1 title in "));
}

TEST(MakeDvd, SaysWhyItFails) {
  const TempFolder folder;
  EXPECT_THAT(HostOutput(MakeDvdCommand("--audio missing.ac3", folder / "disc"), 1),
              HasSubstr("failed to add missing.ac3: it was not found\n"));
  // A missing source is noticed before the disc folder is created.
  EXPECT_FALSE(Exists(folder / "disc"));

  Bytes picture = LoadBytes(SmoothBmp(720, 480));
  // Short by its last byte alone, the bitmap is refused.
  picture.pop_back();
  const std::string menu = "--menu " + Quote(folder.Write("short.bmp", picture));
  const auto [menuStatus, menuOutput] = RunCommand(MakeDvdCommand(menu, folder / "disc"));
  EXPECT_EQ(menuStatus, 1);
  EXPECT_THAT(menuOutput, HasSubstr("ORV_E_BITMAP_FORMAT"));

  EXPECT_THAT(MustRun(ExampleCommand("make-dvd") + " --help"), HasSubstr("Usage: make-dvd"));
}

TEST(MakeDvd, SaysWhatASourceIsAndWhatTheDiscNeeds) {
  const TempFolder folder;
  // DVD-Video sound runs at 48 or 96 kHz, so 44.1 kHz is refused. The report judges each source by
  // itself, and so calls the video fit and the sound not fit.
  const std::string sound = Tone("mp2", 2, "-ar 44100");
  const auto [status, output] =
      RunCommand(MakeDvdCommand("--audio " + Quote(sound), folder / "disc"));
  EXPECT_EQ(status, 1);
  EXPECT_THAT(output, HasSubstr("ORV_E_AUDIO_UNUSABLE"));
  // Line by line, since Windows ends them with CR LF.
  EXPECT_THAT(output, HasSubstr("  video: MPEG-2, 720 x 480, 29.97 frames/s, 4:3, 9000 kbit/s; "
                                "fit for a DVD-Video"));
  EXPECT_THAT(output, HasSubstr(sound + " is an elementary stream:"));
  EXPECT_THAT(output, HasSubstr("  audio: MPEG Layer II, 44.1 kHz, 2 channels, 384 kbit/s; not fit "
                                "for a DVD-Video"));
  EXPECT_THAT(output, HasSubstr("A DVD-Video needs MPEG-2 video"));
}

TEST(MakeDvd, SaysWhatIsWrongWithASource) {
  const TempFolder folder;
  // The picture size and rate are ones that a DVD-Video takes, which leaves the codec as the only
  // fault.
  const std::string h264 =
      MakeMedia("sd.h264", "-f lavfi -i testsrc=s=352x240:r=30000/1001:d=1 -pix_fmt yuv420p -g 15");
  Bytes shortVideo = LoadBytes(DvdVideo(Tv::kNtsc));
  shortVideo.resize(2047);
  // Each case has to name its own reason and not fall back on the general line checked at the end.
  // The WAV is 24-bit because ffmpeg then writes the extensible header.
  const struct {
    std::string options, says;
  } cases[] = {
      {Quote(folder.Write("short.m2v", shortVideo)),
       "failed to add " + folder / "short.m2v" + ": it is too short to hold video: 2047 bytes\n"},
      {Quote(folder / "missing.m2v"),
       "failed to add " + folder / "missing.m2v" + ": it was not found\n"},
      {Quote(folder.MakeFolder("clips")), ": it is a folder, not a file\n"},
      {Quote(h264), h264 + " holds H.264 video, which a DVD-Video does not take\n"},
      {Quote(
           MakeMedia("sd-h264.ts", "-f lavfi -i testsrc=s=352x240:r=30000/1001:d=1 -c:v libx264")),
       "sd-h264.ts holds H.264 video, which a DVD-Video does not take\n"},
      {"--audio " + Quote(Tone("wav", 2, "-c:a pcm_s24le")) + " " + Quote(DvdVideo(Tv::kNtsc)),
       ".wav is WAV in the extensible form, which is not taken"},
  };
  for (const auto& [options, says] : cases) {
    const std::string output =
        HostOutput(ExampleCommand("make-dvd") + " " + Quote(folder / "disc") + " " + options, 1);
    EXPECT_THAT(output, HasSubstr(says));
    EXPECT_THAT(output, Not(HasSubstr("holds nothing that the engine knows")));
  }
}

TEST(MakeDvd, KeepsFilesThatAreNotADiscsUnlessForced) {
  const TempFolder folder;
  const std::string disc = folder / "disc";
  MustRun(MakeDvdCommand("", disc));
  MustRun(MakeDvdCommand("", disc));  // a disc's own files are replaced
  folder.Write("disc/VIDEO_TS/README.txt", "my notes");
  folder.Write("disc/VIDEO_TS/vts_01_0.ifo.txt", "more notes");
  // The refusal comes before anything is deleted, so the notes survive this run.
  const std::string output = HostOutput(MakeDvdCommand("", disc), 1);
  EXPECT_THAT(output, HasSubstr(VideoTsOf(disc) +
                                " holds files that are not a disc's, which building would "
                                "delete:\n  README.txt\n"));
  EXPECT_THAT(output, HasSubstr("give --force"));
  EXPECT_EQ(LoadText(disc + "/VIDEO_TS/README.txt"), "my notes");

  MustRun(MakeDvdCommand("--force", disc));
  EXPECT_FALSE(Exists(disc + "/VIDEO_TS/README.txt"));
  EXPECT_EQ(VobFaults(disc), "");
  EXPECT_THAT(MustRun(ExampleCommand("make-dvd") + " --help"), HasSubstr("--force"));
}

#ifndef _WIN32  // Wine turns no signal of a shell into a Ctrl-C
/// What a host prints when Ctrl-C reaches it as soon as it has created `file`. Stopped at that
/// moment, it is sure to take the signal while it is still at work.
std::string InterruptedOutput(const std::string& command, const std::string& file) {
  // The loop waits for the file, and kill -0 ends it if the host dies first, which would otherwise
  // hang the test. The interrupt stays pending in the stopped host until CONT. A shell without job
  // control starts background commands with SIGINT ignored, so the host must install its own
  // handler to notice it. wait passes on the host's status, and 130 is 128 plus 2, the number of
  // SIGINT.
  return HostOutput(command + " & host=$!\nwhile [ ! -e " + Quote(file) +
                        " ] && kill -0 $host 2>/dev/null; do :; done\n" +
                        "kill -STOP $host; kill -INT $host; kill -CONT $host; wait $host",
                    130);
}

TEST(MakeDvd, CtrlCRemovesTheUnfinishedDiscOrImage) {
  const TempFolder folder;
  const std::string disc = folder / "disc";
  std::string command = ExampleCommand("make-dvd") + " " + Quote(disc);
  // Sixty titles give the host enough work to be still building when the signal arrives.
  for (int title = 0; title < 60; ++title) command += " " + Quote(DvdVideo(Tv::kNtsc));
  EXPECT_THAT(InterruptedOutput(command, disc + "/VIDEO_TS/VTS_01_1.VOB"),
              HasSubstr("failed to build the disc: stopped by Ctrl-C\nThe unfinished disc's files "
                        "were removed from " +
                        disc + "/VIDEO_TS.\n"));
  EXPECT_EQ(ListFiles(disc), std::vector<std::string>{});

  // Builds the disc again, this time to the end, because make-image needs a finished one as its
  // source.
  MustRun(command);
  const std::string image = folder / "disc.iso";
  EXPECT_THAT(InterruptedOutput(
                  ExampleCommand("make-image") + " " + Quote(disc) + " " + Quote(image), image),
              HasSubstr("failed to write " + image +
                        ": stopped by Ctrl-C\nThe unfinished image was removed.\n"));
  EXPECT_FALSE(Exists(image));
}
#endif

TEST(MakeDvd, RefusesAMenuOfTheOtherTvStandard) {
  const TempFolder folder;
  // With 576 lines the bitmap is a PAL picture, while both videos are NTSC. The clash is found
  // before the disc folder is created.
  const auto [status, output] =
      RunCommand(MakeDvdCommand("--menu " + Quote(SmoothBmp(720, 576)), folder / "disc"));
  EXPECT_EQ(status, 1);
  EXPECT_THAT(output, HasSubstr("as the menu: it is 720 x 576, for PAL, but "));
  EXPECT_THAT(output,
              HasSubstr(" is NTSC video; a menu and its titles must share their TV standard"));
  EXPECT_FALSE(Exists(folder / "disc"));
}

}  // namespace
}  // namespace orvalt::test
