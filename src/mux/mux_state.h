#pragma once

#include <memory>
#include <vector>

#include "menu/highlight/hli_mux_source.h"
#include "menu/subpicture/subpic_mux_source.h"
#include "mux/adv_pack_mux_source.h"
#include "mux/audio/audio_mux_source.h"
#include "mux/late_video.h"
#include "mux/mux_settings.h"
#include "mux/system_clock.h"
#include "mux/video/video_mux_source.h"
#include "mux/vobu_log.h"

namespace orvalt {

struct ScheduledAudio {
  CAudioMuxSource source;
  /// In a seamless block: how far the audio of the first angle has come.
  std::optional<uint32_t> firstAnglePts = std::nullopt;
};

/// All that is multiplexed beside the main video.
struct MuxSources {
  /// Null when there is none, or all have ended.
  CAudioMuxSource* FirstOpenAudio() {
    for (ScheduledAudio& stream : audio) {
      if (stream.source.IsOpen()) return &stream.source;
    }
    return nullptr;
  }
  bool HasOpenAudio() { return FirstOpenAudio() != nullptr; }

  std::vector<ScheduledAudio> audio;
  std::vector<CSubpicMuxSource> subpictures;
  std::vector<CHliMuxSource> highlights;
  std::unique_ptr<CVideoMuxSource> subVideo;
  std::unique_ptr<CAdvPackMuxSource> advanced;

  uint32_t audioBound = 0;  // the streams that were open at the start
  size_t nextAudio = 0;     // whose turn it is
};

/// What the parts of a multiplexer share, and what it carries from one VOBU to the next.
struct MuxState {
  explicit MuxState(const MuxSettings& muxSettings)
      : settings(muxSettings), clock(muxSettings.video.hdDvd) {}

  VobuLog Log() const { return {control.angle, vobuNumber}; }

  const MuxSettings settings;
  VobControl control;
  MuxSources sources;
  SystemClock clock;
  LateVideo lateVideo;  // of the VOB

  uint32_t vobuNumber = 0;            // within the VOB
  std::optional<uint32_t> ptsOrigin;  // set when the VOB does not begin with its sources
  uint32_t ownPackCount = 0;
  uint32_t* packCount = &ownPackCount;  // before the VOBU being built; may be another angle's
  double seamlessScr = 0;               // where the next interleaved unit starts, from the origin
  bool preUnitStarted = false;
};

}  // namespace orvalt
