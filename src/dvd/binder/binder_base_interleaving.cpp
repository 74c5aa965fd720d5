/*
 * Multiplexes a block of angles into one VOB file, reading the block's flags from its first angle,
 * so the block must not be empty. The multiplexers are gathered, then started, then run by
 * Interleave, either in equal units or, for a time-shared block, in proportion to estimated
 * lengths. The records follow, and multiplexers that a later VOB continues go back to the binder's
 * store.
 */
#include <algorithm>

#include "dvd/binder/angle_interleaver.h"
#include "dvd/binder/binder_base.h"
#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

using Angles = std::span<const VobDesc* const>;

bool IsTimeShared(Angles angles) { return (angles[0]->interleave & kNoAngleJumpsFlag) != 0; }

// The no-jumps flag wins: with both flags set, the block counts as time-shared and its clocks are
// not compared.
bool IsSeamless(Angles angles) {
  return !IsTimeShared(angles) && (angles[0]->interleave & kSeamlessAngleFlag) != 0;
}

/// Two VOBUs for each whole second between the marks of each angle.
HRESULT EstimateVobuCounts(Angles angles, uint32_t firstVobId, std::vector<uint32_t>* counts) {
  for (const VobDesc* angle : angles) {
    const uint32_t markIn = angle->m_nMarkInVideoFrameNo;
    const uint32_t markOut = angle->m_nMarkOutVideoFrameNo;
    // A mark-out before the mark-in gives 0 here instead of wrapping, and is then refused like any
    // stretch under a second. At 25 frames a second, marks 0 and 760 give 760 / 25 * 2 = 60.
    const uint32_t frames = markOut - std::min(markIn, markOut);
    counts->push_back(frames / TableFrameRate(angle->standard) * 2);
    if (counts->back() > 0) continue;
    g_authLog.Printf("*Error: MuxVideoInterleaving for vob_id %d\n", firstVobId);
    return Fail(E_INVALIDARG, "*Error: Mark-in and mark-out value (%d, %d) is incorrect\n", markIn,
                markOut);
  }
  return S_OK;
}

HRESULT Interleave(AngleInterleaver& interleaver, Angles angles, uint32_t firstVobId) {
  const uint32_t hostVobus = angles[0]->interleave & ZDVDEX_VOBUS_PER_ILVU_MASK;
  if (IsTimeShared(angles)) {
    constexpr uint32_t kUsualVobus = 5;
    std::vector<uint32_t> counts;
    RETURN_IF_FAILED(EstimateVobuCounts(angles, firstVobId, &counts));
    // Counts of 60 and 45 with no host value give 60 / 5 = 12 units, in which the shorter angle
    // gets about 3 or 4 VOBUs each.
    return interleaver.RunInProportion(
        counts, DivideRoundingUp(std::ranges::max(counts), hostVobus ? hostVobus : kUsualVobus));
  }
  if (IsSeamless(angles) && !interleaver.ShareOneClock()) {
    g_authLog.Printf("*Error: MuxVideoInterleaving for vob_id %d - %d\n", firstVobId,
                     static_cast<int>(firstVobId + angles.size() - 1));
    g_authLog.PrintfTimed(
        "*Error: Seamless multi-angle is not possible due to inconsitant time stamps\n");
    return ORV_E_INTERLEAVE;
  }
  return interleaver.RunInEqualUnits(hostVobus ? hostVobus : kUsualVobusPerUnit);
}

}  // namespace

HRESULT CBinderBase::MuxVideoInterleaving(Angles angles, uint32_t firstVobId,
                                          const BindTarget& target, ProgressShare share) {
  std::vector<Asset> assets(angles.size());
  CVobMuxSink sink(target.file);
  sink.m_bHd = m_hd;
  sink.m_nAngleIdBase = firstVobId;
  {
    // The inner scope ends the interleaver before any asset is saved, so that no saved multiplexer
    // still points to its buffer.
    AngleInterleaver interleaver(sink, target.splitMode != SplitMode::kNone);
    for (uint32_t i = 0; i < angles.size(); ++i) {
      RETURN_IF_FAILED(TakeMuxerAsset(*angles[i], firstVobId + i, &assets[i]));
      // Every angle plays its audio out, even on a multiplexer that flushed it for the VOB before,
      // so that each ends with the same audio.
      assets[i]->mux.Control().flushAllAudio = false;
      interleaver.Add(assets[i]->mux, IsSeamless(angles), angles[i]->cells.size(),
                      angles[i]->visited);
      if (i > 0) assets[i]->mux.SharePackCount(&assets[0]->mux);
    }
    // A restored multiplexer may still have a progress share; it then reports for the block, and
    // no second one is added.
    if (std::ranges::none_of(assets, [](const Asset& asset) { return asset->mux.HasProgress(); })) {
      assets[0]->mux.SetProgress(m_progress, share.base, share.span);
    }
    for (size_t i = 0; i < angles.size(); ++i) RETURN_IF_FAILED(assets[i]->Begin(*angles[i], sink));
    RETURN_IF_FAILED(Interleave(interleaver, angles, firstVobId));
    for (uint32_t i = 0; i < angles.size(); ++i) {
      assets[i]->mux.WarnIfVideoLate(VobName(firstVobId + i));
    }
    interleaver.AddRecords(target.file);
  }
  for (size_t i = 0; i < angles.size(); ++i) {
    // Angles that are not visited are destroyed with the vector on return.
    if (angles[i]->visited) RETURN_IF_FAILED(SaveMuxerAsset(std::move(assets[i])));
  }
  return S_OK;
}

}  // namespace orvalt
