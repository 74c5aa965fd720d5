// The play sequence descriptor: how menus, entries and lists become lists that link to each other.
#include <gmock/gmock.h>

#include "support/cd_packs.h"
#include "support/vcd_host.h"

namespace orvalt::test {
namespace {

using testing::ElementsAre;
using Words = std::vector<uint16_t>;

constexpr uint32_t kInfo = 150;
// The table of list offsets fills the 32 sectors from here up to the PSD, 2048 bytes each. That is
// room for 32768 words, so the word of LID n lies at byte 2n and the highest LID is 32767.
constexpr uint32_t kLot = 152;
constexpr uint32_t kPsd = 184;
// Stands both for a link that leads nowhere and for a LID that no list uses.
constexpr uint16_t kNone = 0xFFFF;
constexpr VcdLinkTarget kInherit = {ZVCD_LINK_INHERIT, 0, 0};

Words WordsAt(const CdImage& image, uint32_t sector, size_t offset, size_t count) {
  const Bytes bytes = BytesAt(image, sector, offset, 2 * count);
  Words words;
  for (size_t i = 0; i < count; ++i) {
    // Words on the disc have their high byte first: 0x10, 0x01 reads as 0x1001.
    words.push_back(uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]));
  }
  return words;
}

/// Links give a list's place in units of eight bytes.
Words ListAt(const CdImage& image, size_t place, size_t words) {
  return WordsAt(image, kPsd, 8 * place, words);
}

// The result points into `items`, so the vector has to outlive every use of the list. Members
// without a value here are zero, which leaves `bTimingSet` off until a test sets it.
ZVCD_PLAYLIST PlayListOf(const std::vector<VcdLinkTarget>& items) {
  return {int32_t(items.size()), items.data(), kInherit, kInherit, kInherit};
}

ZVCD_SELECTIONLIST SelectionListOf(VcdLinkTarget item, const std::vector<VcdLinkTarget>& choices) {
  return {item,    int32_t(choices.size()), choices.data(), kInherit, kInherit, kInherit, kInherit,
          kInherit};
}

TEST(VcdLists, InheritFromTheirFirstItemAndStartWithTheStartItem) {
  const VcdHost host(CdKind::kVcd);
  const std::string video = CdVideo(CdKind::kVcd, Tv::kNtsc);
  ASSERT_OK(host.AddTitle({video}));
  const ZVCD_ENTRY chapter = {30, ToEntry(2), ToItem(ZVCD_KIND_END), ToItem(ZVCD_KIND_MENU), 0x123,
                              4,  5};
  ASSERT_OK(host.AddTitle({video}, "", {EntryAt(0), chapter}));

  const std::string picture = SmoothBmp(720, 480);
  const std::vector choices = {ToEntry(1), ToEntry(2, 1), ToItem(ZVCD_KIND_SELECTION_LIST, 1)};
  ZVCD_MENU menu = MenuOf(picture);
  menu.nNumSelections = 3;
  menu.pSelections = choices.data();
  // The play list named here is set only further down. Targets may name what does not exist yet,
  // because they are resolved when the image is built.
  menu.nextTarget = menu.timeoutTarget = ToItem(ZVCD_KIND_PLAYLIST);
  menu.nWaitTime = 9;
  menu.nBaseSelection = 7;
  ASSERT_OK(host->AddMenu(&menu));

  const std::vector items = {ToEntry(2, 1), ToItem(ZVCD_KIND_MENU)};
  const std::vector menuOnly = {ToItem(ZVCD_KIND_MENU)};
  ZVCD_PLAYLIST timed = PlayListOf(menuOnly);
  timed.prevTarget = ToEntry(1);
  timed.bTimingSet = TRUE;
  timed.nPlayingTime = 15;
  timed.nAutoWaitTime = 2;
  const ZVCD_PLAYLIST inheriting = PlayListOf(items);
  ASSERT_OK(host->SetPlayList(1, &timed));
  // Play list 1 was set before play list 0, so the links below show that a target goes by the
  // index and not by the order of the calls.
  ASSERT_OK(host->SetPlayList(0, &inheriting));

  const ZVCD_SELECTIONLIST overMenu = SelectionListOf(ToItem(ZVCD_KIND_MENU), menuOnly);
  ZVCD_SELECTIONLIST overEntry = SelectionListOf(ToEntry(2, 1), items);
  overEntry.defaultTarget = ToEntry(1);
  overEntry.bTimingSet = overEntry.bLoopSet = overEntry.bJumpAfterPlay = 1;
  overEntry.nLoopCount = 5;
  // With two choices a base of 100 is not kept: the list comes out with base 1, the low byte of
  // 0x0201.
  overEntry.nBaseSelection = 100;
  ASSERT_OK(host->AddSelectionList(&overMenu));
  ASSERT_OK(host->SetSelectionList(1, &overEntry));
  const VcdLinkTarget start = ToItem(ZVCD_KIND_PLAYLIST, 1);
  ASSERT_OK(host->SetStartItem(&start));

  const CdImage image = host.Build();
  // The start item takes LID 1; then come the menu, the entries, the other play list, the
  // selection lists and the end list. Each list is padded to whole units of eight bytes: the
  // menu's 13 words are 26 bytes and take 32, so the list after it lies at 2 + 4 = 6.
  EXPECT_EQ(WordsAt(image, kLot, 0, 11), (Words{0, 0, 2, 6, 8, 10, 12, 15, 18, 21, kNone}));
  EXPECT_EQ(WordsAt(image, kInfo, 44, 2), (Words{0, 22 * 8}));  // the PSD's size
  EXPECT_EQ(WordsAt(image, kInfo, 52, 1), Words{9});            // the highest LID
  // Type and count, LID, previous, next, return, playing time, wait times, items.
  EXPECT_EQ(ListAt(image, 0, 8), (Words{0x1001, 1, 6, 12, kNone, 15, 0x0002, 1000}));
  EXPECT_EQ(ListAt(image, 6, 8), (Words{0x1001, 3, kNone, kNone, kNone, 0, 0, 2}));
  EXPECT_EQ(ListAt(image, 10, 8), (Words{0x1001, 5, 8, 21, 2, 0x123, 0x0405, 102}));
  // Its first item is the second entry of title 2, so its links and times repeat those of that
  // entry's own list at place 10.
  EXPECT_EQ(ListAt(image, 12, 9), (Words{0x1002, 6, 8, 21, 2, 0x123, 0x0405, 102, 1000}));
  // Type, count and base, LID, previous, next, return, default, time-out, wait and loop, item,
  // selections.
  EXPECT_EQ(ListAt(image, 2, 13),
            (Words{0x1800, 0x0307, 2, kNone, 12, kNone, kNone, 12, 0x0981, 1000, 6, 10, 18}));
  EXPECT_EQ(ListAt(image, 15, 11),
            (Words{0x1800, 0x0107, 7, kNone, 12, kNone, kNone, 12, 0x0981, 1000, 2}));
  // The default target and the loop count of 5 are its own, while the previous, next and return
  // links come from the entry that it plays.
  EXPECT_EQ(ListAt(image, 18, 12),
            (Words{0x1800, 0x0201, 8, 8, 21, 2, 6, kNone, 0x0085, 102, 10, 2}));
  EXPECT_EQ(ListAt(image, 21, 4), (Words{0x1F00, 0, 0, 0}));
}

TEST(VcdLists, ChainThePagesOfAMenuSource) {
  FakeMenuSource three({{.seconds = 100}, {.seconds = 0}, {.seconds = -1}});
  FakeMenuSource two({{.seconds = 61}, {.seconds = 2000}});
  const VcdHost host(CdKind::kSvcd);
  // The failing call has to release the source and leave no menu behind, or the menu numbers
  // expected below would be shifted.
  three.failingPage = 2;
  EXPECT_RESULT(host->AddMenuPages(ZVCD_NTSC, &three, nullptr, nullptr, nullptr), kHostFailure);
  EXPECT_EQ(three.References(), 0);
  three.failingPage = -1;

  VcdLinkTarget first = {};
  ULONG menus = 0;
  ASSERT_OK(host->AddMenuPages(ZVCD_NTSC, &three, nullptr, &first, &menus));
  EXPECT_EQ(menus, 3U);
  const VcdLinkTarget second = ToItem(ZVCD_KIND_MENU, 1);
  const VcdLinkTarget third = ToItem(ZVCD_KIND_MENU, 2);
  ASSERT_OK(host->AddMenuPagesLinked(ZVCD_NTSC, &two, &first, &second, &third));
  ASSERT_OK(host->AddMenuWithLinks(ZVCD_NTSC, &two, nullptr, &second, nullptr, &third));

  const CdImage image = host.Build();
  // Previous, next, return, default, time-out, wait and loop, item.
  const auto links = [&](size_t menu) { return WordsAt(image, kPsd, 24 * menu + 6, 7); };
  // Waits above 60 seconds count in tens: 100 gives 60 + 40 / 10 = 64, and the 2000 of the other
  // source 60 + 194 = 0xFE. A wait of -1 becomes 0xFF.
  EXPECT_THAT(links(0), ElementsAre(kNone, 3, kNone, kNone, 3, 64 << 8 | 0x81, 1000));
  EXPECT_THAT(links(1), ElementsAre(0, 6, 0, kNone, 6, 0x0305, 1001));
  EXPECT_THAT(links(2), ElementsAre(3, 0, 0, kNone, 0, 0xFF81, 1002));
  EXPECT_THAT(links(3), ElementsAre(0, 12, 6, kNone, 12, 60 << 8 | 0x81, 1003));
  EXPECT_THAT(links(4), ElementsAre(9, 3, 6, kNone, 3, 0xFE81, 1004));
  // Both pages make one menu here. Without a next target, its time-out leads to the return target.
  EXPECT_THAT(links(5), ElementsAre(3, kNone, 6, kNone, 6, 0x0001, 1005));
  EXPECT_EQ(WordsAt(image, kInfo, 52, 1), Words{6});  // nothing leads to the end list
}

TEST(VcdLists, MayFillHalfAMegabyte) {
  const VcdHost host(CdKind::kVcd);
  ASSERT_OK(host.AddTitle({CdVideo(CdKind::kVcd, Tv::kNtsc)}));
  const std::vector items(255, ToEntry(1));
  // Seven words come before the 255 items: 262 words are 524 bytes, padded to 528.
  const ZVCD_PLAYLIST list = PlayListOf(items);  // 528 bytes
  for (int i = 0; i < 992; ++i) ASSERT_OK(host->AddPlayList(&list));
  const CdImage image = host.Build();
  // This is 523800 bytes, 488 below 512 KiB, so one more list of 528 bytes goes past the limit.
  constexpr uint32_t kBytes = 16 + 992 * 528 + 8;
  EXPECT_EQ(WordsAt(image, kInfo, 44, 2), (Words{kBytes >> 16, kBytes & 0xFFFF}));
  EXPECT_TRUE(image.CheckSectors());

  ASSERT_OK(host->AddPlayList(&list));
  EXPECT_RESULT(host.TryBuild(), ORV_E_PSD_TOO_LARGE);
}

TEST(VcdLists, MayUseEveryLidUnlessTheEndListNeedsOne) {
  const VcdHost host(CdKind::kVcd);
  ASSERT_OK(host.AddTitle({CdVideo(CdKind::kVcd, Tv::kNtsc)}));
  const std::vector items = {ToEntry(1)};
  ZVCD_PLAYLIST list = PlayListOf(items);
  for (int lid = 2; lid <= 32767; ++lid) ASSERT_OK(host->AddPlayList(&list));
  // LID n lies at place 2(n - 1), as each list takes 16 bytes. The last word of the table's last
  // sector belongs to LID 32767.
  EXPECT_EQ(WordsAt(host.Build(), kLot + 31, 2046, 1), Words{32766 * 2});

  // The lists take 32767 * 16 = 524272 bytes, so the 8 of an end list would still fit. What is
  // lacking is a LID for it.
  list.nextTarget = ToItem(ZVCD_KIND_END);
  ASSERT_OK(host->SetPlayList(0, &list));
  EXPECT_RESULT(host.TryBuild(), ORV_E_PSD_TOO_LARGE);
}

TEST(VcdLists, AreCheckedBeforeTheImageIsTouched) {
  const VcdHost host(CdKind::kVcd);
  ASSERT_OK(host.AddTitle({CdVideo(CdKind::kVcd, Tv::kNtsc)}));
  // Stands in the image's place, to show that a refused build does not overwrite it.
  host.folder.Write("disc.img", "an earlier image");
  const struct {
    std::vector<VcdLinkTarget> items;
    VcdLinkTarget next;
    HRESULT result;
  } cases[] = {
      {{}, kInherit, ORV_E_INCONSISTENT},
      {{ToEntry(1), ToItem(ZVCD_KIND_PLAYLIST)}, kInherit, ORV_E_INCONSISTENT},
      {{ToEntry(2)}, kInherit, ORV_E_BAD_REFERENCE},
      {{ToEntry(1)}, ToEntry(1, 1), ORV_E_BAD_REFERENCE},
      {{ToEntry(1)}, ToItem(ZVCD_KIND_MENU), ORV_E_BAD_REFERENCE},
      {{ToEntry(1)}, ToItem(ZVCD_KIND_PLAYLIST, 1), ORV_E_BAD_REFERENCE},
      {{ToEntry(1)}, ToItem(ZVCD_KIND_SELECTION_LIST), ORV_E_BAD_REFERENCE},
  };
  for (const auto& [items, next, result] : cases) {
    ZVCD_PLAYLIST list = PlayListOf(items);
    list.nextTarget = next;
    // Replaces the list of the case before, so each build meets one mistake. The call itself takes
    // the list; the build refuses it.
    ASSERT_OK(host->SetPlayList(0, &list));
    EXPECT_RESULT(host.TryBuild(), result);
  }
  EXPECT_EQ(LoadText(host.imagePath), "an earlier image");

  // A list keeps its number of items or choices in one byte, so 255 is the most, and 256 is
  // refused at the call already.
  const std::vector tooMany(256, ToEntry(1));
  const ZVCD_PLAYLIST longList = PlayListOf(tooMany);
  const ZVCD_SELECTIONLIST wideChoice = SelectionListOf(ToEntry(1), tooMany);
  const ZVCD_PLAYLIST good = PlayListOf(cases[3].items);
  EXPECT_RESULT(host->AddPlayList(&longList), E_INVALIDARG);
  EXPECT_RESULT(host->AddSelectionList(&wideChoice), E_INVALIDARG);
  EXPECT_RESULT(host->SetPlayList(-1, &good), E_INVALIDARG);
  ASSERT_OK(host->SetPlayList(0, &good));
  EXPECT_OK(host.TryBuild());

  const VcdLinkTarget start = ToEntry(2);
  ASSERT_OK(host->SetStartItem(&start));
  EXPECT_RESULT(host.TryBuild(), ORV_E_BAD_REFERENCE);
}

}  // namespace
}  // namespace orvalt::test
