/*
 * Lays out program-stream packs through FieldWriter and patches the times of packs already
 * written. Each writing method of PackWriter takes the next bytes of m_out, so the order of calls
 * is the order in the pack. PesHeaderBytes works out a header's size before WritePacket reserves
 * it, so a field added to WriteMpeg1Fields or WriteMpeg2Fields must be counted there too. The
 * Stamp functions write at fixed MPEG-2 offsets and rely on the layout that the pack was given.
 */
#include "streams/container/pack_writer.h"

namespace orvalt {
namespace {

constexpr uint32_t kStartCodePrefix = 0x000001;
constexpr uint8_t kFillByte = 0xFF;
constexpr uint8_t kMpeg1NoTimeStamp = 0x0F;
constexpr uint8_t kMpeg1ScrPrefix = 0b0010;
constexpr uint32_t kScrExtensionPerTick = 300;
constexpr size_t kScrFieldBytes = 6;

/// The two flag bytes and PES_header_data_length.
constexpr size_t kMpeg2FlagBytes = 3;
constexpr size_t kStdBufferBytes = 2;
constexpr size_t kStreamIdExtensionBytes = 2;
constexpr size_t kSystemHeaderFieldBytes = 6;
constexpr size_t kStreamBoundBytes = 3;

constexpr uint32_t Bit(bool set, int position) { return set ? 1U << position : 0; }

// Two prefix bits, the unit bit and 13 bits of size: 58 kilobytes with prefix 0b01 give 0x603A.
constexpr uint32_t StdBufferField(uint32_t prefix, StdBuffer buffer) {
  return prefix << 14 | Bit(buffer.inKilobytes, 13) | (buffer.size & 0x1FFF);
}

/// A 22-bit rate between two marker bits.
constexpr uint32_t MarkedRate(uint32_t rate) { return 1U << 23 | rate << 1 | 1; }

/// std::floor, which the compiler makes a call into the maths library, for every time that fits
/// in 63 bits: above 2^52 a double holds whole numbers only, which truncation keeps.
int64_t FloorTicks(double time) {
  const auto whole = static_cast<int64_t>(time);  // towards zero
  // Truncation rounds a negative time up, so -0.5 first gives 0 and is corrected to -1.
  return static_cast<double>(whole) > time ? whole - 1 : whole;
}

/// The 6 bytes of an MPEG-2 SCR field, with its prefix and markers.
void WriteMpeg2Scr(double scr, uint8_t* out) {
  const int64_t ticks = FloorTicks(scr);
  const uint64_t base = static_cast<uint32_t>(ticks);
  // The ticks were rounded down, so the fraction is not negative, which the unsigned cast needs.
  // An SCR of 1000.5 gives base 1000 and extension 150.
  const auto extension =
      static_cast<uint64_t>((scr - static_cast<double>(ticks)) * kScrExtensionPerTick);
  constexpr uint64_t kPrefixAndMarkers = 0x4400'0400'0401;
  // The base is split into 3, 15 and 15 bits between the markers. It was cut to 32 bits, so the
  // topmost of the three stays 0.
  const uint64_t field = kPrefixAndMarkers | (base >> 30) << 43 | (base >> 15 & 0x7FFF) << 27 |
                         (base & 0x7FFF) << 11 | extension << 1;
  WriteBigEndian(static_cast<uint32_t>(field >> 32), out, 2);
  WriteBigEndian(static_cast<uint32_t>(field), out + 2, 4);
}

size_t TimeStampBytes(const PesHeader& header) {
  if (!header.pts) return 0;
  return header.dts ? 2 * kTimeStampBytes : kTimeStampBytes;
}

bool HasExtension(const PesHeader& header) { return header.buffer || header.streamIdExtension; }

// Must equal what WriteMpeg2Fields puts between the length byte and the stuffing: a PTS, a DTS and
// a buffer make 5 + 5 + 1 + 2 = 13.
size_t Mpeg2OptionalBytes(const PesHeader& header) {
  return TimeStampBytes(header) + (HasExtension(header) ? 1 : 0) +
         (header.buffer ? kStdBufferBytes : 0) +
         (header.streamIdExtension ? kStreamIdExtensionBytes : 0);
}

FieldWriter& StartCode(FieldWriter& out, uint8_t id) { return out.Be24(kStartCodePrefix).U8(id); }

void WriteTimeStamps(FieldWriter& out, const PesHeader& header) {
  if (header.pts && header.dts) {
    WritePtsOfPair(*header.pts, out.Take(kTimeStampBytes).data());
    WriteDtsField(*header.dts, out.Take(kTimeStampBytes).data());
  } else if (header.pts) {
    WritePtsAlone(*header.pts, out.Take(kTimeStampBytes).data());
  }
}

void WriteMpeg1Fields(FieldWriter& out, const PesHeader& header, size_t stuffing) {
  // MPEG-1 has its stuffing ahead of the fields; in MPEG-2 it comes last.
  out.Fill(stuffing, kFillByte);
  if (header.buffer) out.Be16(StdBufferField(0b01, *header.buffer));
  WriteTimeStamps(out, header);
  if (!header.pts) out.U8(kMpeg1NoTimeStamp);
}

void WriteMpeg2Fields(FieldWriter& out, const PesHeader& header, size_t stuffing) {
  const bool hasPts = header.pts.has_value();
  // A DTS without a PTS is neither flagged, counted nor written, which keeps the flags in step
  // with TimeStampBytes and WriteTimeStamps.
  out.U8(0x81)  // '10', original_or_copy
      .U8(Bit(hasPts, 7) | Bit(hasPts && header.dts, 6) | Bit(HasExtension(header), 0))
      .U8(Mpeg2OptionalBytes(header) + stuffing);  // PES_header_data_length
  WriteTimeStamps(out, header);
  if (HasExtension(header)) {
    out.U8(Bit(header.buffer.has_value(), 4) |             // P-STD_buffer_flag
           0x0E |                                          // reserved
           Bit(header.streamIdExtension.has_value(), 0));  // PES_extension_flag_2
  }
  if (header.buffer) out.Be16(StdBufferField(0b01, *header.buffer));
  if (header.streamIdExtension) {
    out.U8(0x81)  // marker, PES_extension_field_length 1
        .U8(*header.streamIdExtension);
  }
  out.Fill(stuffing, kFillByte);
}

}  // namespace

size_t PesHeaderBytes(const PesHeader& header, MpegSystem system) {
  if (system == MpegSystem::kMpeg2) {
    return kPacketPrefixBytes + kMpeg2FlagBytes + Mpeg2OptionalBytes(header);
  }
  // Without a PTS, one byte still stands in the place of the time stamps. A stream id extension is
  // not counted, as WriteMpeg1Fields writes none.
  return kPacketPrefixBytes + (header.buffer ? kStdBufferBytes : 0) +
         (header.pts ? TimeStampBytes(header) : sizeof kMpeg1NoTimeStamp);
}

uint32_t WholeTicks(double time) { return static_cast<uint32_t>(FloorTicks(time)); }

void StampScr(std::span<uint8_t> pack, double scr) {
  WriteMpeg2Scr(scr, pack.subspan(kStartCodeBytes, kScrFieldBytes).data());
}

void StampPtsAndDts(std::span<uint8_t> pack, uint32_t pts, uint32_t dts) {
  FieldWriter out(pack);
  // This is 14 + 6 + 3 = 23 bytes in, which holds only if the first packet directly follows the
  // pack header. The flags stay as they are, so they must already announce both stamps.
  out.At(kMpeg2PackHeaderBytes + kPacketPrefixBytes + kMpeg2FlagBytes);
  WritePtsOfPair(pts, out.Take(kTimeStampBytes).data());
  WriteDtsField(dts, out.Take(kTimeStampBytes).data());
}

bool HasSystemHeader(std::span<const uint8_t> pack) {
  return pack.size() >= kMpeg2PackHeaderBytes + kStartCodeBytes &&
         ReadBigEndian(&pack[kMpeg2PackHeaderBytes], kStartCodeBytes) ==
             (kStartCodePrefix << 8 | kSystemHeaderId);
}

PackWriter& PackWriter::WritePackHeader(uint32_t muxRate, double scr) {
  const bool mpeg1 = m_system == MpegSystem::kMpeg1;
  FieldWriter out(m_out.Take(mpeg1 ? kMpeg1PackHeaderBytes : kMpeg2PackHeaderBytes));
  StartCode(out, kPackHeaderId);
  if (mpeg1) {
    WriteTimeStamp(kMpeg1ScrPrefix, WholeTicks(scr), out.Take(kTimeStampBytes).data());
    out.Be24(MarkedRate(muxRate));
  } else {
    WriteMpeg2Scr(scr, out.Take(kScrFieldBytes).data());
    out.Be24(muxRate << 2 | 0b11)  // program_mux_rate, two markers
        .U8(0xF8);                 // reserved, pack_stuffing_length 0
  }
  return *this;
}

PackWriter& PackWriter::WriteSystemHeader(const SystemHeader& header) {
  StartCode(m_out, kSystemHeaderId)
      .Be16(kSystemHeaderFieldBytes + kStreamBoundBytes * header.streams.size())
      .Be24(MarkedRate(header.rateBound))
      .U8(header.audioBound << 2 | Bit(header.constrained, 0))  // fixed_flag is 0
      .U8(0xE0 | header.videoBound)                             // both lock flags, marker
      .U8(Bit(header.packetRateRestriction, 7) | 0x7F);         // reserved
  for (const StreamBound& stream : header.streams) {
    m_out.U8(stream.streamId).Be16(StdBufferField(0b11, stream.buffer));
  }
  return *this;
}

std::span<uint8_t> PackWriter::WritePacket(const PesHeader& header, size_t payloadBytes,
                                           size_t stuffing) {
  const size_t headerBytes = PesHeaderBytes(header, m_system) + stuffing;
  FieldWriter out(m_out.Take(headerBytes));
  // The length leaves out the 6 bytes up to its own end: a 14-byte header and 2000 bytes of
  // payload give 2008.
  StartCode(out, header.streamId).Be16(headerBytes + payloadBytes - kPacketPrefixBytes);
  if (m_system == MpegSystem::kMpeg1) {
    WriteMpeg1Fields(out, header, stuffing);
  } else {
    WriteMpeg2Fields(out, header, stuffing);
  }
  return m_out.Take(payloadBytes);
}

std::span<uint8_t> PackWriter::WriteLastPacket(const PesHeader& header, size_t payloadBytes,
                                               size_t maxStuffing) {
  // The payload must fit, or the subtraction wraps to a huge value, no stuffing is chosen and
  // WritePacket overruns the pack. With 2034 bytes left and a 14-byte header, 2015 bytes of
  // payload leave 5 to stuff, while 2000 leave 20 for a padding packet.
  const size_t spare = PayloadRoom(header) - payloadBytes;
  const auto payload = WritePacket(header, payloadBytes, spare <= maxStuffing ? spare : 0);
  WritePadding();
  return payload;
}

std::span<uint8_t> PackWriter::WritePrivateStream2Packet(size_t payloadBytes) {
  return StartCode(m_out, kPrivateStream2Id).Be16(payloadBytes).Take(payloadBytes);
}

PackWriter& PackWriter::WritePadding() {
  const size_t room = Room();
  FieldWriter out(m_out.Take(room));
  if (room >= kPacketPrefixBytes) {
    StartCode(out, kPaddingStreamId).Be16(room - kPacketPrefixBytes);
    // This byte counts towards the length, so a room of exactly 6 bytes, whose length is 0, has no
    // place for it.
    if (m_system == MpegSystem::kMpeg1 && room > kPacketPrefixBytes) out.U8(kMpeg1NoTimeStamp);
  }
  out.Fill(room - out.Position(), kFillByte);
  return *this;
}

PackWriter& PackWriter::WriteProgramEnd() {
  // Needs 4 free bytes, and none are left once WritePadding has run on the same writer.
  StartCode(m_out, kProgramEndId);
  return *this;
}

}  // namespace orvalt
