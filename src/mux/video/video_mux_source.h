#pragma once

#include "engine/io/byte_stream.h"
#include "streams/container/pack_writer.h"

namespace orvalt {

/// Turns the secondary video of an EVOB, a chain of segments of one format, into packs with their
/// time stamps.
class CVideoMuxSource {
 public:
  void SetParams(uint32_t startPts, bool secondary, bool hdDvd);
  /// `startFrame` counts from the start PTS. The names must outlive the source.
  void AddFileSegment(const char* names, int count, int32_t startFrame);
  void AddStreamSegment(IByteStream* stream, int32_t startFrame);
  /// Opens the first segment, once all have been added.
  [[nodiscard]] HRESULT Init();
};

}  // namespace orvalt
