// Transport streams of one video element, cut into packets where a test wants (ISO/IEC 13818-1).
#pragma once

#include <vector>

#include "support/files.h"

namespace orvalt::test {

/// MPEG-2 `video` as one PES packet with a time stamp, behind a program association and map.
/// Packets are full, but for those that end just before one of the `cuts`, offsets into `video`.
Bytes VideoTransportStream(const Bytes& video, const std::vector<size_t>& cuts = {});
/// Two bytes into each picture coding extension of `video`: a packet that ends there leaves the
/// flags of the picture to the next packet.
std::vector<size_t> CutsBeforePictureFlags(const Bytes& video);

}  // namespace orvalt::test
