#include "mux/vobu_scheduler.h"

#include "mux/nav_pack_writer.h"
#include "mux/pack_placer.h"
#include "mux/reference_end_finder.h"

namespace orvalt {
namespace {

class VideoScheduler {
 public:
  VideoScheduler(MuxState& state, const VobuTimes& times, CHeapBlock& buffer)
      : m_state(state),
        m_timing(state.settings.timing),
        m_clock(state.clock),
        m_times(times),
        m_placer(state, buffer),
        m_otherPictures(HasOtherPictures(state.sources)) {
    ListFillers(state.sources);
  }

  HRESULT Run(const PackedGop& video, UnitPosition position, MuxedVobu* vobu) {
    StartClock();
    if (m_state.control.seamless && position.first) JoinSeamlessClock();
    RETURN_IF_FAILED(m_placer.BeginVobu(m_times.startPts));
    RETURN_IF_FAILED(PlaceGop(video));
    RETURN_IF_FAILED(PlaceTail());
    if (m_times.closes) {
      RETURN_IF_FAILED(m_placer.DrainAudio(AudioPlaysToEnd() ? std::optional(m_times.nextStartPts)
                                                             : std::nullopt));
    }
    RETURN_IF_FAILED(m_placer.PlaceOverdue());
    if (m_times.endsVideo) RETURN_IF_FAILED(m_placer.EndSubVideoOnPicture());

    const ReferenceEnds referenceEnds = m_references.Finish(video.lastPackIsEndCode);
    NavPackWriter(m_state, m_placer.NavigationPack())
        .WriteBody({.scr = m_placer.NavigationScr(),
                    .startPts = m_times.startPts,
                    .endPts = m_times.endPts,
                    .sequenceEndPts = m_times.sequenceEndPts,
                    .packs = m_placer.Packs(),
                    .referenceEnds = referenceEnds,
                    .firstSubVideoPack = m_placer.FirstSubVideoPack(),
                    .endsPreUnit = m_times.reachesLimit});
    if (m_state.control.seamless && position.last) EndSeamlessUnit();
    *vobu = {.packs = m_placer.Packs(),
             .hasVideo = !video.packs.empty(),
             .firstReferenceEnd = referenceEnds[0]};
    return S_OK;
  }

 private:
  double StartScrOf(uint32_t startPts) const {
    return startPts - m_timing.videoStartPts + m_timing.scrStartOffset;
  }
  bool AudioPlaysToEnd() const { return m_times.endsVideo && !m_state.control.flushAllAudio; }
  /// Of the picture that follows those placed so far, or those of `fields`.
  double NextDts() const { return DtsAfter(m_fields); }
  double DtsAfter(int64_t fields) const {
    const auto [ticks, scale] = m_timing.frame;
    const int64_t scaled = int64_t{m_times.startPts} * scale - ticks + fields * ticks / 2;
    const int64_t dts = scaled / scale;
    return static_cast<double>(dts);
  }

  void StartClock() {
    const double start = StartScrOf(m_times.startPts);
    if (m_clock.Now() > start) {
      m_state.Log().Printf("vobu scr lagged m_dbSCR=%f, diff=%f\n", m_clock.Now(),
                           m_clock.Now() - start);
    } else {
      m_clock.Set(start);
    }
  }

  /// A player may come to this unit from any angle, so it starts after the last units of them all.
  void JoinSeamlessClock() {
    const std::optional<double> origin = m_clock.Origin();
    if (!origin) return;
    const double target = m_state.seamlessScr + *origin;
    if (m_clock.Now() > target) {
      m_state.Log().Printf("vobu scr overlapped error in seamless ILVU m_dbSCR=%f, diff=%f\n",
                           m_clock.Now(), m_clock.Now() - target);
    } else {
      m_state.Log().Printf("vobu scr adjusted for seamless ILVU m_dbSCR=%f, diff=%f\n",
                           m_clock.Now(), target - m_clock.Now());
      m_clock.Set(target);
    }
  }

  void EndSeamlessUnit() {
    m_state.seamlessScr =
        std::max(StartScrOf(m_times.nextStartPts), m_clock.Now()) - m_clock.Origin().value_or(0);
    if (m_state.control.angle != 0) return;
    for (ScheduledAudio& audio : m_state.sources.audio) {
      audio.firstAnglePts = audio.source.CurrentPts();
    }
  }

  HRESULT PlaceGop(const PackedGop& video) {
    // Where the clock starts with early audio, the video waits for its own delay.
    RETURN_IF_FAILED(WaitForPicture(NextDts()));
    for (size_t i = 0; i < video.packs.size(); ++i) {
      const VideoPack& pack = video.packs[i];
      m_references.AddPack(pack, m_placer.Packs());
      NoteArrival(pack);
      RETURN_IF_FAILED(m_placer.PlaceVideo(video, i));
      if (!pack.pictures.empty()) {
        RETURN_IF_FAILED(WaitForPicture(NextDts()));
        m_fields += FieldsOf(pack.pictures);
      }

      RETURN_IF_FAILED(m_placer.PlaceAudioAfterVideo(i + 1));
      RETURN_IF_FAILED(PlaceOtherPictures());
      RETURN_IF_FAILED(m_placer.PlaceAdvancedOnTime());
    }
    m_state.lateVideo.Finish();
    return S_OK;
  }

  /// Of the video pack about to be placed, for the pictures that it holds.
  void NoteArrival(const VideoPack& pack) {
    const double scr = m_clock.Now();
    LateVideo& late = m_state.lateVideo;
    if (!pack.opensWithPicture) late.Extend(scr);
    int64_t fields = m_fields;
    for (const CodedPicture& picture : pack.pictures) {
      late.Begin(DtsAfter(fields), scr, m_clock.Origin().value_or(0), m_clock.BitRate());
      fields += picture.fields;
    }
  }

  /// Video sent more than the video delay before its decoding would overflow the decoder's buffer.
  HRESULT WaitForPicture(double dts) {
    if (dts < m_clock.Now()) {
      m_state.Log().Printf("buffer underflow, video vdts=%u, diff=%u\n", WholeTicks(dts),
                           WholeTicks(m_clock.Now() - dts));
    }
    while (dts > m_clock.Now() + m_timing.videoDelay) {
      // A round in which only audio could place a pack, and none is due, does no more than this.
      if (m_onlyAudioFills && !m_placer.IsAnyAudioDue()) {
        m_placer.Idle();
      } else {
        RETURN_IF_FAILED(FillingRound());
      }
    }
    return S_OK;
  }

  static bool HasOtherPictures(const MuxSources& sources) {
    return sources.subVideo || !sources.subpictures.empty() || !sources.highlights.empty();
  }

  /// The kinds of source that the VOB has, most urgent first. A round runs for each step of idle
  /// time, so those it lacks are left out once here.
  void ListFillers(const MuxSources& sources) {
    const std::array<std::pair<Filler, bool>, kFillers> byUrgency = {{
        {&PackPlacer::PlaceAudio, !sources.audio.empty()},
        {&PackPlacer::PlaceSubVideo, sources.subVideo != nullptr},
        {&PackPlacer::PlaceSubpictures, !sources.subpictures.empty()},
        {&PackPlacer::PlaceHighlights, !sources.highlights.empty()},
        {&PackPlacer::PlaceAdvancedEarly, sources.advanced != nullptr},
    }};
    for (const auto& [place, present] : byUrgency) {
      if (present) m_fillers[m_fillerCount++] = place;
    }
    m_onlyAudioFills = m_fillerCount == (sources.audio.empty() ? 0U : 1U);
  }

  /// The most urgent kind of source that has a pack due places it.
  HRESULT FillingRound() {
    const uint32_t packs = m_placer.Packs();
    for (const Filler place : std::span(m_fillers).first(m_fillerCount)) {
      if (m_placer.Packs() == packs) RETURN_IF_FAILED((m_placer.*place)());
    }
    m_placer.IdleUnlessGrown(packs);
    return S_OK;
  }

  HRESULT PlaceOtherPictures() {
    if (!m_otherPictures) return S_OK;
    RETURN_IF_FAILED(m_placer.PlaceSubVideo());
    RETURN_IF_FAILED(m_placer.PlaceSubpictures());
    return m_placer.PlaceHighlights();
  }

  /// The tail lasts until the next VOBU is due or, when none follows, until the video is shown.
  double TailEnd() const {
    const double end = AudioPlaysToEnd() && !m_times.extended
                           ? NextDts() + m_timing.frame.OfFrames(1)
                           : StartScrOf(m_times.nextStartPts) - m_clock.Step();
    return end - (m_times.closes ? PackPlacer::kClosingPacks * m_clock.Step() : 0);
  }

  HRESULT PlaceTail() {
    const double start = m_clock.Now();
    const double end = TailEnd();
    while (m_clock.Now() < end && m_placer.HasSources() && !m_placer.IsAllAudioHeldBack()) {
      const uint32_t packs = m_placer.Packs();
      RETURN_IF_FAILED(m_placer.PlaceAudio());
      if (m_placer.Packs() == packs) RETURN_IF_FAILED(PlaceOtherPictures());
      RETURN_IF_FAILED(m_placer.PlaceAdvancedOnTime());
      m_placer.IdleUnlessGrown(packs);
    }
    m_placer.RewindIdleTime(start);
    return S_OK;
  }

  using Filler = HRESULT (PackPlacer::*)();
  static constexpr size_t kFillers = 5;

  MuxState& m_state;
  const MuxTiming& m_timing;
  SystemClock& m_clock;
  const VobuTimes& m_times;
  PackPlacer m_placer;
  bool m_otherPictures;  // sub-video, sub-pictures or highlights
  std::array<Filler, kFillers> m_fillers{};
  size_t m_fillerCount = 0;
  bool m_onlyAudioFills = false;  // no kind but audio, if that, has a source
  ReferenceEndFinder m_references;
  int64_t m_fields = 0;  // of the pictures begun so far
};

}  // namespace

HRESULT ScheduleVobu(MuxState& state, const PackedGop& video, const VobuTimes& times,
                     UnitPosition position, CHeapBlock& buffer, MuxedVobu* vobu) {
  return VideoScheduler(state, times, buffer).Run(video, position, vobu);
}

}  // namespace orvalt
