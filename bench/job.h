// A benchmark job drives the release library through its public interfaces. Each file beside this
// one registers the jobs of one kind of work.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "orvalt/orvalt.h"

namespace orvalt::bench {

/// Files, or folders that stand for all the files below them.
using Inputs = std::vector<std::string>;

struct Job {
  const char* name;   // selects the job on the command line
  const char* title;  // for the table
  double maxRatio;    // the aim: the job's time over the baseline's
  int maxMebibytes;   // the aim for peak memory; 0 for none

  /// Makes the inputs; not timed.
  std::function<Inputs()> prepare;
  /// Timed, in a process of its own. `output` is an empty folder and ends with a separator.
  std::function<void(const Inputs& inputs, const std::string& output)> run;
  /// The seconds that the yardstick takes. When unset, that is a plain copy of the inputs.
  std::function<double(const Inputs& inputs, const std::string& output)> baseline;
};

/// `const Registration kJob({...});` at namespace scope adds a job to the benchmark.
struct Registration {
  explicit Registration(Job job);
};

/// Ends the job with a message for a failure code.
void Must(HRESULT result);

template <class Interface>
ComPtr<Interface> Create(REFCLSID clsid) {
  ComPtr<Interface> object;
  Must(CreateObject(clsid, &object));
  return object;
}

/// Runs a line of the shell, which must succeed.
void Shell(const std::string& command);

/// The wall-clock seconds that `work` takes.
double Seconds(const std::function<void()>& work);

}  // namespace orvalt::bench
