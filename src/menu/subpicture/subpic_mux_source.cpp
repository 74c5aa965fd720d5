/*
 * Stands between a unit producer and the multiplexer, and keeps its own copy of the waiting unit's
 * start and end. MuxPack or WritePack is called until it gives S_FALSE. By then the producer has
 * already turned to the next unit, and Advance brings the copied times up to date. UpdateState
 * settles at each VOBU whether a unit is on the screen, and TimeToDeadline builds on that and on
 * the mark of the unit's first pack.
 */
#include "menu/subpicture/subpic_mux_source.h"

#include "menu/subpicture/subpic_bitmap_source.h"
#include "menu/subpicture/subpic_file_source.h"
#include "menu/subpicture/subpic_provider_source.h"

namespace orvalt {
namespace {

// SP_SYNCA.
constexpr uint32_t kNoUnitOnScreen = 0x7FFFFFFF;
constexpr uint32_t kUnitLiesBefore = 0x80000000;

}  // namespace

CSubpicMuxSource::CSubpicMuxSource(bool hd) : m_hd(hd) {}
CSubpicMuxSource::CSubpicMuxSource(CSubpicMuxSource&&) noexcept = default;
CSubpicMuxSource& CSubpicMuxSource::operator=(CSubpicMuxSource&&) noexcept = default;
CSubpicMuxSource::~CSubpicMuxSource() = default;

HRESULT CSubpicMuxSource::InitFromProvider(ISubPicStream& provider, uint32_t startPts,
                                           const SubpicFormat& format, uint8_t streamNumber,
                                           std::span<const HliData> buttonSets,
                                           uint32_t timeOffset) {
  auto producer = std::make_unique<CSubpicProviderSource>(m_hd, streamNumber, format);
  // Start comes only after the producer has succeeded, so a failure leaves the earlier state of
  // this object as it was.
  RETURN_IF_FAILED(producer->Init(provider, startPts, buttonSets));
  Start(std::move(producer), timeOffset);
  return S_OK;
}

HRESULT CSubpicMuxSource::InitFromFile(const char* paths, IByteStream* stream, int selector,
                                       int count, uint32_t startPts, uint8_t streamNumber,
                                       uint32_t timeOffset) {
  if (m_current) return E_INVALIDARG;
  auto producer = std::make_unique<CSubpicFileSource>(m_hd, streamNumber);
  RETURN_IF_FAILED(producer->Open(paths, stream, selector, count, startPts));
  Start(std::move(producer), timeOffset);
  return S_OK;
}

HRESULT CSubpicMuxSource::InitFromBitmap(const char* path, IByteStream* stream, uint32_t startPts,
                                         bool pal, const DvdHli& hli, uint8_t streamNumber) {
  if (m_current) return E_INVALIDARG;
  auto producer = std::make_unique<CSubpicBitmapSource>(streamNumber, pal);
  RETURN_IF_FAILED(producer->Encode(path, stream, startPts, hli));
  Start(std::move(producer), 0);
  return S_OK;
}

// Assigning a fresh object first clears the marks and flags of any earlier stream; only `m_hd` is
// carried over.
void CSubpicMuxSource::Start(std::unique_ptr<CSubpicSource> producer, uint32_t timeOffset) {
  *this = CSubpicMuxSource(m_hd);
  m_current = std::move(producer);
  m_timeOffset = timeOffset;
  m_startPts = m_current->GetStartPts();
  m_endPts = m_current->GetEndPts();
}

// The origin is kept by the producer alone, so a call before initialisation has no effect.
void CSubpicMuxSource::SetPtsOrigin(uint32_t origin) {
  if (m_current) m_current->SetPtsOrigin(origin);
}

// With a start of 9000 and an offset of 3000 the unit is due from time 6000 on. A start of
// 0xFFFFFC18 counts as -1000 and is due at time 0.
bool CSubpicMuxSource::IsDue(uint32_t time) const {
  // Signed, for a ready unit may lie before the start of the VOB.
  return m_startPts != ZPTS_NONE &&
         static_cast<int32_t>(m_startPts) <= static_cast<int32_t>(m_timeOffset + time);
}

HRESULT CSubpicMuxSource::WritePack(PackSpan pack) {
  const HRESULT result = m_current ? m_current->WritePack(pack) : S_FALSE;
  if (result == S_OK) m_packWritten = true;
  return result;
}

HRESULT CSubpicMuxSource::MuxPack(PackSpan pack, uint32_t mark) {
  const HRESULT result = WritePack(pack);
  // Only the first pack of a unit sets the mark; later packs must not move it.
  if (result == S_OK && !m_started) {
    m_firstPackMark = mark;
    m_started = true;
    m_displaying = false;
  }
  return result;
}

void CSubpicMuxSource::Advance(uint32_t mark) {
  if (!m_current) return;
  if (m_packWritten) {
    // Packs sent through WritePack alone left no mark, so the current one stands in.
    if (!m_started) {
      m_firstPackMark = mark;
      m_displaying = false;
    }
    m_started = false;
    m_pending = true;
  }
  // Must be saved before `m_endPts` is overwritten with the end of the next unit.
  m_previousEnd = m_endPts;
  m_startPts = m_current->GetStartPts();
  m_endPts = m_current->GetEndPts();
  m_packWritten = false;
}

void CSubpicMuxSource::UpdateState(uint32_t time) {
  // A unit that is partly sent is judged by its own end, otherwise the last finished one by the
  // end that Advance saved.
  m_displaying = time < (m_started ? m_endPts : m_previousEnd);
  m_pending = false;
}

uint32_t CSubpicMuxSource::TimeToDeadline(uint32_t mark) const {
  // The top bit gives the direction and the rest the distance in packs: a first pack at mark 100
  // seen from mark 130 gives 0x8000001E.
  return m_hd || !m_displaying ? kNoUnitOnScreen : mark - m_firstPackMark + kUnitLiesBefore;
}

bool CSubpicMuxSource::GetHli(uint32_t vobuStart, uint32_t vobuEnd, DvdHli* hli) {
  return m_current && m_current->GetHli(vobuStart, vobuEnd, hli);
}

}  // namespace orvalt
