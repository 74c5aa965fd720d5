#pragma once

#include "engine/log/log_file.h"
#include "engine/log/log_sink.h"

namespace orvalt {

/// The engine's log: each line goes to "AuthLog.txt", when that exists, and to the host's sink.
class CAuthLog final : public CLogFile {
 private:
  void Emit(LineKind kind, const char* line) override;
};

extern CAuthLog g_authLog;

/// Keeps a section of the log open for the life of a job.
class LogSection {
 public:
  explicit LogSection(const char* title) { g_authLog.Open(title); }
  LogSection(const LogSection&) = delete;
  LogSection& operator=(const LogSection&) = delete;
  ~LogSection() { g_authLog.Close(); }
};

/// Logs why a check failed and gives its code back: `return Fail(code, "*Error: ...\n", ...)`.
ORVALT_PRINTF(2) [[nodiscard]] HRESULT Fail(HRESULT code, const char* format, ...);

}  // namespace orvalt
