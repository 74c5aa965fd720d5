#include "dvd/zdvd_video.h"

#include "disc/image/udf_image_builder.h"

namespace orvalt {

CZdvdVideo::CZdvdVideo() = default;
CZdvdVideo::~CZdvdVideo() = default;

HRESULT CZdvdVideo::SetCopyrightFile(const ZCOPYRIGHT_FILE* record) {
  m_copyright.Set(record);
  return S_OK;
}

}  // namespace orvalt
