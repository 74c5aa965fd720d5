#pragma once

#include "mux/mux_settings.h"
#include "mux/vobu_log.h"

namespace orvalt {

/// The frames of VOBUs whose length no GOP decides: half a second each, on average.
class HalfSecondSteps {
 public:
  explicit HalfSecondSteps(VideoStandard standard) : m_even(!IsPalFamily(standard)) {}

  uint32_t Next() {
    m_odd = !m_odd;
    return m_even ? 15 : m_odd ? 12 : 13;
  }

 private:
  bool m_even;
  bool m_odd = false;
};

/// The video that a VOBU is to hold.
struct VobuVideo {
  bool present = false;
  bool exhausted = false;  // none follows
  uint32_t fields = 0;
  /// When the next GOP starts, by the time stamps of the source.
  std::optional<uint32_t> nextSourcePts = std::nullopt;
};

/// When a VOBU is shown, in 90 kHz ticks, and whether it ends the VOB.
struct VobuTimes {
  uint32_t startPts = 0;
  uint32_t nextStartPts = 0;
  uint32_t endPts = 0;  // differs from the next start only in a closing VOBU
  std::optional<uint32_t> sequenceEndPts = std::nullopt;
  uint32_t tableFrames = 0;  // its length at 25 or 30 frames a second
  uint32_t frames = 0;       // its length at the rate of the video

  bool extended = false;      // its last picture stays on
  bool endsVideo = false;     // nothing is left to show
  bool reachesLimit = false;  // of frames
  bool closes = false;        // the audio ends with it
};

/// Gives each VOBU of the main video its times: from the fields of its GOP, corrected by the time
/// stamps of the source, and prolonged at the end of the video.
class VideoTimeline {
 public:
  explicit VideoTimeline(const MuxSettings& settings);

  uint32_t StartPts() const { return m_startPts; }
  /// The time after `fields` more from the start, counted exactly.
  uint32_t PtsAfter(uint64_t fields) const { return PtsOf(m_exactStart + ExactOf(fields)); }
  uint32_t Frames() const { return m_nFields / 2; }
  /// No VOBU should be shorter than 0.4 s.
  uint32_t MinFrames() const { return m_minFrames; }
  /// Frames of the video as the tables count them, at 25 or 30 a second.
  uint32_t ToTableFrames(uint64_t frames) const;

  /// The next VOBU starts at this time of the source, if that is known.
  void AnchorSource(std::optional<uint32_t> sourcePts);
  /// Takes the frames by which it prolongs the video out of `control`.
  VobuTimes Advance(const VobuVideo& video, VobControl& control, const VobuLog& log);
  /// Logs a VOBU that is shorter or longer than a VOBU may be; it is still written.
  void CheckLength(const VobuTimes& times, const VobuLog& log) const;

 private:
  void FollowSource(uint32_t nextSourcePts, uint32_t* fields, VobuTimes* times, const VobuLog& log);
  uint32_t ExtensionFrames(const VobuVideo& video, uint32_t frames, uint32_t framesLeft);
  /// Times in units of 1 / (2 x scale) of a tick, in which every field lasts a whole number.
  uint64_t ExactOf(uint64_t fields) const { return fields * m_frame.ticks; }
  uint64_t ExactOfTicks(uint32_t ticks) const { return uint64_t{ticks} * 2 * m_frame.scale; }
  uint32_t PtsOf(uint64_t exact) const {
    return static_cast<uint32_t>(exact / (2 * m_frame.scale));
  }

  FrameDuration m_frame;
  FrameDuration m_tableFrame;
  uint32_t m_minFrames;
  HalfSecondSteps m_steps;
  uint32_t m_startPts;
  uint64_t m_exactStart;  // m_startPts with the fraction of a tick that it leaves out
  uint32_t m_nFields = 0;
  std::optional<uint32_t> m_sourceOffset;  // from the source's time to ours, modulo 2^32
};

}  // namespace orvalt
