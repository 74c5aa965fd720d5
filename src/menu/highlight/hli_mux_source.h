#pragma once

#include "menu/highlight/hli_writer.h"
#include "streams/container/pack_writer.h"
#include "streams/video/video_standard.h"

namespace orvalt {

/// The multiplexer's input for an HD DVD highlight stream: each button set becomes one record in
/// private_stream_2 packs, due at the set's start. Times are in 90 kHz ticks.
class CHliMuxSource {
 public:
  /// `records` must outlive the source.
  void Init(uint32_t basePts, VideoStandard standard, std::span<const HliData> records);
  /// Is subtracted from the times written from now on.
  void SetPtsOrigin(uint32_t origin) { m_ptsOrigin = origin; }

  bool IsDue(uint32_t time) const;
  /// Fills a pack but for its SCR, or gives S_FALSE when the set has been sent.
  [[nodiscard]] HRESULT WritePack(PackSpan pack);
  /// Moves to the next set.
  void Advance();

 private:
  std::span<const HliData> m_records;  // those still to send
  uint32_t m_basePts = 0;
  uint32_t m_ticksPerTwoFrames = 0;
  uint32_t m_ptsOrigin = 0;
  std::vector<uint8_t> m_record;  // built for the set's first pack
  size_t m_sentBytes = 0;
};

}  // namespace orvalt
