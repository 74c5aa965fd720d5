/*
 * Writes one small disc tree as an image, whole or split at a size limit, and checks the parts,
 * their list and the clean-up after a failure; a last test checks how a profile file prints bytes.
 * The fixture's writes share one output folder, so a later write meets what an earlier one left
 * there.
 */
#include <gmock/gmock.h>

#include "disc/image/udf_image_builder.h"
#include "engine/io/file_system.h"
#include "support/dvd_image.h"
#include "support/engine.h"

namespace orvalt::test {
namespace {

/// An image of 288 sectors, on a target with a far lower limit than any FAT has.
class SplitImage : public testing::Test {
 protected:
  static constexpr uint64_t kImageBytes = 288 * kSectorBytes;

  SplitImage() {
    MakeNoiseFiles(sources, "VIDEO_TS", {{"VIDEO_TS.IFO", 15 * kSectorBytes}});
    Must(builder.AddDiscFolder(sources.Path(), 0));
  }
  HRESULT Write(uint64_t partLimitBytes) {
    return builder.WriteImage(0, {OwnedPath(out / "a.iso"), partLimitBytes}, nullptr);
  }

  const TempFolder sources;
  const TempFolder out;
  CUdfImageBuilder builder;
};

TEST_F(SplitImage, ThePartsAreListedAndJoinToTheWhole) {
  // The limit is 139.5 sectors, or 285696 bytes, so a part may end inside a sector; 589824 - 2 x
  // 285696 leaves 18432 for the third.
  ASSERT_OK(Write(140 * kSectorBytes - 1024));
  Bytes joined;
  for (const char* part : {"a.iso", "a.iso.001", "a.iso.002"}) {
    const Bytes bytes = LoadBytes(out / part);
    joined.insert(joined.end(), bytes.begin(), bytes.end());
  }
  EXPECT_THAT(LoadText(out / "a.iso.000"),
              testing::MatchesRegex(
                  "\\[TavroMultipleFile]\r\nTOTALFILE=3\r\n"
                  "FILE_000_NAME=a.iso\r\nFILE_000_SIZE=285696\r\nFILE_000_TIME=.{14}01..\r\n"
                  "FILE_001_NAME=a.iso.001\r\nFILE_001_SIZE=285696\r\nFILE_001_TIME=.{14}01..\r\n"
                  "FILE_002_NAME=a.iso.002\r\nFILE_002_SIZE=18432\r\nFILE_002_TIME=.{14}01..\r\n"));

  ASSERT_OK(Write(kImageBytes));
  EXPECT_TRUE(SameBytes(joined, LoadBytes(out / "a.iso")));
  // The first write left its list at this path, so the second has to remove it.
  EXPECT_FALSE(Exists(out / "a.iso.000")) << "an image that just fits is not split";
}

TEST_F(SplitImage, WhicheverFileOperationFailsNoPartOrListIsLeft) {
  static int operationsLeft;
  platform::SetFileFaultHook([] {
    return operationsLeft-- == 0 ? platform::FileError::kDiskFull : platform::FileError::kNone;
  });
  int failures = 0;
  for (int failAt = 0; operationsLeft <= 0; ++failAt) {
    // Operation failAt, counted from 0, fails and leaves the counter negative, so later ones
    // succeed. A counter still above zero means the write ran out of operations first, which ends
    // the loop.
    operationsLeft = failAt;
    const bool failed = FAILED(Write(kImageBytes / 2));
    failures += failed;
    EXPECT_EQ(ListFiles(out.Path()).size(), failed ? 0U : 4U) << failAt;
    for (const std::string& name : ListFiles(out.Path())) RemoveFile(out / name);
  }
  // The counter is above zero here, so a hook left in place could fail an operation of a later
  // test.
  platform::SetFileFaultHook(nullptr);
  EXPECT_GT(failures, 10);
}

TEST(ProfileFile, AStructureIsHexadecimalWithTheSumOfItsBytes) {
  ProfileFile profile;
  // The sum is 0x1AB, of which the low byte AB is appended.
  profile.SetStruct("S", "K", Bytes{0x01, 0xAB, 0xFF});
  EXPECT_EQ(profile.Text(), "[S]\r\nK=01ABFFAB\r\n");
}

}  // namespace
}  // namespace orvalt::test
