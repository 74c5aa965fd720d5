// A benchmark job drives the release library through its public interfaces. Each file beside this
// one registers the jobs of one kind of work.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <span>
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

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
/// Opens a file without a stream buffer, for whole blocks that go straight to the kernel.
File OpenUnbuffered(const std::string& path, const char* mode);

/// A page-aligned block of 1 MiB, as `dd bs=1M` reads and writes. The kernel copies a cached file
/// several times more slowly into a buffer that starts a few bytes past a page boundary, where a
/// plain vector of this size would begin.
class CopyBlock {
 public:
  static constexpr size_t kBytes = size_t{1} << 20;

  std::span<char> Bytes() { return {m_pages.front().bytes, kBytes}; }

 private:
  struct alignas(4096) Page {
    char bytes[4096];
  };
  std::vector<Page> m_pages = std::vector<Page>(kBytes / sizeof(Page));
};

/// Runs a line of the shell, which must succeed.
void Shell(const std::string& command);

/// The wall-clock seconds that `work` takes.
double Seconds(const std::function<void()>& work);

}  // namespace orvalt::bench
