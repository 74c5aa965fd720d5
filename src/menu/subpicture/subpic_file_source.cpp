/*
 * Shifts ready-made units from the source's clock to the caller's. Open fixes the offset once, and
 * MakeUnit applies it to each unit it reads.
 */
#include "menu/subpicture/subpic_file_source.h"

#include "menu/subpicture/ready_unit.h"

namespace orvalt {

HRESULT CSubpicFileSource::Open(const char* paths, IByteStream* stream, int selector, int count,
                                uint32_t startPts) {
  RETURN_IF_FAILED(m_media.Open(paths, stream, selector, stream ? 0 : count));
  const uint32_t sourceStart = m_media.Summary().firstVobuStartPtm;
  if (sourceStart == ZPTS_NONE) return ORV_E_SUBPICTURE_SOURCE;
  // The difference may wrap, which also allows a move backwards: a source start of 9000 and a
  // `startPts` of 0 take a unit at 12000 to 3000.
  m_ptsOffset = startPts - sourceStart;
  return NextUnit();
}

HRESULT CSubpicFileSource::MakeUnit(std::span<const uint8_t>* unit) {
  m_endPts = ZPTS_NONE;
  UnitTimes times;
  if (const HRESULT result = ReadReadyUnit(m_media, &m_unit, &times); result != S_OK) return result;
  const uint32_t pts = times.pts != ZPTS_NONE ? times.pts : times.vobuStart;
  // Times must rise strictly; a repeated one fails too.
  if (pts == ZPTS_NONE || (m_sourcePts != ZPTS_NONE && pts <= m_sourcePts)) {
    return ORV_E_SUBPICTURE_SOURCE;
  }

  m_sourcePts = pts;
  m_startPts = pts + m_ptsOffset;
  if (const std::optional<uint32_t> delay = FindStopDelay(m_unit)) m_endPts = m_startPts + *delay;
  *unit = m_unit;
  return m_media.SkipPayload();
}

}  // namespace orvalt
