/*
 * Checks rules for Windows paths, version names and file systems as plain functions of their
 * arguments.
 */
#include "platform/win32/rules.h"

#include <gtest/gtest.h>

namespace orvalt::test {
namespace {

TEST(LongPath, IsUsedBeyond260Characters) {
  // Three characters and 257 make exactly 260, which still needs no prefix.
  const WideString longest = LR"(C:\)" + WideString(257, L'a');
  EXPECT_EQ(platform::ToLongPath(longest), longest);
  // The prefix switches off Windows' own path clean-up, so the forward slash must be turned round
  // here.
  EXPECT_EQ(platform::ToLongPath(longest + L"/b"), LR"(\\?\)" + longest + LR"(\b)");
  // A prefixed path must not get a second prefix.
  EXPECT_EQ(platform::ToLongPath(LR"(\\?\)" + longest), LR"(\\?\)" + longest);

  const WideString share = LR"(server\share\)" + WideString(260, L'a');
  // For a share, UNC replaces the two leading backslashes.
  EXPECT_EQ(platform::ToLongPath(LR"(\\)" + share), LR"(\\?\UNC\)" + share);
}

TEST(WindowsName, FollowsVersionAndPlatform) {
  const struct {
    DWORD major, minor, platformId;
    const char* name;
  } cases[] = {{4, 0, 2, "WinNT4"}, {4, 0, 1, "Win95"}, {4, 9, 2, "Win95"}, {4, 10, 1, "Win98"},
               {4, 90, 1, "WinME"}, {5, 0, 2, "Win2K"}, {5, 2, 2, "WinXP"}, {6, 1, 2, "unknown"}};
  for (const auto& [major, minor, platformId, name] : cases) {
    EXPECT_STREQ(platform::WindowsName(major, minor, platformId), name);
  }
}

TEST(WindowsRules, FatTargetsAreKnownByTheirVolume) {
  EXPECT_EQ(platform::VolumeRootOf(LR"(E:\films\a.iso)"), LR"(E:\)");
  EXPECT_EQ(platform::VolumeRootOf(LR"(\\server\share\a.iso)"), LR"(\\server\share\)");
  // A relative path names no volume.
  EXPECT_EQ(platform::VolumeRootOf(LR"(films\a.iso)"), L"");

  using enum platform::FileSystemKind;
  // Case does not matter, and exFAT must not pass for FAT.
  const std::pair<const char*, platform::FileSystemKind> cases[] = {
      {"FAT", kFat16}, {"fat12", kFat16}, {"FAT16", kFat16}, {"Fat32", kFat32}, {"exFAT", kOther}};
  for (const auto& [name, kind] : cases) EXPECT_EQ(platform::FileSystemKindOf(name), kind) << name;
}

}  // namespace
}  // namespace orvalt::test
