#pragma once

#include <gmock/gmock.h>

#include "mux/start_timing.h"
#include "mux/super_mux.h"
#include "mux/vob/vob_mux_sink.h"
#include "support/engine.h"
#include "support/fake_host.h"
#include "support/media.h"
#include "support/vob_checker.h"

namespace orvalt::test {

/// With the usual delay of 17200 ticks, at 29.97 Hz.
inline constexpr uint32_t kStartPts = 20203;
inline constexpr uint32_t kFrame = 3003;

inline MuxSettings NtscSettings(VideoFormat video = {}) {
  return {.timing = PlanStart(StartRule::kVideoVob, {}, {}).timing, .video = video};
}

/// A multiplexer with its output file and log.
struct MuxRig {
  explicit MuxRig(const MuxSettings& settings = NtscSettings())
      : file({.hdDvd = settings.video.hdDvd}), mux(settings) {
    Must(file.Open(path));
    sink.m_bHd = settings.video.hdDvd;
  }

  /// Adds `audioPath` as AC-3 stream `index`, starting `offset` ticks after the video.
  void OpenAudio(size_t index, const std::string& audioPath, int32_t offset = 0,
                 bool secondary = false) {
    CAudioMuxSource& source = mux.Audio(index);
    source.m_leadTicks = 3892;
    source.m_ptsBase = offset;
    Must(source.Open({.type = ZAUDIO_AC3,
                      .startOffset = mux.Settings().timing.videoStartPts,
                      .streamNumber = static_cast<uint32_t>(index),
                      .secondary = secondary},
                     {.paths = audioPath.c_str(), .selector = ZSELECT_AUDIO}, 1));
  }

  HRESULT Build(const Bytes& video) {
    return mux.Build(folder.Write("video", video).c_str(), nullptr, 1, sink);
  }
  void RunVob() {
    HRESULT result = S_OK;
    while (result == S_OK) Must(result = mux.BuildNextVobu());
    Must(mux.Flush());
  }
  void AddVob() { file.AddVob(mux.Summary(sink.m_nAngleFrames[0], 0)); }

  /// Adds the last VOB and completes the file.
  VobSet Finish() {
    AddVob();
    Must(file.Finalise({}, mux.Settings().advancedContent));
    Must(file.CloseFile());
    return VobSet(path);
  }

  std::vector<uint32_t> VobuFrames() const {
    std::vector<uint32_t> frames;
    for (const VobuEntry& vobu : file.Vobus()) frames.push_back(vobu.frames);
    return frames;
  }

  LogCapture log;
  TempFolder folder;
  std::string path = folder / "out.vob";
  CVobFile file;
  CVobMuxSink sink{file};
  CSuperMux mux;
};

using StampPairs = std::vector<std::pair<uint32_t, uint32_t>>;

/// The PTS and DTS of each pack of a video stream that has them.
inline StampPairs StampsOf(const VobSet& vob, StreamKey stream, uint32_t vobId = 0) {
  StampPairs stamps;
  for (const VobPack& pack : vob.PacksOf(stream, vobId)) {
    if (pack.pts) stamps.emplace_back(*pack.pts, pack.dts.value_or(0));
  }
  return stamps;
}

}  // namespace orvalt::test
