#include "streams/container/pack_writer.h"

#include <cmath>
#include <random>

#include "support/engine.h"

namespace orvalt::test {
namespace {

TEST(PackWriter, WritesPackAndSystemHeaders) {
  constexpr StreamBound kStreams[] = {{kAllVideoStreamsId, StdBuffer::Kilobytes(232)},
                                      {kAllAudioStreamsId, StdBuffer::Units128(32)}};
  Bytes pack(32);
  PackWriter(pack)
      .WritePackHeader(kDvdMuxRate, 0.5)
      .WriteSystemHeader(
          {.rateBound = kDvdMuxRate, .audioBound = 1, .videoBound = 1, .streams = kStreams});
  EXPECT_EQ(
      pack,
      Bytes({0,    0,    1,    0xBA, 0x44, 0,    4,    0,    5,    0x2D,  // base 0, extension 150
             0x01, 0x89, 0xC3, 0xF8,                                      // rate, no stuffing
             0,    0,    1,    0xBB, 0,    12,   0x80, 0xC4, 0xE1, 0x04,
             0xE1, 0x7F, 0xB9, 0xE0, 0xE8, 0xB8, 0xC0, 0x20}));
  StampScr(pack, 0xFFFFFFFF);
  EXPECT_EQ(Bytes(&pack[4], &pack[10]), Bytes({0x5F, 0xFF, 0xFF, 0xFF, 0xFC, 0x01}));

  Bytes mpeg1(12);
  PackWriter(mpeg1, MpegSystem::kMpeg1).WritePackHeader(3528, 1200);
  EXPECT_EQ(mpeg1, Bytes({0, 0, 1, 0xBA, 0x21, 0, 1, 0x09, 0x61, 0x80, 0x1B, 0x91}));
}

TEST(PackWriter, ClosesAPackWithStuffingOrPadding) {
  const PesHeader vc1 = {kExtendedStreamId, 2, 1, StdBuffer::Kilobytes(1808), 0x55};
  const PesHeader audio = {.streamId = 0xC0, .pts = 2, .buffer = MpegAudioBuffer(false)};
  const struct {
    MpegSystem system;
    PesHeader header;
    Bytes pack;  // with one byte of payload, left 0
  } cases[] = {
      {MpegSystem::kMpeg2, vc1, {0,    0,    1,    0xFD, 0,    20,   0x81, 0xC1, 16, 0x31,
                                 0,    1,    0,    5,    0x11, 0,    1,    0,    3,  // PTS, DTS
                                 0x1F, 0x67, 0x10, 0x81, 0x55, 0xFF, 0}},
      {MpegSystem::kMpeg2,
       {0xE0},  // 7 bytes to spare
       {0, 0, 1, 0xE0, 0, 11, 0x81, 0, 7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}},
      {MpegSystem::kMpeg2,
       {0xE0},  // 8 bytes to spare
       {0, 0, 1, 0xE0, 0, 4, 0x81, 0, 0, 0, 0, 0, 1, 0xBE, 0, 2, 0xFF, 0xFF}},
      {MpegSystem::kMpeg1, audio, {0, 0, 1, 0xC0, 0, 9, 0xFF, 0x40, 0x20, 0x21, 0, 1, 0, 5, 0}},
      {MpegSystem::kMpeg1, {0xE0}, {0, 0, 1, 0xE0, 0, 2, 0x0F, 0, 0, 0, 1, 0xBE, 0, 2, 0x0F, 0xFF}},
  };
  for (const auto& [system, header, expected] : cases) {
    Bytes pack(expected.size(), 0xAA);
    PackWriter(pack, system).WriteLastPacket(header, 1)[0] = 0;
    EXPECT_EQ(pack, expected);
  }
}

/// The SCR as first written, through std::floor: the fraction of a tick makes the extension.
Bytes ScrThroughFloor(double scr) {
  const auto base =
      static_cast<uint64_t>(static_cast<uint32_t>(static_cast<int64_t>(std::floor(scr))));
  const auto extension = static_cast<uint64_t>((scr - std::floor(scr)) * 300);
  const uint64_t field = 0x4400'0400'0401 | (base >> 30) << 43 | (base >> 15 & 0x7FFF) << 27 |
                         (base & 0x7FFF) << 11 | extension << 1;
  Bytes bytes(6);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(field >> (40 - 8 * i));
  return bytes;
}

/// The times that the clock reaches, which sums of fractional steps leave just off whole ticks,
/// and times from a wide random spread, give what std::floor gives.
TEST(PackWriter, SplitsTimesIntoTicksAndExtensionsAsFloorDoes) {
  std::vector<double> times = {0,     -0.0,   0.5,    1 - 1e-12,  -1e-300, -0.5,   -1,
                               -7.25, 0x1p33, 0x1p52, 0x1p52 + 1, 0x1p62,  -0x1p62};
  // The rates of the disc and of interleaved angles, in bit/s, and the idle steps between packs.
  for (const double rate : {10080000.0, 30240000.0, 8000000.0, 24000000.0}) {
    const double step = 2048.0 * 8 * 90000 / rate;
    for (const int divisor : {1, 4, 10}) {
      double scr = 1234.5;
      for (int i = 0; i < 100000; ++i, scr += step / divisor) times.push_back(scr);
    }
  }
  std::mt19937_64 random(2024);
  for (int i = 0; i < 200000; ++i) {
    const double time = std::uniform_real_distribution<double>(-0x1p33, 0x1p40)(random);
    times.insert(times.end(), {time, std::nextafter(std::round(time), 0.0), std::round(time)});
  }
  Bytes pack(14);
  for (const double time : times) {
    StampScr(pack, time);
    ASSERT_EQ(Bytes(&pack[4], &pack[10]), ScrThroughFloor(time)) << time;
    ASSERT_EQ(WholeTicks(time), static_cast<uint32_t>(static_cast<int64_t>(std::floor(time))));
  }
}

}  // namespace
}  // namespace orvalt::test
