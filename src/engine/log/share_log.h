#pragma once

#include "engine/com/com_object.h"
#include "orvalt/share_log.h"

namespace orvalt {

/// The class IZXShareLog, through which the host attaches its sink to the engine's log.
class CShareLog final : public ComObject<IZXShareLogApi> {
 public:
  HRESULT ORVALT_CALL SetLogSink(IZXShareLogSink* sink, uint32_t flags) override;
  HRESULT ORVALT_CALL GetModulePath(char* buffer, int32_t size) override;
};

}  // namespace orvalt
