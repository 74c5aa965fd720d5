/*
 * Feeds bitmaps, photos and ready-coded streams to the still encoder and checks the pictures by
 * decoding them with external tools. SetSource chooses the input, and each following Encode writes
 * one still into a buffer of the given size; the Encode helper here gathers the result, bytes and
 * frame count in a Still. Unreadable input comes to light in Encode, not in SetSource. The
 * fixture's folder holds one file, still.m2v, which Probe and Luma overwrite with the still they
 * are given.
 */
#include <zlib.h>

#include <algorithm>

#include "support/command.h"
#include "support/engine.h"
#include "support/media.h"
#include "support/pictures.h"

namespace orvalt::test {
namespace {

const Bytes kSequenceEnd = {0, 0, 1, 0xB7};

struct Still {
  HRESULT result = S_OK;
  Bytes bytes;
  uint32_t frames = 0;
};

// `used` starts at 0, so a failure that leaves it alone gives a Still without bytes.
Still Encode(IQVXMpegEncoderApi& encoder, uint32_t room = ZSTILL_MAX_HD_BYTES) {
  Still still = {.bytes = Bytes(room)};
  uint32_t used = 0;
  still.result = encoder.Encode(still.bytes.data(), room, &used, &still.frames);
  still.bytes.resize(used);
  return still;
}

Still EncodeBytes(const Bytes& picture, uint32_t mpegFlags = 0, uint32_t filter = 0) {
  // Declared before the encoder and so destroyed after it. The limit on reads makes a picture
  // arrive in many pieces.
  MemoryStream stream(picture);
  stream.maxReadBytes = 5000;
  const auto encoder = Create<IQVXMpegEncoderApi>(CLSID_QVXMpegEncoder);
  Must(encoder->SetSource(nullptr, nullptr, &stream, 0, 0, mpegFlags, filter, 1));
  return Encode(*encoder);
}

Bytes Joined(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

/// What follows the first start code `code`.
const uint8_t* After(const Bytes& video, uint8_t code) {
  const uint8_t startCode[] = {0, 0, 1, code};
  return &*std::ranges::search(video, startCode).end();
}

// Minutes and seconds are both split over two bytes of the group header. For 2005 seconds the
// minutes are 2 << 4 | 1 = 33 and the seconds 3 << 3 | 1 = 25. Hours are left out, so the times
// compared have to stay below one hour.
int TimeCodeSeconds(const Bytes& video) {
  const uint8_t* gop = After(video, 0xB8);
  return ((gop[0] & 3) << 4 | gop[1] >> 4) * 60 + ((gop[1] & 7) << 3 | gop[2] >> 5);
}

class MpegEncoderTest : public testing::Test {
 protected:
  std::string Probe(const Still& still) {
    return MustRun(
        "ffprobe -v error -of csv=p=0 -show_entries "
        "stream=width,height,display_aspect_ratio,color_space,r_frame_rate " +
        Quote(m_folder.Write("still.m2v", still.bytes)));
  }
  // One byte for each pixel, row by row, so pixel (x, y) is at y * width + x. The decoder must
  // accept the still without a complaint.
  Bytes Luma(const Still& still) {
    const std::string path = m_folder.Write("still.m2v", still.bytes);
    EXPECT_EQ(DecodeErrors(path, "-f mpegvideo"), "");
    return Extract(path, "-vf extractplanes=y -f rawvideo", "-f mpegvideo");
  }

  TempFolder m_folder;
};

TEST_F(MpegEncoderTest, CodesABitmapOfEveryFrameSize) {
  const struct {
    int width, height;
    uint32_t flags;
    const char* matrix;
    const char* description;
    uint32_t frames;
  } kCases[] = {
      {720, 480, 0, "bt601", "720,480,4:3,smpte170m,30000/1001", 300},
      {720, 576, ZSTILL_625_50 | ZSTILL_WIDE, "bt601", "720,576,16:9,bt470bg,25/1", 250},
      {1920, 1080, 0, "bt709", "1920,1080,16:9,bt709,30000/1001", 300},
      {1280, 720, ZSTILL_625_50, "bt709", "1280,720,16:9,bt709,50/1", 250},
  };
  for (const auto& [width, height, flags, matrix, description, frames] : kCases) {
    SCOPED_TRACE(description);
    const std::string bmp = SmoothBmp(width, height);
    const auto encoder = Create<IQVXMpegEncoderApi>(CLSID_QVXMpegEncoder);
    ASSERT_OK(encoder->SetSource(nullptr, bmp.c_str(), nullptr, flags, 0, 0, 0, 10));
    const Still still = Encode(*encoder, ZSTILL_MAX_BYTES);
    ASSERT_OK(still.result);

    EXPECT_EQ(still.frames, frames);
    // Probe also writes still.m2v, which the lines below decode, so it has to run first.
    EXPECT_TRUE(Probe(still).starts_with(description)) << Probe(still);
    const std::string toYuv =
        std::string("-vf scale=out_color_matrix=") + matrix + ",format=yuv420p -f rawvideo";
    // The reference is the same bitmap converted with the expected matrix. A coder that used the
    // other matrix would shift the colours and lower the ratio.
    EXPECT_GT(Psnr(Extract(m_folder / "still.m2v", "-f rawvideo"), Extract(bmp, toYuv)), 40);
    EXPECT_EQ(DecodeErrors(m_folder / "still.m2v"), "");
  }
}

// The coder works in integers, so neither the system nor the width of the vectors may show.
TEST_F(MpegEncoderTest, GivesTheSameBytesEverywhere) {
  const Bytes noise = RandomBytes(3 * 720 * 480);
  const Still still = EncodeBytes(MakeBmp(720, 480, [&](int x, int y) {
    const uint8_t* pixel = &noise[3 * (y * 720 + x)];
    // Noise in the upper 64 rows and ramps below bring both busy and smooth blocks into the
    // checksum.
    return y < 64 ? Rgb{pixel[0], pixel[1], pixel[2]} : Rgb{uint8_t(x), uint8_t(y), 0};
  }));
  ASSERT_OK(still.result);
  // The number stands for one exact output, so a deliberate change to the coder has to renew it.
  EXPECT_EQ(crc32(0, still.bytes.data(), still.bytes.size()), 1988286680u);
}

TEST_F(MpegEncoderTest, CoarsensTheQuantiserUntilTheStillFits) {
  const Bytes noise = RandomBytes(1920 * 1080);
  const auto grain = [&](int x, int y) {
    // Greys from 96 to 159: enough grain to need a coarser quantiser, but not too much to fit.
    const uint8_t grey = 96 + noise[y * 720 + x] / 4;
    return Rgb{grey, grey, grey};
  };
  const Still still = EncodeBytes(MakeBmp(720, 480, grain));
  ASSERT_OK(still.result);
  EXPECT_LE(still.bytes.size(), 221184u);
  // The code is the upper five bits of the byte after the slice's start code.
  EXPECT_EQ(*After(still.bytes, 0x01) >> 3, 2);  // the first slice's quantiser_scale_code
  EXPECT_EQ(Luma(still).size(), 720u * 480);

  // Pixels of pure black and white at random do not fit even with the coarsest quantiser, so the
  // encoder gives up.
  const auto snow = [&](int x, int y) {
    return noise[y * 1920 + x] & 1 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
  };
  EXPECT_RESULT(EncodeBytes(MakeBmp(1920, 1080, snow)).result, ORV_E_TOO_LARGE);
}

TEST_F(MpegEncoderTest, TheFilterSpreadsALineToItsNeighbours) {
  const Bytes line = MakeBmp(720, 480, [](int, int y) {
    return y == 100 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
  });
  for (const auto& [filter, neighbour] :
       {std::pair{ZIMAGE_FILTER_NONE, 0}, {ZIMAGE_FILTER_LIGHT, 1}, {ZIMAGE_FILTER_STRONG, 2}}) {
    const Bytes luma = Luma(EncodeBytes(line, 0, filter));
    // A row gives neighbour / 8 of its light to the row above and to the one below and keeps the
    // rest. On the scale from 16 to 235 the light filter makes 43, 180, 43 and the strong one 70,
    // 125, 70.
    EXPECT_NEAR(luma[99 * 720], 16 + 219 * neighbour / 8, 2);
    EXPECT_NEAR(luma[100 * 720], 16 + 219 * (8 - 2 * neighbour) / 8, 2);
    EXPECT_NEAR(luma[101 * 720], 16 + 219 * neighbour / 8, 2);
  }
}

TEST_F(MpegEncoderTest, FitsAndCentresPhotos) {
  const struct {
    FakePhotoSet::Photo photo;
    uint32_t flags;
    int frameWidth, left, top, width, height;
    uint32_t frames;
  } kCases[] = {
      {{}, 0, 720, 0, 0, 720, 480, 30},
      {{.overscanPercent = 10}, 0, 720, 36, 24, 648, 432, 30},
      {{.width = 1000, .height = 1600}, ZSTILL_625_50, 720, 191, 0, 338, 576, 25},
      {{.width = 1603}, ZSTILL_720_LINES, 720, 0, 1, 720, 479, 30},
      {{.width = 16, .height = 9}, ZSTILL_HD, 1920, 0, 0, 1920, 1080, 60},
      {{}, ZSTILL_HD | ZSTILL_720_LINES | ZSTILL_625_50, 1280, 160, 0, 960, 720, 50},
  };
  for (const auto& [photo, flags, frameWidth, left, top, width, height, frames] : kCases) {
    SCOPED_TRACE(width);
    FakePhotoSet photos({photo});
    const auto encoder = Create<IQVXMpegEncoderApi>(CLSID_QVXMpegEncoder);
    ASSERT_OK(encoder->SetSource(&photos, nullptr, nullptr, flags, 0, 0, 0, 0));
    const Still still = Encode(*encoder);
    ASSERT_OK(still.result);
    EXPECT_EQ(photos.renderedSize, std::pair(width, height));
    EXPECT_EQ(still.frames, frames);

    const Bytes luma = Luma(still);
    // Black is 16 and the photo's white 235, so a picture of the wrong size or place costs far
    // more than the coding does.
    Bytes expected(luma.size(), 16);
    for (int y = top; y < top + height; ++y) {
      std::fill_n(&expected.at(y * frameWidth + left), width, 235);
    }
    EXPECT_GT(Psnr(luma, expected), 50);
  }
}

TEST_F(MpegEncoderTest, GoesThroughAPhotoSetWithRunningTimeCodes) {
  const Bytes ready = EncodeBytes(LoadBytes(SmoothBmp(720, 576))).bytes;
  // The filler in front makes sure that stillOffset is used: the ready still starts at byte 3000.
  MemoryStream archive(Joined(Bytes(3000, 0xEE), ready));
  FakePhotoSet photos({{.seconds = 5},
                       {.seconds = 0},
                       {.width = 0, .seconds = -1, .still = &archive, .stillOffset = 3000}});
  const auto encoder = Create<IQVXMpegEncoderApi>(CLSID_QVXMpegEncoder);
  ASSERT_OK(encoder->SetSource(&photos, nullptr, nullptr, ZSTILL_625_50, 0, 0, 0, 0));
  uint32_t count = 0;
  EXPECT_OK(encoder->GetPictureCount(&count));
  EXPECT_EQ(count, 3u);

  // A still that does not fit must not move the set on: the next call still gives the first photo,
  // 5 * 25 = 125 frames.
  EXPECT_RESULT(Encode(*encoder, 100).result, ORV_E_TOO_LARGE);
  EXPECT_EQ(Encode(*encoder).frames, 125u);
  const Still second = Encode(*encoder);
  EXPECT_EQ(second.frames, 25u * FakePhotoSet::kFallbackSeconds);
  EXPECT_EQ(TimeCodeSeconds(second.bytes), 5);
  const Still third = Encode(*encoder);
  EXPECT_EQ(third.frames, 25u * 2000);
  // A ready still is copied as it is, time code included.
  EXPECT_TRUE(SameBytes(third.bytes, ready));
  // After the last photo the encoder still asks the set, and the set's own failure comes back.
  EXPECT_RESULT(Encode(*encoder).result, kHostFailure);

  EXPECT_OK(encoder->Reset());
  // Reset goes back to the first photo but not to time 0: the time code goes on from the sum of
  // the three durations.
  EXPECT_EQ(TimeCodeSeconds(Encode(*encoder).bytes), 5 + FakePhotoSet::kFallbackSeconds + 2000);
}

TEST_F(MpegEncoderTest, TakesTheFirstPictureOfAReadyStream) {
  const std::string video = DvdVideo(Tv::kNtsc);
  const Bytes firstPicture = Extract(video, "-frames:v 1 -c copy -f mpeg2video");
  const Bytes expected = Joined(firstPicture, kSequenceEnd);
  EXPECT_TRUE(SameBytes(EncodeBytes(LoadBytes(video)).bytes, expected));
  // With one picture alone it is the end of the data that ends the picture, in place of the next
  // start code.
  EXPECT_TRUE(SameBytes(EncodeBytes(firstPicture).bytes, expected));
  EXPECT_TRUE(SameBytes(EncodeBytes(Extract(video, "-c copy -f vob")).bytes, expected));

  const Bytes avc = Extract(H264Video(), "-frames:v 1 -c copy -f h264");
  EXPECT_TRUE(SameBytes(EncodeBytes(avc, ZSTILL_CODING_H264 | ZSTILL_HD_CAPACITY).bytes,
                        Joined(avc, {0, 0, 0, 1, 0x0A})));
  const Bytes vc1 = Joined({0, 0, 1, 0x0F}, Bytes(100, 0xCA));
  EXPECT_TRUE(SameBytes(EncodeBytes(vc1, ZSTILL_CODING_VC1).bytes, Joined(vc1, {0, 0, 1, 0x0A})));

  // Filler without a start code hides the end of the picture until the largest size of a still is
  // exceeded.
  const Bytes filler(ZSTILL_MAX_BYTES, 0x55);
  EXPECT_RESULT(EncodeBytes(Joined(firstPicture, filler)).result, ORV_E_BAD_HEADER);
  EXPECT_RESULT(EncodeBytes(Joined(avc, filler), ZSTILL_CODING_H264).result, ORV_E_BAD_HEADER);
  EXPECT_RESULT(EncodeBytes(firstPicture, ZSTILL_CODING_VC1).result, ORV_E_BAD_HEADER);
}

TEST_F(MpegEncoderTest, RefusesDamagedBitmaps) {
  const Bytes good = LoadBytes(SmoothBmp(720, 480));
  const auto with = [&](size_t offset, uint8_t value) {
    Bytes bmp = good;
    bmp[offset] = value;
    return bmp;
  };
  EXPECT_RESULT(EncodeBytes(with(14, 108)).result, ORV_E_BAD_HEADER);    // biSize
  // Clears just the low byte of 720, or 0x02D0, which leaves 512: a width of no frame size.
  EXPECT_RESULT(EncodeBytes(with(18, 0)).result, ORV_E_BITMAP_FORMAT);   // biWidth
  EXPECT_RESULT(EncodeBytes(with(28, 32)).result, ORV_E_BITMAP_FORMAT);  // biBitCount
  // One missing byte of pixels is a failed read, not a damaged header.
  EXPECT_RESULT(EncodeBytes({good.begin(), good.end() - 1}).result, ORV_E_READ);
}

TEST_F(MpegEncoderTest, RefusesBadSources) {
  FakePhotoSet wideBorder({FakePhotoSet::Photo{.overscanPercent = 51}});
  FakePhotoSet missingStill({FakePhotoSet::Photo{.width = 0}});
  const auto encoder = Create<IQVXMpegEncoderApi>(CLSID_QVXMpegEncoder);
  EXPECT_RESULT(encoder->SetSource(nullptr, nullptr, nullptr, 0, 0, 0, 0, 0), E_INVALIDARG);
  EXPECT_RESULT(encoder->SetSource(nullptr, std::string(260, 'x').c_str(), nullptr, 0, 0, 0, 0, 0),
                E_INVALIDARG);
  // The refused calls have left no source behind.
  EXPECT_RESULT(Encode(*encoder).result, ORV_E_NOT_READY);

  for (IPhotoSet* photos : {&wideBorder, &missingStill}) {
    // SetSource accepts these, since the photo is not looked at before Encode. The path below is
    // likewise opened that late.
    ASSERT_OK(encoder->SetSource(photos, nullptr, nullptr, 0, 0, 0, 0, 0));
    EXPECT_RESULT(Encode(*encoder).result, E_INVALIDARG);
  }
  ASSERT_OK(encoder->SetSource(nullptr, (m_folder / "none.bmp").c_str(), nullptr, 0, 0, 0, 0, 0));
  EXPECT_RESULT(Encode(*encoder).result, ORV_E_OPEN);
}

#ifdef _WIN32
TEST_F(MpegEncoderTest, NeedsNoProxyOnOtherThreads) {
  const auto encoder = Create<IQVXMpegEncoderApi>(CLSID_QVXMpegEncoder);
  ComPtr<IMarshal> marshal;
  ASSERT_OK(encoder->QueryInterface(IID_IMarshal, marshal.PutVoid()));
  // Asking the marshaller for the encoder's interface leads back to the very same pointer, so it
  // belongs to the encoder itself.
  EXPECT_EQ(marshal.As<IQVXMpegEncoderApi>().Get(), encoder.Get());
}
#endif

}  // namespace
}  // namespace orvalt::test
