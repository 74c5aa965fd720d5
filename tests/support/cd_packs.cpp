#include "support/cd_packs.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orvalt::test {
namespace {

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

uint64_t Bits(std::span<const uint8_t> bytes, size_t first, size_t count) {
  uint64_t value = 0;
  for (size_t bit = first; bit < first + count; ++bit) {
    value = value << 1 | (bytes[bit / 8] >> (7 - bit % 8) & 1);
  }
  return value;
}

/// The 33 bits of a time, which markers break into three.
uint64_t TimeAt(std::span<const uint8_t> bytes, size_t bit) {
  return Bits(bytes, bit, 3) << 30 | Bits(bytes, bit + 4, 15) << 15 | Bits(bytes, bit + 20, 15);
}

/// Takes the header fields off the front of `body`.
void ReadPacketFields(std::span<const uint8_t>& body, bool mpeg2, CdPacket& packet) {
  size_t at = 3;
  if (!mpeg2) {
    for (at = 0; body[at] == 0xFF;) ++at;
    if (body[at] >> 6 == 1) at += 2;
  }
  const int stamps = mpeg2 ? body[1] >> 6 : body[at] >> 4;
  if (stamps >= 2) packet.pts = packet.dts = TimeAt(body, at * 8 + 4);
  if (stamps == 3) packet.dts = TimeAt(body, at * 8 + 44);
  body = body.subspan(mpeg2 ? 3 + body[2] : at + (stamps == 3 ? 10 : stamps == 2 ? 5 : 1));
}

/// An access unit: where it ends in its stream, and its times counted from those of the first.
struct Unit {
  size_t start;
  size_t end;
  double decoding;
  double display;
};

std::vector<Unit> Pictures(const Bytes& video, uint32_t ticks) {
  std::vector<Unit> units;
  size_t gopStart = 0;
  size_t headersStart = SIZE_MAX;  // a sequence header belongs to the picture after it
  for (size_t at = 0; at + 6 <= video.size(); ++at) {
    if (video[at] != 0 || video[at + 1] != 0 || video[at + 2] != 1) continue;
    if (video[at + 3] == 0xB3) headersStart = at;
    if (video[at + 3] == 0xB8) gopStart = units.size();
    if (video[at + 3] != 0x00) continue;
    const size_t start = std::min(at, std::exchange(headersStart, SIZE_MAX));
    if (!units.empty()) units.back().end = start;
    const uint64_t shown = gopStart + Bits(std::span(video).subspan(at), 32, 10);
    units.push_back({start, video.size(), double(units.size()) * ticks, double(shown + 1) * ticks});
  }
  return units;
}

std::vector<Unit> AudioFrames(const Bytes& audio) {
  constexpr uint32_t kKilobits[] = {0,   32,  48,  56,  64,  80,  96, 112,
                                    128, 160, 192, 224, 256, 320, 384};
  std::vector<Unit> units;
  for (size_t at = 0; at + 4 <= audio.size(); at = units.back().end) {
    const uint8_t codes = audio[at + 2];
    const uint32_t rate = (codes >> 2 & 3) == 0 ? 44100 : 48000;
    const double time = double(units.size()) * 1152 * 90000 / rate;
    units.push_back(
        {at, at + 144000 * kKilobits[codes >> 4] / rate + (codes >> 1 & 1), time, time});
  }
  return units;
}

AssertionResult CheckUnits(const std::vector<CdPacket>& packets, const std::vector<Unit>& units) {
  size_t offset = 0;
  size_t current = 0;  // the unit to which the packet's first byte belongs
  for (const CdPacket& packet : packets) {
    while (current + 1 < units.size() && units[current].end <= offset) ++current;
    const double origin = double(packets[0].dts.value());
    const double arrival = double(packet.scr) + kCdPackBytes * 90000.0 / (packet.muxRate * 50);
    if (arrival > origin + units[current].decoding) {
      return AssertionFailure() << "sector " << packet.sector << " comes too late";
    }
    if (packet.pts) {
      const Unit& unit = units.at(units[current].start == offset ? current : current + 1);
      if (std::abs(double(*packet.dts) - origin - unit.decoding) > 1 ||
          std::abs(double(*packet.pts) - origin - unit.display) > 1) {
        return AssertionFailure() << "sector " << packet.sector << " has wrong time stamps";
      }
    }
    offset += packet.payload.size();
  }
  return AssertionSuccess();
}

}  // namespace

CdPacks::CdPacks(const CdImage& image, uint32_t firstSector) {
  for (uint32_t sector = firstSector;; ++sector) {
    const Bytes pack = image.UserData(sector);
    if (Bits(pack, 0, 32) == 0x1BA) ReadPack(pack, sector);
    if (image.SubheaderOf(sector).submode & 0x80) return;
  }
}

void CdPacks::ReadPack(std::span<const uint8_t> pack, uint32_t sector) {
  m_stream.insert(m_stream.end(), pack.begin(), pack.end());
  const bool mpeg2 = pack[4] >> 6 == 1;
  const CdPacket head = {.sector = sector,
                         .muxRate = uint32_t(Bits(pack, mpeg2 ? 80 : 73, 22)),
                         .scr = TimeAt(pack, mpeg2 ? 34 : 36)};
  auto rest = pack.subspan(mpeg2 ? 14 : 12);
  while (rest.size() >= 4 && Bits(rest, 0, 24) == 1) {
    const size_t bytes = rest[3] == 0xB9 ? 4 : 6 + size_t(Bits(rest, 32, 16));
    if (bytes > rest.size()) break;
    if (rest[3] >= 0xC0) {
      CdPacket& packet = m_packets.emplace_back(head);
      packet.streamId = rest[3];
      auto body = rest.subspan(6, bytes - 6);
      ReadPacketFields(body, mpeg2, packet);
      packet.payload.assign(body.begin(), body.end());
    }
    rest = rest.subspan(bytes);
  }
  if (rest.size() > 24 || std::ranges::count(rest, 0) != std::ssize(rest)) {
    throw std::runtime_error("sector " + std::to_string(sector) + " is not filled by its packets");
  }
}

std::vector<CdPacket> CdPacks::Packets(uint8_t streamId) const {
  std::vector<CdPacket> packets = m_packets;
  std::erase_if(packets, [&](const CdPacket& packet) { return packet.streamId != streamId; });
  return packets;
}

Bytes CdPacks::Elementary(uint8_t streamId) const {
  Bytes bytes;
  for (const CdPacket& packet : Packets(streamId)) {
    bytes.insert(bytes.end(), packet.payload.begin(), packet.payload.end());
  }
  return bytes;
}

AssertionResult CdPacks::CheckTiming(uint32_t pictureTicks) const {
  for (size_t i = 1; i < m_packets.size(); ++i) {
    const CdPacket& before = m_packets[i - 1];
    const CdPacket& packet = m_packets[i];
    const uint64_t bytes = uint64_t{packet.sector - before.sector} * kCdPackBytes;
    if (packet.scr + 1 < before.scr + bytes * 90000 / (before.muxRate * 50)) {
      return AssertionFailure() << "sector " << packet.sector << " comes too soon";
    }
  }
  const auto video = CheckUnits(Packets(0xE0), Pictures(Elementary(0xE0), pictureTicks));
  return video ? CheckUnits(Packets(0xC0), AudioFrames(Elementary(0xC0))) : video;
}

Bytes BytesAt(const CdImage& image, uint32_t sector, size_t offset, size_t count) {
  const Bytes data = image.UserData(sector);
  return {data.begin() + offset, data.begin() + offset + count};
}

std::vector<size_t> StartCodesIn(std::span<const uint8_t> bytes, uint8_t code) {
  std::vector<size_t> offsets;
  for (size_t at = 0; at + 4 <= bytes.size(); ++at) {
    if (bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 1 && bytes[at + 3] == code) {
      offsets.push_back(at);
    }
  }
  return offsets;
}

}  // namespace orvalt::test
