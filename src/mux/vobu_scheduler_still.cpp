/*
 * Lays out the VOBU of a still picture, or of a stretch in which one stays on screen. Run sets the
 * clock, places the picture with the audio that falls due meanwhile, fills the remaining time with
 * audio, and drains the audio if the VOBU closes. The placer, the clock and the reference finder
 * carry the state from step to step, so their order matters.
 */
#include "engine/log/auth_log.h"
#include "mux/nav_pack_writer.h"
#include "mux/pack_placer.h"
#include "mux/reference_end_finder.h"
#include "mux/vobu_scheduler.h"

namespace orvalt {
namespace {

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
    // The clock may already be past the nominal start after a long previous VOBU; the maximum
    // keeps it from running backwards.
    m_clock.Set(std::max(m_clock.Now(), TimeOf(m_still.startFrame) + m_timing.scrStartOffset));
    RETURN_IF_FAILED(m_placer.BeginVobu(m_startPts));
    RETURN_IF_FAILED(PlacePicture(picture));
    RETURN_IF_FAILED(PlaceTail(closes));
    RETURN_IF_FAILED(m_placer.PlaceWholeUnits(m_endPts));
    if (closes) {
      // Only the last still limits the drain to its end time; a VOBU closed by closeEveryVobu
      // passes no limit.
      RETURN_IF_FAILED(m_placer.DrainAudio(m_still.last ? std::optional(m_endPts) : std::nullopt));
    }
    // Comes last, since the pack count and the reference ends are known only once everything is
    // placed.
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
    // Worked out in floating point to keep fractions: with ticks 3003 and scale 2, frame 3 lies at
    // 4504.5.
    return static_cast<double>(frame) * m_timing.frame.ticks / m_timing.frame.scale;
  }

  HRESULT PlacePicture(const PackedGop& picture) {
    if (picture.lastPackIsEndCode) {
      g_authLog.Printf("CSuperMux_Still_VOBU: sequence only data found\n");
    }
    // Decoding is due one frame before the picture is shown.
    const double dts = m_startPts - TimeOf(1);
    for (size_t i = 0; i < picture.packs.size(); ++i) {
      m_references.AddPack(picture.packs[i], m_placer.Packs());
      RETURN_IF_FAILED(m_placer.PlaceVideo(picture, i));
      if (i == 0) RETURN_IF_FAILED(m_placer.PlaceWholeUnits(m_startPts));
      // Holds back the next video pack until its decoding is at most the video delay away, and
      // gives the time to audio.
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
    // Stops one clock step early, and kClosingPacks steps earlier still when a drain is to follow.
    const double end = TimeOf(m_still.startFrame + m_still.frames) -
                       (closes ? 1 + PackPlacer::kClosingPacks : 1) * m_clock.Step();
    // Without open audio the tail takes no time at all.
    while (m_clock.Now() < end && m_state.sources.HasOpenAudio()) {
      const uint32_t packs = m_placer.Packs();
      RETURN_IF_FAILED(m_placer.PlaceAudio());
      if (m_placer.Packs() != packs) {
        // Whole units follow the audio just placed, up to its time.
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
  // Initialised from m_timing, so it must stay declared after it.
  const uint32_t m_startPts;
  const uint32_t m_endPts;
  PackPlacer m_placer;
  ReferenceEndFinder m_references;
};

}  // namespace

HRESULT BuildStillVobu(MuxState& state, const PackedGop& picture, const StillVobu& still,
                       CHeapBlock& buffer, MuxedVobu* vobu) {
  return StillScheduler(state, still, buffer).Run(picture, vobu);
}

}  // namespace orvalt
