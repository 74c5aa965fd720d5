#pragma once

#include <cstdarg>
#include <mutex>

#include "engine/io/format.h"
#include "orvalt/com_ptr.h"
#include "orvalt/share_log.h"

namespace orvalt {

/// Forwards log lines to the host's sink, one thread at a time. Sending gives the host's result, or
/// E_INVALIDARG without a host; a line longer than 2047 bytes is cut.
class CLogSink {
 public:
  /// Null detaches the host.
  void SetSink(IZXShareLogSink* host, uint32_t sourceId);

  /// A stage announcement: it goes to the host only, not to the log file.
  ORVALT_PRINTF(2) HRESULT Message2(const char* format, ...);
  ORVALT_PRINTF(2) HRESULT Message3(const char* format, ...);

 private:
  HRESULT Send(ZXLOG_LEVEL level, const char* format, va_list arguments);

  std::recursive_mutex m_mutex;  // the host may call back into the engine
  ComPtr<IZXShareLogSink> m_host;
  uint32_t m_sourceId = 0;
};

extern CLogSink g_logSink;

}  // namespace orvalt
