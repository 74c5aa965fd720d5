/*
 * Follows sub-picture units from bitmaps, ready units, picture files and VOBs through coding,
 * packing and timing. Most tests hand a FakeSubPicStream to a CSubpicMuxSource, collect the packs
 * of the waiting unit with NextPacks, and use UnitOf to strip the pack and packet headers so that
 * the unit's bytes can be compared. Packs put behind the navigation pack of VobOf are read back as
 * a source in turn. The order of calls matters: a source holds one unit at a time and has to be
 * advanced before it gives the next. The later tests cover the stream that reads a single picture
 * file, and the letterbox squeeze.
 */
#include "engine/io/byte_stream.h"
#include "engine/io/field_reader.h"
#include "menu/subpicture/letterbox_bitmap_stream.h"
#include "menu/subpicture/run_length.h"
#include "menu/subpicture/single_subpic_stream.h"
#include "menu/subpicture/subpic_mux_source.h"
#include "support/command.h"
#include "support/engine.h"
#include "support/media.h"
#include "support/pictures.h"

namespace orvalt::test {
namespace {

using Bitmap = FakeSubPicStream::Bitmap;

// The position of a colour is the pixel value that it stands for, so tests can draw a picture from
// pixel values and expect the same values back.
constexpr Rgb kPixelColours[] = {{255, 255, 255}, {0, 0, 0}, {200, 10, 10}, {10, 10, 200}};

/// The packs of the unit that waits.
Bytes NextPacks(CSubpicMuxSource& source) {
  Bytes packs;
  // Any result but S_OK ends the loop, so an error shows up as missing packs and not as a failure
  // here.
  for (std::array<uint8_t, kSectorBytes> pack; source.WritePack(pack) == S_OK;) {
    packs.insert(packs.end(), pack.begin(), pack.end());
  }
  // This drops the finished unit and makes the next one wait, so calls in a row return units in a
  // row.
  source.Advance(0);
  return packs;
}

Bytes UnitOf(const Bytes& packs) {
  Bytes unit;
  for (const uint8_t* pack = packs.data(); pack < packs.data() + packs.size();
       pack += kSectorBytes) {
    // The packet's length field is at byte 18 and counts from byte 20. Byte 22 is the length of
    // the optional header, and one sub-stream byte follows that header. A length of 0x07EC and a
    // header of 8 bytes thus give bytes 32 to 2047 as payload. A padding packet behind it is left
    // out.
    unit.insert(unit.end(), pack + 24 + pack[22], pack + 20 + ReadBigEndian(pack + 18, 2));
  }
  return unit;
}

HRESULT CodeUnit(ISubPicStream& provider, const SubpicFormat& format, Bytes* unit) {
  CSubpicMuxSource source(format.hd);
  RETURN_IF_FAILED(source.InitFromProvider(provider, 0, format, 0));
  *unit = UnitOf(NextPacks(source));
  return S_OK;
}

Bitmap ReadyUnit(const Bytes& unit, uint32_t startFrame, uint32_t endFrame = 0) {
  // The result points into the given bytes and holds no copy, so they must outlive it and stay
  // unchanged.
  return {.info = {.nStartFrame = startFrame,
                   .nEndFrame = endFrame,
                   .nKind = ZSUBPIC_READY_UNIT,
                   .nUnitBytes = static_cast<uint32_t>(unit.size()),
                   .pUnit = unit.data()}};
}

/// Runs of every kind of length.
Bitmap Stripes(uint32_t width, uint32_t height, const SubPicInfo& info) {
  Bitmap bitmap = {width, height, {}, info};
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t run = 6 + y * y / 16;
    for (uint32_t x = 0; x < width; ++x) bitmap.pixels.push_back((x < 9 ? x : x / run + y) % 4);
  }
  return bitmap;
}

/// A VOB of one VOBU, which begins at time 1000, with the given sub-picture packs of stream 0.
Bytes VobOf(const Bytes& packs) {
  Bytes vob(kSectorBytes);
  const StreamBound streams[] = {{kAllVideoStreamsId, {}},
                                 {kAllAudioStreamsId, {}},
                                 {kPrivateStream1Id, {}},
                                 {kPrivateStream2Id, {}}};
  // The pack header takes 14 bytes, the system header with its four streams 24, and the two
  // packets 986 and 1024, which fill the sector of 2048 exactly.
  PackWriter writer(vob);
  writer.WritePackHeader(kDvdMuxRate).WriteSystemHeader({.streams = streams});
  // After the sub-stream number and 12 bytes come the start and end time of the VOBU. The 1 in the
  // DSI packet is a distance in sectors from this pack, which leads to the first of the given
  // packs.
  FieldWriter(writer.WritePrivateStream2Packet(980)).U8(0).Skip(12).Be32(1000).Be32(46045);  // PCI
  FieldWriter(writer.WritePrivateStream2Packet(1018)).U8(1).Skip(418).Be32(1);  // DSI: SP_SYNCA
  vob.insert(vob.end(), packs.begin(), packs.end());
  return vob;
}

TEST(SubpictureTest, ADecoderShowsTheSamePixelsInTheSamePlace) {
  const struct {
    const char* name;
    uint32_t width, height;
    int32_t x, y;
  } kCases[] = {
      {"inside the screen", 650, 120, 33, 100},
      {"across its right edge, of which 60 columns show", 100, 40, 660, 200},
      {"across its left edge, of which 80 columns show", 100, 40, -20, 200},
      {"across its top, of which the lines from 2 on show", 64, 40, 100, -10},
      {"at line 1, of which the lines from 2 on show", 64, 40, 100, 1},
      {"across its bottom edge, of which 20 lines show", 64, 40, 100, 460},
      {"at an odd line, which is shown from the even one above", 64, 40, 100, 301},
      {"wholly left of the screen", 100, 40, -200, 200},
      {"wholly right of it", 100, 40, 800, 200},
      {"wholly above line 2", 64, 12, 100, -10},
  };
  constexpr int kWidth = 720;
  constexpr int kHeight = 480;
  std::string palette = "000000,100000,200000,300000,400000";
  for (int i = 5; i < 16; ++i) palette += ",ffffff";
  for (const auto& [name, width, height, x, y] : kCases) {
    SCOPED_TRACE(name);
    // Pixel value p gets palette entry p + 1 at full contrast, so its red is 0x10 * (1 + p). Entry
    // 0 and the white ones would only show if a colour were looked up wrongly.
    const Bitmap bitmap = Stripes(
        width, height,
        {.nEndFrame = 30, .nLeft = x, .nTop = y, .colors = {{1, 15}, {2, 15}, {3, 15}, {4, 15}}});
    FakeSubPicStream provider({bitmap});
    CSubpicMuxSource source;
    ASSERT_OK(source.InitFromProvider(provider, 0, {}, 0));
    const TempFolder folder;
    const std::string path = folder.Write("sub.vob", NextPacks(source));

    // ffmpeg begins with a frame of the empty screen. Each frame is its red plane above its alpha.
    const Bytes frames = Extract(path,
                                 "-filter_complex '[0:s]format=gbrap,extractplanes=r+a[r][a];"
                                 "[r][a]vstack' -fps_mode passthrough -frames:v 2 -f rawvideo",
                                 "-f mpeg -canvas_size 720x480 -palette " + palette);
    Bytes expected(2 * 2 * kWidth * kHeight);
    // The buffer holds two frames of two planes. The first frame stays zero for the empty screen,
    // so the planes of the second begin at index 2.
    const auto plane = [&](int index) { return &expected[(2 + index) * kWidth * kHeight]; };
    // A bitmap on the screen begins at an even line, and no line above line 2 shows.
    const int32_t top = y >= 2 ? y / 2 * 2 : y;
    bool shown = false;
    for (size_t i = 0; i < bitmap.pixels.size(); ++i) {
      // The casts keep the sums signed. With the unsigned operands as they are, a column left of
      // the screen would wrap to a huge number.
      const int64_t column = x + static_cast<int64_t>(i % width);
      const int64_t line = top + static_cast<int64_t>(i / width);
      if (column < 0 || column >= kWidth || line < 2 || line >= kHeight) continue;
      plane(0)[line * kWidth + column] = 0x10 * (1 + bitmap.pixels[i]);
      plane(1)[line * kWidth + column] = 0xFF;
      shown = true;
    }
    // For a unit that shows nothing, ffmpeg draws no frame.
    if (!shown) expected.resize(2 * kWidth * kHeight);
    EXPECT_TRUE(SameBytes(frames, expected));
  }
}

TEST(SubpictureTest, CodesRuns) {
  const struct {
    void (*writeLine)(std::span<const uint8_t>, BitWriter&);
    // In the 2-bit code 719 pixels split into 255 + 255 + 209, each coded as the length times four
    // plus the colour: 209 * 4 + 1 = 0x345. The last run takes the 16-bit code that reaches to the
    // end of the line, even for a single pixel. The 8-bit code stores long runs less 9, so 300 is
    // 136 + 136 + 28, with 28 stored as 19.
    std::vector<std::pair<size_t, uint8_t>> runs;
    Bytes codes;
  } kCases[] = {
      {Write2BitLine, {{720, 0}}, {0x00, 0x00}},
      {Write2BitLine, {{719, 1}, {1, 2}}, {0x03, 0xFD, 0x03, 0xFD, 0x03, 0x45, 0x00, 0x02}},
      {Write2BitLine,
       {{1, 0xFD}, {1, 1}, {1, 6}},
       {0x90, 0x00, 0x20}},  // the high bits are dropped
      // 00 01, 10 10 0 111, 10 11 1 0000001, 10 00 1 0000000
      {Write8BitLine, {{1, 1}, {9, 2}, {10, 3}, {500, 0}}, {0x1A, 0x7B, 0x81, 0x88, 0x00}},
      // 11 c 1 1111111 twice, 11 c 1 0010011, then 11 00000100 0 000 at the end of the line
      {Write8BitLine, {{300, 200}, {2, 4}}, {0xF2, 0x3F, 0xFC, 0x8F, 0xFF, 0x22, 0x4F, 0x04, 0x00}},
  };
  for (const auto& [writeLine, runs, codes] : kCases) {
    Bytes line, coded(100);
    // In the third case 0xFD and 1 both become colour 1 and have to merge into one run of two,
    // coded as the nibble 9. The bits must therefore be dropped before runs are compared.
    for (const auto& [count, colour] : runs) line.insert(line.end(), count, colour);
    BitWriter out(coded);
    writeLine(line, out);
    EXPECT_TRUE(SameBytes(std::span(coded).first(out.Size()), codes));
  }
}

TEST(SubpictureTest, LaysOutEachKindOfUnit) {
  // Two entries of red, green, blue and alpha: opaque red and a mostly transparent blue. Only the
  // 8-bit unit shows them; the other two take their colours from the four pairs, of which just the
  // low four bits count, so 0xF4 becomes 4.
  const uint8_t palette[] = {255, 0, 0, 255, 0, 0, 255, 55};
  FakeSubPicStream provider({{2,
                              2,
                              {1, 1, 2, 2},
                              {.nStartFrame = 10,
                               .nEndFrame = 60,
                               .nLeft = 719,
                               .nTop = 2,
                               .nFlags = ZSUBPIC_FORCED,
                               .nNumPaletteEntries = 2,
                               .colors = {{1, 0}, {2, 5}, {3, 6}, {0xF4, 7}},
                               .pPalette = palette}}});
  Bytes unit;
  // At 25 frames a second the 50 frames last 180000 ticks, and 180000 / 1024 rounds down to 175.
  // The bitmap is two columns wide but starts at the last one, 719, so one column is left.
  ASSERT_OK(CodeUnit(provider, {.pal = true}, &unit));
  // clang-format off
  EXPECT_TRUE(SameBytes(unit, Bytes{
      0, 38, 0, 8,  0, 1,  0, 2,                 // size, table; top field; bottom field
      0, 0, 0, 32, 0x00,                         // at once; next sequence; forced start
      0x03, 0x43, 0x21,  0x04, 0x76, 0x50,       // colours; contrasts
      0x05, 0x2C, 0xF2, 0xCF, 0x00, 0x20, 0x03,  // columns 719 to 719, lines 2 to 3
      0x06, 0, 4, 0, 6,  0xFF,                   // fields
      0, 175, 0, 32, 0x02, 0xFF}));              // stop after 50 frames

  // The HD layout has four-byte sizes and offsets behind two zero bytes, so the fields begin at
  // byte 10. Its frames last 3003 ticks, which makes the stop time 150150 / 1024 = 146, and both
  // columns fit on the wider screen.
  ASSERT_OK(CodeUnit(provider, {.hd = true, .mode = SubpicMode::kHd2Bit}, &unit));
  EXPECT_TRUE(SameBytes(unit, Bytes{
      0, 0, 0, 0, 0, 52, 0, 0, 0, 14,  0, 1,  0, 2,
      0, 0, 0, 0, 0, 44, 0x00,
      0x03, 0x43, 0x21,  0x04, 0x76, 0x50,
      0x05, 0x2C, 0xF2, 0xD0, 0x00, 0x20, 0x03,
      0x86, 0, 0, 0, 10, 0, 0, 0, 12,  0xFF,
      0, 146, 0, 0, 0, 44, 0x02, 0xFF}));
  // clang-format on

  ASSERT_OK(CodeUnit(provider, {.hd = true, .mode = SubpicMode::kHd8Bit}, &unit));
  // Each line codes to one byte, so the control table begins at byte 12. Its first sequence takes
  // 1050 bytes, 1026 of them for the palette and contrast commands, and the stop sequence takes 8.
  ASSERT_EQ(unit.size(), 12u + 1050 + 8);
  // The palette is written as Y, Cr, Cb: red gives 81, 240, 91 and blue 40, 110, 240. Contrast is
  // 255 less alpha, so 55 becomes 200, and entries that the host did not give get 255.
  EXPECT_TRUE(SameBytes({&unit[19], 10}, Bytes{0x83, 81, 240, 91, 40, 110, 240, 16, 16, 16}));
  EXPECT_TRUE(SameBytes({&unit[19 + 769], 4}, Bytes{0x84, 0, 200, 255}));
  EXPECT_EQ(unit[19 + 769 + 257], 0x85);
}

TEST(SubpictureTest, PlacesTheHostsControlTableAfterTheFields) {
  FakeSubPicStream provider({{1, 3, {1, 2, 3}, {.nKind = ZSUBPIC_HOST_TABLE}}});
  Bytes unit;
  EXPECT_RESULT(CodeUnit(provider, {}, &unit), E_INVALIDARG);
  provider.controlTable = {0xA1, 0xA2, 0xA3};
  ASSERT_OK(CodeUnit(provider, {}, &unit));
  EXPECT_TRUE(SameBytes(unit, Bytes{0, 14, 0, 10, 0, 1, 0, 3, 0, 2, 0xA1, 0xA2, 0xA3, 0xFF}));
  // The host is told where each line ends, in the order of coding and not of display, and then a
  // 0.
  EXPECT_EQ(provider.lineEnds, (std::vector<uint32_t>{6, 8, 10, 0}));
}

TEST(SubpictureTest, RefusesWhatAUnitCannotHold) {
  const auto dither = [](uint32_t width, uint32_t height) {
    Bitmap bitmap = {width, height, Bytes(width * height), {.nTop = 2}};  // wholly on the screen
    // Alternating pixels make each run one pixel long, which costs 4 bits, and the last run of a
    // line costs 16. A line of 357 pixels thus takes 356 * 4 + 16 = 1440 bits, and one more pixel
    // passes the limit for DVD.
    for (size_t i = 0; i < bitmap.pixels.size(); i += 2) bitmap.pixels[i] = 1;
    return bitmap;
  };
  const Bytes longUnit(70'000);
  const SubpicFormat hd = {.hd = true, .mode = SubpicMode::kHd2Bit};
  const struct {
    const char* what;
    Bitmap bitmap;
    SubpicFormat format;
    HRESULT result;
  } kCases[] = {
      {"a line of 1440 bits", dither(357, 1), {}, S_OK},
      {"a longer line", dither(358, 1), {}, ORV_E_TOO_LARGE},
      {"a long line on HD DVD", dither(720, 1), hd, S_OK},
      {"more than the size field", dither(300, 480), {}, ORV_E_TOO_LARGE},
      {"more than the HD buffer", dither(1920, 900), hd, ORV_E_TOO_LARGE},
      {"a long ready unit", ReadyUnit(longUnit, 0), {}, ORV_E_TOO_LARGE},
      {"an empty ready unit", {.info = {.nKind = ZSUBPIC_READY_UNIT}}, {}, E_INVALIDARG},
      {"too wide", {721, 1}, {}, E_INVALIDARG},
      {"too many pixels", {720, 577}, {}, E_INVALIDARG},
      {"a product that wraps", {65536, 65536, {}, {.nKind = ZSUBPIC_HOST_TABLE}}, {}, E_INVALIDARG},
      {"an unknown kind", {1, 1, {}, {.nKind = 2}}, {}, E_INVALIDARG},
  };
  // The size of 65536 by 65536 would be 0 in 32 bits, so a check on a 32-bit product would let it
  // pass.
  for (const auto& [what, bitmap, format, result] : kCases) {
    FakeSubPicStream provider({bitmap});
    Bytes unit;
    EXPECT_RESULT(CodeUnit(provider, format, &unit), result) << what;
  }
}

TEST(SubpictureTest, SendsUnitsWhenTheyAreDue) {
  const Bytes first(3000, 0x11), second(2014, 0x22);
  FakeSubPicStream provider({ReadyUnit(first, 100, 250), ReadyUnit(second, 300), {721, 1}});
  CSubpicMuxSource source;
  // The first unit shows at 700 + 100 * 3003 = 301000 and is due 1000 ticks earlier. The origin
  // set next is subtracted from the time in the packet, which leaves PTS 1, but does not change
  // when the unit is due.
  ASSERT_OK(source.InitFromProvider(provider, 700, {}, 5, {}, 1000));
  source.SetPtsOrigin(300'999);
  EXPECT_FALSE(source.IsDue(299'999));
  EXPECT_TRUE(source.IsDue(300'000));

  std::array<uint8_t, kSectorBytes> pack;
  ASSERT_OK(source.MuxPack(pack, 40));
  // Length, flags, PTS 1, the buffer size, the sub-stream.
  EXPECT_TRUE(SameBytes({&pack[18], 15}, Bytes{0x07, 0xEC, 0x81, 0x81, 8, 0x21, 0, 1, 0, 3, 0x1E,
                                               0x60, 0x3A, 0x25, 0x11}));
  ASSERT_OK(source.MuxPack(pack, 41));
  // The first pack took 2016 of the 3000 bytes, so 984 remain for this one, whose header has no
  // optional part. A padding packet of 6 + 0x040A = 1040 bytes fills the sector.
  EXPECT_TRUE(SameBytes({&pack[24 + 984], 6}, Bytes{0, 0, 1, 0xBE, 0x04, 0x0A}));
  ASSERT_RESULT(source.MuxPack(pack, 42), S_FALSE);
  source.Advance(42);
  EXPECT_TRUE(source.IsPending());

  // The unit lasts 150 * 3003 = 450450 ticks, but its stop time is stored in steps of 1024: 439 *
  // 1024 = 449536. The change comes at exactly that tick, and not one before.
  source.UpdateState(301'000 + 449'535);
  EXPECT_EQ(source.TimeToDeadline(50), 0x8000'000A);
  source.UpdateState(301'000 + 449'536);
  EXPECT_EQ(source.TimeToDeadline(50), 0x7FFF'FFFFu);

  const Bytes stuffed = NextPacks(source);
  // The second unit carries a PTS but no buffer size. Its 2014 bytes leave 5 free in the pack, too
  // few for the 6 bytes that begin a padding packet, so 5 stuffing bytes lengthen the 5-byte
  // header.
  EXPECT_TRUE(SameBytes({&stuffed[21], 2}, Bytes{0x80, 5 + 5}));
  EXPECT_TRUE(SameBytes(UnitOf(stuffed), second));
  // The third bitmap is too wide. It still counts as due, and its error comes out only when a pack
  // is asked for.
  ASSERT_TRUE(source.IsDue(1'000'000));
  EXPECT_RESULT(source.WritePack(pack), E_INVALIDARG);
}

TEST(SubpictureTest, TakesTheUnitsOfAVobToANewTime) {
  FakeSubPicStream provider(
      {Stripes(700, 100, {.nStartFrame = 1, .nEndFrame = 11}), Stripes(9, 9, {.nStartFrame = 20})});
  CSubpicMuxSource original;
  ASSERT_OK(original.InitFromProvider(provider, 1000, {}, 0));
  // The two calls run in this order, so the second gets the unit that the first call left waiting.
  const Bytes first = NextPacks(original), second = NextPacks(original);
  Bytes packs = first;
  for (int copy = 0; copy < 2; ++copy) packs.insert(packs.end(), second.begin(), second.end());

  MemoryStream vob(VobOf(packs));
  CSubpicMuxSource source;
  ASSERT_OK(source.InitFromFile(nullptr, &vob, ZSELECT_SUBPICTURE_0, 0, 50'000, 3));
  // The VOBU's start, 1000, moves to 50000, so the unit from frame 1 now shows at 50000 + 3003.
  // The packs differ in their times, which is why only the units are compared.
  EXPECT_EQ(source.GetStartPts(), 53'003u);
  EXPECT_TRUE(SameBytes(UnitOf(NextPacks(source)), UnitOf(first)));
  // Ten frames last 30030 ticks, stored as 29 * 1024, so this is the last tick before the first
  // unit stops.
  source.UpdateState(53'003 + 29 * 1024 - 1);
  EXPECT_NE(source.TimeToDeadline(0), 0x7FFF'FFFFu);
  EXPECT_EQ(source.GetStartPts(), 50'000u + 20 * 3003);
  EXPECT_TRUE(SameBytes(UnitOf(NextPacks(source)), UnitOf(second)));
  std::array<uint8_t, kSectorBytes> pack;
  // The second unit is in the VOB twice with the same PTS, and a source has to refuse a unit that
  // does not begin later than the one before.
  EXPECT_RESULT(source.WritePack(pack), ORV_E_SUBPICTURE_SOURCE) << "time stands still";

  MemoryStream withoutNavigation(packs);
  EXPECT_RESULT(
      CSubpicMuxSource().InitFromFile(nullptr, &withoutNavigation, ZSELECT_SUBPICTURE, 0, 0, 0),
      ORV_E_SUBPICTURE_SOURCE);
}

TEST(SubpictureTest, AMenuIsTheSameFromABitmapAndFromAVob) {
  // The top two rows of the picture are not shown: the host's bitmap begins with the third.
  Bitmap bitmap = Stripes(
      720, 480, {.nTop = 2, .nFlags = ZSUBPIC_FORCED, .colors = {{1, 0}, {7, 0}, {0, 0}, {5, 0}}});
  std::fill(bitmap.pixels.end() - 2 * 720, bitmap.pixels.end(), 0);
  MemoryStream bmp(MakeBmp(720, 480, [&](int x, int y) {
    return kPixelColours[y < 2 ? 3 : bitmap.pixels[(y - 2) * 720 + x]];
  }));
  // The declarators are initialised in order, so plain holds the forced bitmap with its colours
  // before the assignment replaces it. The timed one is neither forced nor coloured, yet the menu
  // made from it must equal the unit from plain: the pixels are kept and the control table is made
  // anew.
  FakeSubPicStream plain({bitmap}),
      timed({bitmap = {720, 480, bitmap.pixels, {.nEndFrame = 5, .nTop = 2}}});
  Bytes expected;
  ASSERT_OK(CodeUnit(plain, {}, &expected));

  CSubpicMuxSource subtitles;
  ASSERT_OK(subtitles.InitFromProvider(timed, 1000, {}, 0));
  Bytes packs =
      Extract(DvdVideo(Tv::kNtsc), "-frames:v 3 -c copy -f vob -muxrate 10080000 -packetsize 2048");
  // The unit follows real video packs, so the search for it has to pass over packs of another
  // stream.
  const Bytes unitPacks = NextPacks(subtitles);
  packs.insert(packs.end(), unitPacks.begin(), unitPacks.end());
  MemoryStream vob(VobOf(packs));

  for (IByteStream* picture : {&bmp, &vob}) {
    CSubpicMuxSource source;
    DvdHli hli = {0, 1, 0, 0, 0, 0, 0xEE};
    ASSERT_OK(source.InitFromBitmap(nullptr, picture, 0x1234, false, hli, 0));
    // The highlight is handed out only after the unit's packs are written. The given time, 0x1234,
    // then stands in its bytes 4 and 5, high byte first, and the rest is as it was passed in.
    EXPECT_FALSE(source.GetHli(0, 0, &hli));
    EXPECT_TRUE(SameBytes(UnitOf(NextPacks(source)), expected));
    EXPECT_EQ(source.GetStartPts(), ZPTS_NONE);
    EXPECT_TRUE(source.GetHli(0, 0, &hli));
    EXPECT_EQ(hli, (DvdHli{0, 1, 0, 0, 0x12, 0x34, 0xEE}));
  }
  MemoryStream noise(RandomBytes(5000));
  EXPECT_RESULT(CSubpicMuxSource().InitFromBitmap(nullptr, &noise, 0, false, {}, 0),
                ORV_E_SUBPICTURE_SOURCE);
  // The stream has been read before, so this also needs loading not to depend on where the last
  // read ended.
  EXPECT_RESULT(CSubpicMuxSource().InitFromBitmap(nullptr, &bmp, 0, true, {}, 0),
                ORV_E_BITMAP_FORMAT);
}

class SingleSubpictureTest : public testing::Test {
 protected:
  HRESULT Load(const std::string& path, const SubpicFormat& format = {}) {
    // Creation has to succeed even for a bad file, or Must would fail the test. The errors that
    // tests expect come from GetBitmap, which writes into the caller's array; that array must have
    // room for the largest picture of the format.
    Must(CreateSingleSubPicStream(format, path.c_str(), {.nLeft = 9}, true, m_stream.Put()));
    m_bitmap = {.pixels = Bytes(format.MaxPixels())};
    return m_stream->GetBitmap(&m_bitmap.width, &m_bitmap.height, m_bitmap.pixels.data(),
                               &m_bitmap.info);
  }
  std::string AsPng(const std::string& bmp, const std::string& options = "") {
    // The upper-case ending checks that the type is found whatever its case. Each call overwrites
    // the same file, so only the latest picture can be loaded.
    return m_folder.Write("picture.PNG", Extract(bmp, options + " -c:v png -f image2"));
  }

  TempFolder m_folder;
  ComPtr<ISubPicStream> m_stream;
  Bitmap m_bitmap;
};

TEST_F(SingleSubpictureTest, TurnsColoursIntoPixelValues) {
  const std::string bmp =
      m_folder.Write("picture.bmp", MakeBmp(720, 480, [](int x, int y) {
                       return y != 2 ? Rgb{} : x == 4 ? Rgb{128, 128, 128} : kPixelColours[x % 4];
                     }));
  ASSERT_OK(Load(bmp));
  EXPECT_EQ(m_bitmap.height, 480u);
  EXPECT_EQ(m_bitmap.info.nLeft, 9);
  // The picture of the whole screen has lost its top two rows, and its third shows at line 2.
  EXPECT_EQ(m_bitmap.info.nTop, 2);
  // The fifth pixel is mid-grey, which fits none of the four colours. A BMP turns it into 0, while
  // the PNG below gives 1, so the two file types must keep their separate rules.
  EXPECT_TRUE(SameBytes({m_bitmap.pixels.data(), 5}, Bytes{0, 1, 2, 3, 0}));
  // A stream gives its one picture once, and a further call reports the end without needing the
  // pointers.
  EXPECT_RESULT(m_stream->GetBitmap(nullptr, nullptr, nullptr, nullptr), S_FALSE);

  ASSERT_OK(Load(AsPng(bmp)));
  EXPECT_EQ(m_bitmap.height, 478u);
  EXPECT_EQ(m_bitmap.info.nTop, 2);
  EXPECT_TRUE(SameBytes({m_bitmap.pixels.data(), 5}, Bytes{0, 1, 2, 3, 1}));

  const SubpicFormat eightBits = {.hd = true, .mode = SubpicMode::kHd8Bit};
  EXPECT_RESULT(Load(AsPng(bmp), eightBits), E_INVALIDARG);
  ASSERT_OK(Load(AsPng(bmp, "-pix_fmt pal8"), eightBits));
  EXPECT_EQ(m_bitmap.info.nNumPaletteEntries, 256);
  // The pixel is an index into entries of four bytes. The picture is black at its top left but
  // white at the start of its third row, so black here also shows that this format keeps the top
  // two rows.
  EXPECT_TRUE(SameBytes({&m_bitmap.info.pPalette[4 * m_bitmap.pixels[0]], 4}, Bytes{0, 0, 0, 255}));
}

TEST_F(SingleSubpictureTest, KeepsItsOwnCopyOfTheHostsArrays) {
  const SubpicFormat format = {.hd = true, .mode = SubpicMode::kHd8Bit};
  const std::string png = AsPng(SmoothBmp(720, 480), "-pix_fmt pal8");
  const Bytes given = {1, 2, 3, 4};
  Bytes array = given;
  ASSERT_OK(CreateSingleSubPicStream(format, png.c_str(),
                                     {.nKind = ZSUBPIC_READY_UNIT,
                                      .nNumPaletteEntries = 1,
                                      .nUnitBytes = 4,
                                      .pUnit = array.data(),
                                      .pPalette = array.data()},
                                     false, m_stream.Put()));
  // The array stays alive and in place, so a stream that had kept the pointers would now hand back
  // zeros. Only a copy taken during creation still holds 1 to 4.
  array.assign(4, 0);

  m_bitmap = {.pixels = Bytes(format.MaxPixels())};
  ASSERT_OK(m_stream->GetBitmap(&m_bitmap.width, &m_bitmap.height, m_bitmap.pixels.data(),
                                &m_bitmap.info));
  EXPECT_TRUE(SameBytes({m_bitmap.info.pPalette, 4}, given));
  EXPECT_TRUE(SameBytes({m_bitmap.info.pUnit, 4}, given));
}

TEST_F(SingleSubpictureTest, RefusesAndLogsBadFiles) {
  const LogCapture log;
  const std::string tall =
      m_folder.Write("tall.bmp", MakeBmp(720, 577, [](int, int) { return Rgb{}; }));
  EXPECT_RESULT(Load(tall), ORV_E_BITMAP_FORMAT);
  EXPECT_RESULT(Load(m_folder / "none.png"), ORV_E_OPEN);
  // The log is compared before the last two loads, so nothing is said here about what those write.
  EXPECT_EQ(log.Text(), "*Error: CSingleSubPicStreamImp: error in bmp file " + tall +
                            "\n*Error: CSingleSubPicStreamImp: cannot open file " +
                            m_folder / "none.png\n");
  EXPECT_RESULT(Load(AsPng(tall)), ORV_E_BITMAP_FORMAT);
  // This file does not exist, yet the result is not ORV_E_OPEN: the unknown ending is refused
  // first.
  EXPECT_RESULT(Load("picture.jpg"), E_FAIL);
}

TEST(SubpictureTest, SqueezesAMenuIntoTheLetterboxBand) {
  const TempFolder folder;
  // A BMP stores its bottom row first, so 575 - y is the number of the row as stored. Green and
  // blue carry its high and low byte, and the 1 in red tells row 0 from the black of the bars.
  const Bytes source = MakeBmp(720, 576, [](int, int y) {
    return Rgb{1, uint8_t((575 - y) >> 8), uint8_t(575 - y)};
  });
  const std::string path = folder.Write("menu.bmp", source);
  CLetterboxBitmapStream stream;
  EXPECT_RESULT(stream.Load(path.c_str(), true), ORV_E_BITMAP_FORMAT);
  ASSERT_OK(stream.Load(path.c_str(), false));
  Bytes squeezed(source.size());
  ASSERT_OK(ReadExactAt(stream, 0, squeezed));

  // 0 for black, else 0x10000 and the number of the source's row.
  const auto row = [&](size_t y) {
    // A row of 720 pixels takes 2160 bytes without padding. The read covers one byte beyond the
    // first pixel, which the mask removes.
    return FieldReader(squeezed).At(54 + y * 2160).Le32() & 0xFFFFFF;
  };
  EXPECT_EQ(row(72), 0u);
  // Rows 73 to 502 carry the picture, 430 rows made from 576, with black on both sides.
  EXPECT_EQ(row(73), 0x10000u);
  EXPECT_EQ(row(502), 0x10000u + 574);
  EXPECT_EQ(row(503), 0u);
}

}  // namespace
}  // namespace orvalt::test
