/*
 * Multiplexes single VOBs into a VOB file and then gives their records cells, carrying a
 * multiplexer from one VOB to the next where needed. Muxing comes first: it appends a record,
 * which the matching Bind method later fills by its index. A visited VOB leaves its multiplexer in
 * m_pSavedMuxerAsset, and the VOB that continues it takes it out by the parent's id. The parent
 * therefore has to be multiplexed before its continuation.
 */
#include "dvd/binder/binder_base.h"

#include <algorithm>

#include "dvd/binder/angle_interleaver.h"
#include "dvd/binder/cell_layout.h"
#include "dvd/binder/muxer_setup.h"
#include "dvd/binder/time_maps.h"
#include "engine/log/auth_log.h"

namespace orvalt {
namespace {

/// Sets up the padding that the target asks for. A still VOB's cells count pictures from 0, a video
/// VOB's frames from the start of its first cell.
void PrepareSink(CVobMuxSink& sink, CSuperMux& mux, const VobDesc& vob, const BindTarget& target) {
  sink.m_bHd = mux.Settings().video.hdDvd;
  sink.m_nAngleIdBase = target.singleAngleId;
  mux.Control().paddingSink = target.splitMode == SplitMode::kNone ? nullptr : &sink;
  if (target.splitMode != SplitMode::kCells) return;
  const bool video = vob.sourceKind == VobSourceKind::kVideo;
  sink.m_nSplitMode = video ? SplitUnit::kFrames : SplitUnit::kStills;
  for (const CellEntry& cell : vob.cells) {
    // Video cells that start at frames 100 and 250 give the split points 0 and 150; still cells
    // that start at 0 and 3 keep those values.
    sink.m_splitPoints.push_back({cell.start - (video ? vob.cells.front().start : 0)});
  }
}

/// Lowers the mux rate at the frames that the host has marked, on the way to an angle block.
class RateChanges {
 public:
  RateChanges(const VobDesc& vob, bool hd)
      : m_lowRateFrame(hd ? vob.lowRateFrame : 0),
        m_preUnitFrame(vob.interleaveRateFrame),
        m_rate(InterleavedMuxRate(hd)) {}

  void Apply(CSuperMux& mux) {
    constexpr uint32_t kLowHdRate = 15000;  // kbit/s
    // Both marks are tested before the return, so that two marks passed within one VOBU are both
    // used up.
    const bool low = Passes(mux, m_lowRateFrame);
    const bool preUnit = Passes(mux, m_preUnitFrame);
    if (!low && !preUnit) return;
    // The lower rate is remembered: on an HD disc a pre-unit mark that comes later keeps 15000 and
    // does not raise the rate to 24000.
    if (low) m_rate = kLowHdRate;
    if (preUnit) mux.Control().preUnit = true;
    mux.Control().idleDivisor = kInterleavedIdleDivisor;
    mux.SetMuxRate(m_rate);
  }

 private:
  /// True once for each mark.
  static bool Passes(const CSuperMux& mux, uint32_t& mark) {
    // Zero stands for no mark as well as for a used one, so frame 0 cannot be marked.
    if (mark == 0 || !HasReachedFrame(mux.Frames(), mark)) return false;
    mark = 0;
    return true;
  }

  uint32_t m_lowRateFrame;
  uint32_t m_preUnitFrame;
  uint32_t m_rate;
};

/// Undoes what an angle block, or the way to one, has set in a continued multiplexer.
void ReturnToSingleAngle(CSuperMux& mux) {
  // Leaves noSequenceEnd and paddingSink alone, since MuxVideoVob sets both from the VOB and its
  // target right afterwards.
  VobControl& control = mux.Control();
  control.angle = 0;
  control.idleDivisor = VobControl().idleDivisor;
  control.seamless = false;
  control.preUnit = false;
  mux.SetMuxRate(0);
}

}  // namespace

HRESULT CBinderBase::NewMuxerAsset(const VobDesc& vob, Asset* asset) {
  const StartPlan plan = PlanVobStart(StartRule::kVideoVob, vob, m_hd);
  *asset = std::make_unique<CMuxerAsset>(MuxSettingsOf(vob, m_hd, plan.timing));
  return ConfigureMuxer((*asset)->mux, vob, plan);
}

// A restored asset gets the id of its new VOB: if VOB 2 continues 1 and VOB 3 continues 2, VOB 3
// has to find it under 2.
HRESULT CBinderBase::TakeMuxerAsset(const VobDesc& vob, uint32_t vobId, Asset* asset) {
  RETURN_IF_FAILED(vob.IsContinuing() ? RestoreMuxerAsset(vob.parentVob, asset)
                                      : NewMuxerAsset(vob, asset));
  (*asset)->vobId = vobId;
  return S_OK;
}

HRESULT CBinderBase::RestoreMuxerAsset(uint32_t savedVobId, Asset* asset) {
  // Moving the asset out empties its slot for a later save, so one saved asset can be continued
  // once.
  for (Asset& saved : m_pSavedMuxerAsset) {
    if (!saved || saved->vobId != savedVobId) continue;
    *asset = std::move(saved);
    return S_OK;
  }
  return Fail(ORV_E_INTERNAL,
              "*Error: Internal Logic, no entry found in m_pSavedMuxerAsset for nVobId = %d\n",
              savedVobId);
}

HRESULT CBinderBase::SaveMuxerAsset(Asset asset) {
  // A null pointer marks a free slot. A full array is an error; no saved asset is dropped to make
  // room.
  const auto slot = std::ranges::find(m_pSavedMuxerAsset, Asset());
  if (slot == m_pSavedMuxerAsset.end()) {
    return Fail(ORV_E_INTERNAL,
                "*Error: Internal Logic, no free entry found in m_pSavedMuxerAsset\n");
  }
  *slot = std::move(asset);
  return S_OK;
}

HRESULT CBinderBase::MuxStillVob(CStillPictureSequence& pictures, const VobDesc& vob,
                                 const BindTarget& target, ProgressShare share,
                                 std::optional<uint32_t>* pictureFrames) {
  const StartPlan plan = PlanVobStart(StartRule::kStillVob, vob, m_hd);
  CSuperMux mux(MuxSettingsOf(vob, m_hd, plan.timing));
  RETURN_IF_FAILED(ConfigureMuxer(mux, vob, plan));
  mux.SetProgress(m_progress, share.base, share.span);
  CVobMuxSink sink(target.file);
  PrepareSink(sink, mux, vob, target);

  // A failure returns before the record is added and leaves pictureFrames untouched.
  RETURN_IF_FAILED(mux.BuildStillSequence(pictures, sink));
  *pictureFrames = mux.CommonStillFrames();
  target.file.AddVob(mux.Summary(mux.Frames(), vob.cells.size()));
  return S_OK;
}

HRESULT CBinderBase::MuxVideoVob(const VobDesc& vob, uint32_t vobId, const BindTarget& target,
                                 ProgressShare share) {
  Asset asset;
  RETURN_IF_FAILED(TakeMuxerAsset(vob, vobId, &asset));
  CSuperMux& mux = asset->mux;
  ReturnToSingleAngle(mux);
  mux.Control().noSequenceEnd = vob.noSequenceEnd;
  // Where all streams continue, the restored multiplexer keeps its progress share and its
  // flushAllAudio from the VOB before.
  if (vob.continuing != Continuing::kAllStreams) {
    mux.SetProgress(m_progress, share.base, share.span);
    // When the next VOB brings new video, this one must not wait for its audio to play out.
    mux.Control().flushAllAudio = vob.visited && vob.m_nMarkOutVideoFrameNo == 0;
  }
  CVobMuxSink sink(target.file);
  PrepareSink(sink, mux, vob, target);
  RETURN_IF_FAILED(asset->Begin(vob, sink));
  mux.Control().extendFrames = vob.extendFrames;

  RateChanges rateChanges(vob, m_hd);
  // S_FALSE ends the loop and passes the check below as a success. A rate change is made after a
  // VOBU is built, so it affects the next one at the earliest.
  HRESULT result = S_OK;
  while ((result = mux.BuildNextVobu()) == S_OK) rateChanges.Apply(mux);
  RETURN_IF_FAILED(result);
  RETURN_IF_FAILED(mux.Flush(vob.visited));
  mux.WarnIfVideoLate(VobName(vobId));
  target.file.AddVob(mux.Summary(sink.m_nAngleFrames[0], vob.cells.size()));
  // A later VOB may still send what is left in the sources, so unsent ones are logged just at the
  // end of a chain.
  if (vob.visited) return SaveMuxerAsset(std::move(asset));
  mux.LogUnsentSources();
  return S_OK;
}

HRESULT CBinderBase::BindVtsVideo(const VobDesc& vob, size_t vobIndex, const BindTarget& target) {
  VobRecord& record = target.file.Vobs()[vobIndex];
  record.angleFlags = vob.interleave;
  record.angleCount = vob.angleCount;
  record.angleIndex = vob.angleIndex;

  // An angle block has no aligned cells, and the layer break cannot lie inside it.
  const bool single = vob.angleCount == 0;
  CellLayout layout(target.file, vobIndex, vob.cells);
  if (!layout.BeginsWithVideo() && vob.extendFrames == 0) {
    return Fail(ORV_E_BAD_REFERENCE, "*Error: VOB %d begins after the end of its video\n",
                static_cast<int>(vobIndex + 1));
  }
  // Alignment is asked for in the split mode for which PrepareSink gave the sink its split points.
  RETURN_IF_FAILED(layout.PlaceByTime(single && target.splitMode == SplitMode::kCells));
  if (single && target.dualLayerSector) layout.SplitForDualLayer(*target.dualLayerSector);
  layout.Finish();
  return S_OK;
}

HRESULT CBinderBase::BindVtsStill(const VobDesc& vob, size_t vobIndex, const BindTarget& target,
                                  std::optional<uint32_t> pictureFrames) {
  VobRecord& record = target.file.Vobs()[vobIndex];
  record.still = true;
  record.timeMapUnitSeconds = StillTimeMapUnit(record, pictureFrames);

  CellLayout layout(target.file, vobIndex, vob.cells);
  // Stills are placed by picture number, in line with the split points that PrepareSink took over
  // unchanged.
  RETURN_IF_FAILED(layout.PlaceByPicture());
  if (target.dualLayerSector) layout.SplitForDualLayer(*target.dualLayerSector);
  layout.Finish();
  return S_OK;
}

}  // namespace orvalt
