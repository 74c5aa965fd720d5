#pragma once

#include "orvalt/media_stream.h"
#include "streams/container/pack_writer.h"

namespace orvalt {

/// Cuts sub-picture units into packs of private stream 1. The first pack of a unit has its PTS.
class CSpuPackWriter {
 public:
  CSpuPackWriter(bool hd, uint8_t streamNumber);

  /// Is subtracted from the time stamps from now on. The next pack opens a VOB's stream, so it
  /// tells the buffer size if it begins a unit.
  void SetPtsOrigin(uint32_t origin);
  uint32_t PtsOrigin() const { return m_ptsOrigin; }
  bool IsHd() const { return m_hd; }

  /// `unit` must stay as it is until it has been sent.
  void BeginUnit(std::span<const uint8_t> unit, uint32_t pts);
  bool HasBytesLeft() const { return !m_unsent.empty(); }
  /// Leaves the SCR at 0.
  void WritePack(PackSpan pack);

 private:
  bool m_hd;
  uint8_t m_subStreamId;
  uint32_t m_ptsOrigin = 0;
  bool m_firstPack = true;
  std::span<const uint8_t> m_unsent;
  uint32_t m_pts = ZPTS_NONE;  // of the next pack
};

}  // namespace orvalt
