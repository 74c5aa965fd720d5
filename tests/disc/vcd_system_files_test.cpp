/*
 * Drives two limits of a Video CD from both sides or just past them: the size of the search file,
 * and the last sector address that a track may reach. Both tests expect an error code and not a
 * cut-off result.
 */
#include <gmock/gmock.h>

#include "disc/vcd/system_files.h"
#include "disc/vcd/track_writer.h"
#include "support/engine.h"
#include "support/vcd_host.h"

namespace orvalt::test {
namespace {

// At 25 pictures a second a half second is 12.5 pictures: 119400 / 12.5 is 9552, and point 0 makes
// it 9553. The next point falls at 119412.5, so an entry at picture 119412 already needs it.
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

TEST(VcdTrackWriter, FailsATrackThatRunsPastTheLastAddressOfACd) {
  // The added zero and the one that c_str() supplies end the list of names with two zeros.
  const std::string names = CdVideo(CdKind::kVcd, Tv::kNtsc, 1) + '\0';
  const ZVCD_ENTRY entry = EntryAt(0);
  CVcdTitle title;
  ASSERT_OK(title.Load({.pszVideoFiles = names.c_str(),
                        .nNumEntries = 1,
                        .nNumVideoFiles = 1,
                        .pEntries = &entry,
                        .nFlags = ZVCD_TITLE_REMUX},
                       kVcdFormat));
  const TempFolder folder;
  const std::string path = folder / "disc.img";
  CCdXaImageFile image;
  ASSERT_OK(image.Open(0, path.c_str()));
  // The sectors before take no room in the file.
  uint32_t sector = kMaxDiscSectors - 250;
  // This sector lies right before the track, which then has 250 sectors up to the limit, fewer
  // than it needs.
  ASSERT_OK(image.WriteForm2Sector(sector - 1, {}, {}));

  const LogCapture log;
  const Progress progress;
  std::vector<WrittenTrack> tracks;
  EXPECT_RESULT(
      TrackWriter(kVcdFormat, false, image, progress).WriteTracks({&title, 1}, &sector, &tracks),
      ORV_E_INCONSISTENT);
  EXPECT_THAT(log.Text(), testing::HasSubstr("*Error: Title 1 runs past the last sector of a CD"));
}

}  // namespace
}  // namespace orvalt::test
