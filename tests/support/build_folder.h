#pragma once

#include <string>

namespace orvalt::test {

/// The folder of the build that this test belongs to, with a separator at its end.
std::string BuildFolder();

/// The top of the source tree, with a separator at its end.
std::string SourceFolder();

/// The folder of the Linux test build, whose readers the Windows tests use too.
inline std::string LinuxBuildFolder() {
#ifdef _WIN32
  return BuildFolder() + "../sanitize/";
#else
  return BuildFolder();
#endif
}

}  // namespace orvalt::test
