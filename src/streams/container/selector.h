/*
 * Answers what a selector number asks for by comparing it with constants, and so depends on their
 * numeric order.
 */
#pragma once

#include "orvalt/mpeg_info.h"

namespace orvalt {

/// What a ZSTREAM_SELECTOR asks of a demultiplexer.
class Selector {
 public:
  explicit constexpr Selector(int value) : m_value(value) {}

  constexpr bool IsValid() const { return m_value >= ZSELECT_RAW && m_value <= ZSELECT_LAST; }
  constexpr bool IsRaw() const { return m_value == ZSELECT_RAW || m_value == ZSELECT_RAW_ALIAS; }
  constexpr bool IsVideoSurvey() const { return m_value == ZSELECT_VIDEO_SURVEY; }
  constexpr bool IsAudioSurvey() const { return m_value == ZSELECT_AUDIO_SURVEY; }
  constexpr bool IsSurvey() const { return IsVideoSurvey() || IsAudioSurvey(); }

  constexpr bool WantsVideo() const { return m_value == ZSELECT_VIDEO || IsVideoSurvey(); }
  // The numbered audio selectors run from ZSELECT_AUDIO_0 up to, but not including,
  // ZSELECT_SUBPICTURE.
  constexpr bool WantsAudio() const {
    return m_value == ZSELECT_AUDIO || (m_value >= ZSELECT_AUDIO_0 && m_value < ZSELECT_SUBPICTURE);
  }
  // ZSELECT_AUDIO accepts whatever number it is asked about, so the caller's order decides;
  // ZSELECT_AUDIO_0 + 2 accepts number 2 alone.
  constexpr bool WantsAudio(int number) const {
    return WantsAudio() && (m_value == ZSELECT_AUDIO || m_value == ZSELECT_AUDIO_0 + number);
  }
  // Sets no upper limit itself; the limit at ZSELECT_LAST is in IsValid.
  constexpr bool WantsSubpicture() const {
    return m_value == ZSELECT_SUBPICTURE || m_value >= ZSELECT_SUBPICTURE_0;
  }
  constexpr bool WantsSubpicture(int number) const {
    return m_value == ZSELECT_SUBPICTURE || m_value == ZSELECT_SUBPICTURE_0 + number;
  }

 private:
  int m_value;
};

}  // namespace orvalt
