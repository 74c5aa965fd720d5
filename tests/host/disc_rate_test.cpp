// Sources beyond the rate of the disc are still multiplexed, for players that read faster, but the
// log says how late their video comes at the disc's rate.
#include <gmock/gmock.h>

#include <regex>

#include "support/evob_plan.h"
#include "support/fake_host.h"
#include "support/media.h"
#include "support/vob_checker.h"
#include "support/vob_project.h"

namespace orvalt::test {
namespace {

using testing::HasSubstr;
using testing::Not;

/// With noise, so that the encoder spends its whole rate.
std::string Noisy(const char* name, const std::string& sizeAndRate, const std::string& options) {
  return MakeMedia(name, "-f lavfi -i testsrc2=" + sizeAndRate +
                             " -vf noise=alls=12:allf=t -threads 1 " + options);
}

/// MPEG-2 at 15 Mbit/s, which a DVD accepts as off its standard.
std::string FastDvdVideo() {
  return Noisy("fast.m2v", "s=720x576:r=25:d=4",
               "-c:v mpeg2video -bf 2 -g 12 -aspect 4:3 -b:v 15M -minrate 15M -maxrate 15M "
               "-bufsize 1835008 -flags +ildct+ilme -top 1");
}

/// 720p59.94 H.264 at about 41 Mbit/s, beyond the 30.24 Mbit/s of an EVOB.
std::string FastHdVideo() {
  return Noisy("fast720.h264", "s=1280x720:r=60000/1001:d=2",
               "-c:v libx264 -preset veryfast -pix_fmt yuv420p -level 4.1 -b:v 40M -maxrate 40M "
               "-bufsize 30M -x264-params nal-hrd=vbr:aud=1:keyint=30");
}

struct LateFigures {
  double neededMbits = 0;
  double discMbits = 0;
  int late = 0;
  int pictures = 0;
  double worstSeconds = 0;
};

/// The figures of the warning that names `what`; a failure when there is none.
LateFigures LateWarning(const std::string& log, const std::string& what) {
  const std::regex line("\\*Warning: " + what +
                        " needs a mux rate of ([0-9.]+) Mbit/s; at the disc's ([0-9.]+) Mbit/s, "
                        "([0-9]+) of its ([0-9]+) pictures arrive after their decoding time, the "
                        "latest by ([0-9.]+) s\n");
  std::smatch match;
  if (!std::regex_search(log, match, line)) {
    ADD_FAILURE() << "no warning for " << what << " in:\n" << log;
    return {};
  }
  return {std::stod(match[1]), std::stod(match[2]), std::stoi(match[3]), std::stoi(match[4]),
          std::stod(match[5])};
}

TEST(DiscRate, VideoBeyondItBuildsWithAWarningOfHowLateItComes) {
  const LogCapture log;
  const std::string hdAudio = Tone("ac3", 2);

  ComPtr<IZdvdAuthor> titles = Create<IZdvdAuthor>(CLSID_ZdvdVideo);
  const TempFolder titleFolder;
  titleFolder.LeaveOutOfDecoderModel();
  titleFolder.MakeFolder("VIDEO_TS");
  const std::string dvdVideo = FastDvdVideo();
  const std::string dvdAudio = Tone("ac3", 4);
  ASSERT_OK(titles->NewProject());
  const ZDVD_TITLE title = {
      .pszVideoFiles = dvdVideo.c_str(), .nNumVideoFiles = 1, .pszAudioFile = dvdAudio.c_str()};
  uint32_t vts = 0;
  uint32_t vtsTitle = 0;
  ASSERT_OK(titles->AddTitleEx(&title, &vts, &vtsTitle));
  ASSERT_OK(titles->Build(titleFolder.Path().c_str(), nullptr));
  const LateFigures dvd = LateWarning(log.Text(), "title 1 of VTS 1");
  EXPECT_NEAR(dvd.neededMbits, 15.5, 1.5);
  EXPECT_DOUBLE_EQ(dvd.discMbits, 10.08);
  EXPECT_EQ(dvd.pictures, 100);
  EXPECT_GT(dvd.late, 80);
  EXPECT_NEAR(dvd.worstSeconds, 4 * (dvd.neededMbits / dvd.discMbits - 1), 0.4);
  EXPECT_EQ(VobFaults(titleFolder / "VIDEO_TS", /*deadlines=*/false), "");

  VobProject standard(ZDVDEX_MODE_HD_DVD);
  standard.Folder().LeaveOutOfDecoderModel();
  ASSERT_OK(standard.SetTitleVob(1, 1, {.video = FastHdVideo(), .audio = {hdAudio}}));
  ASSERT_OK(standard.AddTitle(1, 1, {.cells = CellsOfVob(1)}));
  ASSERT_OK(standard.Build());

  VobProject advanced(ZDVDEX_MODE_HD_DVD);
  advanced.Folder().LeaveOutOfDecoderModel();
  ASSERT_OK(AddEvob(*advanced.Author(), "FAST", {FastHdVideo(), {hdAudio}}));
  ASSERT_OK(AddEvobBlock(*advanced.Author(), "ANGLES", ZDVDEX_ANGLES_SEAMLESS,
                         {{FastHdVideo(), {hdAudio}}, {FastHdVideo(), {hdAudio}}}));
  ASSERT_OK(advanced.Build());

  // An angle block is multiplexed at the lower rate at which interleaved units are read.
  const struct {
    const char* name;
    double discMbits;
  } evobs[] = {{"VOB 1 of VTS 1", 30.24},
               {"FAST.EVO", 30.24},
               {"ANGLES.EVO angle 1", 24},
               {"ANGLES.EVO angle 2", 24}};
  for (const auto& evob : evobs) {
    const LateFigures hd = LateWarning(log.Text(), evob.name);
    EXPECT_GT(hd.neededMbits, 39) << evob.name;
    EXPECT_LT(hd.neededMbits, 46) << evob.name;
    EXPECT_DOUBLE_EQ(hd.discMbits, evob.discMbits) << evob.name;
    EXPECT_NEAR(hd.worstSeconds, 2 * (hd.neededMbits / hd.discMbits - 1), 0.3) << evob.name;
  }
  EXPECT_EQ(VobFaults(standard.DiscFolder(), false), "");
  EXPECT_EQ(VobFaults(advanced.DiscFolder(), false), "");
}

}  // namespace
}  // namespace orvalt::test
