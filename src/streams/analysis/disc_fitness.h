// The rules that say which discs a stream is fit for. Each function gives ZMPEG_FITNESS bits.
#pragma once

#include <string>

#include "streams/analysis/vid_check.h"

namespace orvalt {

uint32_t VideoFitness(const VideoDescription& video);
uint32_t AudioFitness(const MpegAudioInfo& audio);
/// DVD-Video players decode PCM, MPEG audio, AC-3, DTS and SDDS; its audio attributes name no
/// other coding. The fitness bits say the same of E-AC-3, MLP and the rest as of HD DVD.
bool IsDvdVideoAudio(ZMPEG_AUDIO_TYPE type);

/// For a video whose fitness holds none of `wanted`, the rule that it fails, for the log: its
/// coding, a bit rate that only HRD parameters would give, its frame rate, its size or its bit
/// rate.
std::string UnfitVideoReason(const VideoDescription& video, uint32_t wanted);

/// The bits for a multiplex that can go on a Video CD or Super Video CD as it is. `contentFitness`
/// is what its video and audio streams share.
uint32_t CdTrackFitness(const CVid_Check& source, uint32_t contentFitness);

}  // namespace orvalt
