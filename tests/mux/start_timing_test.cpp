/*
 * Checks the start times that PlanStart derives from a rule, the facts about a video and those
 * about one audio stream. Each test passes its audio facts as a span of one, so the result is read
 * from the first audio entry of the plan. The first test covers the video's start, its delay and
 * the audio offset, the second whether audio follows the first picture, and the third how far
 * ahead audio is sent. Times are ticks of 90 kHz.
 */
#include "mux/start_timing.h"

#include <gtest/gtest.h>

namespace orvalt {
namespace {

using enum StartRule;

constexpr VideoStartFacts kStamped = {.startPts = 100000};
// Audio in sync is stamped one frame of 3003 after the video's startPts, so offsets count from
// here: 85003 gives -18000.
constexpr uint32_t kInSync = 103003;
constexpr VideoStartFacts kHd = {.hdDvd = true, .hdPicture = true};
constexpr VideoStartFacts kLateHd = {.hdDvd = true, .hdPicture = true, .startPts = 40000};

// Early audio pushes the video back until the audio itself begins at 8003: 26003 - 18000 and 53003
// - 45000. Only the single VOB reports the shift, 5800, as scrStartOffset. Otherwise the start is
// the delay plus one frame, as in 17200 + 3003 = 20203.
TEST(StartTiming, DelaysTheVideoForItsBufferAndForEarlyAudio) {
  const struct {
    const char* name;
    StartRule rule;
    VideoStartFacts video;
    AudioStartFacts audio;
    uint32_t videoStartPts, scrStartOffset, videoDelay;
    int32_t audioOffset;
  } cases[] = {
      {"in sync", kSingleVob, kStamped, {.firstPts = kInSync}, 20203, 0, 17200, 0},
      {"late audio", kSingleVob, kStamped, {.firstPts = kInSync + 90000}, 20203, 0, 17200, 90000},
      {"early audio", kSingleVob, kStamped, {.firstPts = 85003}, 26003, 5800, 17200, -18000},
      {"early, title", kVideoVob, kStamped, {.firstPts = 58003}, 53003, 0, 17200, -45000},
      {"only first PTS", kMotionMenu, {.firstPts = 9000}, {.firstPts = 9100}, 20203, 0, 17200, 100},
      {"fast video", kVideoVob, {.bitRate = 9800000}, {}, 16093, 0, 13090, 0},
      {"bit rate of 1", kVideoVob, {.bitRate = 1}, {}, 20203, 0, 17200, 0},
      {"host's PTS", kVideoVob, {.hostStartPts = 30000}, {}, 30000, 0, 26997, 0},
      {"host's offset", kEvob, {.bitRate = 9800000}, {.hostOffset = -9000}, 17003, 0, 13090, -9000},
      {"film", kVideoVob, {.frame = {15015, 4}}, {}, 20953, 0, 17200, 0},
      {"still", kStillVob, kStamped, {.firstPts = 0}, 22909, 0, 19906, 0},
      {"HD title", kVideoVob, kHd, {}, 37403, 0, 34400, 0},
      {"HD EVOB", kEvob, kHd, {}, 33229, 0, 30226, 0},
      {"late HD EVOB", kEvob, kLateHd, {}, 37403, 0, 34400, 0},
      {"late secondary", kSecondaryVideoEvob, kLateHd, {}, 43003, 0, 40000, 0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const StartPlan plan = PlanStart(test.rule, test.video, {&test.audio, 1});
    EXPECT_EQ(plan.timing.videoStartPts, test.videoStartPts);
    EXPECT_EQ(plan.timing.scrStartOffset, test.scrStartOffset);
    EXPECT_EQ(plan.timing.videoDelay, test.videoDelay);
    EXPECT_EQ(plan.audio.at(0).ptsBase, test.audioOffset);
  }
}

// Audio keeps its own time only where both streams are stamped and the host gives no offset; an
// offset from the host makes it follow even then.
TEST(StartTiming, AudioWaitsForTheVideosReorderingUnlessTheStampsHoldIt) {
  const struct {
    const char* name;
    VideoStartFacts video;
    AudioStartFacts audio;
    bool follows;
  } cases[] = {
      {"both stamped", kStamped, {.firstPts = kInSync}, false},
      {"audio unstamped", kStamped, {}, true},
      {"video shown only", {.firstPts = 9000}, {.firstPts = 9100}, true},
      {"host's offset", kStamped, {.firstPts = kInSync, .hostOffset = 900}, true},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(PlanStart(kVideoVob, test.video, {&test.audio, 1}).audio.at(0).followsFirstPicture,
              test.follows)
        << test.name;
  }
}

// The longest leads here are three frames: 9009 is 3 x 3003 and 10800 is 3 x 3600.
TEST(StartTiming, SendsAudioAsEarlyAsItsBufferAllows) {
  const auto lead = [](StartRule rule, const VideoStartFacts& video, AudioStartFacts audio) {
    return PlanStart(rule, video, {&audio, 1}).audio.at(0).leadTicks;
  };
  EXPECT_EQ(lead(kVideoVob, {}, {.bitRate = 448000}), 3336U);
  EXPECT_EQ(lead(kVideoVob, {}, {.bitRate = 0}), 9009U);
  EXPECT_EQ(lead(kStillVob, {}, {.bitRate = 192000}), 3892U);
  EXPECT_EQ(lead(kMotionMenu, {.frame = {3600, 1}}, {.bitRate = 64000}), 10800U);
  EXPECT_EQ(lead(kEvob, kHd, {.bitRate = 448000}), 9009U);
  EXPECT_EQ(lead(kEvob, kHd, {.mlp = true, .bitRate = 18000000}), 2800U);
}

}  // namespace
}  // namespace orvalt
