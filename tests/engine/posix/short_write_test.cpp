/*
 * Provokes a write that the system accepts in part, 1000 of 1500 bytes, and one to a full device,
 * and expects a distinct error code for each.
 */
#include <sys/resource.h>

#include <csignal>

#include "engine/io/file_system.h"
#include "support/engine.h"

namespace orvalt::test {
namespace {

TEST(FileHandle, AShortWriteIsNotASuccess) {
  const TempFolder folder;
  rlimit before = {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const rlimit limited = {.rlim_cur = 1000, .rlim_max = before.rlim_max};
  // By default this signal would end the process at the limit.
  std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const HRESULT result = WriteWholeFile(folder / "file", Bytes(1500));
  setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_RESULT(result, ORV_E_WRITE);

  EXPECT_RESULT(WriteWholeFile("/dev/full", Bytes(1)), ORV_E_DISK_FULL);
}

}  // namespace
}  // namespace orvalt::test
