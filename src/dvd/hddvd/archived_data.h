#pragma once

#include "engine/com/com_object.h"
#include "orvalt/archive.h"

namespace orvalt {

/// The class QVXArchivedData. An archive is a directory followed by the files, back to back.
class CQVXArchivedData final : public ComObject<IQVXArchivedDataApi> {
 public:
  HRESULT ORVALT_CALL WriteArchive(int32_t count, const ArchiveSourceEntry* entries, uint8_t flag,
                                   const WCHAR* outputPath, IZprogressSink* sink) override;
  HRESULT ORVALT_CALL NotImplemented(uint32_t, uint32_t, uint32_t, uint32_t) override {
    return E_NOTIMPL;
  }
};

}  // namespace orvalt
