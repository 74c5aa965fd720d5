/*
 * Checks that converting names between narrow and wide text loses nothing unnoticed.
 */
#include "platform/text.h"

#include "support/engine.h"

namespace orvalt::test {
namespace {

TEST(Text, EveryNarrowNameSurvivesTheRoundTrip) {
  // The last four are not valid UTF-8: lone bytes, an overlong form, an encoded surrogate and a
  // cut-off character.
  for (const std::string name : {"", "plain", "caf\xC3\xA9", "\xF0\x9F\x93\x80", "\xE9t\xE9",
                                 "\xC0\xAF", "\xED\xA0\x80", "cut\xE2\x82"}) {
    // Starts as true so that Narrow must clear it.
    bool lossy = true;
    EXPECT_EQ(platform::Narrow(platform::Widen(name), &lossy), name);
    EXPECT_FALSE(lossy);
  }
}

TEST(Text, TellsWhenACharacterHasNoNarrowForm) {
  bool lossy = false;
  // An unpaired surrogate becomes a question mark.
  EXPECT_EQ(platform::Narrow(WideString{'a', WCHAR(0xD800)}, &lossy), "a?");
  EXPECT_TRUE(lossy);
}

#ifndef _WIN32
TEST(Text, NarrowTextIsUtf8) {
  EXPECT_EQ(platform::Widen("aé€📀"), u"aé€📀");
  EXPECT_EQ(platform::FirstCharacterBytes("€a"), 3U);
}
#endif

}  // namespace
}  // namespace orvalt::test
