/*
 * Picks the time stamps, the stream id extension and the payload out of a packet header. Both
 * parsers go forwards through the bytes and share ReadTimeStamps, so fields must be read or
 * skipped in their order in the packet. The MPEG-1 parser knows a field by the top bits of its
 * first byte, the MPEG-2 parser by flags and a declared header length.
 */
#include "streams/container/pes_header.h"

#include "engine/io/field_reader.h"

namespace orvalt {
namespace {

// PTS_DTS_flags, and in MPEG-1 the prefix of the first time stamp.
constexpr int kPtsAlone = 2;
constexpr int kPtsAndDts = 3;

uint32_t ReadTimeStamp(FieldReader& in) {
  // The later shift by 30 pushes the prefix and bit 32 out of the result. The bytes 21 00 05 BF 21
  // give 0x10, 2 and 0x5F90, together 90000.
  const uint32_t high = in.U8() >> 1;
  const uint32_t middle = in.Be16() >> 1;
  return high << 30 | middle << 15 | in.Be16() >> 1;
}

std::optional<TimeStamps> ReadTimeStamps(FieldReader& in, int flags) {
  if (flags != kPtsAlone && flags != kPtsAndDts) return std::nullopt;
  TimeStamps times;
  times.pts = ReadTimeStamp(in);
  times.dts = flags == kPtsAndDts ? ReadTimeStamp(in) : times.pts;
  return in.Ok() ? std::optional(times) : std::nullopt;
}

/// `in` stands after the time stamps; `flags` is the byte that begins with PTS_DTS_flags.
std::optional<uint8_t> ReadStreamIdExtension(FieldReader& in, uint8_t flags) {
  if (!(flags & 0x01)) return std::nullopt;  // PES_extension_flag
  if (flags & 0x20) in.Skip(6);              // ESCR
  if (flags & 0x10) in.Skip(3);              // ES_rate
  if (flags & 0x08) in.Skip(1);              // DSM_trick_mode
  if (flags & 0x04) in.Skip(1);              // additional_copy_info
  if (flags & 0x02) in.Skip(2);              // previous_PES_packet_CRC

  const uint8_t extension = in.U8();
  if (!(extension & 0x01)) return std::nullopt;  // PES_extension_flag_2
  if (extension & 0x80) in.Skip(16);             // PES_private_data
  if (extension & 0x40) in.Skip(in.U8());        // pack_header_field
  if (extension & 0x20) in.Skip(2);              // program_packet_sequence_counter
  if (extension & 0x10) in.Skip(2);              // P-STD_buffer
  const int fieldLength = in.U8() & 0x7F;
  const uint8_t id = in.U8();
  return in.Ok() && fieldLength == 1 && id < 0x80 ? std::optional(id) : std::nullopt;
}

}  // namespace

PesPacket PesPacket::ParseMpeg1(std::span<const uint8_t> body) {
  constexpr int kStdBufferPrefix = 0b01;
  FieldReader in(body);
  // Peeks through a copy, so that `in` stays in front of the byte under test.
  const auto next = [&] { return FieldReader(in).U8(); };
  while (next() & 0x80) in.Skip(1);  // stuffing_byte
  if (next() >> 6 == kStdBufferPrefix) in.Skip(2);
  PesPacket packet;
  packet.times = ReadTimeStamps(in, next() >> 4);
  if (!packet.times) in.Skip(1);  // the byte that stands for none
  packet.payload = in.Bytes(in.Remaining());
  return packet;
}

PesPacket PesPacket::ParseMpeg2(std::span<const uint8_t> body) {
  FieldReader in(body);
  const uint8_t flags = in.Skip(1).U8();
  // A separate reader keeps the optional fields within the declared length. `in` moves past them
  // all, so the payload's start does not depend on which fields or stuffing were left unread.
  FieldReader fields(in.Bytes(in.U8()));
  PesPacket packet;
  packet.times = ReadTimeStamps(fields, flags >> 6);
  packet.streamIdExtension = ReadStreamIdExtension(fields, flags);
  packet.payload = in.Bytes(in.Remaining());
  return packet;
}

}  // namespace orvalt
