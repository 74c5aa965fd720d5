#pragma once

#include "mux/video/gop_reader.h"
#include "streams/container/pack_writer.h"

namespace orvalt {

/// What the scheduler needs to know of a video pack, and what it carries.
struct VideoPack {
  std::span<const CodedPicture> pictures;  // that begin in it
  bool opensWithPicture = false;           // holds nothing of the picture before them
  PesHeader header;
  std::span<const uint8_t> payload;  // of the GOP
};

/// The packs of a GOP, planned but written only where they are placed, so that each byte of video
/// is copied once. It borrows from the packetiser and the GOP.
struct PackedGop {
  /// Fills `pack` but for its SCR.
  void WritePack(size_t index, PackSpan pack) const;

  std::span<const VideoPack> packs;
  uint32_t muxRate = 0;
  /// The pack header and PES header that open every full pack without time stamps, which are
  /// most of them: written once and copied.
  std::span<const uint8_t> plainHeaders;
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

  /// The packs hold on to the bytes of `gop`. `stamped` is in the order of the pictures. With
  /// `statesBuffer`, a first pack that has time stamps also gives the decoder's buffer size.
  PackedGop PacketiseGop(const Gop& gop, std::span<const StampedPicture> stamped,
                         bool statesBuffer);

 private:
  /// The header of the packet at `offset` if it is to carry the time stamps of `next`, which is
  /// the next picture to begin.
  std::optional<PesHeader> StampedHeader(const Gop& gop, size_t offset, const StampedPicture& next,
                                         bool statesBuffer) const;
  /// Of the packet at `offset`, up to `room`; `stamped` are the stamped pictures after it.
  static size_t PayloadBytes(const Gop& gop, size_t offset, size_t room,
                             std::span<const StampedPicture> stamped);

  /// Of the pack header and the longest plain PES header, that of VC-1.
  static constexpr size_t kMaxPlainHeaderBytes = 32;

  uint32_t m_muxRate;
  PesHeader m_plainHeader;
  std::array<uint8_t, kMaxPlainHeaderBytes> m_plainHeaderBytes{};
  size_t m_plainHeaderSize = 0;
  StdBuffer m_decoderBuffer;
  std::vector<VideoPack> m_packs;
  /// What a buffer of the packs of one GOP would hold; the log tells when it would grow.
  size_t m_packRoom;
};

}  // namespace orvalt
