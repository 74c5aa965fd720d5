// Describes an EVOB of HD DVD advanced content in few words, in the manner of VobPlan.
#pragma once

#include "support/engine.h"

namespace orvalt::test {

struct EvobPlan {
  /// The segments of secondary video start this far apart.
  static constexpr uint32_t kSegmentFrames = 30;

  /// Points into the plan.
  ZDVDEX_EVOB Record();

  std::string video;
  std::vector<std::string> audio;
  std::vector<std::string> subVideo;
  std::vector<std::string> subAudio;
  ZDVDEX_EVOB fields = {};

  // Record fills in the sources of these; they may be given to set other fields.
  ZDVDEX_EVOB_VIDEO videoRecord = {};
  ZDVDEX_EVOB_SUBVIDEO subVideoRecord = {};
  std::vector<ZDVDEX_EVOB_AUDIO> audioRecords;
  std::vector<ZDVDEX_EVOB_AUDIO> subAudioRecords;
  std::vector<ZDVDEX_EVOB_SEGMENT> segments;
};

HRESULT AddEvob(IZdvdAuthorEx& author, const char* name, EvobPlan plan);
HRESULT AddObject(IZdvdAuthorEx& author, const char* name, EvobPlan plan);
HRESULT AddEvobBlock(IZdvdAuthorEx& author, const char* name, uint32_t interleave,
                     std::vector<EvobPlan> angles);

}  // namespace orvalt::test
