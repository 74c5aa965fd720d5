// Lets a Fault strike the allocations and file operations of the engine that is linked in.
#pragma once

#include "support/jobs.h"

namespace orvalt::test {

/// As RunJob, for every kind of fault.
JobOutcome RunInjected(const Job& job, Fault& fault);

}  // namespace orvalt::test
