// The registered DLL against the Linux library.
#include <ctime>

#include "orvalt/base.h"
#include "support/build_folder.h"
#include "support/command.h"
#include "support/jobs.h"

namespace orvalt::test {
namespace {

JobOutcome RunOnLinux(const Job& job, time_t now) {
  const TempFolder folder;
  MustRun(Quote(LinuxBuildFolder() + "tests/write-job") + " " + job.name + " " +
          std::to_string(now) + " " + Quote(folder.Path()));
  JobOutcome outcome;
  for (const std::string& name : ListFiles(folder.Path())) {
    outcome.files[name] = LoadBytes(folder / name);
  }
  return outcome;
}

time_t WaitForNextSecond() {
  const time_t start = time(nullptr);
  while (time(nullptr) == start) Sleep(5);
  return time(nullptr);
}

class Dll : public testing::TestWithParam<Job> {};

TEST_P(Dll, WritesTheBytesOfTheLinuxLibrary) {
  // An image holds the second in which it was begun, which the Linux library is told. A busy
  // machine may let that second pass.
  constexpr int kAttempts = 5;
  ASSERT_FALSE(RunJob(GetParam()).files.empty());
  for (int attempt = 1;; ++attempt) {
    const time_t start = WaitForNextSecond();
    const JobOutcome outcome = RunJob(GetParam());
    const bool mayRetry = time(nullptr) != start && attempt < kAttempts;
    const auto same = SameOutcome(outcome, RunOnLinux(GetParam(), start));
    if (!same && mayRetry) continue;
    EXPECT_TRUE(same);
    return;
  }
}

INSTANTIATE_TEST_SUITE_P(Jobs, Dll, testing::ValuesIn(Jobs()), testing::PrintToStringParamName());

}  // namespace
}  // namespace orvalt::test
