#pragma once

#include <span>

#include "orvalt/base.h"

namespace orvalt {

/// The major sync with which an access unit of MLP or TrueHD may begin.
struct MlpMajorSync {
  enum class Status : uint8_t {
    kNotParsed = 0,
    kParsed = 1,
    kDiscRate = 3,  // all channels alike, at 48, 96 or 192 kHz
  };

  static bool IsPresent(std::span<const uint8_t> accessUnit);
  /// E_FAIL when the access unit has no major sync. Missing bytes are taken for zeros.
  [[nodiscard]] HRESULT Parse(std::span<const uint8_t> accessUnit);
  void Reset() { *this = {}; }

  uint32_t sampleRate1 = 0;  // of the first channel group
  uint32_t sampleRate2 = 0;
  uint8_t bits1 = 0;
  uint8_t bits2 = 0;
  uint32_t peakRate = 0;  // bit/s
  uint8_t channelAssignment = 0;
  uint8_t channels = 0;
  uint8_t channelsFirstGroup = 0;
  bool trueHd = false;
  bool vbr = false;
  Status status = Status::kNotParsed;
};

}  // namespace orvalt
