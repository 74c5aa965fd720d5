// The calls of IZdvdAuthorEx and IZhdAdvanced that add HD DVD advanced content.
#include "dvd/hddvd/advanced_vts.h"
#include "dvd/zdvd_video.h"

namespace orvalt {

template <class Call>
HRESULT CZdvdVideo::WithAdvancedContent(Call call) {
  return m_advanced ? Guard([&] { return call(*m_advanced); }) : ORV_E_NOT_READY;
}

HRESULT CZdvdVideo::AddAdvancedEvob(const ZDVDEX_EVOB* record, const char* name) {
  return WithAdvancedContent([&](CAdvancedVts& content) { return content.AddEvob(record, name); });
}

HRESULT CZdvdVideo::AddAdvancedObject(const ZDVDEX_EVOB* record, const char* name) {
  return WithAdvancedContent(
      [&](CAdvancedVts& content) { return content.AddAdvancedObject(record, name); });
}

HRESULT CZdvdVideo::AddInterleavedAdvancedEvobs(const ZDVDEX_EVOB* angles, int32_t count,
                                                uint32_t vobusPerIlvu, uint32_t interleave,
                                                const char* name) {
  return WithAdvancedContent([&](CAdvancedVts& content) {
    return content.AddInterleavedEvobs(angles, count, vobusPerIlvu, interleave, name);
  });
}

HRESULT CZdvdVideo::AddPlaylist(const ZDVDEX_PLAYLIST* playlist, uint32_t* index) {
  return WithAdvancedContent(
      [&](CAdvancedVts& content) { return content.AddPlaylist(playlist, index); });
}

}  // namespace orvalt
