/*
 * Checks how a disc directory names, lists, imports and removes its items, without building an
 * image. Tests add items through the helpers, which leave the description of the newest item in
 * `info` and an imported folder in `sub`, and compare those with what the directory reports. Names
 * depend on the siblings already present, so the order of additions matters. A directory also
 * keeps the result of its last operation, which a later call replaces.
 */
#include <gmock/gmock.h>

#include "support/command.h"
#include "support/engine.h"

namespace orvalt::test {
namespace {

using testing::ElementsAre;

class DiscDirectory : public testing::Test {
 protected:
  DiscDirectory() {
    Must(cd->NewProject());
    Must(cd->GetRootDirectory(&root));
  }

  /// Adds a file, or a directory, under `name` in both forms and leaves its description in `info`.
  HRESULT Add(const std::string& name, bool isDirectory = false) {
    return isDirectory
               ? root->AddDirectory(name.c_str(), nullptr, nullptr, &info, nullptr)
               : root->AddFileA(file.c_str(), name.c_str(), Wide(name).c_str(), nullptr, &info);
  }
  HRESULT AddFolderA(const std::string& path, BOOL continueOnError = FALSE) {
    return root->AddFolderA(path.c_str(), nullptr, nullptr, continueOnError, nullptr, &info, &sub);
  }

  static std::vector<std::string> IsoNames(IDiscDirectory& directory) {
    std::vector<std::string> names;
    // Numbers run from zero, and the loop ends when one past the last item is refused. That
    // refusal counts as a failure too, so look at GetLastError before listing names.
    for (DiscItemInfo item; directory.GetItemInfo(ULONG(names.size()), &item) == S_OK;) {
      names.push_back(item.pszIsoName);
    }
    return names;
  }
  void ExpectLastError(HRESULT expected, const std::string& item) {
    // Starts as a value that no caller expects, so that an output left unwritten is noticed.
    HRESULT result = S_FALSE;
    const char* name = nullptr;
    const WCHAR* wideName = nullptr;
    ASSERT_OK(root->GetLastError(&result, &name, &wideName, 0));
    EXPECT_RESULT(result, expected);
    EXPECT_EQ(name, item);
    EXPECT_EQ(wideName, Wide(item));
  }

  const TempFolder folder;
  const std::string file = folder.Write("readme.txt", "x");
  ComPtr<IZdcdDataCdApi> cd = Create<IZdcdDataCdApi>(CLSID_ZdcdDataCd);
  IDiscDirectory* root = nullptr;
  IDiscDirectory* sub = nullptr;
  DiscItemInfo info = {};
};

TEST_F(DiscDirectory, NamesAreMadeValidAndUniqueAmongSiblings) {
  const auto run = [](char letter, size_t count) { return std::string(count, letter); };
  // The cases share one root and run in order, so a counter comes from the rows above it. Cut file
  // names have 31 characters in ISO form and 64 in Joliet form, dot and counter included: 25 +
  // `_2` + `.MPG` is 31, and 58 + `_2` + `.mpg` is 64. Directories get 30 in ISO form and no dot.
  const struct {
    std::string given, iso, joliet;
    bool isDirectory = false;
  } cases[] = {
      {"README.TXT", "README.TXT", "README.TXT"},
      {"Readme.txt", "README_2.TXT", "Readme.txt"},
      {"Readme.txt", "README_3.TXT", "Readme_2.txt"},
      {"readme", "README.", "readme"},
      {"my +file.txt", "MY_FILE.TXT", "my +file.txt"},
      {"x~1.b.c", "X~1_B.C", "x~1.b.c"},
      {"  a:|b  .", "A_B_.", "a b"},
      {" ?* ", "_.", "_"},
      {run('a', 66) + ".mpg", run('A', 27) + ".MPG", run('a', 60) + ".mpg"},
      {run('a', 67) + ".mpg", run('A', 25) + "_2.MPG", run('a', 58) + "_2.mpg"},
      {"ab." + run('e', 70), "AB." + run('E', 28), "ab." + run('e', 61)},
      {run('b', 70) + "." + run('e', 70), run('B', 30) + ".", run('b', 63) + "."},
      {run('d', 35), run('D', 30), run('d', 35), true},
      {run('d', 36), run('D', 28) + "_2", run('d', 36), true},
  };
  for (const auto& [given, iso, joliet, isDirectory] : cases) {
    SCOPED_TRACE(given);
    // S_FALSE tells the caller that the ISO name is not the one it gave; a changed Joliet name
    // alone does not enter into this expectation.
    ASSERT_RESULT(Add(given, isDirectory), given == iso ? S_OK : S_FALSE);
    EXPECT_EQ(info.pszIsoName, iso);
    EXPECT_EQ(info.pwszJolietName, Wide(joliet));
  }
}

TEST_F(DiscDirectory, CuttingANameSplitsNoCharacter) {
  // The emoji takes two UTF-16 units, the 64th and 65th, so a cut after 64 would keep half of it.
  // In UTF-8 the accented letter fills bytes 30 and 31, so a cut after 30 bytes would split that
  // as well.
  const auto name = Wide(std::string(29, 'A') + "é" + std::string(33, 'A') + "😀");
  ASSERT_RESULT(root->AddDirectory(nullptr, name.c_str(), nullptr, &info, nullptr), S_FALSE);
  EXPECT_EQ(info.pwszJolietName, name.substr(0, 63));
#ifndef _WIN32
  EXPECT_EQ(info.pszIsoName, std::string(29, 'A'));
#endif
}

TEST_F(DiscDirectory, ACollisionTakesTheLowestFreeCounter) {
  const std::string stem(26, 'N');
  // Cut to 30 characters, all these names are equal. The first keeps its 30 letters, and item i
  // gets the counter i + 1, so the last, item 100, ends in `_101`.
  for (int i = 0; i < 101; ++i) Must(Add(stem + "NNNN" + std::to_string(i), true));
  EXPECT_EQ(info.pszIsoName, stem + "_101");
  // Item 11 held the counter 12, which the next colliding name must take instead of going on to
  // 102. The shorter counter leaves room for one more letter of the stem.
  ASSERT_OK(root->RemoveItem(11));
  Must(Add(stem + "NNNNN", true));
  EXPECT_EQ(info.pszIsoName, stem + "N_12");
}

TEST_F(DiscDirectory, AnImportedFolderCanBeWalkedAndRemoved) {
  folder.Write("top/a.bin", Bytes(2049));
  folder.Write("top/inner/b.bin", Bytes(1));
  ASSERT_OK(AddFolderA(folder / "top"));
  EXPECT_EQ(info.bIsDirectory, 1U);
  EXPECT_THAT(IsoNames(*sub), ElementsAre("A.BIN", "INNER"));
  ASSERT_OK(sub->GetItemInfo(0, &info));
  EXPECT_STREQ(info.pszSourcePath, "a.bin");
  EXPECT_EQ(info.pszSourceFolder, folder / "top");
  EXPECT_EQ(info.pwszSourcePath, nullptr);

  ULONG number = 0;
  ASSERT_RESULT(root->AddFileW(Wide(file).c_str(), nullptr, nullptr, &number, &info), S_FALSE);
  EXPECT_EQ(number, 1U);
  EXPECT_STREQ(info.pszIsoName, "README.TXT");
  EXPECT_EQ(info.pwszSourcePath, Wide(file));
  EXPECT_EQ(info.pwszSourceFolder, nullptr);
  // The total reaches into subfolders: 2049 bytes take two sectors, and b.bin and readme.txt one
  // each.
  ASSERT_OK(root->GetTotalFileSectors(&number));
  EXPECT_EQ(number, 4U);

  IDiscDirectory* other = nullptr;
  // Neither a parent of the root nor a directory behind a file's number exists. Both calls answer
  // S_FALSE, not an error code, and leave a null pointer.
  EXPECT_RESULT(root->GetParent(&other), S_FALSE);
  EXPECT_RESULT(root->GetSubDirectory(1, &other), S_FALSE);
  EXPECT_EQ(other, nullptr);
  ASSERT_OK(root->GetSubDirectory(0, &other));
  ASSERT_OK(other->GetParent(&other));
  EXPECT_EQ(ComPtr(other).As<IDiscDirectory>().Get(), root);

  ASSERT_OK(root->RemoveItem(0));
  ASSERT_OK(root->GetCount(&number));
  EXPECT_EQ(number, 1U);
}

TEST_F(DiscDirectory, AFailureIsKeptWithTheItemItHappenedOn) {
  EXPECT_RESULT(root->AddFileA((folder / "gone").c_str(), nullptr, nullptr, nullptr, nullptr),
                ORV_E_OPEN);
  // The refused query is not kept itself: the next line still finds the failure of AddFileA.
  EXPECT_RESULT(root->GetLastError(nullptr, nullptr, nullptr, 1), E_INVALIDARG);
  ExpectLastError(ORV_E_OPEN, folder / "gone");
  for (const std::string& path : {folder.Path(), file, std::string()}) {
    EXPECT_RESULT(AddFolderA(path), ORV_E_BAD_FOLDER);
    ExpectLastError(ORV_E_BAD_FOLDER, path);
  }
  EXPECT_RESULT(root->GetItemInfo(0, &info), E_INVALIDARG);
  ExpectLastError(E_INVALIDARG, "");
  EXPECT_RESULT(root->AddDirectory(nullptr, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
  EXPECT_RESULT(root->AddFileW(nullptr, nullptr, nullptr, nullptr, nullptr), E_POINTER);
  // A success replaces the kept failure, so callers have to ask before their next call.
  Must(Add("FINE.TXT"));
  ExpectLastError(S_OK, "");
}

TEST_F(DiscDirectory, AnImportStopsAtOrSkipsANameThatCannotBeSpelled) {
  // The names on either side of the bad one show whether an import stopped there or went on to
  // `z`.
  folder.Write("top/inner/a", "");
  folder.Write("top/inner/z", "");
#ifdef _WIN32
  MustRun("touch " + Quote(folder / "top/inner/m写"));
#else
  folder.Write("top/inner/m?", "");
#endif
  EXPECT_RESULT(AddFolderA(folder / "top"), ORV_E_NAME_NOT_ANSI);
  ExpectLastError(ORV_E_NAME_NOT_ANSI, "m?");
  // The import that stopped leaves the directories it had already made.
  EXPECT_THAT(IsoNames(*sub), ElementsAre("INNER"));

  ASSERT_OK(AddFolderA(folder / "top", TRUE));
  ExpectLastError(S_OK, "");
  ASSERT_OK(sub->GetSubDirectory(0, &sub));
  EXPECT_THAT(IsoNames(*sub), ElementsAre("A.", "Z."));
}

TEST_F(DiscDirectory, LinksAreFollowedUnlessTheyLeadBack) {
  folder.Write("top/a/file", "x");
  MustRun("cd " + Quote(folder / "top") + " && ln -s .. a/up && ln -s a b");
  ASSERT_OK(AddFolderA(folder / "top"));
  MustRun("cd " + Quote(folder / "top") + " && rm a/up b");  // links trip the clean-up on Windows
  EXPECT_THAT(IsoNames(*sub), ElementsAre("A", "B"));
  ASSERT_OK(sub->GetSubDirectory(1, &sub));
  // `up` leads back to `top` and is left out on this route through `b` as well, while `b` itself
  // is followed and gives the file a second time.
  EXPECT_THAT(IsoNames(*sub), ElementsAre("FILE."));
}

}  // namespace
}  // namespace orvalt::test
