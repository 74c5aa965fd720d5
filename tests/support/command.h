// Runs the encoders and independent readers. They are Linux programs, also when the test itself
// runs under Wine. Those built from tests/readers are on the path too.
#pragma once

#include <string>

namespace orvalt::test {

struct CommandResult {
  int status = 0;
  std::string output;  // standard output and standard error together
};

/// Runs a line of the POSIX shell.
CommandResult RunCommand(const std::string& command);

/// Gives the output of a command that must succeed; otherwise throws, which fails the test.
std::string MustRun(const std::string& command);

/// The start of a command line that runs an example host of this build, such as "make-dvd".
std::string ExampleCommand(const std::string& name);
/// The output of a host with each CR LF, with which programs end their lines on Windows, made LF.
std::string HostOutput(const std::string& command, int expectedStatus = 0);
/// The size of a file, or of the files in a folder, as the example hosts print it: "12.3 MB".
std::string HostSize(const std::string& path);

/// One word of a command line.
std::string Quote(const std::string& word);

}  // namespace orvalt::test
