#pragma once

#include "orvalt/byte_stream.h"

namespace orvalt {

/// A CPulldownStream: presents the standard-definition MPEG-2 video at 23.976 frames per second in
/// `inner`, an elementary, program or transport stream, as 29.97 with soft 2:3 pull-down. Only
/// header bits of the video change, never those of the packets. `inner` is scanned once here; `out`
/// is unchanged on failure.
[[nodiscard]] HRESULT CreatePulldownStream(IByteStream* inner, IByteStream** out);

}  // namespace orvalt
