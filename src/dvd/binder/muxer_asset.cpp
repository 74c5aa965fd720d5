/*
 * Starts a VOB on a multiplexer that is either fresh or still running from the VOB it continues,
 * and skips the frames before its mark-in by building them into a sink that discards them.
 */
#include "dvd/binder/muxer_asset.h"

namespace orvalt {
namespace {

HRESULT DiscardUpTo(CSuperMux& mux, uint32_t frame, CVobMuxSink& sink) {
  mux.Control().frameLimit = frame;
  sink.m_bDiscard = true;
  HRESULT result = S_OK;
  while (result == S_OK) result = mux.BuildNextVobu();
  sink.m_bDiscard = false;
  return result;
}

}  // namespace

HRESULT CMuxerAsset::Attach(const VobDesc& vob, CVobMuxSink& sink) {
  if (vob.continuing == Continuing::kAllStreams) return mux.SetSink(sink);
  const MediaSource& source = vob.videoSource;
  RETURN_IF_FAILED(video.Open(source.Names(), source.Stream(), ZSELECT_VIDEO, source.FileCount()));
  return vob.IsContinuing() ? mux.AttachNextStream(video, sink) : mux.InitVideoBuild(video, sink);
}

HRESULT CMuxerAsset::Begin(const VobDesc& vob, CVobMuxSink& sink) {
  RETURN_IF_FAILED(Attach(vob, sink));
  const bool preRoll = !HasReachedFrame(mux.Frames(), vob.m_nMarkInVideoFrameNo);
  if (preRoll) RETURN_IF_FAILED(DiscardUpTo(mux, vob.m_nMarkInVideoFrameNo, sink));
  mux.Control().frameLimit = vob.m_nMarkOutVideoFrameNo;
  mux.Control().computeAudioGaps = vob.audioGap;
  // After skipped or earlier frames the clock is no longer at its start, so the origin is set anew
  // for this VOB.
  if (preRoll || vob.IsContinuing()) mux.SetPtsOrigin();
  return S_OK;
}

}  // namespace orvalt
