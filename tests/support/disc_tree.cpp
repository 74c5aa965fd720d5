/*
 * Builds source folders with awkward names and checks what comes back out of an image, leaving
 * most of the work to shell tools. Extracted folders are compared either by name and content with
 * diff, or by content alone through sorted checksums.
 */
#include "support/disc_tree.h"

#include "support/command.h"
#include "support/engine.h"

namespace orvalt::test {

std::string MakeAwkwardFolder(const TempFolder& folder, const std::string& name) {
  uint32_t seed = 0;
  const auto add = [&](const std::string& file, size_t bytes) {
    folder.Write(name + "/" + file, RandomBytes(bytes, ++seed));
  };
  add("empty", 0);
  add("one sector.bin", 2048);
  // One byte more than 600 sectors, so the file also needs a 601st that holds a single byte.
  add("large.bin", 600 * 2048 + 1);
  add("a b.txt", 10);
  add("a+b.txt", 2049);
  add("Zeta/b/deep/er/file.tar.gz", 5000);
  add("alpha/c/leaf", 1);
  folder.MakeFolder(name + "/nothing here");
  for (size_t i = 0; i < 70; ++i) {
    add("many/a name that is much too long for the old rules " + std::to_string(i) + ".text", i);
  }
  // The shell makes these, since the narrow names of Windows cannot spell them.
  MustRun("cd " + Quote(folder / name) +
          " && echo latin > Grüße.txt && mkdir 写真 && echo wide > 写真/Привет.txt");
  return folder / name;
}

void AddFolder(IDiscDirectory& directory, const std::string& path) {
  Must(
      directory.AddFolderW(Wide(path).c_str(), nullptr, nullptr, FALSE, nullptr, nullptr, nullptr));
}

testing::AssertionResult SameFolders(const std::string& actual, const std::string& expected) {
  const CommandResult diff = RunCommand("diff -rq " + Quote(actual) + " " + Quote(expected));
  return diff.status == 0 ? testing::AssertionSuccess()
                          : testing::AssertionFailure() << diff.output;
}

std::string ContentsOf(const std::string& folder) {
  // cksum prints checksum, size and name; cut drops the name, and sort makes the result
  // independent of the order in which find walks. Files with equal content keep a line each.
  return MustRun("cd " + Quote(folder) +
                 " && find . -type f -exec cksum {} + | cut -d' ' -f1,2 | sort");
}

void ExtractWith7z(const std::string& image, const std::string& type, const std::string& folder) {
  const std::string output =
      MustRun("LC_ALL=C.UTF-8 7z x -t" + type + " -o" + Quote(folder) + " " + Quote(image));
  EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
}

void ExtractUdf250With7z(const std::string& image, const std::string& folder) {
  RunCommand("LC_ALL=C.UTF-8 7z x -tudf -o" + Quote(folder) + " " + Quote(image));

  constexpr size_t kSector = 2048;
  Bytes bytes = LoadBytes(image);
  // Zeroed in place, so that all later sectors keep their positions: of 1000 sectors, these are
  // 983 to 985. Below 17 sectors the subtraction wraps and at() throws.
  std::fill_n(&bytes.at(bytes.size() - 17 * kSector), 3 * kSector, 0);
  const TempFolder scratch;
  ExtractWith7z(scratch.Write("image", bytes), "udf", scratch / "files");
}

}  // namespace orvalt::test
