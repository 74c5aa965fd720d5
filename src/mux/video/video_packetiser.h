#pragma once

#include "mux/video/gop_reader.h"
#include "streams/container/pack_writer.h"

namespace orvalt {

/// What the scheduler needs to know of a video pack.
struct VideoPack {
  std::span<const CodedPicture> pictures;  // that begin in it
  bool opensWithPicture = false;           // holds nothing of the picture before them
};

/// The packs of a GOP, complete but for their SCRs. It borrows from the packetiser and the GOP.
struct PackedGop {
  std::span<const uint8_t> BytesOf(size_t pack) const {
    return bytes.subspan(pack * kSectorBytes, kSectorBytes);
  }

  std::span<const uint8_t> bytes;
  std::span<const VideoPack> packs;
  bool lastPackIsEndCode = false;  // next to nothing but the MPEG-2 sequence end code
};

struct TimeStamps {
  uint32_t pts = 0;
  uint32_t dts = 0;
};

/// The pack in which `picture` begins is to carry these time stamps.
struct StampedPicture {
  size_t picture = 0;
  TimeStamps stamps;
};

/// Cuts GOPs into the packs of one video stream.
class VideoPacketiser {
 public:
  explicit VideoPacketiser(const VideoFormat& format);

  /// The packs go into `buffer`, which grows as needed. `stamped` is in the order of the pictures.
  /// With `statesBuffer`, a first pack that has time stamps also gives the decoder's buffer size.
  [[nodiscard]] HRESULT PacketiseGop(const Gop& gop, std::span<const StampedPicture> stamped,
                                     bool statesBuffer, CHeapBlock& buffer, PackedGop* packed);

 private:
  struct Packet {
    PesHeader header;
    size_t payloadBytes = 0;
  };

  Packet PlanPacket(const Gop& gop, size_t offset, size_t nextPicture,
                    std::span<const StampedPicture> stamped, bool statesBuffer) const;

  uint32_t m_muxRate;
  PesHeader m_plainHeader;
  StdBuffer m_decoderBuffer;
  std::vector<VideoPack> m_packs;
};

}  // namespace orvalt
