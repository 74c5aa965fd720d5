/*
 * Wraps an MPEG-2 elementary stream in one PES packet and cuts it into 188-byte transport packets,
 * after one association table and one map table. The tables are written as literal bytes and get
 * their CRC on the way into a packet. Cut offsets count from the start of the video, so the PES
 * header's length is added before they are compared with packet positions.
 */
#include "support/transport_stream.h"

#include <algorithm>

#include "support/header_builder.h"

namespace orvalt::test {
namespace {

constexpr size_t kPacketBytes = 188;
constexpr size_t kHeaderBytes = 4;
constexpr int kMapPid = 0x1000;
constexpr int kVideoPid = 0x100;
constexpr uint8_t kMpeg2VideoStreamType = 2;

/// CRC_32 of the program-specific information (ISO/IEC 13818-1, Annex A), most significant first.
uint32_t SectionCrc(const Bytes& section) {
  uint32_t crc = 0xFFFFFFFF;
  for (const uint8_t byte : section) {
    crc ^= uint32_t{byte} << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc << 1 ^ (crc & 0x80000000 ? 0x04C11DB7 : 0);
  }
  return crc;
}

/// `payload` stuffed to a whole packet with an adaptation field.
Bytes Packet(int pid, bool unitStart, int counter, std::span<const uint8_t> payload) {
  // `payload` may hold at most 184 bytes. With 100 there are 84 to stuff: a length byte of 83, a
  // flags byte and 82 bytes of 0xFF. With 183 the length byte alone, 0, fills the gap.
  const size_t stuffing = kPacketBytes - kHeaderBytes - payload.size();
  HeaderBuilder header;
  header.Put(8, 0x47).Put(1, 0).Put(1, unitStart).Put(1, 0).Put(13, pid);
  header.Put(2, 0).Put(2, stuffing > 0 ? 3 : 1).Put(4, counter % 16);
  if (stuffing > 0) header.Put(8, stuffing - 1);  // adaptation_field_length
  if (stuffing > 1) header.Put(8, 0);             // no flags
  Bytes packet = header.Done();
  packet.resize(kHeaderBytes + stuffing, 0xFF);
  packet.insert(packet.end(), payload.begin(), payload.end());
  return packet;
}

/// One section in a packet of its own, after a pointer_field of 0.
Bytes TablePacket(int pid, const Bytes& sectionWithoutCrc) {
  // The section_length in the literal bytes already counts these four CRC bytes: 9 + 4 = 13 for
  // the association, 14 + 4 = 18 for the map.
  Bytes section = sectionWithoutCrc;
  const uint32_t crc = SectionCrc(section);
  for (int shift = 24; shift >= 0; shift -= 8)
    section.push_back(static_cast<uint8_t>(crc >> shift));
  Bytes payload = Joined({{0}, section});
  payload.resize(kPacketBytes - kHeaderBytes, 0xFF);
  return Packet(pid, true, 0, payload);
}

}  // namespace

Bytes VideoTransportStream(const Bytes& video, const std::vector<size_t>& cuts) {
  // Program 1, whose map has PID kMapPid.
  const Bytes association = {0x00, 0xB0, 13, 0, 1, 0xC1, 0, 0, 0, 1, 0xE0 | kMapPid >> 8, 0};
  // Its PCR and only element on kVideoPid.
  const Bytes map = Joined({{0x02, 0xB0, 18, 0, 1, 0xC1, 0, 0},
                            {0xE0 | kVideoPid >> 8, 0, 0xF0, 0},
                            {kMpeg2VideoStreamType, 0xE0 | kVideoPid >> 8, 0, 0xF0, 0}});
  // One second on the 90 kHz clock.
  constexpr uint64_t kPts = 90000;
  HeaderBuilder pes;
  pes.StartCode(0xE0).Put(16, 0);           // of unbounded length
  pes.Put(8, 0x80).Put(8, 0x80).Put(8, 5);  // PTS only
  pes.Put(4, 2).Put(3, kPts >> 30).Put(1, 1).Put(15, kPts >> 15).Put(1, 1).Put(15, kPts).Put(1, 1);
  const Bytes payload = Joined({pes.Done(), video});
  const size_t headerBytes = payload.size() - video.size();

  Bytes stream = Joined({TablePacket(0, association), TablePacket(kMapPid, map)});
  int counter = 0;
  for (size_t at = 0; at < payload.size(); ++counter) {
    size_t end = std::min(at + kPacketBytes - kHeaderBytes, payload.size());
    // The nearest cut inside the packet wins, so `cuts` need no order. The PES header is 14 bytes,
    // so a cut at 100 ends the first packet after 114 bytes. Both comparisons are strict: a cut at
    // `at` would give an empty packet and stop progress.
    for (const size_t cut : cuts) {
      if (headerBytes + cut > at && headerBytes + cut < end) end = headerBytes + cut;
    }
    const Bytes packet =
        Packet(kVideoPid, at == 0, counter, std::span(payload).subspan(at, end - at));
    stream.insert(stream.end(), packet.begin(), packet.end());
    at = end;
  }
  return stream;
}

std::vector<size_t> CutsBeforePictureFlags(const Bytes& video) {
  constexpr uint8_t kPictureCodingExtensionId = 8;
  constexpr size_t kIntoExtension = 6;  // the start code and the first two bytes
  const Bytes startCode = {0, 0, 1, 0xB5};
  std::vector<size_t> cuts;
  for (auto at = video.begin();
       (at = std::search(at, video.end(), startCode.begin(), startCode.end())) != video.end();
       ++at) {
    // The length test comes first, so that the identifier byte exists before it is read and the
    // cut falls inside the video. A start code at offset 40 gives a cut at 46.
    if (static_cast<size_t>(video.end() - at) > kIntoExtension &&
        at[startCode.size()] >> 4 == kPictureCodingExtensionId) {
      cuts.push_back(at - video.begin() + kIntoExtension);
    }
  }
  return cuts;
}

}  // namespace orvalt::test
