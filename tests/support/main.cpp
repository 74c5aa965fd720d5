/*
 * Starts COM on Windows, then runs the tests with Google Mock.
 */
#include <gmock/gmock.h>

#include "orvalt/base.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 1;
#endif
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
