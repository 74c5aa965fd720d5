/*
 * Fills the buffer of one VOBU pack by pack and gives each pack its time on the system clock as it
 * lands. Every pack goes through Place, and the other methods decide by the clock whether a source
 * should send one. BeginVobu has to come first, because pack 0 is taken to be the navigation pack.
 * A writer answers S_FALSE when it has no pack to give; that is no failure, and RETURN_IF_FAILED
 * lets it pass. The clock, the sources and the turn of the audio streams belong to the shared
 * state and outlast the VOBU.
 */
#include "mux/pack_placer.h"

#include "engine/log/auth_log.h"
#include "mux/nav_pack_writer.h"

namespace orvalt {
namespace {

/// A player should meet each audio stream soon, so in the first VOBU stream i may follow video pack
/// 6 + i before it is due, provided that it starts with the video.
constexpr size_t kEarlyAudioVideoPack = 6;
// At 90 kHz this is 36000 ticks, or 0.4 s.
constexpr uint32_t kEarlyAudioWindow = kTicksPerSecond * 4 / 10;

/// Well beyond what one pack of the slowest audio lasts.
constexpr uint32_t kAudioReach = 2 * kTicksPerSecond;
/// A stop time that the next audio frame has passed.
constexpr uint32_t kStopAtOnce = 1;

}  // namespace

PackSpan PackPlacer::PackAt(uint32_t number) {
  return PackSpan(m_buffer.data() + size_t{number} * kSectorBytes, kSectorBytes);
}

// On S_FALSE or a failure neither the count nor the clock moves, so the next pack takes the same
// slot. Stamping comes after `write`, because a writer may leave the SCR open, as the head of the
// navigation pack does.
template <class Write>
HRESULT PackPlacer::Place(Write&& write) {
  RETURN_IF_FAILED(ReservePack(m_buffer, size_t{m_packs} * kSectorBytes, "vobu"));
  const PackSpan pack = PackAt(m_packs);
  if (const HRESULT result = write(pack); result != S_OK) return result;
  const double scr = m_clock.Stamp(pack);
  // The count still excludes this pack, so 0 means that the navigation pack has just been stamped.
  if (m_packs++ == 0) m_navigationScr = WholeTicks(scr);
  m_scrAfterLastPack = m_clock.Now();
  return S_OK;
}

HRESULT PackPlacer::BeginVobu(uint32_t startPts) {
  m_startPts = startPts;
  for (CSubpicMuxSource& source : m_sources.subpictures) source.UpdateState(startPts);
  if (m_sources.HasOpenAudio()) {
    for (ScheduledAudio& audio : m_sources.audio) audio.source.BeginVobu(startPts);
  }
  if (m_sources.subVideo) m_sources.subVideo->SetStartTime(startPts);
  return Place([&](PackSpan pack) {
    NavPackWriter(m_state, pack).WriteHead();
    return S_OK;
  });
}

HRESULT PackPlacer::PlaceVideo(const PackedGop& video, size_t index) {
  // Read before placing, so it is this pack's own number; PlaceAudioAfterVideo compares it with
  // the count to see that no other pack has followed.
  m_lastVideoPack = m_packs;
  return Place([&](PackSpan pack) {
    video.WritePack(index, pack);
    return S_OK;
  });
}

// The sum is taken in 64 bits, so a stop time near the top of the 32-bit range does not wrap.
bool PackPlacer::IsAudioOutOfReach(const CAudioMuxSource& source, uint64_t stopPts) {
  return source.CurrentPts() > stopPts + kAudioReach;
}

bool PackPlacer::FollowsFirstAngle() const {
  return m_state.control.seamless && m_state.control.angle != 0;
}

// A stream waits once it has come as far as the limit copied from the first angle. Without a
// limit, or in the first angle itself, it is not held.
bool PackPlacer::IsHeldBack(const ScheduledAudio& audio) const {
  return FollowsFirstAngle() && audio.firstAnglePts &&
         audio.source.CurrentPts() >= *audio.firstAnglePts;
}

// Closed streams count as held back, so in a later angle this is also true when no audio is open.
bool PackPlacer::IsAllAudioHeldBack() const {
  return FollowsFirstAngle() && std::ranges::all_of(m_sources.audio, [&](const auto& audio) {
           return !audio.source.IsOpen() || IsHeldBack(audio);
         });
}

// Sub-picture and highlight sources count by their mere presence, even with no unit left; the
// other kinds count only while they are open or unfinished.
bool PackPlacer::HasSources() const {
  return m_sources.HasOpenAudio() || !m_sources.subpictures.empty() ||
         !m_sources.highlights.empty() || (m_sources.subVideo && !m_sources.subVideo->IsAtEnd()) ||
         (m_sources.advanced && !m_sources.advanced->IsExhausted());
}

// The time and the position are read first, because placing moves both the source and the pack
// count on. If 7 packs are placed, the sync marks resolve to byte 7 * kSectorBytes, where this
// pack begins.
HRESULT PackPlacer::PlaceAudioOf(size_t index) {
  CAudioMuxSource& source = m_sources.audio[index].source;
  const uint32_t pts = source.CurrentPts();
  const size_t position = size_t{m_packs} * kSectorBytes;
  const HRESULT result = Place([&](PackSpan pack) { return source.NextPack(pack); });
  if (result != S_OK) return result;
  source.ResolveSyncMarks(position);
  m_lastAudioPts = pts;
  m_sources.nextAudio = index + 1;
  return S_OK;
}

HRESULT PackPlacer::PlaceAudioLoggingDelay(size_t index) {
  const uint32_t pts = m_sources.audio[index].source.CurrentPts();
  // Measured before placing, which moves the clock and would make the pack look later than it is.
  const double delay = m_clock.Now() - pts;
  const HRESULT result = PlaceAudioOf(index);
  if (result == S_OK && delay > 0) {
    m_state.Log().Printf("buffer underflow, audio %zu ats=%u, diff=%u\n", index, pts,
                         WholeTicks(delay));
  }
  return result;
}

// Each round skips one late leading frame and looks again, until the source is no longer late, may
// not skip, or is not due. At most one pack is placed.
HRESULT PackPlacer::PlaceAudioIfDue(size_t index, bool early) {
  ScheduledAudio& audio = m_sources.audio[index];
  CAudioMuxSource& source = audio.source;
  while (source.IsOpen() && !IsHeldBack(audio) && (early || IsAudioDue(source))) {
    if (source.CurrentPts() >= m_clock.Now() || !source.MaySkipLeadingFrames()) {
      return PlaceAudioLoggingDelay(index);
    }
    g_authLog.Printf("CSuperMux: leading audio frame skipped, ats=%u, scr=%u\n",
                     source.CurrentPts(), WholeTicks(m_clock.Now()));
    RETURN_IF_FAILED(source.SkipFrame());
  }
  return S_OK;
}

// Starts with the stream after the one served last and stops at the first pack placed. With three
// streams and stream 2 served last, nextAudio is 3 and the turn starts at 3 % 3 = 0. Without
// streams the loop does not run, so the remainder is never taken by 0.
HRESULT PackPlacer::PlaceAudio() {
  const uint32_t packs = m_packs;
  const size_t count = m_sources.audio.size();
  for (size_t i = 0; i < count && m_packs == packs; ++i) {
    RETURN_IF_FAILED(PlaceAudioIfDue((m_sources.nextAudio + i) % count, false));
  }
  return S_OK;
}

HRESULT PackPlacer::PlaceAudioAfterVideo(size_t number) {
  const bool opensStream = m_state.vobuNumber == 0 && !m_state.ptsOrigin;
  for (size_t i = 0; i < m_sources.audio.size(); ++i) {
    // Stream 0 may go early after video pack 6 and stream 1 after pack 7. A pack placed since the
    // video pack, even by an earlier stream in this loop, rules it out.
    const bool early = opensStream && number == kEarlyAudioVideoPack + i &&
                       m_lastVideoPack + 1 == m_packs &&
                       m_sources.audio[i].source.CurrentPts() < m_startPts + kEarlyAudioWindow;
    // After most video packs no audio is due, which is seen here at little cost.
    if (early || IsAudioDue(m_sources.audio[i].source)) RETURN_IF_FAILED(PlaceAudioIfDue(i, early));
  }
  return S_OK;
}

// Each pass places at most one pack, in the same turn as PlaceAudio, and the loop ends when a pass
// finds no stream worth waiting for. With a stop time, a pass that places nothing lets the clock
// idle; otherwise the wait for a pack to fall due would not end.
HRESULT PackPlacer::DrainAudio(std::optional<uint32_t> stopPts) {
  for (ScheduledAudio& audio : m_sources.audio) {
    if (audio.source.IsOpen()) audio.source.StopAt(stopPts.value_or(kStopAtOnce));
  }
  const size_t count = m_sources.audio.size();
  for (bool running = true; running;) {
    running = false;
    const uint32_t packs = m_packs;
    for (size_t i = 0; i < count && m_packs == packs; ++i) {
      const size_t index = (m_sources.nextAudio + i) % count;
      const CAudioMuxSource& source = m_sources.audio[index].source;
      if (!source.IsOpen() || source.HasStopped()) continue;
      if (stopPts && !IsAudioDue(source) && IsAudioOutOfReach(source, *stopPts)) continue;
      running = true;
      if (!stopPts || IsAudioDue(source)) RETURN_IF_FAILED(PlaceAudioLoggingDelay(index));
    }
    if (running && stopPts) IdleUnlessGrown(packs);
  }
  return S_OK;
}

HRESULT PackPlacer::PlaceSubVideoPack(const char* lateLabel) {
  CVideoMuxSource& source = *m_sources.subVideo;
  if (const double delay = m_clock.Now() - source.NextDts(); delay > 0) {
    m_state.Log().Printf("%s, sub-video dts=%u, diff=%u\n", lateLabel, source.NextDts(),
                         WholeTicks(delay));
  }
  bool startsPicture = false;
  RETURN_IF_FAILED(Place([&](PackSpan pack) { return source.GetNextPack(pack, &startsPicture); }));
  // Place has already counted the pack, hence the minus one. 0 can stand for none because that
  // number belongs to the navigation pack.
  if (startsPicture && m_firstSubVideoPack == 0) m_firstSubVideoPack = m_packs - 1;
  return S_OK;
}

HRESULT PackPlacer::PlaceSubVideo() {
  const CVideoMuxSource* source = m_sources.subVideo.get();
  if (!source || !source->IsDue(m_clock.Now() + source->StartDelay())) return S_OK;
  return PlaceSubVideoPack("buffer underflow");
}

/// A source learns that its unit is finished only when it is asked for one pack too many.
template <class Source, class Write, class Advance>
HRESULT PackPlacer::PlaceUnitPack(const Source& source, Write&& write, Advance&& advance) {
  const uint32_t time = WholeTicks(m_clock.Now() + m_state.settings.timing.videoDelay);
  if (!source.IsDue(time)) return S_OK;
  // S_FALSE has left the clock alone, so `time` still holds for the next unit, which is tried
  // once.
  if (const HRESULT result = Place(write); result != S_FALSE) return result;
  advance();
  return source.IsDue(time) ? Place(write) : S_OK;
}

HRESULT PackPlacer::PlaceSubpictures() {
  // The count grows only after a finished VOBU is written, so all units met here get the same
  // mark.
  const uint32_t mark = *m_state.packCount;
  for (CSubpicMuxSource& source : m_sources.subpictures) {
    RETURN_IF_FAILED(PlaceUnitPack(
        source, [&](PackSpan pack) { return source.MuxPack(pack, mark); },
        [&] { source.Advance(mark); }));
  }
  return S_OK;
}

HRESULT PackPlacer::PlaceHighlights() {
  for (CHliMuxSource& source : m_sources.highlights) {
    RETURN_IF_FAILED(PlaceUnitPack(
        source, [&](PackSpan pack) { return source.WritePack(pack); }, [&] { source.Advance(); }));
  }
  return S_OK;
}

// Runs until the source has no more packs, so success comes back as S_FALSE; callers must test for
// failure, not for S_OK.
template <class Source>
HRESULT PackPlacer::PlaceWholeUnit(Source& source) {
  HRESULT result = S_OK;
  while (result == S_OK) result = Place([&](PackSpan pack) { return source.WritePack(pack); });
  return result;
}

// Takes one unit from each source that is due, and advances the source only after its last pack.
HRESULT PackPlacer::PlaceWholeUnits(uint32_t time) {
  for (CSubpicMuxSource& source : m_sources.subpictures) {
    if (!source.IsDue(time)) continue;
    RETURN_IF_FAILED(PlaceWholeUnit(source));
    source.Advance(*m_state.packCount);
  }
  for (CHliMuxSource& source : m_sources.highlights) {
    if (!source.IsDue(time)) continue;
    RETURN_IF_FAILED(PlaceWholeUnit(source));
    source.Advance();
  }
  return S_OK;
}

HRESULT PackPlacer::PlaceAdvancedDueAt(double time) {
  CAdvPackMuxSource* source = m_sources.advanced.get();
  if (!source || !source->IsPackDue(time)) return S_OK;
  RETURN_IF_FAILED(Place([&](PackSpan pack) { return source->BuildPack(pack); }));
  return source->NextFile();
}

HRESULT PackPlacer::PlaceAdvancedEarly() {
  return PlaceAdvancedDueAt(m_clock.Now() + m_state.settings.timing.videoDelay);
}

// Each pack placed moves the clock, which can make the next one overdue too, so both loops ask
// again with the new time.
HRESULT PackPlacer::PlaceOverdue() {
  while (m_sources.subVideo && m_sources.subVideo->IsDue(m_clock.Now())) {
    RETURN_IF_FAILED(PlaceSubVideoPack("sub-video buffer underflow"));
  }
  while (m_sources.advanced && m_sources.advanced->IsPackDue(m_clock.Now())) {
    const uint32_t time = m_sources.advanced->NextPackTime();
    const uint32_t scr = WholeTicks(m_clock.Now());
    m_state.Log().Printf("adv-stm buffer underflow, adv-stm pts=%u, scr = %u, diff=%u\n", time, scr,
                         scr - time);
    RETURN_IF_FAILED(PlaceAdvancedDueAt(m_clock.Now()));
  }
  return S_OK;
}

// S_FALSE marks the end of the picture and becomes S_OK here, as does the lack of secondary video.
HRESULT PackPlacer::EndSubVideoOnPicture() {
  CVideoMuxSource* source = m_sources.subVideo.get();
  HRESULT result = S_OK;
  while (source && result == S_OK) {
    result = Place([&](PackSpan pack) { return source->GetPictureTail(pack); });
  }
  return FAILED(result) ? result : S_OK;
}

}  // namespace orvalt
