// How the GOP reader takes a stream apart, whether it reads the stream in blocks or packet by
// packet.
#include <gmock/gmock.h>

#include "mux/video/gop_reader.h"
#include "streams/container/media_stream.h"
#include "support/engine.h"
#include "support/fake_host.h"
#include "support/synthetic_video.h"

namespace orvalt::test {
namespace {

/// A host's media stream: it passes the engine's on, but cannot say that it has no packets.
class HostMediaStream : public FakeObject<IMediaStream> {
 public:
  explicit HostMediaStream(IMediaStream& inner) : m_inner(inner) {}

  HRESULT ORVALT_CALL Read(void* buffer, uint32_t count, uint32_t* read) override {
    return m_inner.Read(buffer, count, read);
  }
  HRESULT ORVALT_CALL Rewind() override { return m_inner.Rewind(); }
  HRESULT ORVALT_CALL GetProgress(uint32_t* percent) override {
    return m_inner.GetProgress(percent);
  }
  HRESULT ORVALT_CALL GetPts(uint32_t* pts, uint32_t* dts) override {
    return m_inner.GetPts(pts, dts);
  }
  HRESULT ORVALT_CALL GetLpcmHeader(LpcmHeaderInfo** header) override {
    return m_inner.GetLpcmHeader(header);
  }
  HRESULT ORVALT_CALL GetPayloadSize(uint32_t* bytes) override {
    return m_inner.GetPayloadSize(bytes);
  }

 private:
  IMediaStream& m_inner;
};

/// What the reader hands out, and the buffer sizes it asks for on the way.
struct GopCut {
  struct Entry {
    uint64_t position;
    size_t pictures;
    bool operator==(const Entry&) const = default;
  };

  std::vector<Entry> gops;
  /// How far the next GOP reorders its first picture, as far as it has been read.
  std::vector<uint32_t> followingReorders;
  std::vector<size_t> growths;
  Bytes bytes;
  HRESULT result = S_OK;
};

GopCut CutGops(IMediaStream& stream, bool withSourcePts, size_t initialBytes = 0x8000) {
  constexpr size_t kMaxBytes = 0x100000;
  GopCut cut;
  GopReader reader({.minFields = 24,
                    .initialBytes = initialBytes,
                    .maxBytes = kMaxBytes,
                    .grow = [&](CHeapBlock& buffer, size_t neededBytes) {
                      cut.growths.push_back(neededBytes);
                      return neededBytes > kMaxBytes ? ORV_E_FORMAT
                                                     : buffer.Resize(neededBytes + 0x5000);
                    }});
  cut.result = reader.Open(stream, withSourcePts);
  if (SUCCEEDED(cut.result)) cut.result = reader.SkipToSequenceHeader();
  for (Gop gop; SUCCEEDED(cut.result) && !gop.last;) {
    cut.result = reader.Next(&gop);
    cut.gops.push_back({gop.position, gop.pictures.size()});
    cut.followingReorders.push_back(ReorderFields(VideoCodec::kMpeg2, gop.following));
    cut.bytes.insert(cut.bytes.end(), gop.bytes.begin(), gop.bytes.end());
  }
  return cut;
}

/// A host's stream may stamp any packet, so when stamps are followed it is read packet by packet,
/// on until the next GOP's reordering is known. A stream known to have no packets has no stamps
/// beyond its start: it is read in large blocks, and each GOP is handed out as soon as it ends.
/// Where the buffer has room, a GOP is read mostly in one call, sized by the GOP before; the last
/// GOP here is much shorter than the one before, so that read goes far past its end. Either way
/// the GOPs are the same, the buffer grows in the same steps but no further, and a failed read
/// still ends the cut.
TEST(GopReader, ReadsAStreamWithoutPacketsInBlocksAndCutsItAsItWouldOtherwise) {
  const Bytes gops = Mpeg2Stream(Repeat("SGIBBPBBPBBPBB", 5) + "SGIPP", 15001);
  Bytes source = Mpeg2Stream("PB", 15001);
  source.insert(source.end(), gops.begin(), gops.end());
  for (const bool withSourcePts : {true, false}) {
    for (const uint64_t failFrom : {UINT64_MAX, uint64_t{300000}}) {
      SCOPED_TRACE(testing::Message() << withSourcePts << " " << failFrom);
      MemoryStream file(source);
      file.failFrom = failFrom;
      CMediaStream media;
      ASSERT_OK(media.OpenStream(&file, ZSELECT_VIDEO));
      HostMediaStream host(media);
      ASSERT_TRUE(IsElementary(media));
      ASSERT_FALSE(IsElementary(host));

      const GopCut asAsked = CutGops(host, withSourcePts);
      const GopCut inBlocks = CutGops(media, withSourcePts);
      file.largestRead = 0;
      const GopCut inBulk = CutGops(media, withSourcePts, 0x100000);
      if (failFrom != UINT64_MAX) {
        EXPECT_EQ(asAsked.result, kHostFailure);
        EXPECT_EQ(inBlocks.result, kHostFailure);
        EXPECT_EQ(inBulk.result, kHostFailure);
        continue;
      }
      ASSERT_OK(inBulk.result);
      EXPECT_EQ(inBulk.gops, asAsked.gops);
      EXPECT_TRUE(SameBytes(inBulk.bytes, gops));
      EXPECT_TRUE(inBulk.growths.empty());
      // A GOP is 14 pictures of 15,001 bytes; block by block, no read asks for more than 64 KiB.
      EXPECT_GT(file.largestRead, 0x10000U);
      ASSERT_OK(inBlocks.result);
      EXPECT_EQ(inBlocks.gops, asAsked.gops);
      EXPECT_EQ(asAsked.gops.size(), 6U);
      EXPECT_TRUE(SameBytes(inBlocks.bytes, gops));
      if (withSourcePts) {
        // Each following GOP opens I B B: two frames, four fields.
        const std::vector<uint32_t> reorders = {4, 4, 4, 4, 0, 0};
        EXPECT_EQ(asAsked.followingReorders, reorders);
      }
      EXPECT_FALSE(inBlocks.growths.empty());
      ASSERT_LE(inBlocks.growths.size(), asAsked.growths.size());
      EXPECT_TRUE(std::ranges::equal(inBlocks.growths,
                                     std::span(asAsked.growths).first(inBlocks.growths.size())));
    }
  }
}

}  // namespace
}  // namespace orvalt::test
