#pragma once

#include <span>
#include <vector>

#include "mux/super_mux.h"
#include "mux/vob/vob_mux_sink.h"

namespace orvalt {

/// Lays the angles of a block into one file as interleaved units: steps their multiplexers in turn,
/// a few VOBUs at a time, so that a player can change the angle between two units.
class AngleInterleaver {
 public:
  /// The sink's angle ids must be set. With `padded`, the block ends on an ECC block.
  AngleInterleaver(CVobMuxSink& sink, bool padded) : m_sink(sink), m_padded(padded) {}
  AngleInterleaver(const AngleInterleaver&) = delete;
  AngleInterleaver& operator=(const AngleInterleaver&) = delete;
  /// Leaves each multiplexer independent of the others again.
  ~AngleInterleaver();

  /// Makes `mux` the next angle, before it is started on the sink. It must outlive this object. A
  /// `continued` angle goes on in a later VOB and is never padded.
  void Add(CSuperMux& mux, bool seamless, uint32_t describedCells, bool continued);

  /// Whether the angles run on one clock, as those of a seamless block must.
  bool ShareOneClock() const;

  /// Every unit has `vobusPerUnit` VOBUs, until its angle ends.
  [[nodiscard]] HRESULT RunInEqualUnits(uint32_t vobusPerUnit);
  /// Every angle is spread over `unitCount` units; `vobuCounts` estimates the length of each.
  [[nodiscard]] HRESULT RunInProportion(std::span<const uint32_t> vobuCounts, uint32_t unitCount);

  /// Adds the VOB record of each angle, all spanning the whole block.
  void AddRecords(CVobFile& file) const;

 private:
  struct Angle {
    CSuperMux* mux = nullptr;
    uint32_t describedCells = 0;
    bool continued = false;
    bool finished = false;
  };

  std::vector<CSuperMux*> Unfinished() const;
  [[nodiscard]] HRESULT BuildUnit(size_t index, uint32_t vobus);

  CVobMuxSink& m_sink;
  bool m_padded;
  CHeapBlock m_vobuBuffer;
  std::vector<Angle> m_angles;
};

inline constexpr uint32_t kUsualVobusPerUnit = 2;

/// In kbit/s: below the disc's full rate, which leaves a player the time to jump between units.
constexpr uint32_t InterleavedMuxRate(bool hd) { return hd ? 24000 : 8000; }
/// At that rate the multiplexer's clock idles in finer steps.
inline constexpr uint32_t kInterleavedIdleDivisor = 4;

}  // namespace orvalt
