/*
 * Builds a small VOB once as a reference, then again and again with a full disk reported at file
 * operation 0, 1, 2 and so on. A build that fails must leave the folder empty, and one that
 * succeeds must match the reference.
 */
#include "mux/build_vob_job.h"

#include <gmock/gmock.h>

#include "engine/io/file_system.h"
#include "support/engine.h"
#include "support/media.h"

namespace orvalt::test {
namespace {

TEST(BuildVobJob, AFullDiskAtAnyFileOperationIsReportedAndLeavesNoOutput) {
  const VobJobSource video = {.file = DvdVideo(Tv::kNtsc, 1)};
  const VobJobSource audio = {.file = Tone("ac3", 1)};
  const TempFolder out;
  const std::string path = out / "out.vob";
  const auto build = [&] { return CBuildVobJob(video, audio, nullptr).Build(path.c_str()); };
  ASSERT_OK(build());
  const Bytes clean = LoadBytes(path);

  // Static because the hook is a lambda without captures.
  static int operationsLeft;
  operationsLeft = 0;
  int fullDisks = 0;
  // A build that ends before its fault is due leaves the counter above zero, which ends the loop.
  for (int failAt = 0; operationsLeft <= 0; ++failAt) {
    SCOPED_TRACE(failAt);
    for (const std::string& name : ListFiles(out.Path())) RemoveFile(out / name);
    operationsLeft = failAt;
    platform::SetFileFaultHook([] {
      return operationsLeft-- == 0 ? platform::FileError::kDiskFull : platform::FileError::kNone;
    });
    const HRESULT result = build();
    platform::SetFileFaultHook(nullptr);
    fullDisks += result == ORV_E_DISK_FULL;
    if (FAILED(result)) {
      EXPECT_THAT(ListFiles(out.Path()), testing::IsEmpty());
    } else {
      EXPECT_TRUE(SameBytes(LoadBytes(path), clean));
    }
  }
  EXPECT_GT(fullDisks, 2);
}

}  // namespace
}  // namespace orvalt::test
