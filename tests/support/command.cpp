/*
 * Runs shell commands for the tests and passes their results back through files in a temporary
 * folder. RunCommand writes the command and a wrapper script there, RunScript starts the wrapper
 * and returns once its marker file exists, and only then are status and output read. MustRun and
 * HostOutput build on this: the first throws on a non-zero status, the second records a test
 * failure and still returns the output.
 */
#include "support/command.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "orvalt/base.h"
#include "support/build_folder.h"
#include "support/files.h"

namespace orvalt::test {
namespace {

/// Runs a script whose last act is to create the file `doneMarker`.
void RunScript(const std::string& script, const std::string& doneMarker) {
#ifdef _WIN32
  // Wine can start a Linux program but gives no handle to wait on.
  std::string commandLine = "sh " + script;
  STARTUPINFOA startup = {.cb = sizeof startup};
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA("/bin/sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    throw std::runtime_error("cannot start the shell; these tests need Wine");
  }
  while (!Exists(doneMarker)) Sleep(10);
#else
  // The wrapper ends with its own marker step, so a non-zero result here means that the wrapper
  // failed, not the command under test.
  if (std::system(("sh " + script).c_str()) != 0 || !Exists(doneMarker)) {
    throw std::runtime_error("cannot run the shell");
  }
#endif
}

}  // namespace

CommandResult RunCommand(const std::string& command) {
  const TempFolder folder;
  folder.Write("command", command + "\n");
  // The command runs in a child shell, so an `exit` in it cannot skip the lines that save the
  // status. The marker comes last, as its presence promises that the other files are complete.
  const std::string script = folder.Write(
      "run", "export LC_ALL=C.UTF-8 PATH=" + Quote(LinuxBuildFolder() + "tests/readers") +
                 ":\"$PATH\"\ncd " + folder.Path() +
                 "\nsh command </dev/null >output 2>&1\necho $? >status\n: >done\n");
  RunScript(script, folder / "done");
  return {std::stoi(LoadText(folder / "status")), LoadText(folder / "output")};
}

std::string MustRun(const std::string& command) {
  const auto [status, output] = RunCommand(command);
  if (status != 0) {
    throw std::runtime_error(command + "\nended with " + std::to_string(status) + ":\n" + output);
  }
  return output;
}

std::string ExampleCommand(const std::string& name) {
  const std::string program = BuildFolder() + "examples/" + name;
#ifdef _WIN32
  // Without the variables through which Wine's loader talks to a process that it starts itself.
  return "env -i PATH=\"$PATH\" HOME=\"$HOME\" " + Quote(BuildFolder() + "../../scripts/wine") +
         " " + Quote(program + ".exe");
#else
  return Quote(program);
#endif
}

std::string HostOutput(const std::string& command, int expectedStatus) {
  auto [status, output] = RunCommand(command);
  EXPECT_EQ(status, expectedStatus) << command << "\n" << output;
  std::erase(output, '\r');
  return output;
}

std::string HostSize(const std::string& path) {
  uintmax_t bytes = 0;
  if (std::filesystem::is_directory(path)) {
    // Counts direct entries only, without descending into subfolders.
    for (const auto& entry : std::filesystem::directory_iterator(path)) bytes += entry.file_size();
  } else {
    bytes = std::filesystem::file_size(path);
  }
  char text[32];
  // Megabytes are decimal: 12,345,678 bytes give "12.3 MB".
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

std::string Quote(const std::string& word) {
  std::string quoted = "'";
  for (const char character : word) {
    // A single quote cannot stand inside single quotes, so the word is closed, an escaped quote
    // added and the word reopened: it's becomes 'it'\''s'.
    quoted += character == '\'' ? std::string("'\\''") : std::string(1, character);
  }
  return quoted + "'";
}

}  // namespace orvalt::test
