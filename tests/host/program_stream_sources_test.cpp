// DVD-Video from program streams as ffmpeg's -target pal-dvd writes them: audio that starts before
// the video, and audio streams of several codings.
#include <gmock/gmock.h>

#include "support/dvd_commands.h"
#include "support/engine.h"
#include "support/media.h"
#include "support/vob_checker.h"
#include "support/vob_project.h"

namespace orvalt::test {
namespace {

/// A program stream of two seconds of video; `options` override the preset.
std::string PalDvd(const std::string& name, const std::string& options) {
  return MakeMedia(name,
                   "-f lavfi -i testsrc2=s=720x576:r=25:d=2 -f lavfi -i sine=r=48000:d=2.5 "
                   "-target pal-dvd " +
                       options);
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

// ffmpeg numbers the streams of each coding from 0: these are AC-3 0x80, MPEG audio 0xC0 and LPCM
// 0xA0. They are streams 0, 1 and 2, in the order in which they first appear.
TEST(ProgramStreamSources, AudioOfThreeCodingsGivesThreeStreams) {
  const std::string source =
      PalDvd("three.mpg",
             "-map 0:v -map 1:a -map 1:a -map 1:a -c:a:0 ac3 -c:a:1 mp2 -b:a:1 224k "
             "-c:a:2 pcm_dvd");
  MpegFileInfo info = {};
  Must(Create<IZmpgInfoQueryEx>(CLSID_ZmpgInfo)->GetInfoFromFileEx(source.c_str(), 0, &info));
  EXPECT_EQ(info.nNumAudio, 3U);
  EXPECT_EQ(info.audio[0].nType, ZAUDIO_AC3);
  EXPECT_EQ(info.audio[1].nType, ZAUDIO_MPEG);
  EXPECT_EQ(info.audio[2].nType, ZAUDIO_LPCM);

  VobProject project;
  VobPlan plan = {.video = source, .audio = {source, source, source}};
  for (uint8_t i = 0; i < 3; ++i) {
    plan.audioRecords.push_back({.nStreamSelect = static_cast<uint8_t>(ZDVD_AUDIO_BY_INDEX | i)});
  }
  ASSERT_OK(project.SetTitleVob(1, 1, plan));
  ASSERT_OK(project.AddTitle(1, 1, {.cells = CellsOfVob(1), .audio = {{0}, {1}, {2}}}));
  ASSERT_OK(project.Build());
  const std::string vob = project.DiscFolder() + "VTS_01_1.VOB";
  EXPECT_EQ(DecodeErrors(vob), "");
  const VobSet set(vob);
  // The audio runs half a second longer than the video, which ends the VOB.
  const auto [ac3, mp2] = std::pair(Extract(source, "-map 0:a:0 -c copy -f ac3"),
                                    Extract(source, "-map 0:a:1 -c copy -f mp2"));
  for (const auto& [key, whole] :
       {std::pair(StreamKey{kAc3Key}, ac3), std::pair(StreamKey{kMpegAudioKey + 0x100}, mp2)}) {
    const Bytes carried = set.Payload(key);
    EXPECT_GT(carried.size(), whole.size() * 3 / 4) << std::hex << key;
    EXPECT_TRUE(SameBytes(carried, ByteView(whole).first(std::min(carried.size(), whole.size()))))
        << std::hex << key;
  }
  EXPECT_FALSE(set.PacksOf(kLpcmKey + 2).empty());
}

}  // namespace
}  // namespace orvalt::test
