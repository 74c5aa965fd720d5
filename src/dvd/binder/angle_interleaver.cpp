/*
 * Runs the multiplexers of an angle block in turns on one sink and one shared VOBU buffer. Add
 * ties a multiplexer to the block, the caller then starts it, and a Run method hands out units
 * through BuildUnit until the angles have finished. AddRecords comes last, since it reads the
 * totals of the finished multiplexers.
 */
#include "dvd/binder/angle_interleaver.h"

#include <algorithm>

namespace orvalt {

AngleInterleaver::~AngleInterleaver() {
  for (const Angle& angle : m_angles) {
    // A continued multiplexer outlives this object, which owns the buffer, so a pointer left in it
    // would dangle.
    angle.mux->SetVobuBuffer(nullptr);
    angle.mux->SharePackCount(nullptr);
  }
}

void AngleInterleaver::Add(CSuperMux& mux, bool seamless, uint32_t describedCells, bool continued) {
  m_angles.push_back({&mux, describedCells, continued});
  VobControl& control = mux.Control();
  control.paddingSink = nullptr;
  control.angle = m_angles.size() - 1;
  control.idleDivisor = kInterleavedIdleDivisor;
  control.noSequenceEnd = true;
  control.seamless = seamless;
  control.preUnit = false;
  mux.SetMuxRate(InterleavedMuxRate(m_sink.m_bHd));
  mux.SetVobuBuffer(&m_vobuBuffer);
}

bool AngleInterleaver::ShareOneClock() const {
  return std::ranges::all_of(m_angles, [&](const Angle& angle) {
    return angle.mux->Settings().timing.SharesClockWith(m_angles.front().mux->Settings().timing);
  });
}

std::vector<CSuperMux*> AngleInterleaver::Unfinished() const {
  std::vector<CSuperMux*> muxers;
  for (const Angle& angle : m_angles) {
    if (!angle.finished) muxers.push_back(angle.mux);
  }
  return muxers;
}

HRESULT AngleInterleaver::BuildUnit(size_t index, uint32_t vobus) {
  Angle& angle = m_angles[index];
  m_sink.m_nAngleIndex = index;
  for (uint32_t i = 0; i < vobus && !angle.finished; ++i) {
    const HRESULT result = angle.mux->BuildNextVobu({.first = i == 0, .last = i + 1 == vobus});
    RETURN_IF_FAILED(result);
    if (result != S_FALSE) continue;
    angle.finished = true;
    // This angle is already marked finished, so the list is empty just for the last one to end.
    // The sink has to be set before Flush for that flush to use it.
    if (m_padded && Unfinished().empty()) angle.mux->Control().paddingSink = &m_sink;
    RETURN_IF_FAILED(angle.mux->Flush(angle.continued));
  }
  return S_OK;
}

HRESULT AngleInterleaver::RunInEqualUnits(uint32_t vobusPerUnit) {
  for (auto running = Unfinished(); !running.empty(); running = Unfinished()) {
    CSuperMux::AlignSeamlessClocks(running);
    for (size_t i = 0; i < m_angles.size(); ++i) {
      if (i > 0) m_angles[i].mux->LimitAudioTo(*m_angles.front().mux);
      RETURN_IF_FAILED(BuildUnit(i, vobusPerUnit));
    }
  }
  return S_OK;
}

HRESULT AngleInterleaver::RunInProportion(std::span<const uint32_t> vobuCounts,
                                          uint32_t unitCount) {
  for (uint64_t unit = 0; unit < unitCount; ++unit) {
    for (size_t i = 0; i < m_angles.size(); ++i) {
      // Cumulative targets keep rounding from adding up: 10 VOBUs over 4 units give targets 3, 5
      // and 8, hence units of 3, 2 and 3. The last unit takes whatever is left, because the counts
      // are estimates.
      const uint64_t done = DivideRoundingUp(unit * vobuCounts[i], unitCount);
      const uint64_t target = DivideRoundingUp((unit + 1) * vobuCounts[i], unitCount);
      RETURN_IF_FAILED(BuildUnit(i, unit + 1 == unitCount ? UINT32_MAX : target - done));
    }
  }
  return S_OK;
}

void AngleInterleaver::AddRecords(CVobFile& file) const {
  // Read once before the loop, so that all records begin at the same VOBU.
  const uint32_t firstVobu = file.NextVobFirstVobu();
  for (uint32_t i = 0; i < m_angles.size(); ++i) {
    const CSuperMux& mux = *m_angles[i].mux;
    file.AddVobAt(firstVobu, m_sink.m_nAngleIdBase + i, mux.VobPacks(),
                  mux.Summary(m_sink.m_nAngleFrames[i], m_angles[i].describedCells));
  }
}

}  // namespace orvalt
