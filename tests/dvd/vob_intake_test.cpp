// What the intake of a VOB takes from its sources.
#include <gmock/gmock.h>

#include "dvd/project/vob_data.h"
#include "support/engine.h"
#include "support/fake_host.h"
#include "support/media.h"

namespace orvalt::test {
namespace {

/// Only audio in the video's own source follows the video's clock: a file or a stream of its own
/// keeps its own, however the host hands it over.
/// A program stream whose clock starts 7 s late, with its own video.
std::string ClockedSource() {
  return MakeMedia("clocked-av.mpg",
                   "-f lavfi -i testsrc=s=352x240:r=30000/1001:d=1 -f lavfi -i sine=r=48000:d=1 "
                   "-c:v mpeg2video -c:a mp2 -output_ts_offset 7 -f vob");
}

/// Only audio in the video's own source follows the video's clock: a file or a stream of its own
/// keeps its own, however the host hands it over.
TEST(VobIntake, AudioOfAnotherSourceKeepsItsOwnClockAsAFileAndAsAStream) {
  const std::string video = DvdVideo(Tv::kNtsc, 1, "-s 352x240 ");
  const std::string audio = ClockedSource();
  MemoryStream stream(LoadBytes(audio));
  for (const bool asStream : {false, true}) {
    SCOPED_TRACE(asStream);
    CVobData vob;
    ZDVDEX_VOB record = {
        .nSourceFlags = asStream ? uint8_t{ZDVD_SOURCE_AUDIO_IS_STREAM} : uint8_t{0},
        .pszTitleVobFile = video.c_str(),
        .nNumVideoFiles = 1};
    if (asStream) {
      record.pAudioStream = &stream;
    } else {
      record.pszAudioFile = audio.c_str();
    }
    ASSERT_OK(vob.SetVob(record));
    ASSERT_EQ(vob.audio.size(), 1U);
    EXPECT_EQ(vob.audio[0].firstPts, ZPTS_NONE);
  }
}

TEST(VobIntake, AudioInTheVideosOwnSourceFollowsTheVideosClock) {
  const std::string source = ClockedSource();
  MemoryStream stream(LoadBytes(source));
  for (const bool asStream : {false, true}) {
    SCOPED_TRACE(asStream);
    CVobData vob;
    ZDVDEX_VOB record = {
        .nSourceFlags = asStream ? uint8_t{ZDVD_SOURCE_VIDEO_IS_STREAM} : uint8_t{0},
        .nNumVideoFiles = 1};
    if (asStream) {
      record.pTitleVobStream = &stream;
    } else {
      record.pszTitleVobFile = source.c_str();
    }
    ASSERT_OK(vob.SetVob(record));
    ASSERT_EQ(vob.audio.size(), 1U);
    EXPECT_NE(vob.audio[0].firstPts, ZPTS_NONE);
  }
}

}  // namespace
}  // namespace orvalt::test
