#include "engine/log/share_log.h"

#include "engine/log/log_sink.h"
#include "platform/system.h"

namespace orvalt {

HRESULT CShareLog::SetLogSink(IZXShareLogSink* sink, uint32_t /*flags*/) {
  return Guard([&] {
    g_logSink.SetSink(sink, ZXLOG_SOURCE_ENGINE);
    return S_OK;
  });
}

HRESULT CShareLog::GetModulePath(char* buffer, int32_t size) {
  return Guard([&] {
    if (!buffer) return S_OK;
    if (size < 1) return E_INVALIDARG;
    buffer[platform::GetEnginePath().copy(buffer, static_cast<size_t>(size - 1))] = '\0';
    return S_OK;
  });
}

}  // namespace orvalt
