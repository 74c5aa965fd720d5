/*
 * Passes VOBUs from one shared buffer on to the VOB file and starts cells at the split points. A
 * cell start, or End, leaves a debt of padding packs up to the next ECC block. GetPadding exposes
 * that many packs at the front of the same buffer, and WritePadding writes them and clears the
 * debt, so GetPadding has to come first.
 */
#include "mux/vob/vob_mux_sink.h"

#include <utility>

namespace orvalt {

// Padding is lent from the VOBU buffer and stays below one ECC block, so a whole HD block must
// fit.
static_assert(EccBlockSectors(true) * kSectorBytes <= kVobuBufferBytes);

HRESULT CVobMuxSink::Begin() {
  RETURN_IF_FAILED(m_vobuBuffer.Alloc(kVobuBufferBytes));
  RETURN_IF_FAILED(m_pVobFile->Flush());
  m_nAngleFrames = {};
  m_nPendingPadding = 0;
  if (m_splitPoints.empty()) m_nSplitMode = SplitUnit::kNone;
  if (m_nSplitMode != SplitUnit::kNone) {
    // The first cell needs no threshold: it starts at VOBU 0, and the search goes on from point 1.
    m_splitPoints.front().vobuIndex = 0;
    m_nNextSplit = 1;
    m_nStillsPadded = 0;
  }
  return S_OK;
}

HRESULT CVobMuxSink::WriteVobu(const MuxedVobu& vobu) {
  if (m_bDiscard) {
    m_nReachableVobus = 0;
    return S_OK;
  }
  std::vector<AudioSyncMark> marks(vobu.syncMarks.begin(), vobu.syncMarks.end());
  // After a discarded VOBU the reach is 0, so the next one written loses all marks with a
  // backCount of 1 or more; the one after it may reach back 1.
  std::erase_if(marks,
                [&](const AudioSyncMark& mark) { return mark.backCount > m_nReachableVobus; });
  ++m_nReachableVobus;

  uint32_t& angleFrames = m_nAngleFrames.at(m_nAngleIndex);
  RETURN_IF_FAILED(
      m_pVobFile->WriteVobu({.startFrame = angleFrames,
                             .frames = static_cast<uint16_t>(vobu.frames),
                             .angleId = static_cast<uint16_t>(m_nAngleIdBase + m_nAngleIndex),
                             .hasVideo = vobu.hasVideo,
                             .firstReferenceSectors = vobu.firstReferenceEnd + 1},
                            marks, BufferedPacks(vobu.packs)));

  angleFrames += vobu.frames;
  // With a threshold of 300, a VOBU ending at frame 296 starts the cell, one ending at 295 does
  // not.
  if (m_nSplitMode == SplitUnit::kFrames) BeginCellIfDue(angleFrames + kSplitToleranceFrames);
  return S_OK;
}

HRESULT CVobMuxSink::End() {
  OwePadding();
  // What a later failure leaves behind then still holds every VOBU.
  return m_pVobFile->Flush();
}

std::span<uint8_t> CVobMuxSink::GetPadding(bool stillEnded) {
  if (stillEnded && m_nSplitMode == SplitUnit::kStills) BeginCellIfDue(++m_nStillsPadded);
  return BufferedPacks(m_nPendingPadding);
}

HRESULT CVobMuxSink::WritePadding() {
  if (m_bDiscard) return S_OK;
  return m_pVobFile->WritePack(BufferedPacks(std::exchange(m_nPendingPadding, 0)));
}

std::span<uint8_t> CVobMuxSink::BufferedPacks(uint32_t count) {
  return std::span(m_vobuBuffer).first(size_t{count} * kSectorBytes);
}

void CVobMuxSink::BeginCellIfDue(uint32_t reached) {
  if (m_nNextSplit >= m_splitPoints.size()) return;
  CellSplitPoint& point = m_splitPoints[m_nNextSplit];
  if (reached < point.threshold) return;
  // The count so far is the index of the VOBU to be written next.
  point.vobuIndex = static_cast<uint32_t>(m_pVobFile->Vobus().size());
  ++m_nNextSplit;
  OwePadding();
}

void CVobMuxSink::OwePadding() {
  const uint32_t sectors = m_pVobFile->TotalSectors();
  // With blocks of 16 sectors, 100 sectors owe 112 - 100 = 12 packs; a full block owes none.
  m_nPendingPadding = RoundUp(sectors, EccBlockSectors(m_bHd)) - sectors;
}

}  // namespace orvalt
