#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace orvalt {

/// How late the main video of a VOB comes at the rate at which it is multiplexed. A picture is in
/// time when the last of its packs has begun to arrive by its decoding time; a source beyond the
/// disc's rate cannot be, and is still multiplexed, since players that read faster play it. Times
/// are in 90 kHz ticks on the system clock.
class LateVideo {
 public:
  /// A picture that decodes at `dts` begins in a pack sent at `scr`, whose clock began at `origin`,
  /// at `bitRate` bit/s. The picture before it is complete.
  void Begin(double dts, double scr, double origin, double bitRate) {
    Finish();
    m_open = {dts, scr, origin, bitRate};
  }
  /// The open picture goes on in a pack sent at `scr`.
  void Extend(double scr) {
    if (m_open) m_open->lastScr = scr;
  }
  /// The open picture ends with the packs sent so far.
  void Finish();

  uint32_t Pictures() const { return m_pictures; }
  uint32_t LatePictures() const { return m_latePictures; }
  /// 0 when none is late.
  double WorstTicks() const { return m_worstTicks; }
  /// The least constant mux rate at which no picture would be late, in bit/s.
  double NeededBitRate() const { return m_neededBitRate; }

 private:
  struct OpenPicture {
    double dts = 0;
    double lastScr = 0;
    double origin = 0;
    double bitRate = 0;
  };

  std::optional<OpenPicture> m_open;
  uint32_t m_pictures = 0;
  uint32_t m_latePictures = 0;
  double m_worstTicks = 0;
  double m_neededBitRate = 0;
};

inline void LateVideo::Finish() {
  if (!m_open) return;
  const OpenPicture picture = *m_open;
  m_open.reset();
  ++m_pictures;
  // Stamps are whole ticks, the clock is not.
  const double lateness = picture.lastScr - picture.dts;
  if (lateness > 1) {
    ++m_latePictures;
    m_worstTicks = std::max(m_worstTicks, lateness);
  }
  // At a rate r times higher, all that was sent by a time comes r times sooner after the origin.
  if (picture.dts > picture.origin) {
    m_neededBitRate =
        std::max(m_neededBitRate, picture.bitRate * (picture.lastScr - picture.origin) /
                                      (picture.dts - picture.origin));
  }
}

}  // namespace orvalt
