/*
 * Builds small titles out of nearly empty packs, lets the file complete them, then reads the
 * result back and compares single navigation fields. VOBUs go through Title's sink into its file,
 * AddVob gathers them into a VOB, and Finish finalises, closes and reloads the parts as a VobSet.
 * Cells, angle flags and other VOB details must be set between AddVob and Finish, because
 * finalising completes the navigation packs from them. The usual VOBU has 3 sectors and 15 frames,
 * so in a plain title VOBU n starts at sector 3n and half second n, which explains many of the
 * expected numbers.
 */
#include <gmock/gmock.h>

#include "mux/vob/nav_pack_copies.h"
#include "mux/vob/nav_pack_layout.h"
#include "mux/vob/vob_mux_sink.h"
#include "streams/container/pack_writer.h"
#include "support/command.h"
#include "support/engine.h"
#include "support/fake_host.h"
#include "support/vob_checker.h"

namespace orvalt::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// One frame at 29.97 frames a second, in ticks of 90 kHz.
constexpr uint32_t kFrameTicks = 3003;
constexpr uint32_t kStartPts = 20000;
// The value of a search pointer without a target. Combined with kVideo it reads 0xBFFFFFFF.
constexpr uint32_t kNone = 0x3FFFFFFF;
// Set in a search pointer whose target has video. In the angle jumps of the PCI the same bit means
// backwards instead.
constexpr uint32_t kVideo = 0x80000000;

/// Stands in for the multiplexer and the binder: writes a title of hollow VOBUs through the sink.
struct Title {
  // The folder has to exist before CreateNames puts the first part into it, and the sink is told
  // the disc format before it begins.
  explicit Title(const VobFileOptions& options = {}) : file(options) {
    folder.MakeFolder(options.hdDvd ? "HVDVD_TS" : "VIDEO_TS");
    Must(file.CreateNames(FolderPath(folder.Path()), 1, true));
    sink.m_bHd = options.hdDvd;
    Must(sink.Begin());
  }

  /// A navigation pack, then packs of video or else of AC-3.
  HRESULT WriteVobu(const MuxedVobu& vobu) {
    // Time continues from the frames already written for the current angle, so interleaved angles
    // each keep a clock of their own.
    const uint32_t frame = sink.m_nAngleFrames[sink.m_nAngleIndex];
    const uint32_t pts = kStartPts + frame * kFrameTicks;
    const std::span<uint8_t> packs = sink.GetBuffer();
    // The SCR counts from 0 while the PTS counts from 20000, so packs arrive before they are
    // shown. Restarting it here cannot make it fall back as long as a VOBU lasts longer than its
    // packs take: 3 packs need 450 ticks, 15 frames last 45045.
    scr = frame * kFrameTicks;
    WriteNavigationPack(packs.first(kSectorBytes), pts, vobu);
    for (uint32_t i = 1; i < vobu.packs; ++i) {
      const uint8_t id = vobu.hasVideo ? kFirstVideoStreamId : kPrivateStream1Id;
      // The first payload byte becomes the AC-3 sub-stream id in video packs as well; there is no
      // real picture data behind the video stream id.
      BeginPack(packs.subspan(i * kSectorBytes)).WriteLastPacket({id, pts}, 4)[0] = kAc3SubStreamId;
    }
    // The packs already lie in the sink's own buffer, so only their description is handed over.
    RETURN_IF_FAILED(sink.WriteVobu(vobu));
    return Pad(false);
  }

  // 15 frames are half a second, one step of the search pointers.
  void WriteVobus(int count, uint32_t frames = 15, bool hasVideo = true) {
    for (int i = 0; i < count; ++i) Must(WriteVobu({3, frames, hasVideo, hasVideo ? 1U : 0U}));
  }

  // Fills whatever room the sink asks for with padding packs, one sector each. WritePadding is
  // called even when there was no room to fill. `stillEnded` tells the sink that a still picture
  // is complete, which matters when cells are split by stills.
  HRESULT Pad(bool stillEnded) {
    for (auto room = sink.GetPadding(stillEnded); !room.empty();
         room = room.subspan(kSectorBytes)) {
      BeginPack(room).WritePadding();
    }
    return sink.WritePadding();
  }

  // The times of a VOB holding all frames written so far for that angle. Two VOBUs of 15 frames
  // end at 20000 + 30 * 3003 = 110090.
  VobSummary Summary(size_t angle = 0) const {
    const uint32_t frames = sink.m_nAngleFrames[angle];
    return {kStartPts, kStartPts + frames * kFrameTicks, frames};
  }

  // The file is closed before its parts are listed and loaded, so the checker sees what is on disc
  // rather than what is still held in memory.
  VobSet Finish(bool advancedContent = false) {
    Must(file.Finalise({}, advancedContent));
    Must(file.CloseFile());
    std::vector<std::string> paths;
    for (const std::string& name : ListFiles(folder.Path())) paths.push_back(folder / name);
    return VobSet(paths);
  }

  // Starts a pack at the current SCR and moves the SCR on by 150 ticks for the next one.
  PackWriter BeginPack(std::span<uint8_t> room) {
    PackWriter writer(room.first(kSectorBytes));
    writer.WritePackHeader(DiscMuxRate(sink.m_bHd), std::exchange(scr, scr + 150));
    return writer;
  }

  // Writes only what a multiplexer knows at this time: the SCR, the display times, the highlight
  // and the end of the first reference picture. The rest stays zero until the file is finalised.
  void WriteNavigationPack(std::span<uint8_t> pack, uint32_t pts, const MuxedVobu& vobu) {
    std::ranges::fill(pack, 0);
    // Kept before BeginPack moves the SCR on, because the DSI repeats the SCR of its own pack.
    const uint32_t packScr = scr;
    // The number of streams sets the length of the system header and so the place of the packets
    // after it. With 4 streams it takes 24 bytes, and the PCI data starts at 14 + 24 + 6 + 1 = 45.
    const std::vector<StreamBound> streams(sink.m_bHd ? 5 : 4);
    PackWriter writer = BeginPack(pack);
    writer.WriteSystemHeader({.streams = streams});
    const auto packet = [&](const nav::Packet& place) {
      // The extra byte holds the sub-stream id, so field offsets count from the byte after it.
      const auto data = writer.WritePrivateStream2Packet(place.dataBytes + 1);
      data[0] = place.subStreamId;
      return FieldWriter(data.subspan(1));
    };
    // Packets are laid down one after the other, so this order, GCI, PCI, DSI, fixes where each
    // one lies.
    if (sink.m_bHd) packet(nav::gci::kPacket);
    FieldWriter pci = packet(nav::LayoutOf(sink.m_bHd).pci);
    pci.At(12).Be32(pts).Be32(pts + vobu.frames * kFrameTicks).At(96).Bytes(highlight);
    packet(nav::LayoutOf(sink.m_bHd).dsi).Be32(packScr).At(12).Be32(vobu.firstReferenceEnd);
  }

  // The sink is built from the file, so the file must be declared before it. Both are destroyed
  // before the folder that holds the parts.
  TempFolder folder;
  CVobFile file;
  CVobMuxSink sink{file};
  uint32_t scr = 0;
  // Copied to offset 96 of the PCI of each VOBU; empty unless a test fills it.
  Bytes highlight;
};

/// `steps` half seconds (up to 15) forwards or backwards.
uint32_t SearchPointer(const Vobu& vobu, int steps) {
  // The forward pointers are stored farthest first and the backward ones nearest first: step 15
  // lies at 254, step 1 at 310, step -1 at 322 and step -15 at 378.
  return NumberAt(vobu.dsi, 234 + (steps > 0 ? 80 : 84) - 4 * steps);
}

TEST(VobFile, EncodesBcdTimes) {
  // 108000 frames at a nominal 30 a second are exactly one hour. The top two bits of the last byte
  // give the rate: 0xC0 for 29.97, 0x40 for 25.
  EXPECT_THAT(EncodeBcdTime(VideoStandard::k2997, 108000, false), ElementsAre(1, 0, 0, 0xC0));
  EXPECT_THAT(EncodeBcdTime(VideoStandard::k25, 91532, false), ElementsAre(1, 1, 1, 0x47));
  // In the HD DVD form the tens of the frames need three bits, so the rate is spread over the top
  // bits of the last three bytes. At 59.94 and 50 the count is doubled first: 45 becomes 90, or 1
  // s and 30 frames, and 49 becomes 98, or 1 s and 48 frames, whose 0x48 gives 0xC8 with the top
  // bit.
  EXPECT_THAT(EncodeBcdTime(VideoStandard::k2997, 45, true), ElementsAre(0, 0, 0x81, 0x95));
  EXPECT_THAT(EncodeBcdTime(VideoStandard::k5994, 45, true), ElementsAre(0, 0x80, 0x81, 0xB0));
  EXPECT_THAT(EncodeBcdTime(VideoStandard::k50, 49, true), ElementsAre(0, 0x80, 0x01, 0xC8));
}

TEST(VobFile, NamesItsFilesByDomain) {
  const VobFileOptions dvd;
  const VobFileOptions hd = {.hdDvd = true};
  const VobFileOptions kindFirst = {.hdDvd = true, .naming = EvoNaming::kKindFirst};
  const struct {
    VobFileOptions options;
    int vts;
    bool title;
    const char* path;  // null when refused
  } cases[] = {{dvd, 0, false, "VIDEO_TS/VIDEO_TS.VOB"},
               {dvd, 2, false, "VIDEO_TS/VTS_02_0.VOB"},
               {hd, -1, false, "HVDVD_TS/HV000M01.EVO"},
               {hd, 0, false, "HVDVD_TS/HV000M02.EVO"},
               {hd, 511, true, "HVDVD_TS/HV511T01.EVO"},
               {kindFirst, 3, false, "HVDVD_TS/HVM00301.EVO"},
               {dvd, -1, false, nullptr},
               {hd, 0, true, nullptr},
               {hd, 512, true, nullptr}};
  for (const auto& [options, vts, title, path] : cases) {
    const TempFolder folder;
    folder.MakeFolder(options.hdDvd ? "HVDVD_TS" : "VIDEO_TS");
    CVobFile file(options);
    EXPECT_RESULT(file.CreateNames(FolderPath(folder.Path()), vts, title),
                  path ? S_OK : E_INVALIDARG);
    // CreateNames makes the first part at once, and a refused name must leave no file behind.
    EXPECT_EQ(ListFiles(folder.Path()), std::vector<std::string>(path ? 1 : 0, path ? path : ""));
  }
}

TEST(VobFile, ChangesPartsAtAVobuAndCompletesNavigationAcrossThem) {
  // A part is changed only between VOBUs once it has reached its limit, so 3-sector VOBUs fill
  // parts of 12, 12 and 6 sectors.
  Title title({.partSectors = 10});
  title.WriteVobus(10);
  title.file.AddVob(title.Summary());
  // Sector 30 is the end of the data and may be sought; one further may not.
  EXPECT_OK(title.file.Seek(30));
  EXPECT_RESULT(title.file.Seek(31), ORV_E_INCONSISTENT);
  const VobSet set = title.Finish();

  EXPECT_EQ(set.Faults(), "");
  EXPECT_THAT(ListFiles(title.folder / "VIDEO_TS"),
              ElementsAre("VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_3.VOB"));
  // Nine half seconds on is VOBU 9 at sector 27, which lies in the third part.
  EXPECT_EQ(SearchPointer(set.Vobus()[0], 9), kVideo | 27);
  EXPECT_EQ(MustRun("dvd-read " + Quote(title.folder / "VIDEO_TS/VTS_01_1.VOB")), "4 vobus\n");
  std::string name;
  // Sector 24 is the first one of the third part.
  EXPECT_EQ(title.file.PartNameForSector(24, &name), 0U);
  EXPECT_EQ(name, "VTS_01_3.VOB");
}

/// The finaliser takes each navigation pack from these copies instead of reading it back, so they
/// must give every byte as it was, whether the pack's non-zero words are at its ends, split by a
/// single zero word, or everywhere.
TEST(NavPackCopies, GiveBackEachPackAsItWas) {
  std::vector<Bytes> packs(5, Bytes(kSectorBytes));
  packs[1].front() = 0xB0;
  packs[1].back() = 0x0E;
  packs[2][9] = packs[2][24] = 1;  // words 1 and 3, with word 2 left zero
  std::ranges::fill(packs[3], 0xFF);
  for (size_t i = 0; i < kSectorBytes; i += 3) packs[4][i] = static_cast<uint8_t>(i);

  NavPackCopies copies;
  for (const Bytes& pack : packs) copies.Add(std::span<const uint8_t, kSectorBytes>(pack));
  Bytes pack(kSectorBytes, 0x55);
  // The order matters: the all-zero pack is copied over one of 0xFF bytes, so zero words must be
  // written and not just skipped.
  for (size_t i : {3, 0, 4, 2, 1}) {
    ASSERT_TRUE(copies.CopyTo(i, std::span<uint8_t, kSectorBytes>(pack)));
    EXPECT_TRUE(SameBytes(pack, packs[i])) << i;
  }
  EXPECT_FALSE(copies.CopyTo(packs.size(), std::span<uint8_t, kSectorBytes>(pack)));
}

TEST(VobFile, RefusesATenthPartAndAFileThatChangedBehindItsBack) {
  // With a limit of one sector each VOBU gets a part of its own, and part names end at 9.
  Title title({.partSectors = 1});
  title.WriteVobus(9);
  EXPECT_RESULT(title.WriteVobu({3, 15}), ORV_E_CREATE);

  std::array<uint8_t, kSectorBytes> pack;
  ASSERT_OK(title.file.Seek(0));
  ASSERT_OK(title.file.ReadPack(pack));
  // Leaves a single pack where the ninth part had a VOBU of three.
  title.folder.Write("VIDEO_TS/VTS_01_9.VOB", pack);
  EXPECT_RESULT(title.file.Flush(), ORV_E_READ);
}

TEST(VobFile, BeginsCellsOnEccBlocks) {
  Title title({.hdDvd = true});
  title.sink.m_nSplitMode = SplitUnit::kFrames;
  title.sink.m_splitPoints = {{0}, {19}, {35}, {1000}};
  // Title has already begun the sink once; it begins again now that the split points are set.
  ASSERT_OK(title.sink.Begin());
  // Discarded VOBUs take no index, frame or sector, so the split points below count from the first
  // VOBU kept.
  title.sink.m_bDiscard = true;
  title.WriteVobus(2);
  title.sink.m_bDiscard = false;
  title.WriteVobus(4);
  ASSERT_OK(title.sink.End());
  ASSERT_OK(title.Pad(false));

  // The kept VOBUs start at frames 0, 15, 30 and 45. Frame 19 therefore takes VOBU 1, frame 35
  // waits for VOBU 3, and frame 1000 is never reached.
  EXPECT_EQ(title.sink.m_splitPoints[1].vobuIndex, 1U) << "4 frames early is near enough";
  EXPECT_EQ(title.sink.m_splitPoints[2].vobuIndex, 3U) << "5 frames early is not";
  EXPECT_EQ(title.sink.m_splitPoints[3].vobuIndex, kNoVobu);
  std::vector<uint32_t> sizes;
  for (const TmapEntry& entry : title.file.TmapEntries(title.file.AddVob(title.Summary()))) {
    sizes.push_back(entry.sectors);
  }
  // An ECC block has 32 sectors on HD DVD. VOBU 0 is padded to 32 so that VOBU 1 starts a block,
  // and VOBU 2 gets 29 so that VOBU 3 starts at 64.
  EXPECT_THAT(sizes, ElementsAre(32, 3, 29, 32));
  EXPECT_EQ(title.Finish().Faults(), "");

  Title stills;
  stills.sink.m_nSplitMode = SplitUnit::kStills;
  stills.sink.m_splitPoints = {{0}, {2}};
  ASSERT_OK(stills.sink.Begin());
  for (int picture = 0; picture < 3; ++picture) {
    stills.WriteVobus(2);
    ASSERT_OK(stills.Pad(true));
  }
  // Each still has two VOBUs, so still 2 begins with VOBU 4. The 12 sectors before it are padded
  // to 16, a DVD's ECC block.
  EXPECT_EQ(stills.sink.m_splitPoints[1].vobuIndex, 4U);
  EXPECT_EQ(stills.file.VobuStartSector(4), 16U);
}

TEST(VobFile, KeepsSearchPointersAndControlsWithinTheirCell) {
  Title title({.discPropertyBits = 2});
  // VOBU 0 lasts a full second. Video is found only in VOBUs 0, 16, 20 and 21, at sectors 0, 48,
  // 60 and 63.
  title.WriteVobus(1, 30);
  title.WriteVobus(15, 15, false);
  title.WriteVobus(1);
  title.WriteVobus(3, 15, false);  // VOBU 19 holds the tenth second
  title.WriteVobus(2);
  VobRecord& vob = title.file.AddVob(title.Summary());
  // The first cell changes its control at frame 45, where VOBU 2 starts. The second cell starts at
  // frame 315 with VOBU 20.
  vob.CellAt(0) = {.lastVobu = 19, .control = {0x11, 0x40}, .changes = {{45, {0x22, 0x80}}}};
  vob.CellAt(1) = {.startFrame = 315, .firstVobu = 20, .lastVobu = 21};
  const VobSet set = title.Finish();
  ASSERT_EQ(set.Faults(), "");

  const std::vector<Vobu>& vobus = set.Vobus();
  // Half a second on is still inside VOBU 0, hence a distance of 0. One second on is VOBU 1, which
  // has no video and so no flag.
  EXPECT_EQ(SearchPointer(vobus[0], 1), kVideo | 0);
  EXPECT_EQ(SearchPointer(vobus[0], 2), 3U);
  // VOBU 2 starts at frame 45. One second back is frame 15, inside VOBU 0 and 6 sectors away; two
  // seconds back is before the cell.
  EXPECT_EQ(SearchPointer(vobus[2], -2), kVideo | 6);
  EXPECT_EQ(SearchPointer(vobus[2], -4), kNone);
  EXPECT_EQ(NumberAt(vobus[0].dsi, 234), kVideo | 48) << "the next video";
  EXPECT_EQ(NumberAt(vobus[0].dsi, 234 + 16), 0x40000000U | 57) << "10 seconds on, past video";
  EXPECT_EQ(NumberAt(vobus[0].dsi, 234 + 12), kNone) << "30 seconds on";
  EXPECT_EQ(NumberAt(vobus[19].dsi, 234), 0xBFFFFFFF) << "the next video is another cell's";
  EXPECT_EQ(NumberAt(vobus[19].dsi, 234 + 164), kVideo | 9) << "the previous video";

  const auto control = [&](size_t i) {
    return std::tuple(NumberAt(vobus[i].pci, 8), vobus[i].pci[4], NumberAt(vobus[i].dsi, 26, 2),
                      NumberAt(vobus[i].dsi, 28));
  };
  // 0x0201 is property bits 2 above cell 1. The last number is the BCD time within the cell: frame
  // 30 gives 1 s, frame 45 gives 1 s and 15 frames, and frame 330 in the second cell gives 15
  // frames.
  EXPECT_EQ(control(1), std::tuple(0x11U, 0x40, 0x0201U, 0x01C0U));
  EXPECT_EQ(control(2), std::tuple(0x22U, 0x80, 0x0201U, 0x01D5U));
  EXPECT_EQ(control(21), std::tuple(0U, 0, 0x0202U, 0x00D5U));
  EXPECT_EQ(title.file.Vobus()[21].vobCellId, 0x10002U);
}

TEST(VobFile, EndsHighlightsWithTheirVob) {
  constexpr uint32_t kEndless = 0xFFFFFFFF;
  constexpr uint32_t kLate = 900000;
  constexpr uint32_t kEnd = kStartPts + 30 * kFrameTicks;
  const struct {
    HighlightEnd rule;
    int vobus;
    // One VOBU leaves the times alone. With two, kSetToVobEnd replaces an endless time, while
    // kLimitToVobEnd acts on a first time of 900000, past the end at 110090, but not on one that
    // is endless or already earlier.
    std::pair<uint32_t, uint32_t> written, completed;
  } cases[] = {{HighlightEnd::kSetToVobEnd, 1, {kEndless, kLate}, {kEndless, kLate}},
               {HighlightEnd::kSetToVobEnd, 2, {kEndless, 5}, {kEnd, kEnd}},
               {HighlightEnd::kLimitToVobEnd, 2, {kLate, kLate}, {kEnd, kEnd}},
               {HighlightEnd::kLimitToVobEnd, 2, {kEndless, kLate}, {kEndless, kLate}},
               {HighlightEnd::kLimitToVobEnd, 2, {5, kEndless}, {5, kEndless}}};
  for (const auto& [rule, vobus, written, completed] : cases) {
    Title title({.highlightEnd = rule});
    // The block starts at offset 96 of the PCI, which puts the two end times at 102 and 106.
    FieldWriter::Appending(title.highlight)
        .Be16(1)
        .Be32(0)
        .Be32(written.first)
        .Be32(written.second);
    title.WriteVobus(vobus);
    title.file.AddVob(title.Summary());
    const VobSet set = title.Finish();
    const ByteView pci = set.Vobus()[0].pci;
    EXPECT_EQ(std::pair(NumberAt(pci, 102), NumberAt(pci, 106)), completed);
  }
}

/// Two angles in three rounds of units of two VOBUs, so 12 sectors a round.
VobSet TwoAngles(Title& title, uint32_t flags) {
  title.sink.m_nAngleIdBase = 1;
  for (uint32_t unit = 0; unit < 6; ++unit) {
    title.sink.m_nAngleIndex = unit % 2;
    // Both angles have 30 frames a unit but cut them differently, so their VOBUs start together
    // only at the start of a unit.
    title.WriteVobus(1, unit % 2 ? 12 : 15);
    title.WriteVobus(1, unit % 2 ? 18 : 15);
  }
  for (uint32_t angle = 0; angle < 2; ++angle) {
    // Each angle owns 3 units of 6 sectors, 18 in all, though they lie interleaved.
    VobRecord& vob = title.file.AddVobAt(0, angle + 1, 18, title.Summary(angle));
    vob.angleFlags = flags;
    vob.angleCount = 2;
    vob.angleIndex = angle;
  }
  return title.Finish();
}

TEST(VobFile, LinksAngles) {
  Title plain;
  const VobSet jumping = TwoAngles(plain, 0);
  EXPECT_EQ(jumping.Faults(), "");
  const auto jumps = [&](size_t i) {
    return std::pair(NumberAt(jumping.Vobus()[i].pci, 60), NumberAt(jumping.Vobus()[i].pci, 64));
  };
  // From sector 3 the jump of 6 leads to sector 9, the second VOBU of the other angle's unit.
  EXPECT_EQ(jumps(1), std::pair(0U, 6U)) << "frame 15 is nearest to the other angle's frame 12";
  EXPECT_EQ(jumps(6), std::pair(0x80000006U, 0U));
  EXPECT_EQ(jumps(8), std::pair(0U, 0x7FFFFFFFU)) << "too near the end";

  Title interleaved;
  const VobSet seamless = TwoAngles(interleaved, kSeamlessAngleFlag);
  EXPECT_EQ(seamless.Faults(), "");
  const ByteView dsi = seamless.Vobus()[1].dsi;
  // VOBU 1 is at sector 3: its unit ends 2 sectors on at 5, and the angle's next unit starts 9 on
  // at 12 and has 6 sectors.
  EXPECT_THAT(Bytes(&dsi[32], &dsi[44]), ElementsAre(0x50, 0, 0, 0, 0, 2, 0, 0, 0, 9, 0, 6));
  // One entry per angle for the next unit: sectors 12 and 18, so 9 and 15 away.
  EXPECT_THAT(Bytes(&dsi[180], &dsi[192]), ElementsAre(0, 0, 0, 9, 0, 6, 0, 0, 0, 15, 0, 6));
  EXPECT_EQ(NumberAt(seamless.Vobus()[10].dsi, 38), 0xFFFFFFFF);
  EXPECT_EQ(NumberAt(seamless.Vobus()[10].dsi, 180), 0x7FFFFFFFU);
}

TEST(VobFile, FillsTheFieldsOfHdDvd) {
  for (const bool advanced : {false, true}) {
    Title title({.hdDvd = true, .discPropertyBits = 2});
    title.WriteVobus(300);
    // The first number counts VOBUs back and the last is a sector offset in the VOBU that carries
    // the marks. 301 back from VOBU 300 would be before the first VOBU.
    const AudioSyncMark marks[] = {{2, 1, false, 0, 1}, {1, 3, true, 0, 2}, {301, 0, false, 0, 1}};
    ASSERT_OK(title.WriteVobu({.packs = 3, .frames = 15, .syncMarks = marks}));
    VobSummary summary = title.Summary();
    summary.audioGaps = {2, 1, {{{}, {11, 12}}}, {{{13, 14}}}};
    VobRecord& vob = title.file.AddVob(summary);
    for (uint32_t i = 0; i < 300; ++i) {
      vob.CellAt(i) = {.startFrame = 15 * i, .control = {.code = {'c'}}};
    }
    const VobSet set = title.Finish(advanced);

    const Vobu& vobu = set.Vobus()[299];
    EXPECT_EQ(vobu.gci[12], 'c');
    EXPECT_EQ(NumberAt(vobu.pci, 0), advanced ? 0 : vobu.sector);
    // 0x812C holds cell number 300, too large for one byte, with the property bits above it.
    // Advanced content leaves this field and the sector number zero.
    EXPECT_EQ(NumberAt(vobu.dsi, 26, 2), advanced ? 0 : 0x812CU);
    EXPECT_THAT(std::vector({NumberAt(vobu.dsi, 56), NumberAt(vobu.dsi, 120),
                             NumberAt(vobu.dsi, 180), NumberAt(vobu.dsi, 244)}),
                ElementsAre(11, 12, 13, 14));
    // A mark is stored in the VOBU it points back to: from VOBU 298 it is 2 * 3 + 1 = 7 sectors,
    // and from VOBU 299 it is 3 + 2 = 5.
    EXPECT_EQ(NumberAt(set.Vobus()[298].dsi, 530 + 2, 2), 7U);
    EXPECT_EQ(NumberAt(vobu.dsi, 682 + 6, 2), 5U);
  }
}

TEST(VobFile, DropsTheSyncMarksOfDiscardedVobus) {
  Title title;
  title.WriteVobus(1);
  title.sink.m_bDiscard = true;
  title.WriteVobus(1);
  title.sink.m_bDiscard = false;
  const AudioSyncMark previous[] = {{.backCount = 1, .sectorOffset = 1}};
  for (int i = 0; i < 2; ++i) ASSERT_OK(title.WriteVobu({.packs = 3, .syncMarks = previous}));
  // The first mark refers to the discarded VOBU and must not fall to VOBU 0, which now precedes
  // it. The second belongs to VOBU 1.
  EXPECT_EQ(title.file.Vobus()[0].syncMarks.size(), 0U);
  EXPECT_EQ(title.file.Vobus()[1].syncMarks.size(), 1U);
}

TEST(VobFile, ReportsProgressAndStopsOnCancel) {
  // Reports are counted from 0. Four VOBUs give five of them, so 4 cancels at the very last and 5
  // is never reached.
  for (const size_t cancelAt : {0, 4, 5}) {
    FakeProgress progress;
    progress.cancelAtReport = cancelAt;
    Title title;
    title.WriteVobus(4);
    title.file.AddVob(title.Summary());
    EXPECT_RESULT(title.file.Finalise(Progress(&progress)), cancelAt < 5 ? E_ABORT : S_OK);
    EXPECT_THAT(progress.stages, ElementsAre(5902));
    if (cancelAt > 0) {
      EXPECT_THAT(progress.percents, ElementsAre(25, 50, 75, 100, 100));
    }
  }
}

TEST(VobChecker, NoticesDamage) {
  Title title;
  title.WriteVobus(3);
  title.file.AddVob(title.Summary());
  ASSERT_EQ(title.Finish().Faults(), "");
  const Bytes sound = LoadBytes(title.file.PartPath(0));
  // Offsets are within the first part: 45 is where the PCI data of the first navigation pack
  // starts and 1031 where its DSI data does.
  const std::pair<size_t, const char*> cases[] = {{2048 + 7, "the SCR rises by less"},
                                                  {2 * 2048 + 5, "video comes after"},
                                                  {45 + 19, "does not start where"},
                                                  {1031 + 11, "wrong VOBU_EA"},
                                                  {1031 + 234 + 79, "does not land on a VOBU"},
                                                  {45 + 13, "misses its time"},
                                                  {1031 + 403, "A_SYNCA"}};
  for (const auto& [offset, fault] : cases) {
    Bytes damaged = sound;
    // One flipped bit in a fresh copy of a title that had no faults, so the fault reported comes
    // from this damage alone.
    damaged[offset] ^= 4;
    EXPECT_THAT(VobSet(title.folder.Write("damaged", damaged)).Faults(), HasSubstr(fault));
  }
}

}  // namespace
}  // namespace orvalt::test
