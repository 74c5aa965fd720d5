// How the packs of a GOP are written once they are planned.
#include <gmock/gmock.h>

#include "mux/video/video_packetiser.h"

namespace orvalt::test {
namespace {

TEST(VideoPacketiser, CopiedHeadersOfPlainPacksAreThoseThePackWriterWrites) {
  // Three pictures; the first two are stamped, so that plain packs lie between and after them,
  // and the last one is short and padded.
  std::vector<uint8_t> bytes(9000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  const std::array<CodedPicture, 3> pictures = {
      CodedPicture{.position = 0}, {.position = 4000, .stampPosition = 4004}, {.position = 7000}};
  const Gop gop = {.bytes = bytes, .position = 0, .pictures = pictures};
  const std::array<StampedPicture, 2> stamped = {StampedPicture{0, {.pts = 9000, .dts = 6000}},
                                                 {1, {.pts = 12003, .dts = 9003}}};
  const struct {
    const char* name;
    VideoFormat format;
  } cases[] = {
      {"MPEG-2", {}},
      {"secondary MPEG-2", {.hdDvd = true, .secondary = true}},
      {"H.264", {.codec = VideoCodec::kAvc, .hdDvd = true, .hdPicture = true}},
      {"VC-1, whose header has a stream id extension", {.codec = VideoCodec::kVc1, .hdDvd = true}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    VideoPacketiser packetiser(test.format);
    const PackedGop packed = packetiser.PacketiseGop(gop, stamped, true);
    PackedGop written = packed;
    written.plainHeaders = {};  // so that every pack goes through the pack writer

    size_t copied = 0;
    for (size_t i = 0; i < packed.packs.size(); ++i) {
      SCOPED_TRACE(i);
      const VideoPack& pack = packed.packs[i];
      copied +=
          !pack.header.pts && packed.plainHeaders.size() + pack.payload.size() == kSectorBytes;
      std::array<uint8_t, kSectorBytes> viaCopy{};
      std::array<uint8_t, kSectorBytes> viaWriter{};
      packed.WritePack(i, viaCopy);
      written.WritePack(i, viaWriter);
      EXPECT_EQ(viaCopy, viaWriter);
    }
    EXPECT_GE(copied, 2U);
  }
}

}  // namespace
}  // namespace orvalt::test
