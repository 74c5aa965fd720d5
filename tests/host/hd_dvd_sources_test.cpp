// HD DVD from the sources that users bring: H.264 as libx264 makes it at its usual settings, with
// AC-3 and E-AC-3.
#include <gmock/gmock.h>

#include "support/evob_plan.h"
#include "support/fake_host.h"
#include "support/media.h"
#include "support/vob_checker.h"
#include "support/vob_project.h"

namespace orvalt::test {
namespace {

using testing::HasSubstr;

/// The pictures of HD DVD, each as libx264 codes it.
enum class Shape { kFilm1080p, kTv1080i, kTv720p };

struct Encoding {
  bool pyramid = true;  // the encoder's default
  std::string options;  // more of -x264-params
  std::string rates = "-b:v 8M -maxrate 24M -bufsize 20M";
};

/// One second of H.264 at level 4.1 with HRD parameters and access unit delimiters.
std::string HdVideo(Shape shape, const Encoding& encoding = {}) {
  const char* const pictures[] = {"s=1920x1080:r=24000/1001", "s=1920x1080:r=30000/1001",
                                  "s=1280x720:r=60000/1001"};
  std::string params = "keyint=24:b-pyramid=";
  params += encoding.pyramid ? "normal" : "none";
  if (shape == Shape::kTv1080i) params += ":interlaced=1:tff=1";
  if (!encoding.options.empty()) params += ":" + encoding.options;
  return MakeMedia("hd.h264",
                   "-f lavfi -i testsrc2=" + std::string(pictures[static_cast<int>(shape)]) +
                       ":d=1 -c:v libx264 -preset veryfast -pix_fmt yuv420p -level 4.1 " +
                       encoding.rates + " -x264-params " + params);
}

constexpr const char* kWithHrd = "nal-hrd=vbr:aud=1";

TEST(HdDvdSources, FilmAt1080LinesIsTakenByBothModels) {
  for (const Encoding& encoding :
       {Encoding{.options = kWithHrd}, Encoding{.pyramid = false, .options = kWithHrd},
        Encoding{.options = std::string(kWithHrd) + ":keyint=48"},
        Encoding{.options = std::string(kWithHrd) + ":open-gop=1"}}) {
    const std::string film = HdVideo(Shape::kFilm1080p, encoding);
    VobProject standard(ZDVDEX_MODE_HD_DVD);
    EXPECT_OK(standard.SetTitleVob(1, 1, {.video = film, .audio = {Tone("ac3", 1)}}))
        << encoding.options;
    VobProject advanced(ZDVDEX_MODE_HD_DVD);
    EXPECT_OK(AddEvob(*advanced.Author(), "FILM", {film, {Tone("ac3", 1)}})) << encoding.options;
  }
  // DVD-Video has no H.264.
  const LogCapture log;
  VobProject dvd;
  EXPECT_EQ(dvd.SetTitleVob(1, 1, {.video = HdVideo(Shape::kFilm1080p, {.options = kWithHrd})}),
            ORV_E_VIDEO_UNUSABLE);
  EXPECT_THAT(log.Text(),
              HasSubstr("*Error: SetVob video stream is not compatible for authoring (frame rate: "
                        "23.976 fps is not one for 1920 x 1080 progressive)\n"));
}

TEST(HdDvdSources, RefusedVideoIsLoggedWithTheRuleThatItFails) {
  const struct {
    std::string video;
    const char* reason;
  } cases[] = {
      {HdVideo(Shape::kTv720p), "(missing HRD: "},
      {HdVideo(Shape::kFilm1080p,
               {.options = kWithHrd, .rates = "-b:v 50M -maxrate 50M -bufsize 50M"}),
       "(bit rate: 50000000 bit/s is too high for 1920 x 1080 progressive at 23.976 fps)"},
      {MakeMedia("small.h264",
                 "-f lavfi -i testsrc2=s=960x540:r=24000/1001:d=1 -c:v libx264 "
                 "-preset veryfast -pix_fmt yuv420p -level 4.1 -b:v 4M -maxrate 20M "
                 "-bufsize 20M -x264-params nal-hrd=vbr:aud=1"),
       "(size: 960 x 540 progressive is not one at 23.976 fps)"},
      {Tone("ac3", 1), "(coding: "},
  };
  for (const auto& [video, reason] : cases) {
    const LogCapture log;
    VobProject advanced(ZDVDEX_MODE_HD_DVD);
    EXPECT_EQ(AddEvob(*advanced.Author(), "REFUSED", {video, {Tone("ac3", 1)}}),
              ORV_E_VIDEO_UNUSABLE)
        << reason;
    EXPECT_THAT(log.Text(),
                HasSubstr(std::string("*Error: SetVob video stream is not compatible for "
                                      "authoring ") +
                          reason))
        << reason;
  }
}

// E-AC-3 at 640 kbit/s has frames of 2,560 bytes, which leave packets in which none begins. DTS at
// its top rate has frames of 2,013 bytes, each of which fills a pack.
TEST(HdDvdSources, OnlyAudioPacketsInWhichAFrameBeginsAreStamped) {
  const std::string eac3 = Tone("eac3", 1, "-ac 6 -b:a 640k");
  const std::string dts = Tone("dts", 1);
  VobProject project(ZDVDEX_MODE_HD_DVD);
  ASSERT_OK(AddEvob(*project.Author(), "LONG",
                    {HdVideo(Shape::kTv720p, {.options = kWithHrd}), {eac3, dts}}));
  ASSERT_OK(project.Build());
  const VobSet evo(project.DiscFolder() + "LONG.EVO");
  size_t unbegun = 0;
  for (const StreamKey key : {StreamKey{kDdPlusKey}, StreamKey{kDtsKey + 1}}) {
    ASSERT_FALSE(evo.PacksOf(key).empty());
    for (const VobPack& pack : evo.PacksOf(key)) {
      const bool begins = NumberAt(pack.subStreamHeader, 2, 2) != 0;  // the first frame's pointer
      unbegun += begins ? 0 : 1;
      EXPECT_EQ(pack.pts.has_value(), begins) << std::hex << key << " at SCR " << pack.scr;
    }
  }
  EXPECT_GT(unbegun, 0U);
  EXPECT_EQ(evo.Faults(), "");
  EXPECT_EQ(DecodeErrors(project.DiscFolder() + "LONG.EVO"), "");
}

// With a pyramid of B pictures, libx264 has the first picture wait two frames for its output.
TEST(HdDvdSources, AudioStartsWithTheFirstPictureShown) {
  VobProject project(ZDVDEX_MODE_HD_DVD);
  const std::pair<const char*, std::string> evobs[] = {
      {"TV", HdVideo(Shape::kTv1080i, {.options = kWithHrd})},
      {"FAST", HdVideo(Shape::kTv720p, {.options = kWithHrd})},
      {"FLAT", HdVideo(Shape::kTv1080i, {.pyramid = false, .options = kWithHrd})}};
  for (const auto& [name, video] : evobs) {
    ASSERT_OK(AddEvob(*project.Author(), name, {video, {Tone("ac3", 1)}}));
  }
  ASSERT_OK(project.Build());
  for (const auto& [name, video] : evobs) {
    const VobSet evo(project.DiscFolder() + name + ".EVO");
    const std::vector<VobPack> pictures = evo.PacksOf(kAvcVideoKey);
    const std::vector<VobPack> audio = evo.PacksOf(kDdPlusKey);  // AC-3 too, on HD DVD
    ASSERT_TRUE(!pictures.empty() && pictures.front().pts && !audio.empty() && audio.front().pts);
    EXPECT_EQ(*audio.front().pts, *pictures.front().pts) << name;
  }
}

// Each picture of HD DVD from libx264, with and without a pyramid of B pictures, with AC-3 and
// E-AC-3, in standard content and as advanced content.
TEST(HdDvdSources, OrdinarySourcesPlayInBothModels) {
  std::vector<std::pair<std::string, std::string>> rows;  // name and video
  for (const auto& [shape, name] :
       {std::pair(Shape::kFilm1080p, "FILM"), std::pair(Shape::kTv1080i, "TV"),
        std::pair(Shape::kTv720p, "FAST")}) {
    rows.emplace_back(name, HdVideo(shape, {.options = kWithHrd}));
    rows.emplace_back(std::string(name) + "_FLAT",
                      HdVideo(shape, {.pyramid = false, .options = kWithHrd}));
  }
  const std::vector<std::string> audio = {Tone("ac3", 1), Tone("eac3", 1)};
  VobProject standard(ZDVDEX_MODE_HD_DVD);
  VobProject advanced(ZDVDEX_MODE_HD_DVD);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const auto& [name, video] = rows[i];
    ASSERT_OK(standard.SetTitleVob(i + 1, 1, {.video = video, .audio = audio})) << name;
    ASSERT_OK(standard.AddTitle(i + 1, 1, {.cells = CellsOfVob(1), .audio = {{0}, {1}}})) << name;
    ASSERT_OK(AddEvob(*advanced.Author(), name.c_str(), {video, audio})) << name;
  }
  ASSERT_OK(standard.Build());
  ASSERT_OK(advanced.Build());
  EXPECT_EQ(VobFaults(standard.DiscFolder()), "");
  EXPECT_EQ(VobFaults(advanced.DiscFolder()), "");

  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const auto& [name, video] = rows[i];
    const std::string title = "HV00" + std::to_string(i + 1) + "T01.EVO";  // of title set i + 1
    for (const std::string& evo :
         {standard.DiscFolder() + title, advanced.DiscFolder() + name + ".EVO"}) {
      EXPECT_EQ(DecodeErrors(evo), "") << evo;
      const Bytes carried = Extract(evo, "-map 0:v -c copy -f h264");
      const Bytes source = LoadBytes(video);
      EXPECT_TRUE(
          SameBytes(ByteView(carried).first(std::min(carried.size(), source.size())), source) &&
          carried.size() >= source.size())
          << evo;
    }
  }
}

}  // namespace
}  // namespace orvalt::test
