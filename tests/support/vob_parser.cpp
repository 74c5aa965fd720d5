// Packs as ISO/IEC 13818-1 lays them out, and the VOBUs that they form.
#include <algorithm>
#include <stdexcept>

#include "support/vob_checker.h"

namespace orvalt::test {
namespace {

constexpr size_t kPackBytes = 2048;
constexpr size_t kPackHeaderBytes = 14;
// In units of 50 bytes a second: 25200 is 10.08 Mbit/s and 75600 is 30.24 Mbit/s. The rate is also
// how the parser tells the two formats apart.
constexpr uint32_t kDvdMuxRate = 25200;
constexpr uint32_t kHdDvdMuxRate = 75600;

void Require(bool holds, const char* fault) {
  if (!holds) throw std::runtime_error(fault);
}

ByteView Part(ByteView bytes, size_t offset, size_t count) {
  // The test has to come before subspan, which does not check its range. As a runtime_error the
  // fault reaches the VobSet constructor, which adds the sector.
  Require(offset + count <= bytes.size(), "a field runs past the end of its packet or pack");
  return bytes.subspan(offset, count);
}

/// Takes bytes off the front of `bytes`.
ByteView Take(ByteView& bytes, size_t count) {
  // The caller's view is shortened only once the bytes are known to be there.
  const ByteView taken = Part(bytes, 0, count);
  bytes = bytes.subspan(count);
  return taken;
}

bool IsFiller(ByteView bytes) {
  // An empty view counts as filler, so packets and headers without stuffing pass.
  return std::ranges::all_of(bytes, [](uint8_t byte) { return byte == 0xFF; });
}

void ParsePackHeader(ByteView header, VobPack& pack) {
  Require(NumberAt(header, 0) == 0x1BA, "no pack start code");
  const uint64_t scr = uint64_t{NumberAt(header, 4, 2)} << 32 | NumberAt(header, 6);
  // Tests the leading bits 01 and the four marker bits that separate the parts of the clock.
  Require((scr & 0xC400'0400'0401) == 0x4400'0400'0401, "bad marker bits in the SCR");
  // The 33 bits of the base come in groups of 3, 15 and 15 with a marker after each, hence the
  // 64-bit arithmetic.
  const uint64_t base = (scr >> 43 & 7) << 30 | (scr >> 27 & 0x7FFF) << 15 | (scr >> 11 & 0x7FFF);
  const uint64_t extension = scr >> 1 & 0x1FF;
  Require(extension < 300, "the SCR extension is out of range");
  // The extension counts 27 MHz ticks, 300 to one of 90 kHz, and becomes the fraction.
  pack.scr = static_cast<double>(base) + static_cast<double>(extension) / 300;
  pack.muxRate = NumberAt(header, 10, 3) >> 2;
  Require(pack.muxRate == kDvdMuxRate || pack.muxRate == kHdDvdMuxRate, "unknown mux rate");
  // Two marker bits, five reserved ones and a stuffing length of 0, which keeps the header at
  // exactly 14 bytes.
  Require((NumberAt(header, 12, 2) & 0x3FF) == 0x3F8, "bad end of the pack header");
}

uint32_t ParseTimeStamp(ByteView field, uint32_t prefix) {
  Require(field[0] >> 4 == prefix && (field[0] & field[2] & field[4] & 1), "malformed time stamp");
  // Bit 32 of the stamp is dropped to fit the result. The bytes 21 00 05 BF 21 give 2 << 15 =
  // 65536 plus 24464, which is 90000, one second.
  return (field[0] >> 1 & 3U) << 30 | NumberAt(field, 1, 2) >> 1 << 15 | NumberAt(field, 3, 2) >> 1;
}

/// Takes the header off the data of a PES packet.
void ParsePesHeader(ByteView& data, VobPack& pack) {
  const ByteView flags = Take(data, 3);
  // Apart from the time stamps and the extension no optional field is accepted, so those can be
  // read one straight after the other.
  Require(flags[0] >> 6 == 0b10 && (flags[1] & 0x3E) == 0, "unexpected PES header flags");
  // The declared header length is taken off as a whole, so the payload starts in the right place
  // whatever is read from the fields.
  ByteView fields = Take(data, flags[2]);
  const uint32_t stamps = flags[1] >> 6;
  Require(stamps != 0b01, "a DTS without a PTS");
  // The two flag bits double as the expected prefix: 2 for a PTS alone, 3 for a PTS that a DTS
  // follows.
  if (stamps != 0) pack.pts = ParseTimeStamp(Take(fields, 5), stamps);
  if (stamps == 0b11) pack.dts = ParseTimeStamp(Take(fields, 5), 0b0001);
  if (flags[1] & 1) {
    const uint8_t extension = Take(fields, 1)[0];
    pack.hasBufferSize = extension & 0x10;
    if (pack.hasBufferSize) {
      const ByteView size = Take(fields, 2);
      Require(size[0] >> 6 == 0b01, "malformed P-STD buffer size");
      // Thirteen bits in units of 1024 or 128 bytes, as the scale bit says: 60 E8 gives 232 * 1024
      // = 237568.
      pack.bufferBytes = (NumberAt(size, 0, 2) & 0x1FFF) * (size[0] & 0x20 ? 1024 : 128);
    }
    // The stream id extension fills the low byte of the key, so that 0xFD00 becomes 0xFD55 for
    // VC-1.
    if (extension & 1) pack.stream |= Take(fields, 2)[1];
  }
  Require(fields.size() <= 7 && IsFiller(fields), "bad stuffing in the PES header");
}

// The sizes include the sub-stream id itself.
size_t SubStreamHeaderBytes(uint8_t subStreamId, bool hdDvd) {
  if (subStreamId < 0x80) return 1;
  if (subStreamId >> 4 == 0xA) return hdDvd ? 9 : 7;
  return subStreamId >> 4 == 0xB ? 5 : 4;
}

/// Takes a packet off `rest` and gives what follows its length field.
ByteView TakePacket(ByteView& rest, uint8_t* streamId) {
  const ByteView prefix = Take(rest, 6);
  Require(NumberAt(prefix, 0, 3) == 1 && prefix[3] >= 0xBB, "no packet start code");
  *streamId = prefix[3];
  return Take(rest, NumberAt(prefix, 4, 2));
}

/// The data of a packet of the navigation pack, whose place and size are fixed.
ByteView NavigationPacket(ByteView pack, size_t start, size_t end, uint8_t subStreamId) {
  ByteView rest = pack.subspan(start, end - start);
  uint8_t streamId = 0;
  const ByteView data = TakePacket(rest, &streamId);
  // The packet must fill its slot to the last byte.
  Require(streamId == 0xBF && rest.empty() && data[0] == subStreamId, "bad navigation packet");
  // Dropping the sub-stream id makes every offset into GCI, PCI and DSI count from the byte after
  // it.
  return data.subspan(1);
}

Vobu ParseNavigationPack(const VobPack& pack) {
  Vobu vobu;
  vobu.hdDvd = pack.muxRate == kHdDvdMuxRate;
  // This size is what puts the first packet at its fixed place: 14 + 6 + 18 = 38 on DVD and 14 + 6
  // + 21 = 41 on HD DVD.
  Require(pack.payload.size() == (vobu.hdDvd ? 21U : 18U), "the system header has a wrong size");
  if (vobu.hdDvd) {
    vobu.gci = NavigationPacket(pack.bytes, 41, 304, 4);
    const bool advanced = vobu.gci[0] & 0x40;
    // For advanced content the PCI stays empty, and that is how the rest of the code recognises
    // such a VOBU.
    if (!advanced) vobu.pci = NavigationPacket(pack.bytes, 304, 1287, 0);
    vobu.dsi = NavigationPacket(pack.bytes, 1287, kPackBytes, 1);
  } else {
    vobu.pci = NavigationPacket(pack.bytes, 38, 1024, 0);
    vobu.dsi = NavigationPacket(pack.bytes, 1024, kPackBytes, 1);
  }
  vobu.vobId = NumberAt(vobu.dsi, 24, 2);
  vobu.cellId = NumberAt(vobu.dsi, 26, 2) & (vobu.hdDvd ? 0xFFF : 0xFF);
  vobu.startPts = vobu.pci.empty() ? NumberAt(vobu.gci, 2) : NumberAt(vobu.pci, 12);
  vobu.endPts = vobu.pci.empty() ? 0 : NumberAt(vobu.pci, 16);
  return vobu;
}

}  // namespace

uint32_t NumberAt(ByteView bytes, size_t offset, size_t width) {
  // Part has checked the range before the first byte is read. A width above 4 would push the
  // leading bytes out of the result.
  uint32_t number = 0;
  for (const uint8_t byte : Part(bytes, offset, width)) number = number << 8 | byte;
  return number;
}

VobPack VobPack::Parse(ByteView bytes) {
  Require(bytes.size() == kPackBytes, "not a whole pack");
  VobPack pack = {.bytes = bytes};
  ByteView rest = bytes;
  ParsePackHeader(Take(rest, kPackHeaderBytes), pack);

  uint8_t streamId = 0;
  ByteView data = TakePacket(rest, &streamId);
  pack.stream = static_cast<StreamKey>(streamId << 8);
  if (pack.stream == kPaddingKey) {
    Require(IsFiller(data), "a padding packet holds data");
  } else if (pack.stream != kNavigationKey && streamId != 0xBF) {
    ParsePesHeader(data, pack);
  }
  if (streamId == 0xBD || streamId == 0xBF) {
    // Only looks at the id, so that it remains the first byte of subStreamHeader.
    const uint8_t subStreamId = Part(data, 0, 1)[0];
    const bool hdDvd = pack.muxRate == kHdDvdMuxRate;
    pack.stream |= subStreamId;
    pack.subStreamHeader =
        Take(data, streamId == 0xBD ? SubStreamHeaderBytes(subStreamId, hdDvd) : 1);
  }
  pack.payload = data;

  // In a navigation pack more packets follow, which ParseNavigationPack reads. Any other pack may
  // have one padding packet after its first, reaching exactly to the end.
  if (pack.stream != kNavigationKey && !rest.empty()) {
    const ByteView padding = TakePacket(rest, &streamId);
    Require(streamId == 0xBE && IsFiller(padding) && rest.empty(),
            "the pack is not properly filled");
  }
  return pack;
}

bool VobPack::IsMainVideo() const {
  return stream == kMpegVideoKey || stream == kAvcVideoKey || stream == kVc1VideoKey;
}

bool VobPack::IsAudio() const {
  // Covers 0xBD80 to 0xBDFF and the MPEG audio ids 0xC0 to 0xDF, whose top three bits are 110.
  return (stream >= kAc3Key && stream < kPaddingKey) || stream >> 13 == kMpegAudioKey >> 13;
}

VobSet::VobSet(const std::vector<std::string>& paths) {
  std::vector<size_t> fileStarts;
  for (const std::string& path : paths) {
    const Bytes file = LoadBytes(path);
    if (file.empty() || file.size() % kPackBytes != 0) {
      throw std::runtime_error(path + " does not consist of whole packs");
    }
    // Noted before the file is appended, so it is the sector at which the file will begin.
    fileStarts.push_back(m_bytes.size() / kPackBytes);
    m_bytes.insert(m_bytes.end(), file.begin(), file.end());
  }

  const size_t sectors = m_bytes.size() / kPackBytes;
  // The VOBUs hold spans into this vector and the packs hold views into m_bytes. Neither may be
  // reallocated from here on, which is why all files are loaded first and the room is reserved.
  m_packs.reserve(sectors);
  for (size_t sector = 0; sector < sectors; ++sector) {
    try {
      const VobPack& pack =
          m_packs.emplace_back(VobPack::Parse(Part(m_bytes, sector * kPackBytes, kPackBytes)));
      if (pack.stream == kNavigationKey) {
        m_vobus.push_back(ParseNavigationPack(pack));
        m_vobus.back().sector = static_cast<uint32_t>(sector);
      } else {
        // Sector 0 is a file start as well, so a set that does not open with a navigation pack
        // throws here, before m_vobus.back() is used on an empty vector.
        Require(std::ranges::count(fileStarts, sector) == 0, "a file begins inside a VOBU");
      }
      Vobu& vobu = m_vobus.back();
      // Renewed with each pack, so the span always ends at the newest one and needs no closing
      // step.
      vobu.packs = std::span(m_packs).subspan(vobu.sector);
      vobu.hasVideo = vobu.hasVideo || pack.IsMainVideo();
    } catch (const std::runtime_error& fault) {
      throw std::runtime_error(paths[0] + ", sector " + std::to_string(sector) + ": " +
                               fault.what());
    }
  }
}

std::vector<VobPack> VobSet::PacksOf(StreamKey stream, uint32_t vobId) const {
  std::vector<VobPack> packs;
  for (const Vobu& vobu : m_vobus) {
    if (vobId != 0 && vobu.vobId != vobId) continue;
    for (const VobPack& pack : vobu.packs) {
      // The copied packs still view the bytes of this set and must not outlive it; Payload copies
      // the bytes themselves.
      if (pack.stream == stream) packs.push_back(pack);
    }
  }
  return packs;
}

Bytes VobSet::Payload(StreamKey stream, uint32_t vobId) const {
  Bytes bytes;
  for (const VobPack& pack : PacksOf(stream, vobId)) {
    bytes.insert(bytes.end(), pack.payload.begin(), pack.payload.end());
  }
  return bytes;
}

}  // namespace orvalt::test
