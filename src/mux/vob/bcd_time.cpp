/*
 * Splits a frame count into binary-coded decimal hours, minutes, seconds and frames, then sets the
 * rate's bits above the digits.
 */
#include "mux/vob/bcd_time.h"

#include "engine/io/bytes.h"

namespace orvalt {

BcdTime EncodeBcdTime(VideoStandard standard, uint32_t frames, bool hdDvd) {
  // The digits show real frames, so they are doubled: at k50 on HD DVD, 37 counted frames give 1
  // second and 24 frames.
  const bool doubled =
      hdDvd && (standard == VideoStandard::k5994 || standard == VideoStandard::k50);
  const bool thirty =
      standard == VideoStandard::k2997 || (hdDvd && standard == VideoStandard::k5994);
  const uint32_t rate = thirty ? 30 : 25;
  const uint32_t seconds = frames / rate;
  BcdTime time = {ToBcd(seconds / 3600), ToBcd(seconds / 60 % 60), ToBcd(seconds % 60),
                  ToBcd(frames % rate * (doubled ? 2 : 1))};

  constexpr uint8_t kTopBit = 0x80;
  constexpr uint8_t kDvdRate30 = 0xC0;
  constexpr uint8_t kDvdRate25 = 0x40;
  if (hdDvd) {
    // Up to 59 frames need seven bits, so the rate's code is spread over three bytes.
    if (doubled) time[1] |= kTopBit;
    if (thirty) time[2] |= kTopBit;
    time[3] |= kTopBit;
  } else {
    // 29, the highest frame number here, takes six bits in BCD, so the top two are free.
    time[3] |= thirty ? kDvdRate30 : kDvdRate25;
  }
  return time;
}

}  // namespace orvalt
