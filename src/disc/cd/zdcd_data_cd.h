/*
 * Declares a COM object around one data CD builder at a time: NewProject makes it, the host fills
 * its tree through the root directory, and both BuildImage methods lead to Build.
 */
#pragma once

#include "disc/cd/data_cd_builder.h"
#include "engine/com/com_object.h"
#include "orvalt/data_cd.h"

namespace orvalt {

/// The COM class ZdcdDataCd.
class CZdcdDataCd final : public ComObject<IZdcdDataCdApi> {
 public:
  HRESULT ORVALT_CALL NewProject() override;
  HRESULT ORVALT_CALL GetRootDirectory(IDiscDirectory** root) override;
  HRESULT ORVALT_CALL BuildImage(uint32_t flags, uint32_t reserved, const char* imagePath,
                                 const char* volumeName, IZprogressSink* progress) override;
  HRESULT ORVALT_CALL BuildImageW(uint32_t flags, uint32_t reserved, const WCHAR* imagePath,
                                  const WCHAR* volumeName, IZprogressSink* progress) override;

 private:
  HRESULT Build(uint32_t flags, PathRef imagePath, TextRef volumeName, IZprogressSink* progress);

  // Null until the first NewProject; owns the tree that the host fills.
  std::unique_ptr<CDataCdBuilder> m_builder;
};

}  // namespace orvalt
