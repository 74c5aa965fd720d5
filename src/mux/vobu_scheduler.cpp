#include "mux/vobu_scheduler.h"

#include "engine/log/auth_log.h"
#include "mux/nav_pack_writer.h"
#include "mux/pack_placer.h"

namespace orvalt {
namespace {

/// The tail of a VOBU that ends the audio leaves time for this many packs to do so.
constexpr int kClosingPacks = 2;

/// Follows the video packs of a VOBU to find where its first reference pictures end.
class ReferenceEndFinder {
 public:
  void AddPack(const VideoPack& pack, uint32_t number) {
    for (const CodedPicture& picture : pack.pictures) {
      const bool opensPack = pack.opensWithPicture && &picture == &pack.pictures.front();
      Close(opensPack ? m_lastPack : number);
      m_open = picture.IsReference() && m_count < m_ends.size();
    }
    m_packBeforeLast = m_lastPack;
    m_lastPack = number;
  }

  ReferenceEnds Finish(bool lastPackIsEndCode) {
    Close(lastPackIsEndCode && m_count == 0 ? m_packBeforeLast : m_lastPack);
    return m_ends;
  }

 private:
  void Close(uint32_t pack) {
    if (std::exchange(m_open, false)) m_ends[m_count++] = pack;
  }

  ReferenceEnds m_ends = {};
  size_t m_count = 0;
  bool m_open = false;
  uint32_t m_lastPack = 0;
  uint32_t m_packBeforeLast = 0;
};

class VideoScheduler {
 public:
  VideoScheduler(MuxState& state, const VobuTimes& times, CHeapBlock& buffer)
      : m_state(state),
        m_timing(state.settings.timing),
        m_clock(state.clock),
        m_times(times),
        m_placer(state, buffer) {}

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
  /// Of the picture that follows those placed so far.
  double NextDts() const {
    const auto [ticks, scale] = m_timing.frame;
    const int64_t scaled = int64_t{m_times.startPts} * scale - ticks + m_fields * ticks / 2;
    return static_cast<double>(static_cast<int64_t>(scaled / scale));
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
    for (size_t i = 0; i < video.packs.size(); ++i) {
      const VideoPack& pack = video.packs[i];
      m_references.AddPack(pack, m_placer.Packs());
      RETURN_IF_FAILED(m_placer.PlaceVideo(video.BytesOf(i)));
      if (!pack.pictures.empty()) RETURN_IF_FAILED(WaitForPicture(NextDts()));
      m_fields += FieldsOf(pack.pictures);

      RETURN_IF_FAILED(m_placer.PlaceAudioAfterVideo(i + 1));
      RETURN_IF_FAILED(PlaceOtherPictures());
      RETURN_IF_FAILED(m_placer.PlaceAdvancedOnTime());
    }
    return S_OK;
  }

  /// Video sent more than the video delay before its decoding would overflow the decoder's buffer.
  HRESULT WaitForPicture(double dts) {
    if (dts < m_clock.Now()) {
      m_state.Log().Printf("buffer underflow, video vdts=%u, diff=%u\n", WholeTicks(dts),
                           WholeTicks(m_clock.Now() - dts));
    }
    while (dts > m_clock.Now() + m_timing.videoDelay) RETURN_IF_FAILED(FillingRound());
    return S_OK;
  }

  /// The most urgent kind of source that has a pack due places it.
  HRESULT FillingRound() {
    static constexpr std::array kByUrgency = {
        &PackPlacer::PlaceAudio, &PackPlacer::PlaceSubVideo, &PackPlacer::PlaceSubpictures,
        &PackPlacer::PlaceHighlights, &PackPlacer::PlaceAdvancedEarly};
    const uint32_t packs = m_placer.Packs();
    for (const auto place : kByUrgency) {
      if (m_placer.Packs() == packs) RETURN_IF_FAILED((m_placer.*place)());
    }
    m_placer.IdleUnlessGrown(packs);
    return S_OK;
  }

  HRESULT PlaceOtherPictures() {
    RETURN_IF_FAILED(m_placer.PlaceSubVideo());
    RETURN_IF_FAILED(m_placer.PlaceSubpictures());
    return m_placer.PlaceHighlights();
  }

  /// The tail lasts until the next VOBU is due or, when none follows, until the video is shown.
  double TailEnd() const {
    const double end = AudioPlaysToEnd() && !m_times.extended
                           ? NextDts() + m_timing.frame.OfFrames(1)
                           : StartScrOf(m_times.nextStartPts) - m_clock.Step();
    return end - (m_times.closes ? kClosingPacks * m_clock.Step() : 0);
  }

  HRESULT PlaceTail() {
    const double start = m_clock.Now();
    const double end = TailEnd();
    while (m_clock.Now() < end && !m_placer.IsAllAudioHeldBack()) {
      const uint32_t packs = m_placer.Packs();
      RETURN_IF_FAILED(m_placer.PlaceAudio());
      if (m_placer.Packs() == packs) RETURN_IF_FAILED(PlaceOtherPictures());
      RETURN_IF_FAILED(m_placer.PlaceAdvancedOnTime());
      m_placer.IdleUnlessGrown(packs);
    }
    m_placer.RewindIdleTime(start);
    return S_OK;
  }

  MuxState& m_state;
  const MuxTiming& m_timing;
  SystemClock& m_clock;
  const VobuTimes& m_times;
  PackPlacer m_placer;
  ReferenceEndFinder m_references;
  int64_t m_fields = 0;  // of the pictures begun so far
};

class StillScheduler {
 public:
  StillScheduler(MuxState& state, const StillVobu& still, CHeapBlock& buffer)
      : m_state(state),
        m_timing(state.settings.timing),
        m_clock(state.clock),
        m_still(still),
        m_startPts(m_timing.videoStartPts + m_timing.frame.OfFrames(still.startFrame)),
        m_endPts(m_timing.videoStartPts + m_timing.frame.OfFrames(still.startFrame + still.frames)),
        m_placer(state, buffer) {}

  HRESULT Run(const PackedGop& picture, MuxedVobu* vobu) {
    const bool closes = m_still.last || m_state.control.closeEveryVobu;
    m_clock.Set(std::max(m_clock.Now(), TimeOf(m_still.startFrame) + m_timing.scrStartOffset));
    RETURN_IF_FAILED(m_placer.BeginVobu(m_startPts));
    RETURN_IF_FAILED(PlacePicture(picture));
    RETURN_IF_FAILED(PlaceTail(closes));
    RETURN_IF_FAILED(m_placer.PlaceWholeUnits(m_endPts));
    if (closes) {
      RETURN_IF_FAILED(m_placer.DrainAudio(m_still.last ? std::optional(m_endPts) : std::nullopt));
    }
    NavPackWriter(m_state, m_placer.NavigationPack())
        .WriteBody({.scr = m_placer.NavigationScr(),
                    .startPts = m_startPts,
                    .endPts = m_endPts,
                    .packs = m_placer.Packs(),
                    .referenceEnds = m_references.Finish(picture.lastPackIsEndCode)});
    *vobu = {.packs = m_placer.Packs(), .hasVideo = !picture.packs.empty()};
    return S_OK;
  }

 private:
  double TimeOf(uint32_t frame) const {
    return static_cast<double>(frame) * m_timing.frame.ticks / m_timing.frame.scale;
  }

  HRESULT PlacePicture(const PackedGop& picture) {
    if (picture.lastPackIsEndCode) {
      g_authLog.Printf("CSuperMux_Still_VOBU: sequence only data found\n");
    }
    const double dts = m_startPts - TimeOf(1);
    for (size_t i = 0; i < picture.packs.size(); ++i) {
      m_references.AddPack(picture.packs[i], m_placer.Packs());
      RETURN_IF_FAILED(m_placer.PlaceVideo(picture.BytesOf(i)));
      if (i == 0) RETURN_IF_FAILED(m_placer.PlaceWholeUnits(m_startPts));
      while (dts > m_clock.Now() + m_timing.videoDelay) {
        const uint32_t packs = m_placer.Packs();
        RETURN_IF_FAILED(m_placer.PlaceAudio());
        m_placer.IdleUnlessGrown(packs);
      }
      RETURN_IF_FAILED(m_placer.PlaceAudioAfterVideo(i + 1));
    }
    return S_OK;
  }

  HRESULT PlaceTail(bool closes) {
    const double start = m_clock.Now();
    const double end = TimeOf(m_still.startFrame + m_still.frames) -
                       (closes ? 1 + kClosingPacks : 1) * m_clock.Step();
    while (m_clock.Now() < end && m_state.sources.HasOpenAudio()) {
      const uint32_t packs = m_placer.Packs();
      RETURN_IF_FAILED(m_placer.PlaceAudio());
      if (m_placer.Packs() != packs) {
        RETURN_IF_FAILED(m_placer.PlaceWholeUnits(m_placer.LastAudioPts()));
      }
      m_placer.IdleUnlessGrown(packs);
    }
    m_placer.RewindIdleTime(start);
    return S_OK;
  }

  MuxState& m_state;
  const MuxTiming& m_timing;
  SystemClock& m_clock;
  const StillVobu& m_still;
  const uint32_t m_startPts;
  const uint32_t m_endPts;
  PackPlacer m_placer;
  ReferenceEndFinder m_references;
};

/// Places audio until every stream has stopped. `reached` has each one's time after its last pack.
HRESULT PlaceAudioUntil(uint64_t endPts, MuxSources& sources, PackPlacer& placer,
                        std::vector<std::optional<uint32_t>>& reached) {
  for (bool running = true; running;) {
    running = false;
    const uint32_t packs = placer.Packs();
    for (size_t i = 0; i < sources.audio.size(); ++i) {
      const CAudioMuxSource& source = sources.audio[i].source;
      const bool later = reached[i] ? PackPlacer::IsAudioOutOfReach(source, endPts)
                                    : source.CurrentPts() >= endPts;
      if (!source.IsOpen() || source.HasStopped() || later) continue;
      running = true;
      if (!placer.IsAudioDue(source)) continue;
      RETURN_IF_FAILED(placer.PlaceAudioOf(i));
      if (source.IsOpen()) reached[i] = std::max(reached[i].value_or(0), source.CurrentPts());
    }
    if (running) placer.IdleUnlessGrown(packs);
  }
  return S_OK;
}

}  // namespace

HRESULT ScheduleVobu(MuxState& state, const PackedGop& video, const VobuTimes& times,
                     UnitPosition position, CHeapBlock& buffer, MuxedVobu* vobu) {
  return VideoScheduler(state, times, buffer).Run(video, position, vobu);
}

HRESULT BuildStillVobu(MuxState& state, const PackedGop& picture, const StillVobu& still,
                       CHeapBlock& buffer, MuxedVobu* vobu) {
  return StillScheduler(state, still, buffer).Run(picture, vobu);
}

HRESULT BuildAudioVobu(MuxState& state, uint64_t startPts, uint64_t endPts, CHeapBlock& buffer,
                       MuxedVobu* vobu, uint32_t* reachedPts) {
  PackPlacer placer(state, buffer);
  RETURN_IF_FAILED(placer.BeginVobu(static_cast<uint32_t>(startPts)));
  NavPackWriter(state, placer.NavigationPack())
      .WriteAudioOnlyBody(state.sources.FirstOpenAudio()->CurrentPts());
  for (ScheduledAudio& audio : state.sources.audio) {
    if (audio.source.IsOpen()) audio.source.StopAt(static_cast<uint32_t>(endPts));
  }
  std::vector<std::optional<uint32_t>> reached(state.sources.audio.size());
  RETURN_IF_FAILED(PlaceAudioUntil(endPts, state.sources, placer, reached));

  std::erase(reached, std::nullopt);
  *reachedPts = (reached.empty() ? std::nullopt : std::ranges::min(reached))
                    .value_or(static_cast<uint32_t>(endPts));
  *vobu = {.packs = placer.Packs()};
  return S_OK;
}

}  // namespace orvalt
