/*
 * Sends a unit in as many packs as it needs. BeginUnit sets the bytes and the time stamp, and each
 * WritePack takes the next piece off m_unsent; the caller repeats it while HasBytesLeft.
 */
#include "menu/subpicture/spu_pack_writer.h"

#include <algorithm>

namespace orvalt {
namespace {

constexpr uint8_t kStreamCount = 32;
constexpr size_t kSubStreamIdBytes = 1;

}  // namespace

CSpuPackWriter::CSpuPackWriter(bool hd, uint8_t streamNumber)
    : m_hd(hd), m_subStreamId(kSubpictureSubStreamId + streamNumber % kStreamCount) {}

void CSpuPackWriter::SetPtsOrigin(uint32_t origin) {
  m_ptsOrigin = origin;
  m_firstPack = true;
}

void CSpuPackWriter::BeginUnit(std::span<const uint8_t> unit, uint32_t pts) {
  m_unsent = unit;
  m_pts = pts;
}

void CSpuPackWriter::WritePack(PackSpan pack) {
  PesHeader header = {.streamId = kPrivateStream1Id};
  // Cleared below after one pack, so the unit's later packs have no time stamp. m_firstPack goes
  // as well, even if this pack had none.
  if (m_pts != ZPTS_NONE) {
    header.pts = m_pts - m_ptsOrigin;
    if (m_firstPack) header.buffer = PrivateStream1Buffer(m_hd);
  }
  m_pts = ZPTS_NONE;
  m_firstPack = false;

  PackWriter writer(pack);
  writer.WritePackHeader(DiscMuxRate(m_hd));
  const size_t count = std::min(m_unsent.size(), writer.PayloadRoom(header) - kSubStreamIdBytes);
  FieldWriter(writer.WriteLastPacket(header, kSubStreamIdBytes + count))
      .U8(m_subStreamId)
      .Bytes(m_unsent.first(count));
  m_unsent = m_unsent.subspan(count);
}

}  // namespace orvalt
