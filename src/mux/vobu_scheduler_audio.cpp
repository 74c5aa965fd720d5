/*
 * Builds a VOBU without video: a navigation pack, then audio packs from all streams until each has
 * reached the end time. BuildAudioVobu first tells the open streams where to stop, then
 * PlaceAudioUntil goes round them, and the time reached by the slowest is handed back.
 */
#include "mux/nav_pack_writer.h"
#include "mux/pack_placer.h"
#include "mux/vobu_scheduler.h"

namespace orvalt {
namespace {

/// Places audio until every stream has stopped. `reached` has each one's time after its last pack.
HRESULT PlaceAudioUntil(uint64_t endPts, MuxSources& sources, PackPlacer& placer,
                        std::vector<std::optional<uint32_t>>& reached) {
  for (bool running = true; running;) {
    running = false;
    const uint32_t packs = placer.Packs();
    for (size_t i = 0; i < sources.audio.size(); ++i) {
      const CAudioMuxSource& source = sources.audio[i].source;
      // A stream that has placed no pack here is judged by its current time alone.
      const bool later = reached[i] ? PackPlacer::IsAudioOutOfReach(source, endPts)
                                    : source.CurrentPts() >= endPts;
      if (!source.IsOpen() || source.HasStopped() || later) continue;
      // Set before the due check, so that a stream still waiting for its time keeps the loop alive
      // while the clock idles on.
      running = true;
      if (!placer.IsAudioDue(source)) continue;
      RETURN_IF_FAILED(placer.PlaceAudioOf(i));
      // A stream that its last pack closed keeps the time noted before.
      if (source.IsOpen()) reached[i] = std::max(reached[i].value_or(0), source.CurrentPts());
    }
    if (running) placer.IdleUnlessGrown(packs);
  }
  return S_OK;
}

}  // namespace

HRESULT BuildAudioVobu(MuxState& state, uint64_t startPts, uint64_t endPts, CHeapBlock& buffer,
                       MuxedVobu* vobu, uint32_t* reachedPts) {
  PackPlacer placer(state, buffer);
  RETURN_IF_FAILED(placer.BeginVobu(static_cast<uint32_t>(startPts)));
  // Written before audio is placed, while CurrentPts still is the time at which this VOBU's audio
  // begins. At least one stream must be open.
  NavPackWriter(state, placer.NavigationPack())
      .WriteAudioOnlyBody(state.sources.FirstOpenAudio()->CurrentPts());
  for (ScheduledAudio& audio : state.sources.audio) {
    if (audio.source.IsOpen()) audio.source.StopAt(static_cast<uint32_t>(endPts));
  }
  std::vector<std::optional<uint32_t>> reached(state.sources.audio.size());
  RETURN_IF_FAILED(PlaceAudioUntil(endPts, state.sources, placer, reached));

  // An empty optional compares below every value and would win the minimum. From none, 9000 and
  // 8000 the result is 8000; with no times left it is `endPts`.
  std::erase(reached, std::nullopt);
  *reachedPts = (reached.empty() ? std::nullopt : std::ranges::min(reached))
                    .value_or(static_cast<uint32_t>(endPts));
  *vobu = {.packs = placer.Packs()};
  return S_OK;
}

}  // namespace orvalt
