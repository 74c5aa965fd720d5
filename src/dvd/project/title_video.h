// The video of a title-model title or menu.
#pragma once

#include "dvd/project/source_analyser.h"
#include "dvd/project/vob_desc.h"

namespace orvalt {

/// Describes `desc.videoSource`. Film at 23.976 frames a second, which DVD-Video cannot carry as it
/// is, is first put behind a pull-down filter.
[[nodiscard]] HRESULT DescribeTitleVideo(VobDesc& desc, SourceAnalyser& analyser,
                                         MpegFileInfo* info);

/// Sets the video attributes from a description and the host's ZDVD_DISPLAY and ZDVD_VIDEO_FLAGS.
[[nodiscard]] HRESULT SetVideoAttributes(VobDesc& desc, const MpegFileInfo& info, uint8_t display,
                                         uint8_t videoFlags);

}  // namespace orvalt
