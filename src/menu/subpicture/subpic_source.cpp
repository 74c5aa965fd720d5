/*
 * Hands out the packs of the current unit and then fetches the next. `m_result` latches the end or
 * a failure, so that MakeUnit is not called again after either.
 */
#include "menu/subpicture/subpic_source.h"

namespace orvalt {

HRESULT CSubpicSource::WritePack(PackSpan pack) {
  if (m_writer.HasBytesLeft()) {
    m_writer.WritePack(pack);
    return S_OK;
  }
  RETURN_IF_FAILED(m_result);
  m_result = NextUnit();
  return S_FALSE;
}

HRESULT CSubpicSource::NextUnit() {
  if (m_result != S_OK) return m_result;
  std::span<const uint8_t> unit;
  m_result = MakeUnit(&unit);
  if (m_result == S_OK) {
    m_writer.BeginUnit(unit, m_startPts);
  } else if (SUCCEEDED(m_result)) {
    m_startPts = m_endPts = ZPTS_NONE;
  }
  return m_result;
}

}  // namespace orvalt
