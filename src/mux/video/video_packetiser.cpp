#include "mux/video/video_packetiser.h"

#include "mux/vob/mux_sink.h"
#include "mux/vobu_log.h"
#include "streams/start_code.h"

namespace orvalt {
namespace {

// The id of secondary video is that of the main video plus 1.
constexpr uint8_t kAvcStreamId = kFirstVideoStreamId + 2;
constexpr uint8_t kVc1StreamIdExtension = 0x55;

constexpr uint32_t kHdMpeg2BufferKilobytes = 1202;
/// For H.264 and VC-1 of standard definition.
constexpr uint32_t kSdAdvancedCodecBufferKilobytes = 924;

/// A pack with no more than this beside the end code counts as holding the end code alone.
constexpr size_t kMaxBytesBesideEndCode = 4;

PesHeader PlainHeaderOf(const VideoFormat& format) {
  const auto own = [&](uint8_t id) { return static_cast<uint8_t>(format.secondary ? id + 1 : id); };
  if (format.codec == VideoCodec::kVc1) {
    return {.streamId = kExtendedStreamId, .streamIdExtension = own(kVc1StreamIdExtension)};
  }
  return {.streamId = own(format.codec == VideoCodec::kAvc ? kAvcStreamId : kFirstVideoStreamId)};
}

StdBuffer DecoderBufferOf(const VideoFormat& format) {
  const bool mpeg2 = format.codec == VideoCodec::kMpeg2;
  if (format.hdDvd && format.hdPicture) {
    return StdBuffer::Kilobytes(mpeg2 ? kHdMpeg2BufferKilobytes : kLargestVideoBufferKilobytes);
  }
  return StdBuffer::Kilobytes(format.hdDvd && !mpeg2 ? kSdAdvancedCodecBufferKilobytes
                                                     : kDvdVideoBufferKilobytes);
}

size_t PayloadRoom(const PesHeader& header) {
  return kSectorBytes - kMpeg2PackHeaderBytes - PesHeaderBytes(header);
}

/// Whatever precedes the first picture counts as part of it.
size_t PictureOffset(const Gop& gop, size_t index) {
  return index == 0 ? 0 : gop.OffsetOf(gop.pictures[index].position);
}

}  // namespace

void PackedGop::WritePack(size_t index, PackSpan pack) const {
  const VideoPack& planned = packs[index];
  const bool plain = !planned.header.pts && !planned.header.buffer;
  if (plain && plainHeaders.size() + planned.payload.size() == pack.size()) {
    CopyBytes(plainHeaders, pack);
    CopyBytes(planned.payload, std::span(pack).subspan(plainHeaders.size()));
    return;
  }
  CopyBytes(planned.payload, PackWriter(pack).WritePackHeader(muxRate).WriteLastPacket(
                                 planned.header, planned.payload.size()));
}

VideoPacketiser::VideoPacketiser(const VideoFormat& format)
    : m_muxRate(DiscMuxRate(format.hdDvd)),
      m_plainHeader(PlainHeaderOf(format)),
      m_decoderBuffer(DecoderBufferOf(format)),
      m_packRoom(kVobuBufferBytes) {
  std::array<uint8_t, kSectorBytes> full;
  PackWriter writer(full);
  writer.WritePackHeader(m_muxRate).WritePacket(m_plainHeader, PayloadRoom(m_plainHeader));
  m_plainHeaderSize = kSectorBytes - PayloadRoom(m_plainHeader);
  FieldWriter(m_plainHeaderBytes).Bytes(std::span(full).first(m_plainHeaderSize));
}

PackedGop VideoPacketiser::PacketiseGop(const Gop& gop, std::span<const StampedPicture> stamped,
                                        bool statesBuffer) {
  m_packs.clear();
  size_t picture = 0;
  std::span<const uint8_t> payload;
  for (size_t offset = 0; offset < gop.bytes.size(); offset += payload.size()) {
    // Most packs have the plain header, which is copied straight from where it is kept.
    std::optional<PesHeader> withStamps;
    if (!stamped.empty() && stamped.front().picture == picture) {
      withStamps = StampedHeader(gop, offset, stamped.front(), statesBuffer && offset == 0);
      if (withStamps) stamped = stamped.subspan(1);
    }
    const PesHeader& header = withStamps ? *withStamps : m_plainHeader;
    const size_t room = withStamps ? PayloadRoom(header) : kSectorBytes - m_plainHeaderSize;
    payload = gop.bytes.subspan(offset, PayloadBytes(gop, offset, room, stamped));
    ReservePackRoom(m_packRoom, m_packs.size() * kSectorBytes, "packet");

    const size_t first = picture;
    while (picture < gop.pictures.size() && PictureOffset(gop, picture) < offset + payload.size()) {
      ++picture;
    }
    m_packs.emplace_back(gop.pictures.subspan(first, picture - first),
                         picture > first && PictureOffset(gop, first) == offset, header, payload);
  }
  return {.packs = m_packs,
          .muxRate = m_muxRate,
          .plainHeaders = std::span(m_plainHeaderBytes).first(m_plainHeaderSize),
          .lastPackIsEndCode =
              m_plainHeader.streamId == kFirstVideoStreamId && m_packs.size() > 1 &&
              payload.size() <= kStartCodeBytes + kMaxBytesBesideEndCode &&
              gop.bytes.size() >= kStartCodeBytes &&
              BeginsWithStartCode(gop.bytes.last(kStartCodeBytes), start_code::kSequenceEnd)};
}

/// A time stamp holds for the first picture that begins in its packet (ISO/IEC 13818-1, 2.4.3.7).
/// Where a stamped picture cannot be that one, it opens the next pack.
std::optional<PesHeader> VideoPacketiser::StampedHeader(const Gop& gop, size_t offset,
                                                        const StampedPicture& next,
                                                        bool statesBuffer) const {
  PesHeader header = m_plainHeader;
  header.pts = next.stamps.pts;
  header.dts = next.stamps.dts;
  if (statesBuffer) header.buffer = m_decoderBuffer;
  if (PictureOffset(gop, next.picture) == offset ||
      gop.OffsetOf(gop.pictures[next.picture].stampPosition) < offset + PayloadRoom(header)) {
    return header;
  }
  return std::nullopt;
}

/// Packets are full, but for the one before a stamped picture that has to open the next.
size_t VideoPacketiser::PayloadBytes(const Gop& gop, size_t offset, size_t room,
                                     std::span<const StampedPicture> stamped) {
  const size_t end =
      stamped.empty() ? gop.bytes.size() : PictureOffset(gop, stamped.front().picture);
  return std::min(std::min(end, gop.bytes.size()) - offset, room);
}

}  // namespace orvalt
