#pragma once

#include <atomic>

namespace orvalt {

/// Keeps the library loaded. Every live COM object has one, and the host's server locks count too.
class ModuleLock {
 public:
  ModuleLock() { Acquire(); }
  ModuleLock(const ModuleLock&) = delete;
  ModuleLock& operator=(const ModuleLock&) = delete;
  ~ModuleLock() { Release(); }

  static void Acquire() { ++s_count; }
  static void Release() { --s_count; }
  static bool IsHeld() { return s_count > 0; }

 private:
  static inline std::atomic<int> s_count = 0;
};

}  // namespace orvalt
