/*
 * Keeps one process-wide hook through which a test can make file operations fail.
 */
#include <atomic>

#include "platform/file.h"

namespace orvalt::platform {
namespace {

std::atomic<FileFaultHook> g_faultHook = nullptr;

}  // namespace

void SetFileFaultHook(FileFaultHook hook) { g_faultHook = hook; }

FileError InjectedFault() {
  // Loaded once, so the pointer tested is the one called even if another thread replaces it.
  const FileFaultHook hook = g_faultHook;
  return hook ? hook() : FileError::kNone;
}

}  // namespace orvalt::platform
