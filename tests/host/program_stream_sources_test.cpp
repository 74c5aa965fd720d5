// DVD-Video from program streams as ffmpeg's -target pal-dvd writes them: audio that starts before
// the video, and audio streams of several codings.
#include <gmock/gmock.h>

#include "support/dvd_commands.h"
#include "support/engine.h"
#include "support/media.h"
#include "support/vob_checker.h"

namespace orvalt::test {
namespace {

/// A program stream of two seconds of video, which `options` follow.
std::string PalDvd(const std::string& name, const std::string& options) {
  return MakeMedia(name, "-f lavfi -i testsrc2=s=720x576:r=25:d=2 -f lavfi -i sine=r=48000:d=2.5 " +
                             options + " -target pal-dvd");
}

/// Builds a disc of one title from `source` into `folder`.
void BuildTitle(const TempFolder& folder, const std::string& source) {
  folder.MakeFolder("VIDEO_TS");
  const ZDVD_TITLE title = {.pszVideoFiles = source.c_str()};
  const ZDVD_COMMAND start = JumpTitle(1);
  const auto author = Create<IZdvdAuthor>(CLSID_ZdvdVideo);
  ASSERT_OK(author->NewProject());
  ASSERT_OK(author->AddTitle(&title));
  ASSERT_OK(author->SetFirstPlayCommands(1, &start));
  ASSERT_OK(author->Build(folder.Path().c_str(), nullptr));
}

// Audio that starts first lets the clock start with it; the video still fills its buffer for no
// longer than its own start delay.
TEST(ProgramStreamSources, EarlyAudioKeepsItsLeadAndTheVideoItsBuffer) {
  // The audio starts 0.525333 s before the video's first picture.
  const std::string source = PalDvd("early.mpg", "-vf setpts=PTS+0.525/TB");
  const TempFolder folder;
  BuildTitle(folder, source);
  const std::string vob = folder / "VIDEO_TS/VTS_01_1.VOB";
  EXPECT_EQ(VobFaults(folder / "VIDEO_TS"), "");
  EXPECT_EQ(DecodeErrors(vob), "");

  const VobSet set(vob);
  const std::vector<VobPack> video = set.PacksOf(kMpegVideoKey);
  const std::vector<VobPack> audio = set.PacksOf(kAc3Key);
  ASSERT_FALSE(video.empty());
  ASSERT_FALSE(audio.empty());
  ASSERT_TRUE(video.front().pts && video.front().dts && audio.front().pts);
  EXPECT_EQ(static_cast<int32_t>(*video.front().pts - *audio.front().pts), 47280);
  EXPECT_LT(audio.front().scr, video.front().scr);
  EXPECT_LE(*video.front().dts - video.front().scr, 17200);  // the longest start delay of DVD
}

}  // namespace
}  // namespace orvalt::test
