#include <gmock/gmock.h>

#include "support/command.h"
#include "support/engine.h"
#include "support/media.h"
#include "support/pictures.h"
#include "support/vob_checker.h"

namespace orvalt::test {
namespace {

using testing::HasSubstr;

/// Two videos that need a title set each.
std::string MakeDvdCommand(const std::string& options, const std::string& folder) {
  return ExampleCommand("make-dvd") + " " + options + " " + Quote(folder) + " " +
         Quote(DvdVideo(Tv::kNtsc)) + " " + Quote(DvdVideo(Tv::kNtsc, 2, "-aspect 16:9"));
}

TEST(MakeDvd, TitlesPlayOneAfterTheOther) {
  const TempFolder folder;
  const std::string disc = folder / "new/disc";
  MustRun(MakeDvdCommand("--audio " + Quote(Tone("ac3")), disc));
  EXPECT_EQ(VobFaults(disc), "");
  EXPECT_THAT(MustRun("dvd-read " + Quote(disc)), HasSubstr("16:9, audio ac3 2ch"));
  EXPECT_EQ(MustRun("dvd-play " + Quote(disc) + " until-stop"),
            "title 1 chapter 1 cell 1 vob 1\n> until-stop\ntitle 2 chapter 1 cell 1 vob 1\nstop\n");
}

TEST(MakeDvd, MenuHasAButtonForEachTitle) {
  const TempFolder folder;
  MustRun(MakeDvdCommand("--menu " + Quote(SmoothBmp(720, 480)), folder.Path()));
  MustRun("dvd-read " + Quote(folder.Path()));
  EXPECT_EQ(
      MustRun("dvd-play " + Quote(folder.Path()) + " until-buttons right activate until-menu"),

      "vmgm cell 1 vob 1\nbuttons 2, selected 1\n> until-buttons\n"
      "> right\nselected 2\n> activate\ntitle 2 chapter 1 cell 1 vob 1\n"
      "> until-menu\nvmgm cell 1 vob 1\nbuttons 2, selected 2\n");
}

TEST(MakeDvd, SaysWhyItFails) {
  const TempFolder folder;
  const auto [status, output] = RunCommand(MakeDvdCommand("--audio missing.ac3", folder / "disc"));
  EXPECT_EQ(status, 1);
  EXPECT_THAT(output, HasSubstr("missing.ac3"));
  EXPECT_THAT(output, HasSubstr("ORV_E_OPEN"));
  EXPECT_FALSE(Exists(folder / "disc"));

  Bytes picture = LoadBytes(SmoothBmp(720, 480));
  picture.pop_back();
  const std::string menu = "--menu " + Quote(folder.Write("short.bmp", picture));
  const auto [menuStatus, menuOutput] = RunCommand(MakeDvdCommand(menu, folder / "disc"));
  EXPECT_EQ(menuStatus, 1);
  EXPECT_THAT(menuOutput, HasSubstr("ORV_E_BITMAP_FORMAT"));

  EXPECT_THAT(MustRun(ExampleCommand("make-dvd") + " --help"), HasSubstr("Usage: make-dvd"));
}

TEST(MakeDvd, SaysWhatASourceIsAndWhatTheDiscNeeds) {
  const TempFolder folder;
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

TEST(MakeDvd, RefusesAMenuOfTheOtherTvStandard) {
  const TempFolder folder;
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
