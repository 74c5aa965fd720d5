#pragma once

#include "engine/com/com_object.h"
#include "orvalt/media_stream.h"

namespace orvalt {

/// The class QVXDVDStream, which makes media streams for a host. They do not depend on it.
class CQVXDVDStream final : public ComObject<IQVXDVDStreamApi> {
 public:
  HRESULT ORVALT_THISCALL CreateStream(IByteStream* source, int32_t selector,
                                       IMediaStream** stream) override;
  HRESULT ORVALT_THISCALL CreateStream2(const char* names, int32_t count, int32_t selector,
                                        IMediaStream** stream) override;
};

}  // namespace orvalt
