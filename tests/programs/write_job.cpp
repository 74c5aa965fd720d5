// Usage: write-job JOB SECONDS FOLDER
// Saves what liborvalt.so writes for one of the small jobs at that time, for the test of the DLL.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/jobs.h"
#include "sweep/fixed_clock.h"

int main(int argc, char** argv) {
  using namespace orvalt::test;
  if (argc != 4) return 2;
  const auto job = std::ranges::find(Jobs(), std::string_view(argv[1]), &Job::name);
  if (job == Jobs().end()) return 2;

  SetClock(std::stoll(argv[2]));
  for (const auto& [name, bytes] : RunJob(*job).files) {
    const auto path = std::filesystem::path(argv[3]) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
    if (!file.flush()) return 1;
  }
}
