#include "support/cd_packs.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>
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

/// A P-STD buffer field: '01', the scale and 13 bits of size.
uint32_t BufferBytesAt(std::span<const uint8_t> field) {
  return uint32_t(Bits(field, 3, 13)) * ((field[0] & 0x20) != 0 ? 1024 : 128);
}

/// Takes the header fields off the front of `body`.
void ReadPacketFields(std::span<const uint8_t>& body, bool mpeg2, CdPacket& packet) {
  size_t at = 3;
  if (!mpeg2) {
    for (at = 0; body[at] == 0xFF;) ++at;
    if (body[at] >> 6 == 1) {
      packet.bufferBytes = BufferBytesAt(body.subspan(at));
      at += 2;
    }
  }
  const int stamps = mpeg2 ? body[1] >> 6 : body[at] >> 4;
  if (stamps >= 2) packet.pts = packet.dts = TimeAt(body, at * 8 + 4);
  if (stamps == 3) packet.dts = TimeAt(body, at * 8 + 44);
  const size_t stampBytes = stamps == 3 ? 10 : stamps == 2 ? 5 : 0;
  if (!mpeg2) {
    body = body.subspan(at + std::max<size_t>(stampBytes, 1));
    return;
  }
  // ESCR, ES rate, trick mode, copy information and CRC come before the extension.
  at += stampBytes;
  constexpr std::pair<uint8_t, size_t> kOptionalFields[] = {
      {0x20, 6}, {0x10, 3}, {0x08, 1}, {0x04, 1}, {0x02, 2}};
  for (const auto& [flag, bytes] : kOptionalFields) at += (body[1] & flag) != 0 ? bytes : 0;
  if ((body[1] & 0x01) != 0) {
    const uint8_t flags = body[at++];
    if ((flags & 0x80) != 0) at += 16;            // private data
    if ((flags & 0x40) != 0) at += 1 + body[at];  // a pack header
    if ((flags & 0x20) != 0) at += 2;             // a sequence counter
    if ((flags & 0x10) != 0) packet.bufferBytes = BufferBytesAt(body.subspan(at));
  }
  body = body.subspan(3 + body[2]);
}

/// An access unit: where it lies in its stream, and when it is decoded and shown, in ticks.
struct Unit {
  size_t start = 0;
  size_t end = 0;
  std::optional<double> decoding;
  std::optional<double> display;
  /// Whether the stream may pause before it: audio leaves a gap where joined files meet, and
  /// video pauses at a GOP for the buffer to fill as the next file was encoded.
  bool mayPause = false;
};

/// A coded picture; a pair of fields counts as one.
struct CodedPicture {
  size_t start = 0;  // with the headers before it
  size_t gop = 0;
  uint32_t temporalReference = 0;
  bool isB = false;
  uint32_t fields = 2;  // that it is shown for
};

struct CodedVideo {
  std::vector<CodedPicture> pictures;
  double fieldTicks = 0;
};

CodedVideo ReadPictures(const Bytes& video) {
  CodedVideo coded;
  size_t gops = 0;
  size_t headersStart = SIZE_MAX;
  bool progressive = false;
  bool awaitsSecondField = false;
  for (size_t at = 0; at + 8 <= video.size(); ++at) {
    if (video[at] != 0 || video[at + 1] != 0 || video[at + 2] != 1) continue;
    const auto body = std::span(video).subspan(at + 4);
    switch (video[at + 3]) {
      case 0xB3:
        coded.fieldTicks = (body[3] & 15) == 3 ? 1800 : 1501.5;
        headersStart = std::min(headersStart, at);
        break;
      case 0xB8:
        ++gops;
        headersStart = std::min(headersStart, at);
        break;
      case 0x00:
        coded.pictures.push_back({.start = std::min(at, std::exchange(headersStart, SIZE_MAX)),
                                  .gop = gops,
                                  .temporalReference = uint32_t(Bits(body, 0, 10)),
                                  .isB = Bits(body, 10, 3) == 3});
        break;
      case 0xB5:
        if (body[0] >> 4 == 1) progressive = (body[1] >> 3 & 1) != 0;
        if (body[0] >> 4 != 8 || coded.pictures.empty()) break;
        if ((body[2] & 3) != 3) {
          // The second field of a pair belongs to the first.
          if (std::exchange(awaitsSecondField, !awaitsSecondField)) coded.pictures.pop_back();
        } else {
          const uint32_t repeated = body[3] >> 1 & 1;
          const uint32_t topFirst = body[3] >> 7;
          // A progressive sequence repeats whole frames, one or two of them.
          coded.pictures.back().fields =
              progressive ? 2 * (1 + repeated + (repeated & topFirst)) : 2 + repeated;
          awaitsSecondField = false;
        }
        break;
      default:
        break;
    }
  }
  return coded;
}

/// Times the pictures of a track as a decoder shows them: one after another, each for its fields.
/// An I or P picture is decoded while the one before it is shown, a B picture as it is shown. The
/// first picture is decoded at `origin`, and the first to be shown comes one frame later.
std::vector<Unit> TrackPictures(const Bytes& video, double origin) {
  const CodedVideo coded = ReadPictures(video);
  const std::vector<CodedPicture>& pictures = coded.pictures;
  std::vector<uint32_t> fieldsBefore(pictures.size());
  uint32_t fields = 0;
  for (size_t first = 0; first < pictures.size();) {
    size_t end = first;
    while (end < pictures.size() && pictures[end].gop == pictures[first].gop) ++end;
    std::vector<size_t> shown(end - first);
    std::iota(shown.begin(), shown.end(), first);
    std::ranges::stable_sort(shown, {}, [&](size_t i) { return pictures[i].temporalReference; });
    for (const size_t i : shown) {
      fieldsBefore[i] = fields;
      fields += pictures[i].fields;
    }
    first = end;
  }
  std::vector<Unit> units;
  std::optional<double> anchorShown;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const double display = origin + (2.0 + fieldsBefore[i]) * coded.fieldTicks;
    const double decoding = pictures[i].isB ? display : anchorShown.value_or(origin);
    if (!pictures[i].isB) anchorShown = display;
    const size_t end = i + 1 < pictures.size() ? pictures[i + 1].start : video.size();
    const bool beginsGop = i == 0 || pictures[i].gop != pictures[i - 1].gop;
    units.push_back({pictures[i].start, end, decoding, display, beginsGop});
  }
  return units;
}

/// The stills of a segment, which take their times from their packets.
std::vector<Unit> Stills(const Bytes& video) {
  const std::vector<CodedPicture> pictures = ReadPictures(video).pictures;
  std::vector<Unit> units;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const size_t end = i + 1 < pictures.size() ? pictures[i + 1].start : video.size();
    units.push_back({.start = pictures[i].start, .end = end});
  }
  return units;
}

std::vector<Unit> AudioFrames(const Bytes& audio, double origin) {
  std::vector<Unit> units;
  for (size_t at = 0; at + 4 <= audio.size(); at = units.back().end) {
    const AudioFrameSize frame = AudioFrameAt(audio, at);
    const double time = origin + double(units.size()) * frame.ticks;
    units.push_back({at, std::min(at + frame.bytes, audio.size()), time, time, true});
  }
  return units;
}

/// Gives each unit without times those of the stamp of the packet in which it begins, and compares
/// the times of the others with their stamps; where the stream may pause, a later stamp moves its
/// unit and those after it, and counts in `pauses`. Says what is wrong, if anything.
std::string MatchStamps(const std::vector<CdPacket>& packets, std::vector<Unit>& units,
                        size_t& pauses) {
  size_t offset = 0;
  size_t unit = 0;  // the first that begins at `offset` or later
  for (const CdPacket& packet : packets) {
    while (unit < units.size() && units[unit].start < offset) ++unit;
    const size_t end = offset + packet.payload.size();
    offset = end;
    if (!packet.pts) continue;
    const std::string where = "sector " + std::to_string(packet.sector);
    if (unit == units.size() || units[unit].start >= end) return where + " stamps no unit";
    Unit& stamped = units[unit];
    if (!stamped.decoding) {
      stamped.decoding = double(*packet.dts);
      stamped.display = double(*packet.pts);
    }
    if (const double gap = double(*packet.dts) - *stamped.decoding; stamped.mayPause && gap > 1) {
      ++pauses;
      for (auto later = units.begin() + ptrdiff_t(unit); later != units.end(); ++later) {
        *later->decoding += gap;
        *later->display += gap;
      }
    }
    if (std::abs(double(*packet.dts) - *stamped.decoding) > 1 ||
        std::abs(double(*packet.pts) - *stamped.display) > 1) {
      return where + " stamps " + std::to_string(*packet.dts) + " / " +
             std::to_string(*packet.pts) + " in place of " + std::to_string(*stamped.decoding) +
             " / " + std::to_string(*stamped.display);
    }
  }
  for (const Unit& each : units) {
    if (!each.decoding) return "the unit at byte " + std::to_string(each.start) + " has no time";
  }
  return "";
}

/// What a decoder makes of one stream.
struct Playback {
  std::string fault;  // empty when there is none
  int64_t peakFill = 0;
  size_t pauses = 0;  // where a later stamp moved the units that follow it
};

/// Feeds the packets into the stream's buffer, each byte when the mux rate brings it, and takes
/// each unit out whole at its decoding time.
Playback Play(const std::vector<CdPacket>& packets, std::vector<Unit> units, uint32_t bound) {
  Playback playback;
  playback.fault = MatchStamps(packets, units, playback.pauses);
  if (!playback.fault.empty()) return playback;
  int64_t arrived = 0;  // bytes
  int64_t removed = 0;
  int64_t bufferBytes = bound;
  size_t complete = 0;  // units whose last byte has arrived
  size_t decoded = 0;
  for (const CdPacket& packet : packets) {
    const auto fault = [&](const std::string& what) {
      playback.fault = "sector " + std::to_string(packet.sector) + " " + what;
      return playback;
    };
    if (packet.bufferBytes) bufferBytes = *packet.bufferBytes;
    if (bufferBytes == 0) return fault("comes before the size of its buffer");
    if (bound != 0 && bufferBytes > bound) return fault("declares a buffer beyond its bound");
    const double bytesPerTick = packet.muxRate * 50 / 90000.0;
    const auto payloadBytes = int64_t(packet.payload.size());
    // When payload byte `k` is in; the SCR gives the time of the last byte of its own field.
    const auto arrival = [&](int64_t k) {
      return double(packet.scr) +
             double(int64_t(packet.payloadAt) - int64_t(packet.scrEnd) + k) / bytesPerTick;
    };
    // How many payload bytes are in at `time`.
    const auto inBy = [&](double time) {
      return std::clamp(int64_t(std::floor((time - arrival(0)) * bytesPerTick)) + 1, int64_t{0},
                        payloadBytes);
    };

    for (; complete < units.size() && int64_t(units[complete].end) <= arrived + payloadBytes;
         ++complete) {
      const double last = arrival(int64_t(units[complete].end) - 1 - arrived);
      if (last > *units[complete].decoding) {
        return fault("brings the last of a unit at " + std::to_string(last) +
                     ", after its decoding time " + std::to_string(*units[complete].decoding));
      }
    }
    // The buffer is fullest just before a unit leaves it, and when a packet is in.
    const auto check = [&](int64_t fill) {
      playback.peakFill = std::max(playback.peakFill, fill);
      return fill <= bufferBytes;
    };
    for (; decoded < units.size() && *units[decoded].decoding <= arrival(payloadBytes - 1);
         ++decoded) {
      const int64_t fill = arrived + inBy(*units[decoded].decoding) - removed;
      if (!check(fill)) {
        return fault("fills its buffer with " + std::to_string(fill) + " of " +
                     std::to_string(bufferBytes) + " bytes");
      }
      removed += int64_t(units[decoded].end - units[decoded].start);
    }
    arrived += payloadBytes;
    if (!check(arrived - removed)) {
      return fault("fills its buffer with " + std::to_string(arrived - removed) + " of " +
                   std::to_string(bufferBytes) + " bytes");
    }
  }
  return playback;
}

Playback PlayStream(const CdPacks& packs, uint8_t streamId) {
  const std::vector<CdPacket> packets = packs.Packets(streamId);
  if (packets.empty()) return {};
  if (!packets[0].dts) return {"its first packet has no time stamp"};
  const Bytes bytes = packs.Elementary(streamId);
  const auto origin = double(*packets[0].dts);
  const uint32_t bound = packs.BufferBound(streamId);
  switch (streamId) {
    case 0xE0:
      return Play(packets, TrackPictures(bytes, origin), bound);
    case 0xC0:
      return Play(packets, AudioFrames(bytes, origin), bound);
    default:
      return Play(packets, Stills(bytes), bound);
  }
}

}  // namespace

CdPacks::CdPacks(const CdImage& image, uint32_t firstSector) {
  for (uint32_t sector = firstSector;; ++sector) {
    const Bytes pack = image.UserData(sector);
    if (Bits(pack, 0, 32) == 0x1BA) ReadPack(pack, sector);
    if (image.SubheaderOf(sector).submode & 0x80) return;
  }
}

std::vector<CdPacks> CdPacks::OfMenus(const CdImage& image) {
  constexpr uint32_t kInfoSector = 150;
  constexpr uint32_t kItemSectors = 150;
  constexpr uint8_t kContinuedItem = 0x20;
  const Bytes info = image.UserData(kInfoSector);
  const auto bcd = [&](size_t at) { return info[at] / 16 * 10U + info[at] % 16; };
  const uint32_t firstSector = (bcd(48) * 60 + bcd(49)) * 75 + bcd(50) - 150;
  const size_t items = size_t(info[54]) << 8 | info[55];
  std::vector<CdPacks> menus;
  for (size_t item = 0; item < items; ++item) {
    if ((info[56 + item] & kContinuedItem) != 0) continue;
    menus.emplace_back(image, firstSector + uint32_t(item) * kItemSectors);
  }
  return menus;
}

void CdPacks::ReadPack(std::span<const uint8_t> pack, uint32_t sector) {
  m_stream.insert(m_stream.end(), pack.begin(), pack.end());
  const bool mpeg2 = pack[4] >> 6 == 1;
  const CdPacket head = {.sector = sector,
                         .muxRate = uint32_t(Bits(pack, mpeg2 ? 80 : 73, 22)),
                         .scr = TimeAt(pack, mpeg2 ? 34 : 36),
                         .scrEnd = mpeg2 ? 9U : 8U};
  auto rest = pack.subspan(mpeg2 ? 14 : 12);
  while (rest.size() >= 4 && Bits(rest, 0, 24) == 1) {
    const size_t bytes = rest[3] == 0xB9 ? 4 : 6 + size_t(Bits(rest, 32, 16));
    if (bytes > rest.size()) break;
    if (rest[3] == 0xBB) {
      for (size_t entry = 12; entry + 3 <= bytes; entry += 3) {
        m_bufferBounds.try_emplace(rest[entry], BufferBytesAt(rest.subspan(entry + 1)));
      }
    }
    if (rest[3] >= 0xC0) {
      CdPacket& packet = m_packets.emplace_back(head);
      packet.streamId = rest[3];
      auto body = rest.subspan(6, bytes - 6);
      ReadPacketFields(body, mpeg2, packet);
      packet.payloadAt = size_t(body.data() - pack.data());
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

uint32_t CdPacks::BufferBound(uint8_t streamId) const {
  const auto bound = m_bufferBounds.find(streamId);
  return bound == m_bufferBounds.end() ? 0 : bound->second;
}

Bytes CdPacks::Elementary(uint8_t streamId) const {
  Bytes bytes;
  for (const CdPacket& packet : Packets(streamId)) {
    bytes.insert(bytes.end(), packet.payload.begin(), packet.payload.end());
  }
  return bytes;
}

AssertionResult CdPacks::CheckDecoding(size_t videoPauses) const {
  for (size_t i = 1; i < m_packets.size(); ++i) {
    const CdPacket& before = m_packets[i - 1];
    const CdPacket& packet = m_packets[i];
    const uint64_t bytes = uint64_t{packet.sector - before.sector} * kCdPackBytes;
    if (packet.scr + 1 < before.scr + bytes * 90000 / (before.muxRate * 50)) {
      return AssertionFailure() << "sector " << packet.sector << " comes too soon";
    }
  }
  for (const uint8_t streamId : {0xE0, 0xE1, 0xE2, 0xC0}) {
    const Playback playback = PlayStream(*this, streamId);
    if (!playback.fault.empty()) {
      std::ostringstream stream;
      stream << "stream " << std::hex << std::uppercase << int{streamId} << ": " << playback.fault;
      return AssertionFailure() << stream.str();
    }
    if (streamId == 0xE0 && playback.pauses != videoPauses) {
      return AssertionFailure() << "the video pauses " << playback.pauses << " times, not "
                                << videoPauses;
    }
  }
  return AssertionSuccess();
}

size_t CdPacks::PeakFill(uint8_t streamId) const {
  return size_t(PlayStream(*this, streamId).peakFill);
}

AssertionResult CheckEveryStream(const CdImage& image, const std::vector<size_t>& untimed,
                                 const std::map<size_t, size_t>& videoPauses) {
  for (size_t title = 1; title < image.TrackStarts().size(); ++title) {
    if (std::ranges::count(untimed, title) != 0) continue;
    const auto pauses = videoPauses.find(title);
    const AssertionResult result =
        CdPacks::OfTitle(image, title)
            .CheckDecoding(pauses == videoPauses.end() ? 0 : pauses->second);
    if (!result) return AssertionFailure() << "title " << title << ": " << result.message();
  }
  const std::vector<CdPacks> menus = CdPacks::OfMenus(image);
  for (size_t menu = 0; menu < menus.size(); ++menu) {
    const AssertionResult result = menus[menu].CheckDecoding();
    if (!result) return AssertionFailure() << "menu " << menu + 1 << ": " << result.message();
  }
  return AssertionSuccess();
}

Bytes BytesAt(const CdImage& image, uint32_t sector, size_t offset, size_t count) {
  const Bytes data = image.UserData(sector);
  return {data.begin() + offset, data.begin() + offset + count};
}

AudioFrameSize AudioFrameAt(const Bytes& audio, size_t at) {
  constexpr uint32_t kKilobits[] = {0,   32,  48,  56,  64,  80,  96, 112,
                                    128, 160, 192, 224, 256, 320, 384};
  const uint8_t codes = audio[at + 2];
  const uint32_t bitRateIndex = codes >> 4;
  // A sync word, and a bit rate of the table: what a decoder needs to find the next frame.
  if (audio[at] != 0xFF || (audio[at + 1] & 0xF0) != 0xF0 || bitRateIndex == 0 ||
      bitRateIndex >= std::size(kKilobits)) {
    throw std::runtime_error("no MPEG audio frame begins at byte " + std::to_string(at));
  }
  const uint32_t rate = (codes >> 2 & 3) == 0 ? 44100 : 48000;
  return {.bytes = 144000 * kKilobits[bitRateIndex] / rate + (codes >> 1 & 1),
          .ticks = 1152.0 * 90000 / rate};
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
