#pragma once

#include <optional>

#include "streams/container/pack_writer.h"

namespace orvalt {

/// The system clock reference of the next pack, in 90 kHz ticks. It is kept as a double so that the
/// fractional steps of the packs add up without drift.
class SystemClock {
 public:
  explicit SystemClock(bool hdDvd) : m_hdDvd(hdDvd) { SetMuxRate(0); }

  /// In kbit/s; 0 is the full rate of the disc.
  void SetMuxRate(uint32_t rate) {
    constexpr double kBitsPerMuxRateUnit = 50 * 8;
    const double bitRate = rate != 0 ? rate * 1000.0 : DiscMuxRate(m_hdDvd) * kBitsPerMuxRateUnit;
    m_dbScrStep = double{kSectorBytes} * 8 * kTicksPerSecond / bitRate;
  }

  double Now() const { return m_dbSCR; }
  /// The time that one pack takes.
  double Step() const { return m_dbScrStep; }
  /// The mux rate in bit/s.
  double BitRate() const { return double{kSectorBytes} * 8 * kTicksPerSecond / m_dbScrStep; }
  void Set(double scr) { m_dbSCR = scr; }
  void Idle(uint32_t divisor) { m_dbSCR += m_dbScrStep / divisor; }

  /// The time that packs carry as 0. After DropOrigin it is that of the next pack stamped.
  std::optional<double> Origin() const { return m_dbScrOrigin; }
  void DropOrigin() { m_dbScrOrigin.reset(); }

  /// Writes the time into `pack`, moves on by one pack and gives the time written.
  double Stamp(std::span<uint8_t> pack) {
    if (!m_dbScrOrigin) m_dbScrOrigin = m_dbSCR;
    const double scr = m_dbSCR - *m_dbScrOrigin;
    StampScr(pack, scr);
    m_dbSCR += m_dbScrStep;
    return scr;
  }

 private:
  bool m_hdDvd;
  double m_dbSCR = 0;
  double m_dbScrStep = 0;
  std::optional<double> m_dbScrOrigin = 0;
};

}  // namespace orvalt
