// What the example hosts make-cd and make-image say when they succeed and when they cannot start.
#include <gmock/gmock.h>

#include "support/command.h"
#include "support/media.h"
#include "support/vcd_host.h"

namespace orvalt::test {
namespace {

using testing::HasSubstr;
using testing::Not;

TEST(MakeCd, SaysWhatItWrote) {
  const TempFolder folder;
  const std::string image = folder / "disc.img";
  const std::string makeCd = ExampleCommand("make-cd") + " ";
  std::string output =
      HostOutput(makeCd + "vcd " + Quote(image) + " " + Quote(CdStream(CdKind::kVcd)) + " " +
                 Quote(CdVideo(CdKind::kVcd, Tv::kPal, 3)));
  // The time is the sum over both tracks. The size comes from the file after the run, and the
  // three runs share one path, so each check has to precede the next run.
  EXPECT_THAT(output, HasSubstr("Wrote a Video CD image of 2 tracks in " + image + ": " +
                                HostSize(image) + ", 0:00:05 of playing time\n"));
  EXPECT_THAT(output, Not(HasSubstr("Warning")));
  output =
      HostOutput(makeCd + "svcd " + Quote(image) + " " + Quote(CdVideo(CdKind::kSvcd, Tv::kNtsc)));
  EXPECT_THAT(output, HasSubstr("Wrote a Super Video CD image of 1 track in " + image + ": " +
                                HostSize(image) + ", 0:00:02 of playing time\n"));
  output =
      HostOutput(makeCd + "data " + Quote(image) + " " + Quote(folder.Write("notes.txt", "text")));
  // A data CD has no playing time, so the line ends after the size.
  EXPECT_THAT(output,
              HasSubstr("Wrote a data CD image in " + image + ": " + HostSize(image) + "\n"));
}

TEST(MakeCd, WarnsOfASourceThatIsTakenAlthoughItIsOffTheStandard) {
  const TempFolder folder;
  const std::string video = DvdVideo(Tv::kNtsc);
  // The source is MPEG-2 where a Video CD needs MPEG-1, yet the run succeeds: the warning comes
  // with a written image, not instead of it.
  const std::string output = HostOutput(ExampleCommand("make-cd") + " vcd " +
                                        Quote(folder / "disc.img") + " " + Quote(video));
  EXPECT_THAT(output,
              HasSubstr("Warning: " + video +
                        " is an elementary stream:\n  video: MPEG-2, "
                        "720 x 480, 29.97 frames/s, 4:3, 9000 kbit/s; taken, although it "
                        "is off the standard of a Video CD\nA Video CD needs MPEG-1 video"));
  EXPECT_THAT(output, HasSubstr("Wrote a Video CD image of 1 track in "));
}

TEST(MakeCd, SaysWhatIsWrongWithASourceOrTheImagePath) {
  const TempFolder folder;
  const std::string missing = folder / "missing.mpg";
  const std::string video = Quote(CdVideo(CdKind::kVcd, Tv::kPal));
  // MakeFolder runs while the table is built, so those image paths are folders by the time a
  // command starts. In the expected texts / binds tighter than +, so the path is formed before the
  // message is appended. make-cd takes the image first and then the sources, make-image the other
  // way round.
  const struct {
    std::string command, says;
  } cases[] = {
      {ExampleCommand("make-cd") + " vcd " + Quote(folder / "disc.img") + " " + Quote(missing),
       "failed to add " + missing + ": it was not found\n"},
      {ExampleCommand("make-cd") + " data " + Quote(folder / "disc.img") + " " + Quote(missing),
       "failed to add " + missing + ": it was not found\n"},
      {ExampleCommand("make-cd") + " vcd " + Quote(folder.MakeFolder("vcd")) + " " + video,
       "failed to write " + folder / "vcd" + ": it is a folder; give the path of the image file"},
      {ExampleCommand("make-image") + " " + Quote(folder.Path()) + " " +
           Quote(folder.MakeFolder("dvd")),
       "failed to write " + folder / "dvd" + ": it is a folder; give the path of the image file"},
  };
  for (const auto& [command, says] : cases) {
    // The 1 is the expected exit status. The plain message has to do without the engine's error
    // line and without the name of a result code.
    const std::string output = HostOutput(command, 1);
    EXPECT_THAT(output, HasSubstr(says));
    EXPECT_THAT(output, Not(HasSubstr("*Error")));
    EXPECT_THAT(output, Not(HasSubstr("ORV_E_")));
  }
}

}  // namespace
}  // namespace orvalt::test
