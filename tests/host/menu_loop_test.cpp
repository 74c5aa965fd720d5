/*
 * Authors a disc whose title menu loops back to a point inside its first VOBU, then plays it to
 * see that the loop still has a cell to go to. The structures hold pointers to the commands and
 * the path, so these stay alive until the build is done.
 */
#include <gmock/gmock.h>

#include "support/command.h"
#include "support/dvd_commands.h"
#include "support/engine.h"
#include "support/media.h"

namespace orvalt::test {
namespace {

TEST(MenuLoop, LoopWithinTheFirstVobuStillHasItsSecondCell) {
  const TempFolder folder;
  folder.MakeFolder("VIDEO_TS");
  const std::string video = DvdVideo(Tv::kNtsc);
  const ZDVD_COMMAND start = JumpTitleMenu();
  const ZDVD_COMMAND loop = LinkCell(2);
  const ZDVD_TITLE title = {.pszVideoFiles = video.c_str()};
  const ZDVD_MENU menu = {.pszVideoFile = video.c_str(),
                          .nNumCellCommands = 1,
                          .pCommands = &loop,
                          .nCellCommand = 1,
                          .nLoopFrame = 3};
  const auto author = Create<IZdvdAuthor>(CLSID_ZdvdVideo);
  ASSERT_OK(author->NewProject());
  ASSERT_OK(author->AddTitle(&title));
  ASSERT_OK(author->AddVmgMenu(&menu, nullptr));
  ASSERT_OK(author->SetFirstPlayCommands(1, &start));
  ASSERT_OK(author->Build(folder.Path().c_str(), nullptr));

  MustRun("dvd-read " + Quote(folder.Path()));
  // Two rounds show that playback stays in cell 2 and does not fall back to the first.
  EXPECT_THAT(MustRun("dvd-play " + Quote(folder.Path()) + " vobus=5 vobus=5"),
              testing::EndsWith("> vobus=5\nvmgm cell 2 vob 1\n> vobus=5\nvmgm cell 2 vob 1\n"));
}

}  // namespace
}  // namespace orvalt::test
