/*
 * Writes log lines and checks what reaches the host and what reaches a file. LogCapture collects
 * the host's copy while CAuthLog formats the lines and frames them in sections. A file takes part
 * only if it exists when the log is opened.
 */
#include <gmock/gmock.h>

#include <regex>

#include "engine/io/file_system.h"
#include "engine/io/path.h"
#include "engine/log/auth_log.h"
#include "engine/log/share_log.h"
#include "platform/system.h"
#include "support/engine.h"
#include "support/fake_host.h"

namespace orvalt::test {
namespace {

bool Matches(const std::string& text, const std::string& pattern) {
  return std::regex_match(text, std::regex(pattern));
}

TEST(Log, SendsEachLineToTheHostFormattedOnce) {
  const LogCapture host(MakeCom<CShareLog>());
  CAuthLog log;
  log.Open("NoFile");
  log.Printf("*Error: %s\n", "100%d");
  log.PrintfTimed("trace %d", 1);
  log.PrintfTimed("%s", "");
  log.Printf("%s", std::string(5000, 'x').c_str());
  log.Close();

  const auto& lines = host.Lines();
  // Five lines' worth of calls leave three: opening and closing without a file send nothing, and
  // neither does the empty timed line. The 5000 characters arrive cut to 1023.
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0].text, "*Error: 100%d\n");
  EXPECT_EQ(lines[0].level, ZXLOG_LEVEL_DETAIL);
  EXPECT_PRED2(Matches, lines[1].text, R"(trace 1\t[12]?\d:\d\d:\d\d\n)");
  EXPECT_EQ(lines[1].level, ZXLOG_LEVEL_STATUS);
  EXPECT_EQ(lines[2].text, std::string(1023, 'x'));
}

TEST(Log, AppendsSectionsToAFileThatExists) {
  const std::string name = "sections-test.log";
  const std::string path = JoinPath(FolderOf(platform::GetEnginePath()), name);
  const LogCapture host(MakeCom<CShareLog>());
  RemoveFile(path);
  {
    CAuthLog log;
    log.SetPath(name.c_str());
    log.Open("Unseen");
    EXPECT_FALSE(IsExistingFile(path));

    // The ">" must still come first at the end, which shows that sections are appended and the
    // file is not rewritten.
    ASSERT_OK(WriteWholeFile(path, Bytes{'>'}));
    log.Open("First");
    log.Printf("line");
    log.TimeStamp();
    // Opening again closes the section before, and the end of the scope closes this one, before
    // the file is read.
    log.Open("Second");
  }
  const std::string text = LoadText(path);
  RemoveFile(path);

  const std::string time = R"([12]?\d:\d\d:\d\d\n)";
  const std::string header = R"( Log, \d\d-\d\d-\d{4} )" + time + R"(OS: \w+ .*, DLL [\d.]*\n)";
  EXPECT_PRED2(
      Matches, text,
      ">\n----\nFirst" + header + "line\t" + time + "----\n\n----\nSecond" + header + "----\n");
  // A section that the log's own end closes is closed in the file only.
  EXPECT_EQ(">" + host.Text() + "----\n", text);
}

}  // namespace
}  // namespace orvalt::test
