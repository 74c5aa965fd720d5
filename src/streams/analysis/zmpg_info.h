#pragma once

#include "engine/com/com_object.h"
#include "orvalt/mpeg_info.h"

namespace orvalt {

/// The class ZmpgInfo, through which a host has a source described. It keeps no state.
class CZmpgInfo final : public ComObject<IZmpgInfoQuery, IZmpgInfoQueryEx> {
 public:
  HRESULT ORVALT_CALL GetInfoFromFile(const char* path, MpegFileInfo* info, uint32_t size) override;
  HRESULT ORVALT_CALL GetInfoFromStream(IByteStream* stream, MpegFileInfo* info,
                                        uint32_t size) override;
  HRESULT ORVALT_CALL GetInfoFromFileEx(const char* path, uint32_t reserved,
                                        MpegFileInfo* info) override;
  HRESULT ORVALT_CALL GetInfoFromStreamEx(IByteStream* stream, uint32_t reserved,
                                          MpegFileInfo* info) override;
};

}  // namespace orvalt
