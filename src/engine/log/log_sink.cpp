#include "engine/log/log_sink.h"

#include "engine/log/log_line.h"

namespace orvalt {

void CLogSink::SetSink(IZXShareLogSink* host, uint32_t sourceId) {
  const std::scoped_lock lock(m_mutex);
  m_host = host;
  m_sourceId = sourceId;
}

HRESULT CLogSink::Message2(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const HRESULT result = Send(ZXLOG_LEVEL_STATUS, format, arguments);
  va_end(arguments);
  return result;
}

HRESULT CLogSink::Message3(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const HRESULT result = Send(ZXLOG_LEVEL_DETAIL, format, arguments);
  va_end(arguments);
  return result;
}

HRESULT CLogSink::Send(ZXLOG_LEVEL level, const char* format, va_list arguments) {
  const std::scoped_lock lock(m_mutex);
  const ComPtr<IZXShareLogSink> host = m_host;  // it may detach itself while it is called
  if (!host) return E_INVALIDARG;
  const auto line = FormatLogLine<2048>(format, arguments);
  return host->Log(m_sourceId, 0, nullptr, 0, nullptr, level, "%s", line.data());
}

}  // namespace orvalt
