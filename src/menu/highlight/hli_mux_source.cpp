/*
 * Cuts the HL record of each button set into packs. IsDue looks at the front set, WritePack sends
 * it piece by piece until it gives S_FALSE, and Advance must follow before the next set can go
 * out.
 */
#include "menu/highlight/hli_mux_source.h"

#include <algorithm>

namespace orvalt {
namespace {

constexpr uint8_t kHighlightSubStreamId = 0x08;
constexpr size_t kSubStreamIdBytes = 1;
constexpr size_t kRecordBytesPerPack =
    kSectorBytes - kMpeg2PackHeaderBytes - kPacketPrefixBytes - kSubStreamIdBytes;

constexpr uint32_t TicksPerTwoFrames(VideoStandard standard) {
  // At 59.94 frames a second one frame lasts 1501.5 ticks, so the table counts pairs.
  if (standard == VideoStandard::k25) return 7200;
  if (standard == VideoStandard::k50) return 3600;
  return standard == VideoStandard::k5994 ? 3003 : 6006;
}

}  // namespace

void CHliMuxSource::Init(uint32_t basePts, VideoStandard standard,
                         std::span<const HliData> records) {
  m_records = records;
  m_basePts = basePts;
  m_ticksPerTwoFrames = TicksPerTwoFrames(standard);
  m_sentBytes = 0;
}

// Compares with the full time, without the PTS origin that WritePack subtracts.
bool CHliMuxSource::IsDue(uint32_t time) const {
  return !m_records.empty() &&
         HliTimes::Of(m_records[0].record, m_basePts, m_ticksPerTwoFrames).start <= time;
}

HRESULT CHliMuxSource::WritePack(PackSpan pack) {
  if (m_records.empty() || m_sentBytes == kHlRecordBytes) return S_FALSE;
  // The record is built once, so an origin set between its packs takes effect only with the next
  // set.
  if (m_sentBytes == 0) {
    const HliData& set = m_records[0];
    m_record =
        BuildHlRecord(set, HliTimes::Of(set.record, m_basePts - m_ptsOrigin, m_ticksPerTwoFrames));
  }

  const size_t count = std::min(kHlRecordBytes - m_sentBytes, kRecordBytesPerPack);
  PackWriter writer(pack);
  writer.WritePackHeader(kHdDvdMuxRate);
  FieldWriter(writer.WritePrivateStream2Packet(kSubStreamIdBytes + count))
      .U8(kHighlightSubStreamId)
      .Bytes(std::span(m_record).subspan(m_sentBytes, count));
  writer.WritePadding();
  m_sentBytes += count;
  return S_OK;
}

void CHliMuxSource::Advance() {
  if (!m_records.empty()) m_records = m_records.subspan(1);
  m_sentBytes = 0;
}

}  // namespace orvalt
