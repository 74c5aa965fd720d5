#pragma once

#include "menu/highlight/hli_writer.h"
#include "menu/subpicture/spu_pack_writer.h"

namespace orvalt {

/// A producer of the units of one sub-picture stream. It holds one unit at a time, and makes the
/// next when that one has been sent. Times are in 90 kHz ticks, or ZPTS_NONE.
class CSubpicSource {
 public:
  CSubpicSource(bool hdPacks, uint8_t streamNumber) : m_writer(hdPacks, streamNumber) {}
  virtual ~CSubpicSource() = default;

  uint32_t GetStartPts() const { return m_startPts; }
  uint32_t GetEndPts() const { return m_endPts; }
  void SetPtsOrigin(uint32_t origin) { m_writer.SetPtsOrigin(origin); }

  /// S_FALSE, and no pack, when the unit has been sent. If making the next one fails, the call
  /// that would have sent it says so.
  [[nodiscard]] virtual HRESULT WritePack(PackSpan pack);
  /// The buttons of a VOBU, whose times are given less the origin.
  virtual bool GetHli(uint32_t /*vobuStart*/, uint32_t /*vobuEnd*/, DvdHli* /*hli*/) {
    return false;
  }

 protected:
  /// Calls MakeUnit, unless that has reached the end or failed before.
  [[nodiscard]] HRESULT NextUnit();
  /// Gives the next unit, which stays the producer's, and sets its times; S_FALSE at the end.
  [[nodiscard]] virtual HRESULT MakeUnit(std::span<const uint8_t>* unit) = 0;

  CSpuPackWriter m_writer;
  uint32_t m_startPts = ZPTS_NONE;
  uint32_t m_endPts = ZPTS_NONE;

 private:
  HRESULT m_result = S_OK;  // of the latest MakeUnit
};

}  // namespace orvalt
