// Every small job under every fault, and beside other jobs.
#include <future>

#include "support/fake_host.h"
#include "sweep/injection.h"

namespace orvalt::test {
namespace {

/// Has the engine write its log, without allocating and from any thread.
class LineCounter : public LogCapture {
 public:
  HRESULT ORVALT_CDECL Log(uint32_t, uint32_t, const SYSTEMTIME*, uint32_t, const uint32_t*,
                           uint32_t, const char*, ...) override {
    ++lines;
    return S_OK;
  }

  std::atomic<size_t> lines = 0;
};

void CheckOutcome(const Job& job, const Fault& fault, const JobOutcome& outcome,
                  const JobOutcome& clean) {
  if (outcome.failure.empty()) {
    EXPECT_TRUE(SameOutcome(outcome, clean, job.note)) << "the job succeeded";
    // Only the last report may come too late to cancel.
    EXPECT_FALSE(fault.kind == FaultKind::kCancel && fault.seen > fault.target + 1);
  } else {
    EXPECT_TRUE(fault.HasStruck()) << outcome.failure;
    EXPECT_TRUE(!job.isAllOrNothing || outcome.files.empty())
        << outcome.files.begin()->first << " is left after " << outcome.failure;
  }
}

class Sweep : public testing::TestWithParam<Job> {
 protected:
  /// Fails the first event of the kind, then the second, until there is none left to fail.
  static void FailEach(FaultKind kind, bool lasts = false) {
    const JobOutcome clean = RunJob(GetParam());
    for (size_t target = 0;; ++target) {
      SCOPED_TRACE("event " + std::to_string(target));
      Fault fault = {kind, target, lasts};
      {
        const LineCounter log;
        CheckOutcome(GetParam(), fault, RunInjected(GetParam(), fault), clean);
      }
      ASSERT_EQ(DllCanUnloadNow(), S_OK);
      if (!fault.HasStruck()) return static_cast<void>(printf("%zu faults\n", target));
    }
  }
};

TEST_P(Sweep, Allocation) { FailEach(FaultKind::kAllocation); }
TEST_P(Sweep, FileOperation) { FailEach(FaultKind::kFile); }
TEST_P(Sweep, MemoryStaysOut) { FailEach(FaultKind::kAllocation, /*lasts=*/true); }
TEST_P(Sweep, DiskStaysBroken) { FailEach(FaultKind::kFile, /*lasts=*/true); }
TEST_P(Sweep, HostCallback) { FailEach(FaultKind::kCallback); }
TEST_P(Sweep, Cancel) { FailEach(FaultKind::kCancel); }

INSTANTIATE_TEST_SUITE_P(Faults, Sweep, testing::ValuesIn(Jobs()),
                         testing::PrintToStringParamName());

TEST(TwoThreads, BuildWhatEachWouldAlone) {
  constexpr int kRounds = 3;
  const std::span<const Job> jobs = Jobs();
  std::vector<JobOutcome> alone;
  for (const Job& job : jobs) alone.push_back(RunJob(job));

  const LineCounter log;
  const auto repeat = [&](size_t i) {
    for (int round = 0; round < kRounds; ++round) {
      EXPECT_TRUE(SameOutcome(RunJob(jobs[i]), alone[i])) << jobs[i].name;
    }
  };
  for (size_t i = 0; i < jobs.size(); ++i) {
    for (const size_t other : {i, (i + 1) % jobs.size()}) {
      auto second = std::async(std::launch::async, repeat, other);
      repeat(i);
      second.get();
    }
  }
  EXPECT_GT(log.lines, 0U);
}

}  // namespace
}  // namespace orvalt::test
