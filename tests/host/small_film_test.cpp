#include <gmock/gmock.h>

#include <sstream>

#include "support/command.h"
#include "support/dvd_commands.h"
#include "support/engine.h"
#include "support/media.h"
#include "support/transport_stream.h"
#include "support/vob_checker.h"

namespace orvalt::test {
namespace {

/// For how many fields a decoder shows the video of a file.
int FieldsShown(const std::string& path) {
  std::istringstream frames(
      MustRun("ffprobe -v error -select_streams v -show_entries frame=repeat_pict "
              "-of default=nw=1:nk=1 " +
              Quote(path)));
  int fields = 0;
  for (int repeated = 0; frames >> repeated;) fields += 2 + repeated;
  return fields;
}

// 240 lines are 15 rows of macroblocks in a progressive sequence, but 16 in an interlaced one.
TEST(SmallFilm, DecodesAndKeepsItsLengthAfterPulldown) {
  const std::string source =
      "-f lavfi -i testsrc2=s=352x240:r=24000/1001 -f lavfi -i sine=r=48000 -t 3.837 "
      "-c:v mpeg2video -g 12 -b:v 1M -maxrate 2M -bufsize 1835008 -aspect 4:3 ";
  // Each leaves a last VOBU of 0.4 s or more, which the multiplexer need not lengthen.
  for (const char* options : {"-bf 2 -f mpeg2video", "-bf 0 -g 16 -f mpeg2video",
                              "-bf 2 -flags +ildct -f mpeg2video", "-bf 2 -c:a ac3 -f dvd"}) {
    SCOPED_TRACE(options);
    const std::string film = MakeMedia("film.mpg", source + options);
    const TempFolder folder;
    folder.MakeFolder("VIDEO_TS");
    const ZDVD_TITLE title = {.pszVideoFiles = film.c_str()};
    const ZDVD_COMMAND start = JumpTitle(1);
    const auto author = Create<IZdvdAuthor>(CLSID_ZdvdVideo);
    ASSERT_OK(author->NewProject());
    ASSERT_OK(author->AddTitle(&title));
    ASSERT_OK(author->SetFirstPlayCommands(1, &start));
    ASSERT_OK(author->Build(folder.Path().c_str(), nullptr));

    // 92 frames of film last as long as 115 of NTSC.
    const std::string vob = folder / "VIDEO_TS/VTS_01_1.VOB";
    EXPECT_EQ(DecodeErrors(vob), "");
    EXPECT_EQ(FieldsShown(vob), 230);
    EXPECT_EQ(VobFaults(folder / "VIDEO_TS"), "");
    EXPECT_THAT(MustRun("dvd-read " + Quote(folder.Path())), testing::HasSubstr("0:00:03.25/30"));
  }
}

TEST(SmallFilm, KeepsEveryPacketOfATransportStream) {
  const Bytes film =
      LoadBytes(MakeMedia("film.m2v",
                          "-f lavfi -i testsrc2=s=352x480:r=24000/1001 -frames:v 48 -c:v "
                          "mpeg2video -g 12 -bf 2 -b:v 2M -maxrate 4M -bufsize 1835008 -flags "
                          "+ildct"));
  // Every picture coding extension begins in one packet and has its flags in the next.
  const std::vector<size_t> cuts = CutsBeforePictureFlags(film);
  ASSERT_EQ(cuts.size(), 48U);
  const TempFolder folder;
  folder.MakeFolder("VIDEO_TS");
  const std::string source = folder.Write("film.ts", VideoTransportStream(film, cuts));
  const ZDVD_TITLE title = {.pszVideoFiles = source.c_str()};
  const ZDVD_COMMAND start = JumpTitle(1);
  const auto author = Create<IZdvdAuthor>(CLSID_ZdvdVideo);
  ASSERT_OK(author->NewProject());
  ASSERT_OK(author->AddTitle(&title));
  ASSERT_OK(author->SetFirstPlayCommands(1, &start));
  ASSERT_OK(author->Build(folder.Path().c_str(), nullptr));

  // 48 frames of film last as long as 60 of NTSC.
  const std::string vob = folder / "VIDEO_TS/VTS_01_1.VOB";
  EXPECT_EQ(DecodeErrors(vob), "");
  EXPECT_EQ(FieldsShown(vob), 120);
  EXPECT_EQ(VobFaults(folder / "VIDEO_TS"), "");
}

}  // namespace
}  // namespace orvalt::test
