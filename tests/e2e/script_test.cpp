// The script parser on its own: the forms of numbers and points it takes, and how it names
// a bad word.

#include "script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScriptParser, TakesPlainDecimalsInEveryForm) {
  const Script script = parseScript("wait .5\ntap +512 384.\ndrag -0.25 10 1000000 -1000000 2\n");
  ASSERT_FALSE(script.error) << script.error->message;
  ASSERT_EQ(script.commands.size(), 3u);
  EXPECT_EQ(script.commands[0].seconds, 0.5);
  EXPECT_EQ(script.commands[1].from, (engine::Point{512, 384}));
  EXPECT_EQ(script.commands[2].from, (engine::Point{-0.25f, 10}));
  EXPECT_EQ(script.commands[2].to, (engine::Point{1000000, -1000000}));
}

// strtod took "0x10" as 16 seconds, and exponents reached points beyond a float's range.
TEST(ScriptParser, RefusesEveryOtherFormOfNumber) {
  for (const char* word : {"0x10", "1e3", "1E-2", "inf", "-infinity", "nan", "1,5", "+", "-.",
                           ".", "1.2.3", "--1", "12s"}) {
    SCOPED_TRACE(word);
    const Script script = parseScript(std::string("wait ") + word + "\n");
    ASSERT_TRUE(script.error);
    EXPECT_EQ(script.error->line, 1);
    EXPECT_NE(script.error->message.find("is not a number"), std::string::npos)
        << script.error->message;
    EXPECT_TRUE(script.commands.empty());
  }
}

TEST(ScriptParser, RefusesPointsFarOutsideTheScreen) {
  for (const char* line : {"tap 1000000.5 0", "down 0 -3000000000", "drag 0 0 -3000000000 0 1",
                           "drag 0 0 0 1000001 1"}) {
    SCOPED_TRACE(line);
    const Script script = parseScript(line);
    ASSERT_TRUE(script.error);
    EXPECT_NE(script.error->message.find("points must be -1000000..1000000"), std::string::npos)
        << script.error->message;
  }
}

// A 10 MB line was echoed whole.
TEST(ScriptParser, ALongBadWordIsCutInTheMessage) {
  const std::string word(10'000'000, 'x');
  for (const std::string& line : {"tap " + word + " 1", word, "java " + word}) {
    const Script script = parseScript(line);
    ASSERT_TRUE(script.error);
    EXPECT_LT(script.error->message.size(), 200u);
    EXPECT_NE(script.error->message.find("\"" + std::string(40, 'x') + "...\" (10000000 bytes)"),
              std::string::npos)
        << script.error->message;
  }
  // A cut never splits a character: "é" is two bytes, so 40 bytes end inside one.
  std::string accents = "a";
  for (int i = 0; i < 30; ++i) accents += "\xc3\xa9";
  const Script script = parseScript("tap " + accents + " 1");
  ASSERT_TRUE(script.error);
  EXPECT_NE(script.error->message.find("\"a" + std::string(accents.substr(1, 38)) + "...\" (61 bytes)"),
            std::string::npos)
      << script.error->message;
}

}  // namespace
