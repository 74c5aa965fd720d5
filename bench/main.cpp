// Runs each job and its baseline in turn and prints the median ratio and the peak memory.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>

#include "job.h"

namespace orvalt::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 7;

std::vector<Job>& Jobs() {
  static std::vector<Job> jobs;
  return jobs;
}

/// The yardstick: a copy as `dd bs=1M` makes it, in page-aligned blocks as the system's tools use.
void CopyInBlocks(const Inputs& inputs, const std::string& target) {
  CopyBlock copyBlock;
  const std::span block = copyBlock.Bytes();
  const File out = OpenUnbuffered(target, "wb");
  const auto append = [&](const fs::path& path) {
    const File in = OpenUnbuffered(path, "rb");
    while (const size_t count = std::fread(block.data(), 1, block.size(), in.get())) {
      if (std::fwrite(block.data(), 1, count, out.get()) != count) {
        throw std::runtime_error("cannot write " + target);
      }
    }
  };
  for (const std::string& input : inputs) {
    if (!fs::is_directory(input)) {
      append(input);
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(input)) {
      if (entry.is_regular_file()) append(entry);
    }
  }
}

struct Sample {
  double seconds = 0;
  double mebibytes = 0;
  double userSeconds = 0;    // processor time in the process itself
  double systemSeconds = 0;  // and in the kernel on its behalf, mostly copying pages
};

double SecondsOf(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

/// Runs `measure`, which gives its own time, in a child process with an empty output folder.
Sample InChild(const std::function<double(const std::string& output)>& measure) {
  const std::string output = fs::absolute("build/bench-output/");
  fs::remove_all(output);
  fs::create_directories(output);
  int channel[2];
  std::fflush(nullptr);
  const pid_t child = pipe(channel) == 0 ? fork() : -1;
  if (child < 0) throw std::runtime_error("cannot start a process");
  Sample sample;
  if (child == 0) {
    try {
      sample.seconds = measure(output);
      _exit(write(channel[1], &sample, sizeof sample) == sizeof sample ? 0 : 1);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s\n", error.what());
      _exit(1);
    }
  }
  close(channel[1]);
  const bool answered = read(channel[0], &sample, sizeof sample) == sizeof sample;
  close(channel[0]);
  rusage usage = {};
  wait4(child, nullptr, 0, &usage);
  fs::remove_all(output);  // before its pages are written back during the next sample
  if (!answered) throw std::runtime_error("the job failed");
  sample.mebibytes = static_cast<double>(usage.ru_maxrss) / 1024;
  sample.userSeconds = SecondsOf(usage.ru_utime);
  sample.systemSeconds = SecondsOf(usage.ru_stime);
  return sample;
}

double Median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

/// Prints the job's row and tells whether it met its aims.
bool Measure(const Job& job) {
  // The first preparation may take memory, which every later child would inherit.
  InChild([&](const std::string&) { return Seconds(job.prepare); });
  const Inputs inputs = job.prepare();
  sync();

  std::vector<double> times;
  std::vector<double> ratios;
  std::vector<double> userTimes;
  std::vector<double> systemTimes;
  double mebibytes = 0;
  for (int round = 0; round < kRounds; ++round) {
    const Sample baseline = InChild([&](const std::string& output) {
      return job.baseline ? job.baseline(inputs, output)
                          : Seconds([&] { CopyInBlocks(inputs, output + "copy"); });
    });
    const Sample sample = InChild(
        [&](const std::string& output) { return Seconds([&] { job.run(inputs, output); }); });
    times.push_back(sample.seconds);
    userTimes.push_back(sample.userSeconds);
    systemTimes.push_back(sample.systemSeconds);
    ratios.push_back(sample.seconds / baseline.seconds);
    mebibytes = std::max(mebibytes, sample.mebibytes);
  }

  const double ratio = Median(ratios);
  const bool met =
      ratio <= job.maxRatio && (job.maxMebibytes == 0 || mebibytes <= job.maxMebibytes);
  const std::string memoryAim = job.maxMebibytes ? std::to_string(job.maxMebibytes) : "-";
  std::printf("%-14s %-48s %8.3f %6.3f %6.3f %6.2f %5.2f %6.1f %4s%s\n", job.name, job.title,
              Median(times), Median(userTimes), Median(systemTimes), ratio, job.maxRatio, mebibytes,
              memoryAim.c_str(), met ? "" : "  MISSED");
  return met;
}

/// Runs each job once, in this process and untimed, and keeps what it writes in `folder`/JOB/:
/// to compare the bytes before and after a change, or to profile a job alone.
void KeepOutputs(const fs::path& folder, const std::vector<std::string>& names) {
  for (const Job& job : Jobs()) {
    if (!names.empty() && std::ranges::count(names, job.name) == 0) continue;
    const fs::path output = fs::absolute(folder / job.name);
    fs::remove_all(output);
    fs::create_directories(output);
    job.run(job.prepare(), output.string() + "/");
    std::printf("%s: %s\n", job.name, output.c_str());
  }
}

int Run(std::vector<std::string> names) {
  std::ranges::sort(Jobs(), {}, [](const Job& job) { return std::string(job.name); });
  std::optional<fs::path> keptOutputs;
  if (names.size() >= 2 && names[0] == "--outputs") {
    keptOutputs = names[1];
    names.erase(names.begin(), names.begin() + 2);
  }
  for (const std::string& name : names) {
    if (std::ranges::find(Jobs(), name, &Job::name) != Jobs().end()) continue;
    std::fprintf(stderr, "there is no job '%s'; the jobs are:\n", name.c_str());
    for (const Job& job : Jobs()) std::fprintf(stderr, "  %-14s %s\n", job.name, job.title);
    return 2;
  }
  if (keptOutputs) {
    KeepOutputs(*keptOutputs, names);
    return 0;
  }
  std::printf("%-14s %-48s %8s %6s %6s %6s %5s %6s %4s\n", "job", "", "seconds", "user", "system",
              "ratio", "aim", "MiB", "aim");
  bool allMet = true;
  for (const Job& job : Jobs()) {
    if (names.empty() || std::ranges::count(names, job.name) > 0) allMet &= Measure(job);
  }
  return allMet ? 0 : 1;
}

}  // namespace

Registration::Registration(Job job) { Jobs().push_back(std::move(job)); }

void Must(HRESULT result) {
  if (FAILED(result)) throw std::runtime_error(DescribeResult(result).name);
}

File OpenUnbuffered(const std::string& path, const char* mode) {
  File file(std::fopen(path.c_str(), mode), std::fclose);
  if (!file) throw std::runtime_error("cannot open " + path);
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  return file;
}

void Shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace orvalt::bench

int main(int argc, char** argv) {
  try {
    return orvalt::bench::Run({argv + 1, argv + argc});
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench: %s\n", error.what());
    return 2;
  }
}
