#include "streams/container/pack_writer.h"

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

}  // namespace
}  // namespace orvalt::test
