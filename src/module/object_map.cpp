/*
 * Holds the one list of classes that the library serves. DllGetClassObject searches it for a
 * CLSID, and the Windows registration walks it to write or delete keys.
 */
#include "module/object_map.h"

#include "disc/cd/zdcd_data_cd.h"
#include "disc/vcd/zvcd_video.h"
#include "dvd/hddvd/archived_data.h"
#include "dvd/zdvd_video.h"
#include "engine/log/share_log.h"
#include "menu/still/qvx_mpeg_encoder.h"
#include "orvalt/classes.h"
#include "streams/analysis/zmpg_info.h"
#include "streams/container/qvx_dvd_stream.h"

namespace orvalt {

std::span<const ObjectEntry> ObjectMap() {
  // An entry stores the address of an `Of` function, not a factory, so the table can be constexpr;
  // a factory is built when its class is first asked for.
  static constexpr ObjectEntry kEntries[] = {
      {CLSID_ZdvdVideo, "Orvalt2", "ZdvdVideo", false, ClassFactory::Of<CZdvdVideo>},
      {CLSID_ZvcdVideo, "Orvalt2", "ZvcdVideo", false, ClassFactory::Of<CZvcdVideo>},
      {CLSID_ZsvdVideo, "Orvalt2", "ZsvdVideo", false, ClassFactory::Of<CZsvdVideo>},
      {CLSID_ZmpgInfo, "Orvalt2", "ZmpgInfo", false, ClassFactory::Of<CZmpgInfo>},
      {CLSID_ZdcdDataCd, "Orvalt", "ZdcdDataCd", false, ClassFactory::Of<CZdcdDataCd>},
      {CLSID_QVXDVDStream, "Orvalt", "QVXDVDStream", true, ClassFactory::Of<CQVXDVDStream>},
      {CLSID_QVXArchivedData, "Orvalt", "QVXArchivedData", true,
       ClassFactory::Of<CQVXArchivedData>},
      {CLSID_QVXMpegEncoder, "Orvalt", "QVXMpegEncoder", true, ClassFactory::Of<CQVXMpegEncoder>},
      {CLSID_IZXShareLog, "Orvalt", "IZXShareLog", true, ClassFactory::Of<CShareLog>},
  };
  // The span stays valid because the table is static.
  return kEntries;
}

}  // namespace orvalt
