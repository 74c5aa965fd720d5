// The rules that say which discs a stream is fit for. Each function gives ZMPEG_FITNESS bits.
#pragma once

#include "streams/analysis/vid_check.h"

namespace orvalt {

uint32_t VideoFitness(const VideoDescription& video);
uint32_t AudioFitness(const MpegAudioInfo& audio);

/// The bits for a multiplex that can go on a Video CD or Super Video CD as it is. `contentFitness`
/// is what its video and audio streams share.
uint32_t CdTrackFitness(const CVid_Check& source, uint32_t contentFitness);

}  // namespace orvalt
