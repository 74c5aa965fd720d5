/*
 * Wraps one pack reader and turns its end or a failure into a closed state, while the reader
 * itself stays for progress and the gap. For a VOBU the sync calls run in order: BeginVobu, then
 * ResolveSyncMarks after a pack is placed, CollectSyncMarks, and NextSyncMark last. A start time
 * whose audio has not come when its VOBU ends turns into a pending mark, which a later VOBU
 * resolves.
 */
#include "mux/audio/audio_mux_source.h"

#include <utility>

#include "engine/log/auth_log.h"
#include "streams/container/media_stream.h"

namespace orvalt {

HRESULT CAudioMuxSource::Open(const AudioTrack& track, const AudioLocation& location,
                              uint32_t gapBase) {
  // Closed first, so that a failure below leaves no half-opened source behind.
  m_open = false;
  m_reader.reset();
  const auto stream = MakeCom<CMediaStream>();
  RETURN_IF_FAILED(location.stream
                       ? stream->OpenStream(location.stream, location.selector)
                       : stream->OpenFile(location.paths, location.selector, location.fileCount));
  RETURN_IF_FAILED(OpenOnStream(track, stream.Get()));
  // Has to follow OpenOnStream, which sets the gap base back to 0.
  m_gapBase = gapBase;
  return S_OK;
}

HRESULT CAudioMuxSource::OpenOnStream(const AudioTrack& track, IMediaStream* stream) {
  if (!stream) return E_POINTER;
  m_streamNumber = static_cast<uint8_t>(track.streamNumber % kMaxAudioStreams);
  m_secondary = track.secondary;
  m_gapBase = 0;
  m_reader = CAudPackStream::Create(track.type, stream,
                                    {.startPts = m_ptsBase + track.startOffset,
                                     .streamNumber = m_streamNumber,
                                     .useSourcePts = m_useSourcePts,
                                     .hdDvd = m_hdDvd,
                                     .secondary = track.secondary,
                                     .fixedSecondaryId = track.fixedSecondaryId});
  m_open = true;
  return S_OK;
}

HRESULT CAudioMuxSource::Init() {
  if (!m_open) return S_FALSE;
  g_authLog.Printf("CAudioMuxSource::Init() AudioRepeatCount = %d\n",
                   static_cast<int>(m_repeatCount));
  m_resolvedPts = 0;
  return CloseUnlessOk(m_reader->Init(m_repeatCount));
}

HRESULT CAudioMuxSource::NextPack(PackSpan pack) {
  return m_open ? CloseUnlessOk(m_reader->BuildPack(pack, &m_flags)) : S_FALSE;
}

HRESULT CAudioMuxSource::SkipFrame() {
  return m_open ? CloseUnlessOk(m_reader->SkipFrame()) : S_FALSE;
}

HRESULT CAudioMuxSource::CloseUnlessOk(HRESULT result) {
  // Anything but S_OK closes the source, S_FALSE included, although that is no failure. The result
  // goes on to the caller, and later calls give S_FALSE without touching the reader.
  m_open = result == S_OK;
  return result;
}

HRESULT CAudioMuxSource::GetProgress(uint32_t* percent) {
  return m_reader ? m_reader->GetProgress(percent) : ORV_E_NOT_READY;
}

void CAudioMuxSource::SetPtsOrigin(uint32_t origin) {
  if (m_reader) m_reader->SetPtsOrigin(origin);
}

void CAudioMuxSource::MarkFirstPack() {
  if (m_open) m_reader->MarkFirstPack();
}

void CAudioMuxSource::BeginVobu(uint32_t startPts) {
  if (!m_open) return;
  m_syncPts = startPts;
  m_reader->SetSyncTime(startPts);
  m_reader->MarkFirstPack();
}

void CAudioMuxSource::StopAt(uint32_t stopPts) {
  // Cleared even when the source is closed, so that HasStopped does not report the stop of an
  // earlier request.
  m_flags.stop = false;
  if (m_open) m_reader->SetStopTime(stopPts);
}

void CAudioMuxSource::ResolveSyncMarks(size_t bytePosition) {
  if (!m_reader || m_reader->LastFramePts() <= m_resolvedPts) return;
  // The window runs from just after the old time up to and including the new one. If it moves from
  // 9000 to 11880, a mark at 10000 gets this sector; one at 9000 does not, since it fell in the
  // window before.
  const uint32_t from = std::exchange(m_resolvedPts, m_reader->LastFramePts());
  const auto isReached = [&](uint32_t pts) { return pts > from && pts <= m_resolvedPts; };
  const auto sector = static_cast<uint32_t>(bytePosition / kSectorBytes);
  for (PendingMark& mark : m_pendingMarks) {
    if (isReached(mark.pts)) mark.sectorOffset = sector;
  }
  // An offset of 0 means not found yet, so the first pack that reaches the start time wins and
  // later ones leave it alone.
  if (m_syncOffset == 0 && isReached(m_syncPts)) m_syncOffset = sector;
}

void CAudioMuxSource::CollectSyncMarks(std::vector<AudioSyncMark>* marks) const {
  for (const PendingMark& mark : m_pendingMarks) {
    // A secondary stream may start long after the main video.
    if (mark.sectorOffset == 0 || (m_secondary && mark.pts < m_reader->StartPts())) continue;
    // The first field tells how many VOBUs back the mark belongs: one of VOBU 3, collected while
    // VOBU 5 is built, gives 2.
    marks->push_back({static_cast<uint16_t>(m_vobuNumber - mark.vobuNumber), m_streamNumber,
                      m_secondary, mark.pts, mark.sectorOffset});
  }
}

void CAudioMuxSource::NextSyncMark() {
  // Added before the clean-up below, so that a closed source drops this mark too: its audio can no
  // longer come. Resolved marks go as well, which is why they must be collected before this call.
  if (m_syncOffset == 0) m_pendingMarks.push_back({m_vobuNumber, m_syncPts});
  std::erase_if(m_pendingMarks,
                [this](const PendingMark& mark) { return !m_open || mark.pts <= m_resolvedPts; });
  m_syncOffset = 0;
  ++m_vobuNumber;
}

void CAudioMuxSource::ComputeAudioGap(uint32_t videoEndPts) {
  m_gap = {};
  if (m_gapBase == 0 || !m_reader) return;
  const uint32_t stop = m_reader->CurrentPts();
  // Signed 64-bit, as audio that outlasts the video gives a negative length and so no gap. With a
  // video end of 900000, a gap base of 1000 and a stop of 890000 the length is 9000; with a PTS
  // origin of 8000 the gap then starts at 882000.
  const int64_t length = int64_t{videoEndPts} - m_gapBase - stop;
  if (stop > m_reader->PtsOrigin() && length > 0) {
    m_gap = {stop - m_reader->PtsOrigin(), static_cast<uint32_t>(length)};
  }
}

}  // namespace orvalt
