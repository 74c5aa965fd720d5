/*
 * Checks that an authoring project refuses bad input with the expected code and log text and
 * leaves its folder alone. Tables of faults go to ExpectRefusals, which builds a fresh sound
 * project for each row, lets the row's function spoil it, then compares the result, the end of the
 * log and the files on disk. The flag byBuild tells whether the spoiling call itself must fail, or
 * must succeed and leave the failure to Build. Two tests stand apart: one mends a project after a
 * failed build, the other shows that an object takes only one of its two authoring models.
 */
#include <gmock/gmock.h>

#include "support/fake_host.h"
#include "support/media.h"
#include "support/pictures.h"
#include "support/vob_project.h"

namespace orvalt::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using Project = VobProject&;

constexpr ZDVDEX_DOMAIN kTitles = ZDVDEX_DOMAIN_VTS_TT;

VobPlan Video(const ZDVDEX_VOB& fields = {}) {
  return {.video = DvdVideo(Tv::kNtsc, 1), .fields = fields};
}

// A parent of 0 stands for the VOB just before: at VOB 3 it resolves to VOB 2, as the row
// "continuing a still" shows. The flag argument replaces the default instead of adding to it.
VobPlan Continuing(int32_t parent = 0, uint32_t markIn = 0, uint8_t flag = ZDVDEX_CONTINUING_VOB) {
  return Video({.nFlags = flag, .nParentVobId = parent, .nMarkInVideoFrameNo = markIn});
}

/// A sub-picture whose image is never opened, as no project here gets as far as being multiplexed.
ZDVDEX_SUBPIC_STREAM Subpicture(uint8_t select = 0, uint8_t coding = 0) {
  // The returned record holds bare pointers to these two objects, so they are static and outlive
  // every project that is given the record.
  static const std::string kImage = SmoothBmp(720, 480);
  static const SubPicInfo kInfo = {};
  return {
      .pszSubPicFile = kImage.c_str(), .nSelect = select, .nCoding = coding, .pSubPicInfo = &kInfo};
}

// The plan is taken by value, so it and the record made from it both last until SetStillVob has
// returned.
HRESULT SetStill(Project project, int vob, VobPlan plan) {
  const ZDVDEX_STILL_VOB record = plan.StillRecord();
  return project->SetStillVob(kTitles, 1, vob, &record);
}

// An empty list is passed on as a count of 0, which lets the rows below test both a bad title
// number and a title without chapters.
HRESULT SetChapters(Project project, int vtsTitle, const std::vector<ZDVDEX_PTT>& chapters) {
  return project->SetVtsTitles(1, vtsTitle, static_cast<int32_t>(chapters.size()), chapters.data(),
                               0);
}

HRESULT SetTitle(Project project, int title, uint16_t vts, uint16_t vtsTitle) {
  const ZDVDEX_TITLE record = {.nVts = vts, .nVtsTitle = vtsTitle};
  return project->SetTitle(title, &record);
}

/// Spoils a sound project: in VTS 1, VOB 1 with two cells, AC-3 and a sub-picture, and title 1.
struct Fault {
  const char* what;
  // The code expected from the spoiling call, or from Build when ExpectRefusals is told byBuild.
  HRESULT code;
  // Compared with the end of the log only, so a row gives just the last lines and warnings before
  // them do no harm.
  const char* logEnd;
  // A plain function pointer, so the lambdas in the tables can't capture anything. Whatever they
  // share has to be static, global or made inside them.
  HRESULT (*spoil)(Project project);
};

void ExpectRefusals(const std::vector<Fault>& faults, bool byBuild) {
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    LogCapture log;
    // Each row gets its own project and log, so a fault can't leak into the next row.
    VobProject project;
    // The rows rely on these values. Mark-out 30, for instance, is what makes a continuing VOB
    // with mark-in 29 fail, and the AC-3 stream and sub-picture are what VOB 2 is made to disagree
    // with.
    ASSERT_OK(project.SetTitleVob(1, 1,
                                  {.video = DvdVideo(Tv::kNtsc, 1),
                                   .audio = {Tone("ac3", 1)},
                                   .cells = CellsAt({0, 15}),
                                   .subpictures = {Subpicture()},
                                   .fields = {.nMarkOutVideoFrameNo = 30}}));
    // Title 1 plays PGC 1 of VTS 1, with two cells and two programs. That is why the expected
    // messages below speak of ranges such as [1..2] and [1..1].
    ASSERT_OK(project.AddTitle(1, 1, {.cells = CellsOfVob(1, 2), .audio = {{0}}}));
    // Stands for the output of an earlier run, so that the checks below can tell whether a refused
    // project touched the folder.
    const std::string earlier = project.Folder().Write("VIDEO_TS/VIDEO_TS.IFO", "an earlier disc");
    // Drops the messages of the sound setup, leaving those of the spoiling call and of Build.
    log.Clear();

    // With byBuild the setter has to accept the fault. Otherwise the test would not show that
    // Build is what finds it.
    EXPECT_RESULT(fault.spoil(project), byBuild ? S_OK : fault.code);
    if (byBuild) {
      EXPECT_RESULT(project.Build(), fault.code);
    }
    EXPECT_THAT(log.Text(), EndsWith(fault.logEnd));
    // The one file is the earlier IFO, so nothing was added, not even a partly written VOB.
    EXPECT_EQ(ListFiles(project.Folder().Path()).size(), 1U);
    EXPECT_EQ(LoadText(earlier), "an earlier disc");
  }
}

// A number may be at most one above the highest in use. With only VTS 1 and its VOB 1 set, VOB 3
// and VTS 3 are refused here, while other tests set VOB 2 and VTS 2 with success. PGC 0 tests the
// lower end, since numbers start at 1. These faults show in the arguments alone or against what is
// already set, so the setter reports them at once.
TEST(BadVobProject, NumbersOutOfRangeAreRefused) {
  ExpectRefusals(
      {{"domain 4", ORV_E_DOMAIN, "", [](Project p) { return p->SetVob(4, 1, 1, 0, 1, nullptr); }},
       {"first-play VOB", ORV_E_DOMAIN, "",
        [](Project p) { return p.SetVob(ZDVDEX_DOMAIN_FIRST_PLAY, 0, 1, Video()); }},
       {"ten angles", ORV_E_TOO_MANY_ANGLES, "",
        [](Project p) { return p.SetAngles(1, 2, 0, std::vector(10, Video())); }},
       {"VTS 3", ORV_E_VTS_NUMBER, "", [](Project p) { return p.SetTitleVob(3, 1, Video()); }},
       {"VOB 3", ORV_E_VOB_NUMBER, "", [](Project p) { return p.SetTitleVob(1, 3, Video()); }},
       {"unit 2", ORV_E_UNIT_NUMBER, "", [](Project p) { return p->SetVtsmMenu(1, 2, 0, 0); }},
       {"PGC 0", ORV_E_PGC_NUMBER, "", [](Project p) { return p.SetTitlePgc(1, 0, {}); }},
       {"VTS title 3", ORV_E_VTS_TITLE_NUMBER, "", [](Project p) { return SetChapters(p, 3, {}); }},
       {"title 3", ORV_E_TITLE_NUMBER, "", [](Project p) { return SetTitle(p, 3, 1, 1); }},
       {"parental unit 2", ORV_E_PARENTAL_NUMBER, "",
        [](Project p) { return p->SetParentalUnit(2, 0, 0, nullptr); }},
       {"nine audio streams", ORV_E_AUDIO_COUNT, "VTS 1 VTS_TT PGC 1, SetTitlePgc\n",
        [](Project p) { return p.SetTitlePgc(1, 1, {.fields = {.nNumAudioStreams = 9}}); }},
       {"17 colours", E_INVALIDARG,
        "VMGM LU 1, SetVmgmMenu 0x656E(en)\nVMGM LU 1 PGC 1, SetVmgmPgc\n",
        [](Project p) { return p.SetMenuPgc(0, 1, 0, {.colors = std::vector<ZDVD_COLOR>(17)}); }},
       {"cells without array", E_INVALIDARG, "",
        [](Project p) { return p.SetTitlePgc(1, 1, {.fields = {.nNumCells = 1}}); }},
       {"commands without array", E_INVALIDARG, "",
        [](Project p) { return p->SetFirstPlayCommands(1, nullptr); }},
       {"no record", E_POINTER, "", [](Project p) { return p->SetVtsmAttributes(1, nullptr); }}},
      false);
}

// The setters open and examine their sources, so an unfit file is reported by the call that names
// it and not at build time.
TEST(BadVobProject, UnusableSourcesAreRefused) {
  ExpectRefusals(
      {{"missing video", ORV_E_OPEN,
        "VTS 1 VTS_TT VOB 2, SetVob\n*Error: SetVob cannot open file missing.m2v\n",
        [](Project p) { return p.SetTitleVob(1, 2, {.video = "missing.m2v"}); }},
       {"audio for video", ORV_E_VIDEO_UNUSABLE, "tone.ac3\n",
        [](Project p) { return p.SetTitleVob(1, 2, {.video = Tone("ac3", 1)}); }},
       {"null stream", E_INVALIDARG, "is on but ZDVDEX_VOB::pTitleVobStream is NULL\n",
        [](Project p) {
          // The flag says that the video comes from a stream, but the stream pointer stays null.
          return p.SetTitleVob(1, 2, {.fields = {.nSourceFlags = ZDVD_SOURCE_VIDEO_IS_STREAM}});
        }},
       {"PAL after NTSC", ORV_E_TITLE_VIDEO,
        "Angle 2, SetVob\n*Error: Video attributes is not consistent in the VTS_TT VOB space\n",
        [](Project p) {
          // Angle 1 is NTSC like VOB 1 and passes, so the log ends with angle 2, the first PAL
          // video in the space.
          return p.SetAngles(1, 2, 0, {Video(), {.video = DvdVideo(Tv::kPal, 1)}});
        }},
       {"missing audio", ORV_E_AUDIO_UNUSABLE,
        "*Error: SetVob no available audio found in audio file missing.ac3\n",
        [](Project p) { return p.SetTitleVob(1, 2, Video({.pszAudioFile = "missing.ac3"})); }},
       {"44.1 kHz", ORV_E_AUDIO_UNUSABLE,
        "*Error: SetVob audio stream is not compatible in audio 1\n",
        [](Project p) {
          // The first stream is sound and the second has the wrong sample rate. The log counts
          // from 0, so it blames audio 1, whereas the E-AC-3 row, with a single stream, blames
          // audio 0.
          return p.SetTitleVob(1, 2,
                               {Video().video, {Tone("ac3", 1), Tone("ac3", 1, "-ar 44100")}});
        }},
       {"E-AC-3", ORV_E_AUDIO_UNUSABLE,
        "*Error: SetVob audio stream is not compatible in audio 0\n",
        [](Project p) {
          return p.SetTitleVob(1, 2, {Video().video, {Tone("eac3", 1)}});
        }},
       {"both kinds of continuing", E_INVALIDARG, "SetVob\n",
        [](Project p) {
          // Each flag is accepted alone in other rows, at least by the setter. Only the two
          // together are an invalid argument.
          return p.SetTitleVob(
              1, 2, Continuing(0, 0, ZDVDEX_CONTINUING_VOB | ZDVDEX_CONTINUING_AUDIO_SP));
        }},
       {"256 cells", ORV_E_TOO_MANY_CELLS,
        "*Error: SetCells nNumCells 256 exceeds maximum limit (255)\n",
        [](Project p) {
          // One more than the 255 cells a VOB may have.
          return p.SetTitleVob(1, 2, {Video().video, {}, std::vector<ZDVDEX_CELL>(256)});
        }},
       {"33 sub-pictures", ORV_E_SUBPICTURE_COUNT,
        "*Error: SetSubPicStreams nNumSubPicStreams 33 is out of range [1..32]\n",
        [](Project p) { return p.SetTitleVob(1, 2, Video({.nNumSubPicStreams = 33})); }},
       {"source without sub-pictures", ORV_E_SUBPICTURE_SOURCE, "",
        [](Project p) {
          // The sub-picture record points into plan.video, so the plan needs a name and must live
          // until the call returns. The file it names is plain video, which holds no sub-pictures.
          VobPlan plan = Video();
          plan.subpictures = {{.pszSubPicFile = plan.video.c_str()}};
          return p.SetTitleVob(1, 2, plan);
        }},
       {"narrow still", ORV_E_BITMAP_FORMAT, "smooth.bmp\n",
        [](Project p) { return SetStill(p, 2, {.video = SmoothBmp(704, 480)}); }},
       {"photos with missing sound", ORV_E_OPEN,
        "*Error: SetPhotoSetVob cannot open audio file missing.ac3\n",
        [](Project p) {
          // The record keeps the address of this local, so both must last through the call. The
          // photo set itself is sound, which leaves the missing sound file as the only fault.
          FakePhotoSet photos({FakePhotoSet::Photo()});
          const ZDVDEX_PHOTOSET_VOB record = {.pszAudioFile = "missing.ac3", .pIPhotoSet = &photos};
          return p->SetPhotoSetVob(kTitles, 1, 2, &record);
        }}},
      false);
}

// Each setter call here is valid by itself. The damage lies in how VOBs relate to their neighbours
// or parents, which Build checks over the whole VOB space.
TEST(BadVobProject, BrokenAnglesAndChainsFailTheBuild) {
  ExpectRefusals(
      {{"middle angle overwritten", ORV_E_TITLE_VOB,
        "*Error: VOB check for VTS#1 VTS_TT VOB#3\n"
        "*Error: Single angle with angle (2) larger then 1, vob data may have been overwritten\n",
        [](Project p) {
          // Three angles from VOB 2 on take VOBs 2 to 4. The next call puts a single-angle VOB
          // into VOB 3, the place of angle 2.
          Must(p.SetAngles(1, 2, 0, std::vector(3, Video())));
          return p.SetTitleVob(1, 3, Video());
        }},
       {"first angle overwritten", ORV_E_TITLE_VOB,
        "*Error: The first angle (2) is not angle 1, vob may have been overwritten\n",
        [](Project p) {
          // Angles 1 and 2 take VOBs 2 and 3. Replacing VOB 2 leaves angle 2 at the head of what
          // remains of the block.
          Must(p.SetAngles(1, 2, 0, std::vector(2, Video())));
          return p.SetTitleVob(1, 2, Video());
        }},
       {"blocks overlap", ORV_E_TITLE_VOB,
        "*Error: Angle data is inconsistant, vob data may have been overwritten\n",
        [](Project p) {
          // The first block takes VOBs 2 and 3, the second VOBs 3 and 4, so VOB 3 changes from
          // angle 2 of one block to angle 1 of the other.
          Must(p.SetAngles(1, 2, 0, std::vector(2, Video())));
          return p.SetAngles(1, 3, 0, std::vector(2, Video()));
        }},
       {"last angle never set", ORV_E_TITLE_VOB, "VOB#2\n*Error: Angle 2 of 2 is missing\n",
        [](Project p) {
          // SetAngles must fail on the missing file but keeps angle 1 of 2. The result is turned
          // round because the spoiling step has to give S_OK before Build is tried, and E_FAIL
          // reports an unexpected success.
          return FAILED(p.SetAngles(1, 2, 0, {Video(), {.video = "missing.m2v"}})) ? S_OK : E_FAIL;
        }},
       {"non-seamless without mark-out", ORV_E_TITLE_VOB,
        "*Error: Interleaved VOB requires non-zero nMarkOutVideoFrameNo\n",
        [](Project p) {
          // Video() leaves the mark-out at 0, which this kind of angle block doesn't allow.
          return p.SetAngles(1, 2, ZDVDEX_ANGLES_NON_SEAMLESS, std::vector(2, Video()));
        }},
       {"nothing to continue", ORV_E_INTERNAL,
        "*Error: VOB check for VMGM VOB#1\n"
        "*Error: ZDVDEX_CONTINUING_VOB error, no prevous VOB available for continuing (nVob1 = "
        "0)\n",
        [](Project p) { return p.SetVob(ZDVDEX_DOMAIN_VMGM, 0, 1, Continuing()); }},
       {"own parent", ORV_E_INTERNAL, "nParentVobId = 2, value is incorrect\n",
        [](Project p) { return p.SetTitleVob(1, 2, Continuing(2)); }},
       {"continuing a still", ORV_E_INTERNAL, "parent vob (id=2) is not a video\n",
        [](Project p) {
          // The still goes into VOB 2, which VOB 3 then takes as its parent by default.
          Must(SetStill(p, 2, {.video = SmoothBmp(720, 480)}));
          return p.SetTitleVob(1, 3, Continuing());
        }},
       {"mark-in before mark-out", ORV_E_INTERNAL,
        "vob.m_nMarkInVideoFrameNo (29) is smaller then vob1.m_nMarkOutVideoFrameNo (30)\n",
        [](Project p) { return p.SetTitleVob(1, 2, Continuing(0, 29)); }},
       {"new video with mark-in", ORV_E_INTERNAL,
        "*Error: ZDVDEX_CONTINUING_AUDIO_SP error, vob.m_nMarkInVideoFrameNo (40) not supported\n",
        [](Project p) {
          // This flag starts a new video and continues only the other streams, so a mark-in other
          // than 0 is refused.
          return p.SetTitleVob(1, 2, Continuing(0, 40, ZDVDEX_CONTINUING_AUDIO_SP));
        }},
       {"two heirs", ORV_E_INTERNAL,
        "*Error: nParentVobId = 1 for ZDVDEX_CONTINUING_VOB has been referenced more then once\n",
        [](Project p) {
          // VOB 2 names its parent by the default 0 and VOB 3 by the number 1. Both mean VOB 1,
          // which may be continued only once.
          Must(p.SetTitleVob(1, 2, Continuing()));
          return p.SetTitleVob(1, 3, Continuing(1));
        }},
       {"VOB without cells", ORV_E_TITLE_VOB, "VOB#2\n*Error: The VOB has no cell\n",
        [](Project p) { return p.SetTitleVob(1, 2, {.video = Video().video, .cells = {}}); }}},
      true);
}

// Setters accept references to things that don't exist, and Build resolves them. Each row breaks
// one link in the chain from title to VTS title, chapter, PGC, program, cell and VOB, or leaves a
// whole level empty.
TEST(BadVobProject, BrokenReferencesFailTheBuild) {
  ExpectRefusals({{"entry cell", ORV_E_ENTRY_CELL,
                   "*Error: PGC check for VTS#1 VTS_TT PGC#1\n"
                   "*Error: In PG#2, entry cell number 3 is out of range [1..2]\n",
                   [](Project p) {
                     // The second list holds the entry cell of each program. Program 2 would start
                     // at cell 3 of a PGC with two cells.
                     return p.SetTitlePgc(1, 1, {CellsOfVob(1, 2), {1, 3}});
                   }},
                  {"menu without its VOB", ORV_E_VOB_NUMBER,
                   "*Error: PGC check for VTS#1 VTSM LU#1 PGC#1\n"
                   "*Error: In Cell#1, vob_id 1 is out of range [1..0]\n",
                   [](Project p) { return p.SetMenuPgc(1, 1, ZDVDEX_MENU_ROOT, {CellsOfVob(1)}); }},
                  {"cell of the VOB", ORV_E_VOB_NUMBER,
                   "*Error: In Cell#3, vob_cell_id 3 is out of range [1..2]\n",
                   [](Project p) { return p.SetTitlePgc(1, 1, {CellsOfVob(1, 3)}); }},
                  {"no chapters", ORV_E_NO_CHAPTERS,
                   "*Error: VTS Title Check for VTS#1 VTS_TT#1\n*Error: number of PTT is 0\n",
                   [](Project p) { return SetChapters(p, 1, {}); }},
                  {"chapter's PGC", ORV_E_PGC_NUMBER,
                   "*Error: VTS Title PTT Check for VTS#1 VTS_TT#1 PTT#2\n"
                   "*Error: PGC_ID 2 is out of range [1..1]\n",
                   [](Project p) {
                     // A chapter is a PGC number and a program number. The first is sound, and the
                     // second names PGC 2 where there is only PGC 1.
                     return SetChapters(p, 1, {{1, 1}, {2, 1}});
                   }},
                  {"chapter's program", ORV_E_PROGRAM_NUMBER,
                   "*Error: In PGC#1, ProgramNo 3 is out of range [1..2]\n",
                   [](Project p) {
                     return SetChapters(p, 1, {{1, 3}});
                   }},
                  {"chapter inside a parental block", ORV_E_PGC_NUMBER,
                   "*Error: PGC_ID 1 is the middle or last PGC in parental block\n",
                   [](Project p) {
                     // Rewrites the PGC that the chapters of title 1 already point to, so that
                     // they now lead to the end of a block and not to its start.
                     return p.SetTitlePgc(1, 1,
                                          {.cells = CellsOfVob(1, 2),
                                           .fields = {.nParentalBlockMode = ZDVDEX_BLOCK_LAST}});
                   }},
                  {"PGC of two titles", ORV_E_PGC_SHARED,
                   "*Error: PGC#1 has been refered by VTS Title 1 already\n",
                   [](Project p) {
                     // VTS title 1 has held PGC 1 since the setup, and a PGC may belong to one
                     // title only.
                     return SetChapters(p, 2, {{1, 1}});
                   }},
                  {"title's VTS", ORV_E_VTS_NUMBER,
                   "*Error: Title Check for Title #2\n*Error: VTS_ID 2 is out of range [1..1]\n",
                   [](Project p) { return SetTitle(p, 2, 2, 1); }},
                  {"title's number in its VTS", ORV_E_VTS_TITLE_NUMBER,
                   "*Error: VTS#1, VTS_TTN ID 0 is out of range [1..1]\n",
                   [](Project p) { return SetTitle(p, 1, 1, 0); }},
                  {"parental rows", ORV_E_PARENTAL_ROWS,
                   "*Error: Parental check for Parental Unit 1\n"
                   "*Error: Number of parental_id data (1) must be one plus total vts no\n",
                   [](Project p) {
                     // With one VTS the unit needs two rows, one plus the number of title sets,
                     // but gets one.
                     const ZDVDEX_PARENTAL_ROW row = {};
                     return p->SetParentalUnit(1, LetterCode("us"), 1, &row);
                   }},
                  {"no VTS", ORV_E_NO_VTS, "",
                   [](Project p) {
                     // Starts the project afresh, dropping the VTS 1 of the setup. A VOB in the
                     // VMGM domain doesn't bring a title set with it.
                     Must(p->NewProjectEx(ZDVDEX_MODE_DVD, 0));
                     return p.SetVob(ZDVDEX_DOMAIN_VMGM, 0, 1, Video());
                   }},
                  {"no titles", ORV_E_NO_TITLES,
                   "*Warning: VTS_TTN is not assigned for VTS#1 Title PGCN#1\n"
                   "*Warning: Use VTS_TTN from the previous PGC, VTS_TTN#d\n"
                   "*Error: Title Check, no title inserted to this volume\n",
                   [](Project p) {
                     // Without this the project would still have title 1 from the setup.
                     Must(p->NewProjectEx(ZDVDEX_MODE_DVD, 0));
                     Must(p.SetTitleVob(1, 1, Video()));
                     return p.SetTitlePgc(1, 1, {CellsOfVob(1)});
                   }},
                  {"VTS without titles", ORV_E_NO_TITLES, "no title inserted to VTS#2\n",
                   [](Project p) { return p.SetTitleVob(2, 1, Video()); }}},
                 true);
}

// A PGC picks its streams once for all its cells, so the VOBs it plays must agree on every stream
// it picks. Each row adds a VOB 2 that differs from VOB 1 and a PGC that plays both.
TEST(BadVobProject, StreamsThatDisagreeFailTheBuild) {
  // Static, so that the lambdas can use it without a capture.
  static const std::vector<ZDVDEX_PGC_CELL> kBothVobs = {{1, 1}, {2, 1}};
  ExpectRefusals(
      {{"audio coding", ORV_E_TITLE_AUDIO,
        "*Error: Audio 1, decode_stream 0 not consistant in vob 2\n",
        [](Project p) {
          // Decode stream 0 is AC-3 in VOB 1 and MPEG audio in VOB 2. The log counts the PGC's
          // audio from 1 but the decode stream from 0.
          Must(p.SetTitleVob(1, 2, {Video().video, {Tone("mp2", 1)}}));
          return p.SetTitlePgc(1, 1, {.cells = kBothVobs, .audio = {{0}}});
        }},
       {"sub-picture availability", ORV_E_TITLE_SUBPICTURE,
        "*Error: Subpicture 1, HD/SD Available flag 0x80 is not consistant in vob HD/SD Available "
        "flag 64, in vob 2\n",
        [](Project p) {
          // The message prints one flag in hexadecimal and the other in decimal: 0x80 is 128,
          // against 64.
          Must(p.SetTitleVob(
              1, 2, {.video = Video().video, .subpictures = {Subpicture(ZDVDEX_SUBPIC_HD_2BIT)}}));
          return p.SetTitlePgc(1, 1, {.cells = kBothVobs, .subpictures = {{}}});
        }},
       {"sub-picture coding", ORV_E_TITLE_SUBPICTURE,
        "*Error: Subpicture 1, letterbox_decode_stream 1 not consistant in vob 2\n",
        [](Project p) {
          // The two VOBs agree on stream 0, so the PGC picks stream 1 for letterbox, which VOB 1
          // doesn't have and VOB 2 has in another coding.
          Must(p.SetTitleVob(
              1, 2,
              {.video = Video().video,
               .subpictures = {Subpicture(), Subpicture(0, ZDVDEX_SUBPIC_CODING_HD_8BIT)}}));
          return p.SetTitlePgc(1, 1, {.cells = kBothVobs, .subpictures = {{{0, 0, 1, 0}}}});
        }}},
      true);
}

// Each row goes one past a limit of the disc format or fills a table beyond its size, and is
// otherwise sound as far as the tested check is concerned.
TEST(BadVobProject, WhatDoesNotFitItsFieldFailsTheBuild) {
  ExpectRefusals(
      {{"100 titles", ORV_E_TOO_MANY_TITLES,
        "*Error: Number of titles (100) exceeds maximum limit (99)\n",
        [](Project p) {
          // Titles 2 to 100 join title 1 of the setup, which makes 100. They are set in rising
          // order because a number can't skip ahead.
          for (int title = 2; title <= 100; ++title) Must(SetTitle(p, title, 1, 1));
          return S_OK;
        }},
       {"100 title sets", ORV_E_VTS_NUMBER,
        "*Error: Number of VTSs (100) exceeds maximum limit (99)\n",
        [](Project p) {
          // A menu call is enough to bring a title set into being. The new sets have no titles
          // either, but the expected code is that of the limit, so the count is checked first.
          for (int vts = 2; vts <= 100; ++vts) Must(p->SetVtsmMenu(vts, 1, 0, 0));
          return S_OK;
        }},
       {"256 cells", ORV_E_TOO_MANY_CELLS, "Number of cells (256) exceeds maximum limit (255)\n",
        [](Project p) {
          return p.SetTitlePgc(1, 1, {std::vector(256, ZDVDEX_PGC_CELL{1, 1}), {1, 2}});
        }},
       {"256 programs", ORV_E_PROGRAM_NUMBER,
        "Number of programs (256) exceeds maximum limit (255)\n",
        [](Project p) {
          // The entry cells may repeat: all 256 programs start at cell 1, so only their number is
          // at fault.
          return p.SetTitlePgc(1, 1, {CellsOfVob(1), std::vector<uint16_t>(256, 1)});
        }},
       {"tables beyond 64 KiB", ORV_E_INCONSISTENT, "do not fit in one PGC\n",
        [](Project p) {
          // A DVD command takes 8 bytes, so 8156 of them fill 65248 of 65536 bytes. The 288 left
          // are too few for the rest of the PGC.
          return p.SetTitlePgc(1, 1,
                               {.cells = CellsOfVob(1, 2), .pre = std::vector<ZDVD_COMMAND>(8156)});
        }},
       {"cell command 256", ORV_E_INCONSISTENT,
        "Cell command number (256) exceeds maximum limit (255)\n",
        [](Project p) {
          // The record's field can hold 256, so the value arrives whole and is refused instead of
          // wrapping to 0.
          return p.SetTitlePgc(1, 1, {{{1, 1}, {.nVobId = 1, .nVobCellId = 2, .nCommand = 256}}});
        }},
       {"angle block without a first cell", ORV_E_TITLE_VOB,
        "*Error: In Cell#2, the angle block has no first cell\n",
        [](Project p) {
          // Cell 1 is an ordinary cell and cell 2 closes an angle block that was never opened.
          return p.SetTitlePgc(1, 1, {{{1, 1}, {1, 2, 0, ZDVDEX_BLOCK_LAST}}, {1, 2}});
        }}},
      true);
}

// A failed Build leaves the project as it was, so correcting the one bad record is enough to build
// it.
TEST(BadVobProject, CanBeMendedAndBuilt) {
  LogCapture log;
  VobProject project;
  VobPlan first = Video({.nMarkOutVideoFrameNo = 13});
  // Both VOBs carry the flag, since second copies these cells. A disc has one layer break, so the
  // first is kept and the second gives a warning.
  first.cells[0].nCellFlags = ZDVDEX_CELL_LAYER_BREAK;
  VobPlan second = Continuing();
  second.cells = first.cells;
  ASSERT_OK(project.SetTitleVob(1, 1, first));
  ASSERT_OK(project.SetTitleVob(1, 2, second));
  // The second cell names VOB 3, which isn't there. AddTitle accepts it and Build refuses it.
  ASSERT_OK(project.AddTitle(1, 1, {{{1, 1}, {3, 1}}}));
  ASSERT_RESULT(project.Build(), ORV_E_VOB_NUMBER);

  ASSERT_OK(project.SetTitlePgc(1, 1, {{{1, 1}, {2, 1}}}));
  log.Clear();
  EXPECT_OK(project.Build());
  EXPECT_THAT(log.Text(),
              HasSubstr("Layer break set at VTS#1 VTS_TT VOB#1 CELL#1\n"
                        "Layer break set at VTS#1 VTS_TT VOB#2 CELL#1\n"
                        "*Warning: Layer break point is skipped because it was set already\n"));
}

// One object offers both interfaces, and the first successful NewProject or NewProjectEx settles
// its model for good as far as the calls below go.
TEST(AuthoringModels, ExcludeEachOther) {
  const auto titles = Create<IZdvdAuthor>(CLSID_ZdvdVideo);
  auto vobs = titles.As<IZdvdAuthorEx>();
  // The null pointer doesn't matter yet: the state of the project is checked before the arguments.
  EXPECT_RESULT(titles->AddTitle(nullptr), ORV_E_NOT_READY);
  EXPECT_RESULT(vobs->SetTitle(1, nullptr), ORV_E_NOT_READY);
  EXPECT_RESULT(vobs->SetImageFilter(0, 0), ORV_E_NOT_READY);
  // A refused mode doesn't settle the model, as the valid call after it still succeeds.
  EXPECT_RESULT(vobs->NewProjectEx(2, 0), E_INVALIDARG);

  ASSERT_OK(vobs->NewProjectEx(ZDVDEX_MODE_DVD, 0));
  EXPECT_RESULT(titles->NewProject(), ORV_E_WRONG_MODEL);
  EXPECT_RESULT(titles->AddTitle(nullptr), ORV_E_WRONG_MODEL);
  EXPECT_RESULT(titles->AddTitleEx(nullptr, nullptr, nullptr), ORV_E_NOT_READY);
  EXPECT_RESULT(vobs->NotSupportedEx(0, 0, 0, 0), ORV_E_NOT_SUPPORTED);
  EXPECT_RESULT(vobs->Build("", nullptr), ORV_E_NOT_READY);  // it has no VOB

  // A second object is needed to try the opposite order, because the first is now bound to the VOB
  // model.
  vobs = Create<IZdvdAuthorEx>(CLSID_ZdvdVideo);
  ASSERT_OK(vobs.As<IZdvdAuthor>()->NewProject());
  EXPECT_RESULT(vobs->NewProjectEx(ZDVDEX_MODE_DVD, 0), ORV_E_WRONG_MODEL);
  EXPECT_RESULT(vobs->SetTitle(1, nullptr), ORV_E_WRONG_MODEL);
}

}  // namespace
}  // namespace orvalt::test
