#pragma once

#include "dvd/project/vob_desc.h"
#include "mux/super_mux.h"
#include "mux/vob/vob_mux_sink.h"
#include "streams/container/media_stream.h"

namespace orvalt {

/// A running multiplexer with the stream of its main video. A VOB that continues another takes over
/// its asset, and so goes on exactly where that one stopped.
struct CMuxerAsset {
  explicit CMuxerAsset(const MuxSettings& settings) : mux(settings) {}

  /// Starts `vob` on `sink`.
  [[nodiscard]] HRESULT Attach(const VobDesc& vob, CVobMuxSink& sink);
  /// The same, but also heeds its marks: it runs through the frames before its mark-in without
  /// writing them.
  [[nodiscard]] HRESULT Begin(const VobDesc& vob, CVobMuxSink& sink);

  CMediaStream video;
  CSuperMux mux;
  uint32_t vobId = 0;
};

}  // namespace orvalt
