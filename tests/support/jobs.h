// One small job of every kind, run through the public interfaces, and a way to make it fail.
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "support/files.h"

namespace orvalt::test {

enum class FaultKind { kNone, kAllocation, kFile, kCallback, kCancel };

/// Fails the events of one kind. The host's objects see to callbacks and cancelling; allocations
/// and file operations are for the program that can reach them.
struct Fault {
  /// Counts an event, and tells whether it is the one to fail.
  bool Strikes(FaultKind event) {
    if (!armed || event != kind) return false;
    return lasts ? seen++ >= target : seen++ == target;
  }
  bool HasStruck() const { return seen > target; }

  FaultKind kind = FaultKind::kNone;
  size_t target = 0;   // counted from 0
  bool lasts = false;  // all later events fail too
  size_t seen = 0;
  bool armed = false;  // while the job runs
};

class JobHost;

struct Job {
  friend void PrintTo(const Job& job, std::ostream* out) { *out << job.name; }

  const char* name;
  void (*run)(JobHost& host);   // throws when a call fails
  bool isAllOrNothing = false;  // a failure must leave no file
  const char* note = nullptr;   // a file that a job may succeed without, as a path of `files`
};

struct JobOutcome {
  std::string failure;                 // empty after a success
  std::map<std::string, Bytes> files;  // by relative path
};

std::span<const Job> Jobs();
/// All of the engine's objects are gone when it returns.
JobOutcome RunJob(const Job& job, Fault& fault);
/// Throws, and so fails the test, unless the job succeeds.
JobOutcome RunJob(const Job& job);
/// `note`, when given, may be missing from `actual`.
testing::AssertionResult SameOutcome(const JobOutcome& actual, const JobOutcome& expected,
                                     const char* note = nullptr);

}  // namespace orvalt::test
