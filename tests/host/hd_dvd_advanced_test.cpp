// HD DVD advanced content. No independent reader knows the VTI and the time maps, so the tests
// follow their numbers to the EVO files.
#include <gmock/gmock.h>

#include <filesystem>
#include <map>

#include "support/command.h"
#include "support/disc_tree.h"
#include "support/evob_plan.h"
#include "support/header_builder.h"
#include "support/media.h"
#include "support/pictures.h"
#include "support/synthetic_video.h"
#include "support/vob_checker.h"
#include "support/vob_project.h"

namespace orvalt::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The VTI and the maps give their own sizes and the places of tables in these units, while offsets
// inside a table are in bytes.
constexpr uint32_t kSector = 2048;
// Ticks of one picture at 30000/1001 pictures a second on the 90 kHz clock: 90000 * 1001 / 30000 =
// 3003.
constexpr uint32_t kFrame = 3003;

// Reads up to the first zero byte, so the field must end in one inside the data: nothing else
// bounds the read.
std::string TextAt(ByteView bytes, size_t offset) {
  return reinterpret_cast<const char*>(bytes.subspan(offset).data());
}

/// Whether `whole` is `source` and no more than an end code.
testing::AssertionResult Carries(const Bytes& whole, const std::string& source) {
  // For a source of 1000 bytes, a `whole` of 1001 to 1005 bytes is cut to 1000 before the
  // comparison. One of 1006 bytes is compared uncut and fails, as does one that is too short. Of
  // the tail the length alone is judged.
  const Bytes expected = LoadBytes(source);
  const bool hasEndCode = whole.size() > expected.size() && whole.size() <= expected.size() + 5;
  return SameBytes(ByteView(whole).first(hasEndCode ? expected.size() : whole.size()), expected);
}

// One EVOB as the VTI lists it. The times are in 90 kHz ticks, `attributeNumber` counts from 1,
// and `attributes` is a copy of the 1024-byte record, so that it outlives the loaded file.
struct ListedEvob {
  uint32_t kind, firstSector, attributeNumber, startPts, endPts, sectors;
  std::string fileName;
  Bytes attributes;
};

// Checks the frame of the VTI while it reads: the backup's equality, the size and the lengths of
// both tables. These are expectations, so a wrong value is reported and the reading goes on with
// it. Entry n of the table lands at index n - 1.
std::vector<ListedEvob> ReadVti(const std::string& folder) {
  const Bytes vti = LoadBytes(folder + "HVA00001.VTI");
  EXPECT_TRUE(SameBytes(LoadBytes(folder + "HVA00001.BUP"), vti));
  EXPECT_EQ(TextAt(vti, 0), "ADVANCED-VTS");
  // The field holds the number of the last sector, one less than the count: a file of 4 sectors
  // stores 3 and has 8192 bytes.
  EXPECT_EQ((NumberAt(vti, 28) + 1) * kSector, vti.size());
  const ByteView attributes = ByteView(vti).subspan(NumberAt(vti, 184) * kSector);
  const ByteView table = ByteView(vti).subspan(NumberAt(vti, 188) * kSector);
  // The field at 4 is the offset of the table's last byte. After a header of 8 bytes each record
  // takes a pointer of 4 and a body of 1024, so two records end at 8 + 2 * 1028 - 1 = 2063. The
  // EVOB table below works alike, with bodies of 320 bytes.
  EXPECT_EQ(NumberAt(attributes, 4), NumberAt(attributes, 0, 2) * 1028 + 7);
  EXPECT_EQ(NumberAt(table, 4), NumberAt(table, 0) * 324 + 7);

  std::vector<ListedEvob> evobs;
  for (uint32_t i = 0; i < NumberAt(table, 0); ++i) {
    // The pointers follow the 8-byte header and count from the start of the table, not of the
    // file.
    const ByteView entry = table.subspan(NumberAt(table, 8 + 4 * i), 320);
    EXPECT_EQ(NumberAt(entry, 278, 2), i + 1);
    // Attribute numbers start at 1, so number 1 reads the pointer at 4 + 4 = 8, the first behind
    // the header.
    const auto record =
        attributes.subspan(NumberAt(attributes, 4 + 4 * NumberAt(entry, 262)), 1024);
    evobs.push_back({NumberAt(entry, 0, 2),
                     NumberAt(entry, 258),
                     NumberAt(entry, 262),
                     NumberAt(entry, 266),
                     NumberAt(entry, 270),
                     NumberAt(entry, 274),
                     TextAt(entry, 2),
                     {record.begin(), record.end()}});
  }
  return evobs;
}

/// Walks the entries behind the search pointer at `pointer` beside the VOBUs of one VOB, or of all
/// with a `vobId` of 0. Gives the frames and the sectors that they add up to.
std::pair<uint32_t, uint32_t> WalkMap(ByteView map, size_t pointer, const VobSet& set,
                                      uint32_t vobId, bool hasVideo = true) {
  // Frames first, sectors second.
  std::pair<uint32_t, uint32_t> sums;
  size_t count = 0;
  for (const Vobu& vobu : set.Vobus()) {
    if (vobId != 0 && vobu.vobId != vobId) continue;
    // The search pointer begins with the offset of its entries from the start of the map. `count`
    // moves on only for VOBUs that pass the filter above, which keeps entries and VOBUs in step in
    // an interleaved file.
    const uint32_t entry = NumberAt(map, NumberAt(map, pointer) + 4 * count++);
    // The low 13 bits are the VOBU's length in sectors, and a pack fills one sector.
    EXPECT_EQ(entry & 0x1FFF, vobu.packs.size());
    // The top 11 bits are a sector count, one more than the number that the DSI has at offset 12.
    // The walk over a whole object, with a `vobId` of 0, leaves this comparison out.
    if (vobu.hasVideo && vobId != 0) {
      EXPECT_EQ(entry >> 21, NumberAt(vobu.dsi, 12) + 1) << "first reference picture";
    }
    // The layout depends on the video. With it, the frames are the 7 bits above bit 13: an entry
    // of (5 << 21) + (15 << 14) + 200 gives 15 frames and 200 sectors. Without it, all 19 bits
    // above the sectors are the frames.
    sums.first += hasVideo ? entry >> 14 & 0x7F : entry >> 13;
    sums.second += entry & 0x1FFF;
  }
  // The loop reads one entry for each VOBU, so a map that lists too many shows up only in this
  // count.
  EXPECT_EQ(NumberAt(map, pointer + 6, 2), count);
  return sums;
}

/// The time map `name` of HVDVD_TS agrees with the VTI and with the VOBs from `firstVobId` on.
void ExpectMapAgrees(const std::string& folder, const std::string& name, uint32_t type,
                     uint32_t firstVobId = 1) {
  // Joins three views of the same EVOB: the search pointers of the map lead to the entries of the
  // VTI, these name the EVO file, and the VOBUs found in that file must yield the same durations,
  // sectors and start.
  SCOPED_TRACE(name);
  const Bytes map = LoadBytes(folder + name + ".MAP");
  EXPECT_TRUE(SameBytes(LoadBytes(folder + name + ".BUP"), map));
  EXPECT_EQ(TextAt(map, 0), "HDDVD_TMAP00");
  EXPECT_EQ((NumberAt(map, 12) + 1) * kSector, map.size());
  EXPECT_EQ(NumberAt(map, 20, 2), type);
  EXPECT_EQ(TextAt(map, 114), "HVA00001.VTI");

  const std::vector<ListedEvob> evobs = ReadVti(folder);
  // Search pointers are 32 bytes each from offset 384, one per angle. Each holds a VTI number that
  // counts from 1, and `at` throws if the VTI has no such entry.
  const auto listed = [&](size_t i) { return evobs.at(NumberAt(map, 384 + 32 * i + 4, 2) - 1); };
  const VobSet set(folder + listed(0).fileName);
  const uint32_t angles = NumberAt(map, 55, 2);
  for (uint32_t i = 0; i < angles; ++i) {
    // The angles of a block are VOBs with consecutive ids, in the order of the search pointers.
    const auto [frames, sectors] = WalkMap(map, 384 + 32 * i, set, firstVobId + i);
    // For example, 120 frames must span 120 * 3003 = 360360 ticks in the VTI.
    EXPECT_EQ(frames * kFrame, listed(i).endPts - listed(i).startPts);
    // The sum over an angle's own VOBUs is compared for single EVOBs and for blocks of kind
    // 0x2000. For blocks of another kind the length in the VTI is not checked.
    if (angles == 1 || listed(i).kind == 0x2000) {
      EXPECT_EQ(sectors, listed(i).sectors);
    }
  }
  const auto first = std::ranges::find(set.Vobus(), firstVobId, &Vobu::vobId);
  EXPECT_EQ(first->sector, listed(0).firstSector);
  EXPECT_EQ(first->startPts, listed(0).startPts);

  // The interleaved units follow each other and take turns.
  auto vobu = first;
  // Each unit has an entry of 6 bytes: its first sector in 4 and its number of VOBUs in 2. With
  // two angles, units 0, 2, 4 must belong to the first VOB and 1, 3, 5 to the second.
  for (uint32_t unit = 0; unit < NumberAt(map, 370); ++unit) {
    const size_t entry = NumberAt(map, 57) + 6 * unit;
    // Must stop the test, not just report: the next lines read through the iterator.
    ASSERT_LT(vobu, set.Vobus().end());
    EXPECT_EQ(NumberAt(map, entry), vobu->sector);
    EXPECT_EQ(vobu->vobId, firstVobId + unit % angles);
    // Steps over the whole unit, so a wrong number of VOBUs makes the sector or the VOB id of the
    // following unit fail.
    vobu += NumberAt(map, entry + 4, 2);
  }
  // With several angles there must be more units than angles, so that at least one angle is really
  // split. With a single angle there may be no more than one unit.
  EXPECT_EQ(NumberAt(map, 370) > angles, angles > 1);
}

// Keyed by name, so that comparing two trees finds missing and extra files as well as changed
// bytes, whatever the order of the listing.
std::map<std::string, Bytes> LoadTree(const std::string& folder) {
  std::map<std::string, Bytes> files;
  for (const std::string& name : ListFiles(folder)) files[name] = LoadBytes(folder + name);
  return files;
}

// Holds an HD DVD project and a separate folder for its sources. The sources must stay out of the
// disc folder, because a build refuses to read from there. The members after `project` are taken
// from it, so it has to be declared before them.
class AdvancedContent : public testing::Test {
 protected:
  std::string Small(const char* name, int gops, size_t pictureBytes = 3000) {
    return sources.Write(name, Mpeg2Stream(Repeat("SGIPPPPPPPPPPPPPP", gops), pictureBytes));
  }

  TempFolder sources;
  VobProject project{ZDVDEX_MODE_HD_DVD};
  // Borrowed from `project`, which must live as long as this reference is used.
  IZdvdAuthorEx& author = *project.Author();
  std::string titles = project.DiscFolder();
  std::string objects = project.Folder().MakeFolder("ADV_OBJ/");
};

TEST_F(AdvancedContent, HighDefinitionEvobsPlayAndGiveBackTheirSources) {
  const std::vector<std::string> audio = {Tone("eac3", 1), Tone("dts", 1), Tone("thd", 1)};
  const char* const audioFormats[] = {"eac3", "dts", "truehd"};
  const std::string mpeg2 =
      DvdVideo(Tv::kNtsc, 1, "-s 1920x1080 -aspect 16:9 -b:v 15M -maxrate 25M -bufsize 9781248");
  ASSERT_OK(AddEvob(author, "MPEG", {mpeg2, audio}));
  ASSERT_OK(AddEvob(author, "AVC", {H264Video(), audio}));
  FakeProgress progress;
  ASSERT_OK(project.Build(&progress));
  EXPECT_THAT(progress.stages, ElementsAre(ZSTAGE_MUX));
  // The percentages may stand still but never fall, and the last one is 100.
  EXPECT_TRUE(std::ranges::is_sorted(progress.percents) && progress.percents.back() == 100);
  EXPECT_EQ(VobFaults(titles), "");

  for (const auto& [name, video, format] :
       {std::tuple("MPEG", mpeg2, "mpeg2video"), std::tuple("AVC", H264Video(), "h264")}) {
    const std::string evo = titles + name + ".EVO";
    // ffmpeg takes the decoding time of a TrueHD unit for its presentation time.
    EXPECT_EQ(DecodeErrors(evo, "-fflags +igndts"), "") << name;
    // The streams are copied out without decoding. The video may gain an end code, while the audio
    // tracks below must come back without a byte more or less.
    EXPECT_TRUE(Carries(Extract(evo, std::string("-map 0:v -c copy -f ") + format), video)) << name;
    for (size_t i = 0; i < audio.size(); ++i) {
      // In the order of `audio`. The low digit is the track's index in the EVOB, not within its
      // format: 0xC0 is track 0, 0x89 track 1 and 0xB2 track 2.
      const int id[] = {0xC0, 0x89, 0xB2};
      const std::string options =
          "-map i:" + std::to_string(id[i]) + " -c copy -f " + audioFormats[i];
      EXPECT_TRUE(SameBytes(Extract(evo, options), LoadBytes(audio[i])))
          << name << " " << audioFormats[i];
    }
    ExpectMapAgrees(titles, name, 0x2000);
  }
  const auto evobs = ReadVti(titles);
  EXPECT_EQ(NumberAt(evobs[0].attributes, 2), 0x2B00'C000U);  // MPEG-2, HD, 16:9, 1920 x 1080
  EXPECT_EQ(NumberAt(evobs[1].attributes, 2), 0x4B00'C000U);
  EXPECT_EQ(NumberAt(evobs[1].attributes, 14, 2), 3U);
  EXPECT_EQ(NumberAt(evobs[1].attributes, 16), 0x1C00'C400U);  // DD+, 48 kHz, 2 channels
}

// Puts one of nearly everything into a single EVOB, then looks for each part twice: as a stream in
// the EVO file and as a field of the attribute record in the VTI.
TEST_F(AdvancedContent, AnEvobCarriesSecondaryStreamsSubpicturesAndFiles) {
  const std::string video = sources.Write("main", Vc1Stream(Repeat("SGIPPPPPPPPPPPPPP", 4)));
  const std::string inset = Small("inset", 1);
  // More than four sectors of 2048 bytes, so the file needs several packs, and both the first
  // packet's longer header and the short one of the later packets are read below.
  const Bytes application = RandomBytes(9000);
  MemoryStream applicationStream(application);
  const ZDVDEX_ADV_FILE file = {
      {.pStream = &applicationStream}, ZDVDEX_ADV_FILE_IS_STREAM, "app.aca", 0, 30, 7};
  const uint8_t palette[8] = {0, 0, 0, 0, 255, 255, 255, 255};
  FakeSubPicStream plain({{16, 4, Bytes(64, 1), {.nStartFrame = 5}}});
  FakeSubPicStream colourful(
      {{16, 4, Bytes(64, 1), {.nNumPaletteEntries = 2, .pPalette = palette}}});
  const ZDVDEX_SUBPIC_STREAM streams[] = {
      {.pISubPicStream = &plain, .nSelect = ZDVDEX_SUBPIC_HD_2BIT},
      {.pISubPicStream = &colourful, .nSelect = ZDVDEX_SUBPIC_HD_8BIT}};
  // The numbers are indexes into `streams`. The first subpicture uses both streams and leaves two
  // of its four places empty, the second uses stream 0 in all four.
  const ZDVDEX_EVOB_SUBPIC choices[] = {{{ZDVD_NO_STREAM, 1, ZDVD_NO_STREAM, 0}}, {{0, 0, 0, 0}}};
  const uint8_t code[16] = {'c', 'o', 'd', 'e'};
  const ZDVD_COLOR white = {{255, 255, 255}};
  ASSERT_OK(AddEvob(author, "RICH",
                    {.video = video,
                     .audio = {Tone("ac3")},
                     .subVideo = {inset, inset},
                     .subAudio = {Tone("eac3")},
                     .fields = {.nNumSubPicStreams = 2,
                                .nNumSubPics = 2,
                                .pSubPicStreams = streams,
                                .pSubPics = choices,
                                .nNumAdvFiles = 1,
                                .pAdvFiles = &file,
                                .hdPalette = {white},
                                .sdPalette = {{{255, 0, 0}}},
                                .pCellCode = code},
                     .videoRecord = {.nVideoFlags = ZDVD_VIDEO_CAPTIONS_1 | ZDVD_VIDEO_LETTERBOXED},
                     .subVideoRecord = {.nKeyFlags = ZDVDEX_SUBVIDEO_LUMA_KEY, .lumaKeyEnd = white},
                     .audioRecords = {{.downmix = {{9, 8}}}}}));
  ASSERT_OK(project.Build());
  // The streams are locals of this test and die before the fixture's project does, so the project
  // must give them up here.
  ASSERT_OK(author.NewProjectEx(ZDVDEX_MODE_HD_DVD, 0));  // lets go of the host's objects

  const VobSet set(titles + "RICH.EVO");
  EXPECT_EQ(set.Faults(), "");
  ExpectMapAgrees(titles, "RICH", 0x2000);
  EXPECT_TRUE(Carries(set.Payload(kVc1VideoKey), video));
  // The keys of secondary audio lie 8 above those of the main tracks of the same format.
  EXPECT_TRUE(SameBytes(set.Payload(kDdPlusKey + 8), LoadBytes(Tone("eac3"))));
  // The inset was given as two segments, and both must be there in full.
  EXPECT_EQ(set.Payload(kSecondaryMpegKey).size(), 2 * LoadBytes(inset).size());
  EXPECT_FALSE(set.PacksOf(kSubpictureKey).empty() || set.PacksOf(kSubpictureKey + 1).empty());
  // The cell code is looked for in the last VOBU, whose GCI holds its 16 bytes from offset 12, the
  // trailing zeros included.
  EXPECT_TRUE(SameBytes(set.Vobus().back().gci.subspan(12, 16), code));

  Bytes carried;
  for (const VobPack& pack : set.PacksOf(kAdvancedKey)) {
    // The packet's length is at 18 and its content begins at 20, behind the pack header of 14
    // bytes, the start code of 4 and the length itself.
    const ByteView packet = pack.bytes.subspan(20, NumberAt(pack.bytes, 18, 2));
    // This is the offset of the byte that counts the stuffing, not the count. It is 3, or 258 in
    // the file's first packet, which has 255 bytes more of header. With 10 bytes of stuffing in a
    // later packet, the data start at 3 + 1 + 10 = 14.
    const size_t stuffingLength = carried.empty() ? 3 + 255 : 3;
    if (carried.empty()) {
      EXPECT_EQ(TextAt(packet, 2), "\7app.aca");
    }
    carried.insert(carried.end(), packet.begin() + stuffingLength + 1 + packet[stuffingLength],
                   packet.end());
  }
  EXPECT_TRUE(SameBytes(carried, application));

  const Bytes attributes = ReadVti(titles).at(0).attributes;
  const auto expectAt = [&](size_t offset, const Bytes& bytes) {
    EXPECT_TRUE(SameBytes(ByteView(attributes).subspan(offset, bytes.size()), bytes)) << offset;
  };
  expectAt(0, {0x15, 0});                       // advanced stream, secondary video and audio
  expectAt(2, {0x60, 0x82, 0x50, 0});           // VC-1 with captions, letterboxed, 720 wide
  expectAt(6, {0x20, 0x00, 0x52, 0, 16, 235});  // MPEG-2, keyed from black to white
  expectAt(48, {9, 8, 0});
  // One secondary track, whose bytes 0x1C00C400 are the same that the test above finds for DD+ at
  // 48 kHz with 2 channels.
  expectAt(192, {0, 1, 0x1C, 0, 0xC4, 0});
  expectAt(228, {0, 2, 0x80, 0, 0x21, 0, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20});
  // Palette colours are stored as a zero, the luma and two colour differences. SD red becomes 81,
  // 240, 91.
  expectAt(390, {0, 0x51, 0xF0, 0x5B});
  // The HD palette starts 16 entries of 4 bytes after the SD one. White has luma 235 and neutral
  // colour, 128 twice. The entry after it was left unset and is black, with luma 16.
  expectAt(454, {0, 0xEB, 0x80, 0x80, 0, 0x10});
}

// Standard titles and advanced EVOBs share one VTI and one folder here, so the test can follow the
// numbering across both, then rebuild the disc and read it back from an image.
TEST_F(AdvancedContent, ListsChainsBlocksAndStandardContentAndGoesIntoAnImage) {
  const std::string video = Small("a", 8);
  const std::string other = Small("b", 8, 5000);
  const ZDVDEX_EVOB_ATTR known = {.bPresent = true};
  const ZDVDEX_DISC_PROPERTIES aligned = {.nOptions =
                                              ZDVD_DISC_ALIGN_CELLS | ZDVDEX_DISC_SERIAL_NAMES};
  const VobPlan plan = {.video = video, .cells = CellsAt({0, 45}), .fields = {.pEvobAttr = &known}};
  ASSERT_OK(author.SetDiscPropertiesEx(&aligned));
  ASSERT_OK(project.SetTitleVob(1, 1, plan));
  ASSERT_OK(project.SetTitleVob(1, 2, plan));
  // The two angles become VOBs 3 and 4, which is why the map HVS00003 is checked from VOB 3 on.
  ASSERT_OK(project.SetAngles(1, 3, ZDVDEX_ANGLES_SEAMLESS, {plan, plan}));
  ASSERT_OK(project.AddTitle(1, 1, {.cells = CellsOfVob(1, 2)}));

  // HEAD stops at frame 60 and REST goes on with the same video, so the 120 frames of the source
  // are split into 60 and 60.
  ASSERT_OK(
      AddEvob(author, "HEAD", {video, {Tone("ac3", 8)}, {}, {}, {.nMarkOutVideoFrameNo = 60}}));
  ASSERT_OK(AddEvob(author, "REST", {.fields = {.nFlags = ZDVDEX_CONTINUING_VOB}}));
  ASSERT_OK(AddEvobBlock(author, "ANGLES", ZDVDEX_ANGLES_SEAMLESS | 3, {{video}, {other}}));
  ASSERT_OK(AddEvobBlock(author, "ALONE", 0, {{video, {Tone("ac3", 8)}}}));
  // Has no audio source of its own but takes over that of ALONE. Each of the two lasts 120 frames,
  // about 4.004 s, so together they have room for the 8 s of sound.
  ASSERT_OK(AddEvob(author, "A_NAME_OF_MORE_THAN_32_CHARACTERS",
                    {.video = other, .fields = {.nFlags = ZDVDEX_CONTINUING_AUDIO_SP}}));
  ASSERT_OK(AddObject(author, "OBJECT", {video}));
  ASSERT_OK(project.Build());
  EXPECT_EQ(VobFaults(titles), "");

  std::vector<std::string> listed;
  for (const ListedEvob& evob : ReadVti(titles)) {
    listed.push_back(evob.fileName + " " + std::to_string(evob.attributeNumber) + " " +
                     std::to_string((evob.endPts - evob.startPts) / kFrame));
  }
  // Each item is file, attribute number and frames. Standard VOBs come first, then the EVOBs in
  // the order they were added, with an angle block listed once per angle. Like EVOBs share an
  // attribute record: number 1 goes to HEAD, ALONE and the one continuing ALONE's audio, number 2
  // to those without audio.
  EXPECT_THAT(listed, ElementsAre("HVT00101.EVO 2 120", "HVT00101.EVO 2 120", "HVT00101.EVO 2 120",
                                  "HVT00101.EVO 2 120", "HEAD.EVO 1 60", "REST.EVO 2 60",
                                  "ANGLES.EVO 2 120", "ANGLES.EVO 2 120", "ALONE.EVO 1 120",
                                  "A_NAME_OF_MORE_THAN_32_CHARACTERS.EVO 1 120"));
  ExpectMapAgrees(titles, "HVS00001", 0x1000);
  ExpectMapAgrees(titles, "HVS00002", 0x1000, 2);
  ExpectMapAgrees(titles, "HVS00003", 0x1202, 3);
  ExpectMapAgrees(titles, "ANGLES", 0x2202);
  for (const char* name : {"HEAD", "REST", "ALONE", "A_NAME_OF_MORE_THAN_32_CHARACTERS"}) {
    ExpectMapAgrees(titles, name, 0x2000);
  }

  // Appends one stream's payload of two files, so that the cut between them may fall anywhere as
  // long as no byte is lost or doubled.
  const auto joined = [&](const char* first, const char* second, StreamKey stream) {
    return Joined(
        {VobSet(titles + first).Payload(stream), VobSet(titles + second).Payload(stream)});
  };
  EXPECT_TRUE(Carries(joined("HEAD.EVO", "REST.EVO", kMpegVideoKey), video));
  EXPECT_TRUE(SameBytes(joined("ALONE.EVO", "A_NAME_OF_MORE_THAN_32_CHARACTERS.EVO", kDdPlusKey),
                        LoadBytes(Tone("ac3", 8))));
  // The second angle is VOB 2 of the block's file, and its source differs from the first one's, so
  // swapped angles would fail.
  EXPECT_TRUE(Carries(VobSet(titles + "ANGLES.EVO").Payload(kMpegVideoKey, 2), other));

  const auto firstBuild = LoadTree(project.Folder().Path());
  // The second build writes over the first. Files of an earlier build must not count as an
  // obstacle, and the result has to be the same in every byte.
  ASSERT_OK(project.Build());
  EXPECT_TRUE(LoadTree(project.Folder().Path()) == firstBuild);

  const auto image = project.Author().As<IZdvdImage>();
  const std::string extracted = sources / "extracted/";
  ASSERT_OK(image->NewImage());
  ASSERT_OK(image.As<IZdvdImageItems2>()->AddImageFileEx(project.Folder().Path().c_str(),
                                                         ZDVD_SCAN_HVDVD_TS | ZDVD_SCAN_HVI_NAMES));
  IDiscDirectory* root = nullptr;
  ASSERT_OK(image->GetRootDirectory(&root));
  // The folder of the objects is added by hand, beside what the scan above brings in.
  ASSERT_OK(root->AddFolderA((project.Folder() / "ADV_OBJ").c_str(), nullptr, nullptr, FALSE,
                             nullptr, nullptr, nullptr));
  ASSERT_OK(
      image->WriteImageFile(ZDVD_IMAGE_HD_DVD, 0, (sources / "disc.iso").c_str(), "HD", nullptr));
  // The operator / binds before +, so the blank at the end of "disc.iso " is what parts the two
  // arguments.
  MustRun("udf-extract " + sources / "disc.iso " + extracted);
  EXPECT_EQ(ListFiles(extracted), ListFiles(project.Folder().Path()));
  EXPECT_TRUE(LoadTree(extracted) == firstBuild);
  // A second reader must find the same tree, so that the check does not rest on a single reading
  // of the file system.
  ExtractUdf250With7z(sources / "disc.iso", sources / "7z/");
  EXPECT_TRUE(LoadTree(sources / "7z/") == firstBuild);
}

TEST_F(AdvancedContent, AnEvobNeverReplacesAFileOfTheStandardContent) {
  const std::string video = Small("a", 4);
  ASSERT_OK(project.SetTitleVob(1, 1, {.video = video, .cells = CellsAt({0})}));
  ASSERT_OK(project.AddTitle(1, 1, {.cells = CellsOfVob(1, 1)}));
  ASSERT_OK(project.Build());
  const auto standardContent = LoadTree(titles);

  // Adding the EVOB succeeds, because the clash with a file of the title shows only when the build
  // works out its file names.
  ASSERT_OK(AddEvob(author, "HV001T01", {Small("b", 4, 5000)}));
  EXPECT_RESULT(project.Build(), E_INVALIDARG);
  // The refusal has to come before the first write: the files of the earlier build are all still
  // there and unchanged.
  EXPECT_TRUE(LoadTree(titles) == standardContent);
}

TEST_F(AdvancedContent, AFolderNamedWithoutItsSeparatorGetsTheSameDisc) {
  const std::string video = Small("a", 4);
  ASSERT_OK(project.SetTitleVob(1, 1, {.video = video, .cells = CellsAt({0})}));
  ASSERT_OK(project.AddTitle(1, 1, {.cells = CellsOfVob(1, 1)}));
  ASSERT_OK(AddEvob(author, "MAIN", {Small("b", 4, 5000)}));
  ASSERT_OK(AddObject(author, "OBJECT", {video}));
  ASSERT_OK(project.Build());
  const auto withSeparator = LoadTree(project.Folder().Path());

  std::string folder = project.Folder().Path();
  // Takes off the separator that the project's path ends in.
  folder.pop_back();
  ASSERT_OK(author.Build(folder.c_str(), nullptr));
  EXPECT_TRUE(LoadTree(project.Folder().Path()) == withSeparator);
}

// The source bears a name that the build does not write, so its place alone is the ground for the
// refusal. Each kind gets a project of its own, otherwise identical and buildable.
TEST_F(AdvancedContent, ASourceInTheDiscFolderIsRefusedBeforeAnyFileIsTouched) {
  const std::string main = Small("b", 4);
  const Bytes video = LoadBytes(Small("a", 4));
  enum Kind { kAdvancedFile, kSecondaryVideo, kObjectVideo };
  for (const Kind kind : {kAdvancedFile, kSecondaryVideo, kObjectVideo}) {
    SCOPED_TRACE(kind);
    VobProject hd(ZDVDEX_MODE_HD_DVD);
    ASSERT_OK(hd.SetTitleVob(1, 1, {.video = main, .cells = CellsAt({0})}));
    ASSERT_OK(hd.AddTitle(1, 1, {.cells = CellsOfVob(1, 1)}));
    const Bytes bytes = kind == kAdvancedFile ? RandomBytes(3000) : video;
    const std::string source = hd.Folder().Write("HVDVD_TS/SOURCE", bytes);
    const ZDVDEX_ADV_FILE file = {{source.c_str()}, 0, "app.aca", 0, 30, 7};
    EvobPlan plan = {.video = main};
    if (kind == kAdvancedFile) plan.fields = {.nNumAdvFiles = 1, .pAdvFiles = &file};
    if (kind == kSecondaryVideo) plan.subVideo = {source};
    if (kind == kObjectVideo) plan.video = source;
    // The place of the source is no matter when it is added. The build is what refuses it.
    ASSERT_OK(kind == kObjectVideo ? AddObject(*hd.Author(), "EXTRA", plan)
                                   : AddEvob(*hd.Author(), "EXTRA", plan));
    const LogCapture log;
    EXPECT_RESULT(hd.Build(), ORV_E_CREATE);
    EXPECT_THAT(log.Text(), HasSubstr("SOURCE lies in the output folder\n"));
    EXPECT_TRUE(SameBytes(LoadBytes(source), bytes));
  }
}

// Here the source is the very file that an output would replace, or is linked to it. A link leaves
// the source's own path outside the disc folder, so comparing paths is not enough to find it.
TEST_F(AdvancedContent, ASourceAtTheNameOfAFileOfTheBuildIsRefusedBeforeAnyFileIsTouched) {
  const std::string main = Small("main", 4);
  const Bytes video = LoadBytes(Small("a", 4));
  const Bytes audio = LoadBytes(Tone("ac3"));
  const Bytes application = RandomBytes(3000);
  enum Kind { kEvobVideo, kEvobAudio, kObjectVideo, kAdvancedFile };
  enum Link { kItself, kHardLink, kSymbolicLink };  // what lies at the name of the output
  const struct {
    Kind kind;
    const char* output;
    Link link = kItself;
  } cases[] = {
      {kEvobVideo, "HVDVD_TS/MAIN.EVO"},
      {kEvobAudio, "HVDVD_TS/MAIN.MAP", kHardLink},
      {kAdvancedFile, "HVDVD_TS/MAIN.BUP"},
      {kEvobVideo, "HVDVD_TS/HVA00001.VTI", kSymbolicLink},
      {kEvobAudio, "HVDVD_TS/HVA00001.BUP"},
      {kObjectVideo, "ADV_OBJ/OBJECT.EVO", kSymbolicLink},
      {kAdvancedFile, "ADV_OBJ/OBJECT.MAP", kHardLink},
      {kAdvancedFile, "ADV_OBJ/VPLIST00.XML"},
      {kEvobAudio, "ADV_OBJ/VPLIST00.XML", kSymbolicLink},
  };
  for (const bool withStandardContent : {false, true}) {
    for (const auto& [kind, output, link] : cases) {
      SCOPED_TRACE(std::string(output) + (withStandardContent ? " with standard content" : ""));
      VobProject hd(ZDVDEX_MODE_HD_DVD);
      // The folder has to exist before a link can be made in it.
      hd.Folder().MakeFolder("ADV_OBJ");
      // Each source has content that suits its kind, so that adding it succeeds and the build is
      // the step that fails.
      const Bytes bytes = kind == kEvobAudio ? audio : kind == kAdvancedFile ? application : video;
      const TempFolder elsewhere;
      const std::string source =
          link == kItself ? hd.Folder().Write(output, bytes) : elsewhere.Write("source", bytes);
#ifdef _WIN32
      // Only an administrator may make a symbolic link there.
      if (link != kItself) std::filesystem::create_hard_link(source, hd.Folder() / output);
#else
      // The source stays elsewhere and the output's name becomes a second way to it: writing there
      // would change the source.
      if (link == kHardLink) std::filesystem::create_hard_link(source, hd.Folder() / output);
      if (link == kSymbolicLink) std::filesystem::create_symlink(source, hd.Folder() / output);
#endif

      if (withStandardContent) {
        ASSERT_OK(hd.SetTitleVob(1, 1, {.video = main, .cells = CellsAt({0})}));
        ASSERT_OK(hd.AddTitle(1, 1, {.cells = CellsOfVob(1, 1)}));
      }
      const ZDVDEX_ADV_FILE file = {{source.c_str()}, 0, "app.aca", 0, 30, 7};
      EvobPlan evob = {.video = kind == kEvobVideo ? source : main,
                       .audio = {kind == kEvobAudio ? source : Tone("ac3")}};
      if (kind == kAdvancedFile) evob.fields = {.nNumAdvFiles = 1, .pAdvFiles = &file};
      // Every case has the EVOB, the object and the playlist, so each name in the table is one
      // that this build would write.
      ASSERT_OK(AddEvob(*hd.Author(), "MAIN", evob));
      ASSERT_OK(AddObject(*hd.Author(), "OBJECT", {kind == kObjectVideo ? source : main}));
      const ZDVDEX_PLAYLIST playlist = {};
      ASSERT_OK(hd.Author().As<IZhdAdvanced>()->AddPlaylist(&playlist, nullptr));

      // Taken when the links are in place. Reading goes through them, so a change of the source
      // behind a link shows too.
      const auto before = LoadTree(hd.Folder().Path());
      const LogCapture log;
      EXPECT_RESULT(hd.Build(), ORV_E_CREATE);
      // The log names the file at the output, which for a link is not the name of the source.
      const std::string name = std::filesystem::path(output).filename().string();
      EXPECT_THAT(log.Text(), HasSubstr(name + " lies in the output folder\n"));
      EXPECT_TRUE(LoadTree(hd.Folder().Path()) == before);
      EXPECT_TRUE(SameBytes(LoadBytes(source), bytes));
    }
  }
}

TEST_F(AdvancedContent, WhatIsDueAfterTheMainVideoIsLoggedAsLeftOut) {
  const Bytes early = RandomBytes(9000);
  const Bytes late = RandomBytes(3000, 2);
  MemoryStream earlyStream(early);
  MemoryStream lateStream(late);
  // The numbers 15, 45 and 45, 60 are frames of the main video, which ends at 30. The first file
  // is cut off halfway through its span, and the second begins too late to bring in a byte.
  const ZDVDEX_ADV_FILE files[] = {
      {{.pStream = &earlyStream}, ZDVDEX_ADV_FILE_IS_STREAM, "early.aca", 15, 45, 7},
      {{.pStream = &lateStream}, ZDVDEX_ADV_FILE_IS_STREAM, "late.aca", 45, 60, 7}};
  const std::string inset = Small("inset", 1);
  // The main video lasts 30 frames, as long as the first segment takes to start the second.
  const LogCapture log;
  ASSERT_OK(AddEvob(author, "CUT",
                    {.video = Small("a", 2),
                     .subVideo = {inset, inset, inset},
                     .fields = {.nNumAdvFiles = 2, .pAdvFiles = files}}));
  ASSERT_OK(project.Build());
  ASSERT_OK(author.NewProjectEx(ZDVDEX_MODE_HD_DVD, 0));  // lets go of the host's streams

  size_t carried = 0;
  const VobSet set(titles + "CUT.EVO");
  for (const VobPack& pack : set.PacksOf(kAdvancedKey)) {
    const ByteView packet = pack.bytes.subspan(20, NumberAt(pack.bytes, 18, 2));
    // Undoes the packets as the test of the rich EVOB does, but only counts the bytes.
    const size_t stuffingLength = carried == 0 ? 3 + 255 : 3;
    carried += packet.size() - stuffingLength - 1 - packet[stuffingLength];
  }
  const std::string text = log.Text();
  constexpr std::string_view kWarning = "*Warning: CSuperMux: the main video ends before ";
  // The warning about the early file has no fixed number, so it is found by its place: it is the
  // next one after that of the secondary video. The search resumes at `line` + 1 so as not to find
  // the same line again.
  const size_t line = text.find(std::string(kWarning) + "the secondary video");
  ASSERT_NE(line, std::string::npos) << text;
  const size_t number = text.find(kWarning, line + 1) + kWarning.size();
  // The conversion stops at the blank behind the number.
  const unsigned long long leftOut = std::stoull(text.substr(number));
  EXPECT_GT(carried, 0U);
  // Carried and left out must make up the whole file: if 4000 bytes went in, the log has to say
  // 5000. This holds only because the late file adds nothing to `carried`.
  EXPECT_EQ(carried + leftOut, early.size());
  EXPECT_THAT(text, HasSubstr(" of the 9000 bytes of adv-stm file early.aca, which are left out\n"
                              "*Warning: CSuperMux: the main video ends before 3000 of the 3000 "
                              "bytes of adv-stm file late.aca, which are left out\n"));
  EXPECT_THAT(text, HasSubstr("*Warning: CSuperMux: the main video ends before the secondary video "
                              "at 1."));
  EXPECT_THAT(text, HasSubstr(" s, which is left out (1 more segments)\n"));
}

TEST_F(AdvancedContent, AnObjectIsDescribedByItsOwnMap) {
  const std::string video = Small("a", 4);
  const std::string sound = Tone("eac3");
  const uint8_t code[16] = {1, 2, 3};
  // `contents` is a sum of bits, as the cases show: 1 for main audio, 2 for secondary video, 4 for
  // secondary audio and 8 for main video. SUBSTITUTE is 8 + 1 and INSET is 2 + 4.
  const struct {
    const char* name;
    EvobPlan plan;
    uint32_t contents;
    StreamKey audioKey;
    uint32_t frames;
  } cases[] = {
      {"SUBSTITUTE", {video, {sound}}, 0x09, kDdPlusKey, 60},
      {"INSET", {.subVideo = {video}, .subAudio = {sound}}, 0x06, kDdPlusKey + 8, 60},
      {"SOUND", {.audio = {sound}}, 0x01, kDdPlusKey, 50},  // without video a frame is 1/25 s
      {"COMMENT", {.subAudio = {sound}}, 0x04, kDdPlusKey + 8, 50},
  };
  // Copies each case, so that the cell code can be set in its plan while the table stays constant.
  for (auto [name, plan, contents, audioKey, frames] : cases) {
    plan.fields.pCellCode = code;
    ASSERT_OK(AddObject(author, name, plan));
  }
  ASSERT_OK(project.Build());
  EXPECT_THAT(ListFiles(titles), ElementsAre()) << "objects need no VTI";

  for (const auto& [name, plan, contents, audioKey, frames] : cases) {
    SCOPED_TRACE(name);
    const Bytes map = LoadBytes(objects + name + ".MAP");
    const VobSet set(objects + name + ".EVO");
    EXPECT_EQ(NumberAt(map, 20, 2), 0x4100U);
    // With no VTI to point to, the map of an object itself gives the name of the EVO file, the
    // start time and, through the offset at 61, the attributes.
    EXPECT_EQ(TextAt(map, 370), name + std::string(".EVO"));
    EXPECT_EQ(NumberAt(map, 626), set.Vobus().front().startPts);
    EXPECT_EQ(NumberAt(map, NumberAt(map, 61), 2), contents);
    const bool hasVideo = !plan.video.empty() || !plan.subVideo.empty();
    // The object's one search pointer is at 640, and its VOBUs are walked whatever their VOB id.
    // Frames of video must match exactly. Frames of sound are slices of time, so the last one may
    // round either way.
    EXPECT_NEAR(WalkMap(map, 640, set, 0, hasVideo).first, frames, hasVideo ? 0 : 1);
    EXPECT_TRUE(SameBytes(set.Payload(audioKey), LoadBytes(sound)));
    EXPECT_TRUE(SameBytes(set.Vobus().back().gci.subspan(12, 16), code));
  }
  EXPECT_TRUE(Carries(VobSet(objects + "INSET.EVO").Payload(kSecondaryMpegKey), video));
}

TEST_F(AdvancedContent, RefusesBadDescriptionsAndAddsNothing) {
  const std::string video = Small("a", 1);
  const ZDVDEX_EVOB_SUBPIC unknownStream = {};
  // In turn: nothing at all, audio without video, nine audio tracks, a count without its array, a
  // subpicture of a stream that does not exist, secondary video in two segments without a main
  // one, a continuation with nothing before it, and a missing file.
  const std::pair<EvobPlan, HRESULT> cases[] = {
      {{}, E_INVALIDARG},
      {{.audio = {Tone("ac3")}}, E_INVALIDARG},
      {{video, std::vector(9, Tone("ac3"))}, E_INVALIDARG},
      {{.video = video, .fields = {.nNumAdvFiles = 1}}, E_INVALIDARG},
      {{.video = video, .fields = {.nNumSubPics = 1, .pSubPics = &unknownStream}}, E_INVALIDARG},
      {{.subVideo = {video, video}}, ORV_E_BAD_EVOB},
      {{.video = video, .fields = {.nFlags = ZDVDEX_CONTINUING_VOB}}, E_FAIL},
      {{sources / "missing"}, ORV_E_OPEN},
  };
  for (const auto& [plan, code] : cases) EXPECT_RESULT(AddEvob(author, "A", plan), code);
  // Windows takes the names of its devices for them, whatever the extension.
  for (const std::string& name : std::vector<std::string>{
           "", "..", "../A", "A\\B", "C:A", "hva00001", std::string(252, 'A'), "CON", "prn", "Aux",
           "NUL", "nul.x", "COM1", "com9.", "LPT1 ", "LPT9.EVO"}) {
    // The name of 252 letters makes 256 with ".EVO", and "hva00001" differs from the VTI's own
    // name in case only. Objects go to another folder but follow the same rules.
    EXPECT_RESULT(AddEvob(author, name.c_str(), {video}), E_INVALIDARG) << name;
    EXPECT_RESULT(AddObject(author, name.c_str(), {video}), E_INVALIDARG) << name;
  }
  EXPECT_RESULT(AddEvob(author, nullptr, {video}), E_INVALIDARG);
  EXPECT_RESULT(AddObject(author, "A", {}), E_INVALIDARG);
  EXPECT_RESULT(AddEvobBlock(author, "A", 0, {}), E_INVALIDARG);
  // The first angle is good and the second is not, so this block must be dropped as a whole.
  EXPECT_RESULT(AddEvobBlock(author, "A", 0, {{video}, {sources / "missing"}}), ORV_E_OPEN);
  // Shows that none of the refused calls left anything behind: the project is still empty.
  EXPECT_RESULT(project.Build(), ORV_E_NOT_READY);

  ASSERT_OK(AddEvob(author, "A", {video}));
  // Names that differ only in case are the same name.
  EXPECT_RESULT(AddEvob(author, "a", {video}), E_INVALIDARG);
  // These only resemble device names, so the check must not go by the beginning alone.
  for (const char* name : {"CONSOLE", "COM10", "NULL.X"}) {
    EXPECT_OK(AddObject(author, name, {video}));
  }
  // A folder at the name of the backup keeps that file from being created.
  project.Folder().MakeFolder("HVDVD_TS/HVA00001.BUP");
  EXPECT_RESULT(project.Build(), ORV_E_CREATE) << "the backup is part of the disc";
}

TEST_F(AdvancedContent, RefusesBrokenChainsAndBlocks) {
  const std::string video = Small("a", 4);
  LogCapture log;
  // A runs to frame 30 and B, which continues it, wants to start at 15. The video cannot go back,
  // and since both marks are needed to see this, the build reports it, not the adding.
  ASSERT_OK(AddEvob(author, "A", {.video = video, .fields = {.nMarkOutVideoFrameNo = 30}}));
  ASSERT_OK(AddEvob(author, "B",
                    {.fields = {.nFlags = ZDVDEX_CONTINUING_VOB, .nMarkInVideoFrameNo = 15}}));
  EXPECT_RESULT(project.Build(), ORV_E_INTERNAL);
  EXPECT_THAT(
      log.Text(),
      HasSubstr("m_nMarkInVideoFrameNo (15) is smaller then vob1.m_nMarkOutVideoFrameNo (30)\n"));
  EXPECT_THAT(ListFiles(titles), ElementsAre());

  // Starts afresh, because the broken chain would make the next build fail as well.
  ASSERT_OK(author.NewProjectEx(ZDVDEX_MODE_HD_DVD, 0));
  // Each angle is valid by itself. The delay of the second one's video keeps the two from being
  // interleaved seamlessly.
  ASSERT_OK(AddEvobBlock(author, "A", ZDVDEX_ANGLES_SEAMLESS,
                         {{video}, {.video = video, .fields = {.nVideoDelay = 30000}}}));
  EXPECT_RESULT(project.Build(), ORV_E_INTERLEAVE);

  // The angles of a block cannot take over the multiplexers of other EVOBs.
  ASSERT_OK(author.NewProjectEx(ZDVDEX_MODE_HD_DVD, 0));
  ASSERT_OK(AddEvob(author, "A", {video}));
  for (const auto& [flag, flagName] :
       {std::pair(ZDVDEX_CONTINUING_VOB, "ZDVDEX_CONTINUING_VOB"),
        {ZDVDEX_CONTINUING_AUDIO_SP, "ZDVDEX_CONTINUING_AUDIO_SP"}}) {
    log.Clear();
    // Unlike a broken chain this is refused when the block is added, since the flag of a later
    // angle suffices to tell. The message counts angles from 1.
    EXPECT_RESULT(
        AddEvobBlock(author, "B", 0, {{video}, {.video = video, .fields = {.nFlags = flag}}}),
        ORV_E_INTERNAL);
    EXPECT_THAT(log.Text(), HasSubstr("*Error: AddInterleavedAdvancedEvobs " +
                                      std::string(flagName) + " is not supported for angle 2\n"));
  }
  // A was added before the refused blocks and still builds. The listing has no file of B, so
  // nothing of them stayed in the project.
  ASSERT_OK(project.Build());
  EXPECT_THAT(ListFiles(titles),
              ElementsAre("A.BUP", "A.EVO", "A.MAP", "HVA00001.BUP", "HVA00001.VTI"));
}

}  // namespace
}  // namespace orvalt::test
