#pragma once

#include "mux/mux_state.h"
#include "mux/video/video_packetiser.h"

namespace orvalt {

/// Lays out one VOBU, pack after pack on the system clock, and knows when a pack of each kind of
/// source is due. In which order the kinds are asked is up to the schedulers.
class PackPlacer {
 public:
  /// The tail of a VOBU that ends the audio leaves time for this many packs to do so.
  static constexpr int kClosingPacks = 2;

  PackPlacer(MuxState& state, CHeapBlock& buffer)
      : m_state(state), m_sources(state.sources), m_clock(state.clock), m_buffer(buffer) {}

  /// Places the head of the navigation pack, and tells the sources when the VOBU starts.
  [[nodiscard]] HRESULT BeginVobu(uint32_t startPts);
  [[nodiscard]] HRESULT PlaceVideo(const PackedGop& video, size_t index);

  // Each of these places at most one pack of a source, if it is due.

  /// Of the next audio stream in turn that has one.
  [[nodiscard]] HRESULT PlaceAudio();
  /// Of every audio stream, after the VOBU's video pack `number`, counted from 1.
  [[nodiscard]] HRESULT PlaceAudioAfterVideo(size_t number);
  [[nodiscard]] HRESULT PlaceSubVideo();
  [[nodiscard]] HRESULT PlaceSubpictures();
  [[nodiscard]] HRESULT PlaceHighlights();
  /// Ahead of its time by the video delay, or only by its own duration.
  [[nodiscard]] HRESULT PlaceAdvancedEarly();
  /// Asked after every video pack, so a VOB without the stream learns so here.
  [[nodiscard]] HRESULT PlaceAdvancedOnTime() {
    if (!m_sources.advanced) return S_OK;
    return PlaceAdvancedDueAt(m_clock.Now() + m_sources.advanced->PackDuration());
  }

  /// Whether due or not; no pack if the stream turns out to have ended.
  [[nodiscard]] HRESULT PlaceAudioOf(size_t index);
  /// All packs of the sub-picture units and highlights that are due at `time`.
  [[nodiscard]] HRESULT PlaceWholeUnits(uint32_t time);
  /// All packs of secondary video and the advanced stream whose time has passed.
  [[nodiscard]] HRESULT PlaceOverdue();
  /// When the main video ends: the rest of the secondary picture being sent, so that none is cut.
  [[nodiscard]] HRESULT EndSubVideoOnPicture();
  /// Ends every audio stream on a whole frame: the one that reaches `stopPts`, waiting for each
  /// pack to fall due, or else the next one, at once.
  [[nodiscard]] HRESULT DrainAudio(std::optional<uint32_t> stopPts);

  /// Lets time pass unless a pack was placed since the VOBU had `packs`.
  void IdleUnlessGrown(uint32_t packs) {
    if (m_packs == packs) Idle();
  }
  void Idle() { m_clock.Idle(m_state.control.idleDivisor); }
  /// Takes back the time spent idle since the last pack, but goes no further back than `scr`.
  void RewindIdleTime(double scr) { m_clock.Set(std::max(scr, m_scrAfterLastPack)); }

  bool IsAudioDue(const CAudioMuxSource& source) const {
    return source.CurrentPts() <= m_clock.Now() + source.m_leadTicks;
  }
  /// Whether any stream is due, held back or not; a closed one may count.
  bool IsAnyAudioDue() const {
    return std::ranges::any_of(
        m_sources.audio, [&](const ScheduledAudio& audio) { return IsAudioDue(audio.source); });
  }
  /// Whether a stream lies so far beyond `stopPts` that it is not worth waiting for.
  static bool IsAudioOutOfReach(const CAudioMuxSource& source, uint64_t stopPts);
  /// In a seamless block: whether all audio has come as far as that of the first angle.
  bool IsAllAudioHeldBack() const;

  /// Whether any source may yet have a pack.
  bool HasSources() const;

  uint32_t Packs() const { return m_packs; }
  /// The time of the audio in the last audio pack.
  uint32_t LastAudioPts() const { return m_lastAudioPts; }
  /// The first pack with a picture of secondary video that belongs to this VOBU; 0 is none.
  uint32_t FirstSubVideoPack() const { return m_firstSubVideoPack; }
  uint32_t NavigationScr() const { return m_navigationScr; }
  PackSpan NavigationPack() { return PackAt(0); }

 private:
  /// `write` fills a pack, or gives S_FALSE when it has none; its result is passed on.
  template <class Write>
  [[nodiscard]] HRESULT Place(Write&& write);
  PackSpan PackAt(uint32_t number);

  [[nodiscard]] HRESULT PlaceAudioIfDue(size_t index, bool early);
  [[nodiscard]] HRESULT PlaceAudioLoggingDelay(size_t index);
  [[nodiscard]] HRESULT PlaceSubVideoPack(const char* lateLabel);
  [[nodiscard]] HRESULT PlaceAdvancedDueAt(double time);
  template <class Source, class Write, class Advance>
  [[nodiscard]] HRESULT PlaceUnitPack(const Source& source, Write&& write, Advance&& advance);
  template <class Source>
  [[nodiscard]] HRESULT PlaceWholeUnit(Source& source);
  bool FollowsFirstAngle() const;
  bool IsHeldBack(const ScheduledAudio& audio) const;

  MuxState& m_state;
  MuxSources& m_sources;
  SystemClock& m_clock;
  CHeapBlock& m_buffer;

  uint32_t m_startPts = 0;
  uint32_t m_packs = 0;
  uint32_t m_lastVideoPack = 0;
  uint32_t m_lastAudioPts = 0;
  uint32_t m_firstSubVideoPack = 0;
  uint32_t m_navigationScr = 0;
  double m_scrAfterLastPack = 0;
};

}  // namespace orvalt
