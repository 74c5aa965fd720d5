// The one writer of program-stream packs: ISO/IEC 11172-1 (Video CD) and ISO/IEC 13818-1 (all
// other discs). Times are in ticks of the 90 kHz system clock.
#pragma once

#include <optional>
#include <span>

#include "engine/io/field_writer.h"
#include "streams/start_code.h"

namespace orvalt {

inline constexpr uint32_t kTicksPerSecond = 90000;

// In a system header these stand for every stream of their kind.
inline constexpr uint8_t kAllAudioStreamsId = 0xB8;
inline constexpr uint8_t kAllVideoStreamsId = 0xB9;

// The first payload byte of a private-stream-1 packet; the stream's number is added.
inline constexpr uint8_t kSubpictureSubStreamId = 0x20;
inline constexpr uint8_t kAc3SubStreamId = 0x80;
inline constexpr uint8_t kDtsSubStreamId = 0x88;
inline constexpr uint8_t kSecondaryDtsSubStreamId = 0x98;
inline constexpr uint8_t kLpcmSubStreamId = 0xA0;
inline constexpr uint8_t kMlpSubStreamId = 0xB0;
inline constexpr uint8_t kDdPlusSubStreamId = 0xC0;
inline constexpr uint8_t kSecondaryDdPlusSubStreamId = 0xC8;

// Mux rates in units of 50 bytes a second.
inline constexpr uint32_t kDvdMuxRate = 25200;    // 10.08 Mbit/s
inline constexpr uint32_t kHdDvdMuxRate = 75600;  // 30.24 Mbit/s
constexpr uint32_t DiscMuxRate(bool hdDvd) { return hdDvd ? kHdDvdMuxRate : kDvdMuxRate; }

inline constexpr size_t kMpeg1PackHeaderBytes = 12;
inline constexpr size_t kMpeg2PackHeaderBytes = 14;
/// The start code and the length field, which open every packet.
inline constexpr size_t kPacketPrefixBytes = 6;
/// Spare room up to this size becomes stuffing in a packet header, more a padding packet.
inline constexpr size_t kMaxStuffingBytes = 7;

/// One pack of a VOB or EVOB.
using PackSpan = std::span<uint8_t, kSectorBytes>;

enum class MpegSystem { kMpeg1, kMpeg2 };

/// The size of a stream's buffer in the system target decoder.
struct StdBuffer {
  static constexpr StdBuffer Kilobytes(uint32_t count) { return {true, count}; }
  static constexpr StdBuffer Units128(uint32_t count) { return {false, count}; }

  constexpr uint32_t Bytes() const { return size * (inKilobytes ? 1024 : 128); }

  bool inKilobytes = false;  // else in units of 128 bytes
  uint32_t size = 0;         // 13 bits
};

/// The buffer that audio and sub-pictures in private stream 1 share.
constexpr StdBuffer PrivateStream1Buffer(bool hdDvd) {
  return StdBuffer::Kilobytes(hdDvd ? 1568 : 58);
}
constexpr StdBuffer MpegAudioBuffer(bool hdDvd) { return StdBuffer::Units128(hdDvd ? 64 : 32); }

struct PesHeader {
  uint8_t streamId = 0;
  std::optional<uint32_t> pts = std::nullopt;
  std::optional<uint32_t> dts = std::nullopt;  // written only beside a PTS
  std::optional<StdBuffer> buffer = std::nullopt;
  std::optional<uint8_t> streamIdExtension = std::nullopt;  // MPEG-2 only
};

struct StreamBound {
  uint8_t streamId = 0;
  StdBuffer buffer;
};

struct SystemHeader {
  uint32_t rateBound = 0;  // in units of 50 bytes a second
  uint32_t audioBound = 0;
  uint32_t videoBound = 0;
  bool constrained = false;            // CSPS_flag
  bool packetRateRestriction = false;  // set on CDs, where MPEG-1 has a reserved bit
  std::span<const StreamBound> streams = {};
};

/// From the start code to the last optional field, without stuffing.
size_t PesHeaderBytes(const PesHeader& header, MpegSystem system = MpegSystem::kMpeg2);

/// The low 32 bits of the whole ticks in `time`; bit 32 of a time field is always 0.
uint32_t WholeTicks(double time);

/// Replaces the SCR of an MPEG-2 pack. The fraction of a tick goes into the 27 MHz extension.
void StampScr(std::span<uint8_t> pack, double scr);

/// Replaces the time stamps of an MPEG-2 pack whose first packet was written with a PTS and a DTS.
void StampPtsAndDts(std::span<uint8_t> pack, uint32_t pts, uint32_t dts);

/// Whether a system header follows the MPEG-2 pack header, as it does only in navigation packs.
bool HasSystemHeader(std::span<const uint8_t> pack);

/// Lays out one pack from front to back. The pack ends where `pack` ends, so a caller that keeps
/// bytes back (for an end code, say) passes a shorter span. Overrunning it is a bug and throws.
class PackWriter {
 public:
  explicit PackWriter(std::span<uint8_t> pack, MpegSystem system = MpegSystem::kMpeg2)
      : m_out(pack), m_size(pack.size()), m_system(system) {}

  /// MPEG-1 drops the fraction of `scr`.
  PackWriter& WritePackHeader(uint32_t muxRate, double scr = 0);
  /// Audio and video are always declared as locked to the system clock.
  PackWriter& WriteSystemHeader(const SystemHeader& header);

  /// These three give the place of the payload, which the caller fills. A sub-stream header counts
  /// as payload.
  std::span<uint8_t> WritePacket(const PesHeader& header, size_t payloadBytes, size_t stuffing = 0);
  /// Also fills the pack: spare room up to `maxStuffing` is stuffed, more becomes a padding packet.
  std::span<uint8_t> WriteLastPacket(const PesHeader& header, size_t payloadBytes,
                                     size_t maxStuffing = kMaxStuffingBytes);
  /// Private stream 2 has no header fields.
  std::span<uint8_t> WritePrivateStream2Packet(size_t payloadBytes);

  /// Fills the rest of the pack with a padding packet, or with bare 0xFF bytes if none fits.
  PackWriter& WritePadding();
  PackWriter& WriteProgramEnd();

  size_t Position() const { return m_out.Position(); }
  size_t Room() const { return m_size - Position(); }
  /// The most payload that a packet with this header can still carry.
  size_t PayloadRoom(const PesHeader& header) const {
    return Room() - PesHeaderBytes(header, m_system);
  }

 private:
  FieldWriter m_out;
  size_t m_size;
  MpegSystem m_system;
};

}  // namespace orvalt
