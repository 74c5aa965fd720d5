#include "engine/log/auth_log.h"

#include "engine/log/log_line.h"

namespace orvalt {

void CAuthLog::Emit(LineKind kind, const char* line) {
  CLogFile::Emit(kind, line);
  if (kind == LineKind::kTimed) {
    g_logSink.Message2("%s", line);
  } else {
    g_logSink.Message3("%s", line);
  }
}

HRESULT Fail(HRESULT code, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const auto line = FormatLogLine(format, arguments);
  va_end(arguments);
  g_authLog.Printf("%s", line.data());
  return code;
}

}  // namespace orvalt
