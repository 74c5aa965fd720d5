#include "disc/vcd/system_files.h"
#include "support/engine.h"

namespace orvalt::test {
namespace {

TEST(VcdSearchFile, HoldsNoMoreThanItsFourteenSectors) {
  // A point at picture 119400 makes 9553 scan points, and the next half second one too many.
  WrittenTrack track = {
      .video = {.frameRate = FrameRate::k25, .entryPoints = {{0, 0}, {119400, 9}}}};
  Bytes bytes;
  ASSERT_OK(BuildSearch({&track, 1}, &bytes));
  EXPECT_EQ(bytes.size(), 14 * kSectorBytes);

  track.video.entryPoints.push_back({119412, 10});
  bytes.clear();
  EXPECT_RESULT(BuildSearch({&track, 1}, &bytes), ORV_E_PSD_TOO_LARGE);
}

}  // namespace
}  // namespace orvalt::test
