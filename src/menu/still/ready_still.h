#pragma once

#include "engine/io/buffers.h"
#include "orvalt/byte_stream.h"

namespace orvalt {

/// Takes a coded picture out of the first video stream of `stream` and closes it with its coding's
/// end code: the first picture of MPEG video, or all of an H.264 or VC-1 stream. `flags` are
/// ZSTILL_MPEG_FLAGS. ORV_E_BAD_HEADER when there is no such picture or it is too large.
[[nodiscard]] HRESULT ReadReadyStill(IByteStream& stream, uint8_t flags, CHeapBlock* still);

}  // namespace orvalt
