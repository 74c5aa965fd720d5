/*
 * Tests the lowest layer of reading coded video: the search for start codes, the bit reader, and
 * the AVC and VC-1 header parsers. HeaderBuilder writes most headers field by field, so the
 * expected values follow from the numbers put in. The AVC test is a chain: the parsed sequence
 * gives the widths by which the timing message and the slices are then read, so a wrong width
 * shows in later checks.
 */
#include <gtest/gtest.h>

#include "streams/start_code.h"
#include "streams/video/avc.h"
#include "streams/video/vc1.h"
#include "support/header_builder.h"

namespace orvalt::test {
namespace {

TEST(StartCode, SearchAgreesWithThePlainDefinitionAtEveryAlignmentOnEveryPath) {
  using platform::VectorPath;
  Bytes bytes = RandomBytes(600);
  // Codes 0 to 6: pictures and slices.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] %= i < 200 ? 3 : 7;
  // Blocks without two zeros in a row, as in most coded data, and among them codes on either side
  // of the slices' range.
  for (size_t i = 400; i < bytes.size(); ++i) bytes[i] |= 0x10;
  for (const auto& [at, code] : {std::pair{430, 0xAF},
                                 {470, start_code::kSequenceHeader},
                                 {500, 0xB0},
                                 {520, 0xFF},
                                 {545, 0x01},
                                 {560, 0x00}}) {
    std::ranges::copy(Bytes{0, 0, 1, static_cast<uint8_t>(code)}, bytes.begin() + at);
  }
  std::ranges::copy(Bytes{0, 0, 1}, bytes.begin() + 597);
  for (const bool passSlices : {false, true}) {
    for (size_t size = 0; size <= bytes.size(); ++size) {
      const Bytes exact(bytes.begin(), bytes.begin() + size);
      size_t expected = kNoStartCode;
      // Going down from the end, `expected` holds the nearest match at or after `from`, so one
      // pass serves every start offset. A match needs its code byte inside the data: the prefix at
      // 597 ends the 600 bytes and so must not be found.
      for (size_t from = size + 1; from-- > 0;) {
        if (from + 3 < size && !exact[from] && !exact[from + 1] && exact[from + 2] == 1 &&
            !(passSlices && IsSliceCode(exact[from + 3]))) {
          expected = from;
        }
        const auto found =
            passSlices ? FindStartCodeButSlices(exact, from) : FindStartCode(exact, from);
        ASSERT_EQ(found, expected) << size << " from " << from << " passing slices " << passSlices;
        for (auto path = VectorPath::kPlain; path <= platform::WidestVectorPath();
             path = static_cast<VectorPath>(static_cast<int>(path) + 1)) {
          ASSERT_EQ(FindStartCodeOn(path, exact, from, passSlices), expected)
              << size << " from " << from << " on path " << static_cast<int>(path)
              << " passing slices " << passSlices;
        }
      }
    }
  }
}

TEST(StartCode, TellsTheCodecByTheFirstUnit) {
  EXPECT_TRUE(IsAvcStream(Bytes{0, 0, 0, 1, 0x09}));
  EXPECT_TRUE(IsAvcStream(Bytes{0, 0, 3, 0, 0, 1, 0x67}));
  EXPECT_FALSE(IsAvcStream(Bytes{0, 0, 1, 0x65}));
  EXPECT_FALSE(IsAvcStream(Bytes{5, 0, 0, 1, 0x09}));
  EXPECT_TRUE(IsVc1Stream(Bytes{0, 0, 1, 0x0F}));
  EXPECT_FALSE(IsVc1Stream(Bytes{0, 0, 1}));
}

TEST(BitReader, DropsEscapesAndGivesZerosPastTheEnd) {
  // Without its two escapes the data is 0, 0, 0, 3, 0, 0, 0xFF. The 32 bits after the first three
  // take in the 3 and three bits of the next byte, hence 3 << 3. Aligning moves from bit 35 to 40,
  // and the 24 bits there end one byte past the data.
  const Bytes bytes = {0, 0, 3, 0, 3, 0, 0, 3, 0xFF};
  CBitReader bits(bytes);
  EXPECT_EQ(bits.GetBits(3), 0U);
  EXPECT_EQ(bits.GetBits(32), 3U << 3);
  bits.ByteAlign();
  EXPECT_EQ(bits.GetBits(24), 0x00FF00U);
  EXPECT_EQ(ReadUe(bits), UINT32_MAX);
  // Positions here count raw bytes, escapes included: bit 60 starts the low half of the last 3.
  EXPECT_EQ(GetBitsAt(bytes, 60, 16), 0x3FF0U);
}

TEST(AvcHeaders, ParsesAFieldCodedSequenceDownToItsSlices) {
  HeaderBuilder out;
  out.Put(8, 100).Put(8, 0).Put(8, 41).Ue(0).Ue(1).Ue(0).Ue(0).Put(1, 0);
  out.Put(1, 1).Put(1, 1).Ue(16).Put(7, 0);  // one scaling list, which a delta of -8 ends at once
  out.Ue(1).Ue(0).Ue(2).Ue(4).Put(1, 0);     // a 5-bit frame_num, a 6-bit picture order count
  // 34 units of two macroblock rows make 34 * 32 = 1088 lines; the crop of 2 counts in steps of 4
  // lines and leaves 1080.
  out.Ue(119).Ue(33).Put(3, 0b011).Put(1, 1).Ue(0).Ue(0).Ue(0).Ue(2);  // 1088 lines, cropped
  out.Put(1, 1).Put(5, 0).Put(1, 0).Put(1, 1);                         // VUI with a VCL HRD only
  // The bit rate is (999 + 1) << (6 + 2). Lengths are stored less one, so 9 and 4 give delays of
  // 10 and 5 bits, but the time offset's 3 is stored as it is.
  out.Ue(0).Put(4, 2).Put(4, 0).Ue(999).Ue(9).Put(1, 1).Put(5, 23).Put(5, 9).Put(5, 4).Put(5, 3);
  out.Put(1, 0).Put(1, 1).Put(1, 0);  // pic_struct is present
  AvcSps sps;
  sps.Parse(out.Done());
  EXPECT_EQ(sps.Width(), 1920U);
  EXPECT_EQ(sps.Height(), 1080U);
  EXPECT_EQ(sps.GetHrdBitRate(), 1000U << 8);

  HeaderBuilder timing;
  timing.Put(10, 700).Put(5, 6).Put(4, 5).Put(2, 0);  // the delays, pic_struct, two empty clocks
  timing.Put(1, 1).Put(11, 0).Put(8, 24).Put(1, 1).Put(6, 59).Put(1, 0).Put(3, 5);
  AvcPicParams params;
  params.ParsePps(HeaderBuilder().Ue(0).Ue(0).Put(2, 0b11).Ue(0).Done());
  // A size byte of 0xFF adds 255 and goes on, so the first message has 255 + 1 = 256 bytes to skip
  // before the timing message of 7.
  params.ParseSei(Joined({{5, 0xFF, 1}, Bytes(256, 1), {1, 7}, timing.Done(7), {0x80}}), sps);
  EXPECT_EQ(params.timing.cpbRemovalDelay, 700U);
  EXPECT_EQ(params.timing.dpbOutputDelay, 6U);
  ASSERT_EQ(params.timing.clockTimestamps.size(), 3U);
  EXPECT_EQ(params.timing.clockTimestamps[2].seconds, 59);
  EXPECT_EQ(params.timing.clockTimestamps[2].timeOffset, 5U);

  AvcSliceHeader slice;
  slice.Parse(HeaderBuilder().Ue(0).Ue(7).Ue(0).Put(5, 9).Put(2, 0b11).Ue(3).Put(6, 33).Done(), sps,
              params, AvcNalType::kIdrSlice);
  EXPECT_EQ(slice.GetPictureType(), PictureType::kI);
  EXPECT_TRUE(slice.bottomField);
  EXPECT_EQ(slice.picOrderCntLsb, 33);
  slice.Parse(HeaderBuilder().Ue(0).Ue(1).Ue(0).Put(5, 9).Put(1, 0).Put(6, 4).Ue(2).Done(), sps,
              params, AvcNalType::kSlice);
  EXPECT_EQ(slice.GetPictureType(), PictureType::kB);
  EXPECT_EQ(slice.deltaPicOrderCntBottom, -1);
}

TEST(Vc1Headers, CountsTheFieldsOfEachKindOfPicture) {
  using enum PictureType;
  // RPTFRM 2 shows a frame 1 + 2 times, which makes 6 fields. In the last case one 3-bit code
  // names the types of both fields.
  const struct {
    bool interlace;
    uint8_t bits;
    PictureType first;
    PictureType second;
    int fields;
  } cases[] = {
      {false, 0b110'10'000, kI, kNone, 6},  // RPTFRM 2
      {false, 0b1111'00'00, kSkipped, kNone, 2},
      {true, 0b0'0'11'0000, kP, kNone, 3},  // a progressive frame with RFF
      {true, 0b10'1110'10, kBi, kNone, 2},
      {true, 0b11'101'10'0, kB, kBi, 2},
  };
  for (const auto& [interlace, bits, first, second, fields] : cases) {
    Vc1PictureHeader picture;
    picture.Parse(Bytes{bits}, {.pulldown = true, .interlace = interlace});
    EXPECT_EQ(picture.type, first) << int{bits};
    EXPECT_EQ(picture.secondFieldType, second) << int{bits};
    EXPECT_EQ(picture.displayedFields, fields) << int{bits};
  }
}

TEST(Vc1Headers, GivesTheInitialFullnessOfEachBucketInBytes) {
  Vc1EntryPoint entry;
  entry.Parse(HeaderBuilder()
                  .Put(13, 0x1000)
                  .Put(8, 255)
                  .Put(8, 127)
                  .Put(1, 1)
                  .Put(12, 959)
                  .Put(12, 539)
                  .Done(),
              {.bufferSizeExponent = 9, .buckets = {{0, 59999}, {0, 999}}});
  // Fullness is a share of the bucket in 256ths, stored less one: 255 gives all of 60000 units,
  // 127 gives 128 / 256 of 1000. A unit is 2^(9 + 4) bits, or 1 << 10 bytes.
  EXPECT_EQ(entry.initialFullnessBytes, (std::vector<uint32_t>{60000 << 10, 500 << 10}));
  EXPECT_EQ(entry.codedHeight, 539);
}

}  // namespace
}  // namespace orvalt::test
