/*
 * Checks the still picture encoder from its arithmetic up to whole files. The colour, chroma and
 * transform tests recompute each result from plain formulas, while the run and level test and the
 * preset test let ffmpeg decode what was written and compare pixels. The remaining tests cover the
 * search for a quantiser step that meets a size limit, and the picture size, duration and header
 * codes that follow from a VOB's video format. Basis serves both as the exact forward transform
 * and as the means to find coefficients in decoded pixels.
 */
#include <cmath>
#include <numbers>

#include "menu/still/colour_rows.h"
#include "menu/still/mpeg2_enc.h"
#include "menu/still/photo_set_sequence.h"
#include "menu/still/sequence_writer.h"
#include "support/command.h"
#include "support/engine.h"
#include "support/media.h"
#include "support/pictures.h"

namespace orvalt::test {
namespace {

/// The weight of sample `i` of a block in its coefficient `k` (ISO/IEC 13818-2, Annex A).
double Basis(size_t k, size_t i) {
  // With these scale factors the basis is orthonormal, so one table serves both directions. Each
  // weight of coefficient 0 is 0.125, which gives a flat block of value v the coefficient 64 * v /
  // 8 = 8 * v.
  const auto along = [](size_t frequency, size_t position) {
    return std::cos((2 * position + 1) * frequency * std::numbers::pi / 16) *
           (frequency == 0 ? std::sqrt(0.125) : 0.5);
  };
  static const auto kWeights = [&] {
    std::array<std::array<double, 64>, 64> weights;
    // The upper three bits of an index are the row or vertical frequency, the lower three the
    // column or horizontal frequency.
    for (size_t a = 0; a < 64; ++a) {
      for (size_t b = 0; b < 64; ++b) weights[a][b] = along(a / 8, b / 8) * along(a % 8, b % 8);
    }
    return weights;
  }();
  return kWeights[k][i];
}

TEST(StillTest, ConvertsColoursExactly) {
  constexpr int kWeights[2][3][3] = {{{299, 587, 114}, {-169, -331, 500}, {500, -419, -81}},
                                     {{213, 715, 72}, {-115, -386, 500}, {500, -454, -46}}};
  Bytes rgb = RandomBytes(3 * 1920 * 100);
  // The three low bits of the pixel's number switch its three bytes: pixel 5, binary 101, becomes
  // 255, 0, 255. The greys follow from pixel 8 on and still fit into the first row.
  for (int i = 0; i < 3 * 8; ++i) rgb[i] = i / 3 >> i % 3 & 1 ? 255 : 0;  // the cube's corners
  for (int i = 0; i < 3 * 256; ++i) rgb[24 + i] = i / 3;                  // every grey

  for (size_t row = 0; row < 100; ++row) {
    const uint8_t* pixel = &rgb[3 * 1920 * row];
    for (const bool bt709 : {false, true}) {
      uint8_t out[3][1920];
      ConvertRow(pixel, 1920, bt709, {out[0], out[1], out[2]});
      for (int i = 0; i < 3 * 1920; ++i) {
        const int x = i / 3, plane = i % 3;
        const int* w = kWeights[bt709][plane];
        // The weights are in thousandths and the pixel bytes lie in the order blue, green, red.
        // White has a luma sum of 255000, which gives 219 + 16 = 235. Division truncates towards
        // zero, so chroma is cut towards 128 from both sides, and ConvertRow must do the same to
        // match exactly.
        const int sum = w[0] * pixel[3 * x + 2] + w[1] * pixel[3 * x + 1] + w[2] * pixel[3 * x];
        ASSERT_EQ(out[plane][x], plane == 0 ? 219 * sum / 255000 + 16 : 224 * sum / 255000 + 128);
      }
    }
  }
}

TEST(StillTest, SubsamplesChromaWithRepeatedEdges) {
  constexpr int kTaps[2][12] = {{5, 11, -21, -37, 70, 228, 228, 70, -37, -21, 11, 5},
                                {22, 0, -52, 0, 159, 256, 159, 0, -52, 0, 22, 0}};
  const Bytes row = RandomBytes(704);
  for (const bool mpeg2 : {false, true}) {
    uint8_t out[352];
    HalveChromaRow(row.data(), row.size(), mpeg2, out);
    // The first taps are symmetric about the point midway between samples 2x and 2x + 1, the
    // second about sample 2x itself. The starting 256 makes the shift by 9 round. At x = 0 the
    // taps reach back to sample -5 and at x = 351 on to 708, hence the clamped index; negative
    // taps can push the sum out of range, hence the clamped result.
    for (int x = 0; x < 352; ++x) {
      int sum = 256;
      for (int i = 0; i < 12; ++i) sum += kTaps[mpeg2][i] * row[std::clamp(2 * x - 5 + i, 0, 703)];
      ASSERT_EQ(out[x], std::clamp(sum >> 9, 0, 255));
    }
  }
}

TEST(StillTest, TheTransformIsWithinOneOfTheExactOne) {
  // The signs of each basis function drive its coefficient, and the sums within, to their limits.
  for (size_t test = 0; test < 3 * 64; ++test) {
    Bytes samples = RandomBytes(64, test + 1);
    // Tests 0 to 63 put 255 where the basis function is positive and 0 elsewhere, tests 64 to 127
    // the reverse, and the rest keep their random samples. For coefficient 0 this gives 64 * 127 /
    // 8 = 1016 and then -1024.
    for (size_t i = 0; test < 128 && i < 64; ++i) {
      samples[i] = (Basis(test % 64, i) > 0) == (test < 64) ? 255 : 0;
    }
    const Block block = ForwardDct(samples.data(), 8);
    for (size_t k = 0; k < 64; ++k) {
      double exact = 0;
      for (size_t i = 0; i < 64; ++i) exact += Basis(k, i) * (samples[i] - 128);
      ASSERT_NEAR(block[k], exact, 1) << test << ' ' << k;
    }
  }
}

// Each luma block has one coefficient, which between them need every code and both escapes.
TEST(StillTest, ADecoderFindsEveryRunAndLevel) {
  for (StillPreset preset : {VcdPreset(true, true, false), SvcdPreset(true, false)}) {
    preset.quantiserStep = 1;
    TransformedPicture picture = {44 * 6, std::vector<Block>(44 * 36 * 6)};
    std::vector<std::pair<size_t, int>> coefficients;
    for (size_t n = 0; n < 44 * 36 * 4; ++n) {
      const size_t k = 1 + n % 63;
      // Magnitudes run from 1 to 90, then in steps of 45 up to 495 at the last block. No weight
      // exceeds 0.25, so even 495 moves a sample by less than 124 from 128, and the decoder has
      // nothing to clip. Index 0 is left out, as k starts at 1.
      const int magnitude = n / 63 < 90 ? 1 + n / 63 : 45 * (n / 63 - 89);
      coefficients.emplace_back(k, n % 2 ? magnitude : -magnitude);
      picture.blocks[n / 4 * 6 + n % 4][k] = coefficients[n].second;
    }
    Bytes still(100'000);
    still.resize(WriteStillSequence(picture, preset, still).value());

    const TempFolder folder;
    const std::string path = folder.Write("still.m2v", still);
    ASSERT_EQ(DecodeErrors(path), "");
    const Bytes yuv = Extract(path, "-f rawvideo");
    for (size_t n = 0; n < coefficients.size(); ++n) {
      const uint8_t* block =
          &yuv.at((n / 4 / 44 * 16 + n % 4 / 2 * 8) * 704 + n / 4 % 44 * 16 + n % 2 * 8);
      const auto [k, value] = coefficients[n];
      double decoded = 0;
      for (size_t i = 0; i < 64; ++i) decoded += Basis(k, i) * (block[i / 8 * 704 + i % 8] - 128);
      ASSERT_NEAR(decoded, value, 9) << "coefficient " << k;
    }
  }
}

TEST(StillTest, TheCdPresetsShowTheRightPartOfTheFrame) {
  enum Kind { kVcdLow, kVcdHigh, kSvcd };
  const struct {
    Kind kind;
    int frameHeight;
    // When set, 8 columns go from each side of the 720; otherwise all 16 go from the right, as the
    // crop offsets 8 and 0 in the windows show.
    bool crop;
    const char* description;
    const char* window;
  } kCases[] = {
      {kVcdLow, 480, true, "mpeg1video,352,240,200:219,30000/1001",
       "crop=704:480:8:0,scale=352:240"},
      {kVcdLow, 576, false, "mpeg1video,352,288,178:163,25/1", "crop=704:576:0:0,scale=352:288"},
      {kVcdHigh, 480, false, "mpeg1video,704,480,200:219,30000/1001", "crop=704:480:0:0"},
      {kSvcd, 576, true, "mpeg2video,704,576,12:11,25/1", "crop=704:576:8:0"},
  };
  const TempFolder folder;
  for (const auto& [kind, frameHeight, crop, description, window] : kCases) {
    SCOPED_TRACE(description);
    const std::string bmp = folder.Write(
        "waves.bmp", MakeBmp(720, frameHeight, [](int x, int y) {
          // The values stay between 28 and 228 and change slowly, so compression costs little.
          // Each colour varies in another direction, which lets a shifted or wrongly scaled
          // picture fail the comparison.
          const auto wave = [](double phase) { return uint8_t(128 + 100 * std::sin(phase)); };
          return Rgb{wave(x / 20.0), wave((x + y) / 30.0), wave(y / 25.0)};
        }));
    CZMpeg2Enc encoder;
    ASSERT_OK(encoder.LoadBitmapFile(bmp.c_str(), ZIMAGE_FILTER_NONE));
    ASSERT_OK(kind == kSvcd ? encoder.EncodeSvcdStill(0, crop)
                            : encoder.EncodeVcdStill(kind == kVcdHigh, 0, crop));

    const std::string path = folder.Write("still.m2v", encoder.Output());
    const std::string probed = MustRun(
        "ffprobe -v error -of csv=p=0 -show_entries "
        "stream=codec_name,width,height,sample_aspect_ratio,r_frame_rate " +
        Quote(path));
    EXPECT_TRUE(probed.starts_with(description)) << probed;
    EXPECT_EQ(DecodeErrors(path), "");
    EXPECT_GT(Psnr(Extract(path, "-f rawvideo"),
                   Extract(bmp, std::string("-pix_fmt yuv420p -f rawvideo -vf ") + window)),
              40);
  }
}

TEST(StillTest, TheSearchTakesTheFirstStepThatFitsToTheByte) {
  CZMpeg2Enc encoder;
  EXPECT_RESULT(encoder.EncodeDvdStill(0, false), ORV_E_NO_PICTURE);
  ASSERT_OK(encoder.LoadBitmapFile(SmoothBmp(720, 480).c_str(), ZIMAGE_FILTER_NONE));
  const auto encode = [&](int firstStep, size_t limit) {
    Must(encoder.InitDvd(firstStep, 0, false, false));
    Must(encoder.Encode(limit));
    return Bytes(encoder.Output().begin(), encoder.Output().end());
  };
  const Bytes third = encode(3, 500'000);
  // With a limit of exactly its size the third step is accepted, and steps 1 and 2 are too long.
  // One byte less drives the search on to step 4. The picture stays loaded between runs, so only
  // InitDvd is repeated.
  EXPECT_TRUE(SameBytes(encode(1, third.size()), third));
  EXPECT_TRUE(SameBytes(encode(1, third.size() - 1), encode(4, 500'000)));

  ASSERT_OK(encoder.LoadBitmapFile(SmoothBmp(1280, 720).c_str(), ZIMAGE_FILTER_NONE));
  EXPECT_RESULT(encoder.EncodeVcdStill(true, 0, false), ORV_E_BITMAP_FORMAT);
}

TEST(StillTest, AVobsPhotosFollowItsShapeAndRate) {
  const struct {
    PhotoFormat format;
    // The sizes are those of a 4:3 photo in the frame. On a 16:9 frame of 720 columns it takes
    // three quarters of the width, 540, and on one of 1280 by 720 it takes 960.
    std::pair<int32_t, int32_t> fitted;
    uint32_t frames;
    int frameRateCode;
    int aspectRatioCode;  // 2 for 4:3, 3 for 16:9
  } kCases[] = {
      {PhotoFormat::OfVob(0x01, VideoStandard::k25, false), {720, 576}, 25, 3, 2},
      {PhotoFormat::OfVob(0x01, VideoStandard::k25, true), {540, 576}, 25, 3, 3},
      {PhotoFormat::OfVob(0x01, VideoStandard::k2997, true), {540, 480}, 30, 4, 3},
      {PhotoFormat::OfVob(0xC1, VideoStandard::k5994, true), {960, 720}, 30, 7, 3},
  };
  for (const auto& [format, fitted, frames, frameRateCode, aspectRatioCode] : kCases) {
    FakePhotoSet photos({FakePhotoSet::Photo()});
    CPhotoSetSequence sequence(&photos, format);
    ASSERT_OK(sequence.Reset(0));
    Bytes still(ZSTILL_MAX_BYTES);
    uint32_t used = 0, duration = 0;
    ASSERT_OK(sequence.GetNextPicture(still, &used, &duration));
    EXPECT_EQ(photos.renderedSize, fitted);
    EXPECT_EQ(duration, frames);
    // Four bytes of start code and three of width and height come first in a sequence header, so
    // byte 7 holds the aspect ratio code above the frame rate code.
    EXPECT_EQ(still[7] & 0xF, frameRateCode);
    EXPECT_EQ(still[7] >> 4, aspectRatioCode);
  }
}

}  // namespace
}  // namespace orvalt::test
