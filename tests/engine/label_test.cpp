/*
 * Checks how a label turns its text, font name and font size into a font file and a content size.
 * The plain fixture uses the font service that estimates sizes from the text, which makes exact
 * expectations possible. The SDL fixture swaps in a service that measures glyphs, so its tests
 * compare labels with each other or allow a range. Fonts are put into the director's file system
 * in memory and must be there before the label that needs them is created.
 */
#include "engine/node/label.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/backend/sdl/sdl_fonts.h"
#include "engine/base/log.h"
#include "engine/services/file_system.h"
#include "engine/services/fonts.h"
#include "engine/time/director.h"

namespace engine {
namespace {

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override { Director::instance().reset(); }
  void TearDown() override { Director::instance().reset(); }

  FileSystem& files() { return Director::instance().fileSystem(); }

  // A real font under a game font's name, so the sdl service measures real glyphs.
  void installRealFontAs(const std::string& name) {
    auto bytes = files().readBytes(FontService::kSystemDefaultFont);
    // A failed ASSERT leaves only this helper, but since it runs inside SetUp() GoogleTest then
    // skips the test body, so no test measures with a font that was not installed.
    ASSERT_TRUE(bytes) << "the DejaVu Sans font of fonts-dejavu-core is needed";
    files().addMemoryFile(name, std::move(*bytes));
  }
};

// The estimates are products of floats such as 0.6 * 40 * 3, so they are compared with a small
// tolerance instead of exactly.
void expectSize(Size got, Size want) {
  EXPECT_NEAR(got.width, want.width, 1e-3);
  EXPECT_NEAR(got.height, want.height, 1e-3);
}

TEST_F(LabelTest, KeepsWhatItWasMadeWithAndIsPlacedByItsCentre) {
  auto label = Label::create("12", "helsinki", 40);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->string(), "12");
  EXPECT_EQ(label->fontName(), "helsinki");
  EXPECT_EQ(label->fontSize(), 40);
  EXPECT_EQ(label->anchorPoint(), (Point{0.5f, 0.5f}));
  EXPECT_EQ(label->color(), Color3B::white());
}

// The expected width is 0.6 * size per code point of the longest line, and the height is 1.2 *
// size per line. "abc" at 40 gives 3 * 24 = 72 by 48.
struct EstimateCase {
  const char* name;
  const char* text;
  float size;
  Size expected;
};

class LabelEstimateTest : public LabelTest, public ::testing::WithParamInterface<EstimateCase> {};

TEST_P(LabelEstimateTest, NullFontsEstimateFromCodePointsAndLines) {
  const EstimateCase& c = GetParam();
  expectSize(Label::create(c.text, "helsinki", c.size)->contentSize(), c.expected);
}

// A trailing newline opens one more line: "ab\nabcd\n" at 10 is 4 * 6 = 24 wide and 3 * 12 = 36
// high. The case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelEstimateTest,
    ::testing::Values(EstimateCase{"OneLine", "abc", 40, {72, 48}},
                      EstimateCase{"EmptyIsOneEmptyLine", "", 40, {0, 48}},
                      EstimateCase{"WidestLineByAllLines", "ab\nabcd\n", 10, {24, 36}},
                      // Two-byte and three-byte UTF-8 letters count once each.
                      EstimateCase{"CodePointsNotBytes", "h\xc3\xa9llo \xe6\x98\x9f", 10, {42, 12}},
                      EstimateCase{"ZeroSizeIsEmpty", "abc", 0, {0, 0}},
                      EstimateCase{"NegativeSizeIsEmpty", "abc", -5, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelTest, SettingTextOrFontSizeMeasuresAgain) {
  auto label = Label::create("1", "helsinki", 30);
  label->setString("10");
  EXPECT_EQ(label->string(), "10");
  // Two characters at 30 give 2 * 18 = 36 by 36; at 35 they give 2 * 21 = 42 by 42.
  expectSize(label->contentSize(), {36, 36});
  label->setFontSize(35);
  EXPECT_EQ(label->fontSize(), 35);
  expectSize(label->contentSize(), {42, 42});
}

TEST_F(LabelTest, NonPositiveFontSizeIsLogged) {
  LogCapture logs;
  Label::create("x", "helsinki", 0);
  EXPECT_EQ(logs.count("not positive"), 1);
}

struct ResolveCase {
  const char* name;
  const char* asked;
  const char* file;  // the asset present
};

class FontResolveTest : public LabelTest, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(FontResolveTest, FindsTheAssetWithOrWithoutTtf) {
  const ResolveCase& c = GetParam();
  // These bytes are no real font. That is enough here because the estimating service looks for the
  // file but does not need to parse it.
  files().addMemoryFile(c.file, std::string_view("font bytes"));
  LogCapture logs;
  auto label = Label::create("1", c.asked, 30);
  EXPECT_EQ(label->fontFile(), c.file);
  // The label keeps the name it was asked for; only fontFile() shows what the search found.
  EXPECT_EQ(label->fontName(), c.asked);
  EXPECT_TRUE(logs.lines().empty()) << ::testing::PrintToString(logs.lines());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontResolveTest,
    ::testing::Values(ResolveCase{"AddsTtf", "helsinki", "helsinki.ttf"},
                      ResolveCase{"KeepsTtf", "helsinki.ttf", "helsinki.ttf"},
                      ResolveCase{"ExactNameWithoutExtension", "Cars", "Cars"},
                      ResolveCase{"FontsFolder", "Bubblegum", "fonts/Bubblegum.ttf"},
                      ResolveCase{"FontsFolderWithTtf", "Bubblegum.ttf", "fonts/Bubblegum.ttf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelTest, MissingFontFallsBackToTheSystemDejaVuSansLoggedOnce) {
  ASSERT_TRUE(std::filesystem::exists(FontService::kSystemDefaultFont));
  LogCapture logs;
  auto a = Label::create("1", "2", 40);
  auto b = Label::create("3", "2", 40);
  EXPECT_EQ(a->fontFile(), FontService::kSystemDefaultFont);
  EXPECT_EQ(b->fontFile(), FontService::kSystemDefaultFont);
  EXPECT_EQ(a->fontName(), "2");
  // The quotes are part of the search text, so a bare digit 2 elsewhere in the log is not counted.
  // Two labels ask for the same font, yet one message is expected.
  EXPECT_EQ(logs.count("\"2\""), 1) << ::testing::PrintToString(logs.lines());
  EXPECT_EQ(logs.count("DejaVu Sans"), 1);
}

TEST_F(LabelTest, DejaVuSansAmongTheAssetsWinsOverTheSystemOne) {
  files().addMemoryFile("DejaVuSans.ttf", std::string_view("font bytes"));
  // The search therefore goes from the requested name to the DejaVu Sans asset, and to the system
  // file last.
  EXPECT_EQ(Label::create("1", "missing", 40)->fontFile(), "DejaVuSans.ttf");
}

class SdlLabelTest : public LabelTest {
 protected:
  void SetUp() override {
    // The base reset has to run first, so that it cannot undo the font service and the font file
    // installed after it.
    LabelTest::SetUp();
    Director::instance().setFonts(makeSdlFonts());
    installRealFontAs("helsinki.ttf");
  }
};

TEST_F(SdlLabelTest, MeasuresRealGlyphsWithoutAWindow) {
  auto narrow = Label::create("iii", "helsinki", 40);
  auto wide = Label::create("WWW", "helsinki", 40);
  const Size n = narrow->contentSize(), w = wide->contentSize();
  // Real glyphs differ in width where the estimate would make them equal.
  EXPECT_GT(n.width, 0);
  // The estimate would give both texts 3 * 24 = 72, so this passes only if glyph widths were
  // measured.
  EXPECT_GT(w.width, 2 * n.width);
  EXPECT_EQ(n.height, w.height);
  EXPECT_GE(n.height, 40);
  EXPECT_LE(n.height, 60);
}

TEST_F(SdlLabelTest, FontSizeChangeMeasuresAtTheNewSize) {
  auto label = Label::create("Hexagon", "helsinki", 20);
  const Size small = label->contentSize();
  label->setFontSize(40);
  const Size big = label->contentSize();
  // Doubling the size should double both dimensions; the tolerance leaves room for font metrics
  // that do not scale exactly.
  EXPECT_NEAR(big.width / small.width, 2.0, 0.15);
  EXPECT_NEAR(big.height / small.height, 2.0, 0.15);
}

TEST_F(SdlLabelTest, LinesStackAndTheWidestLineSetsTheWidth) {
  const Size one = Label::create("Star", "helsinki", 30)->contentSize();
  const Size two = Label::create("Star\nStar star", "helsinki", 30)->contentSize();
  const Size wide = Label::create("Star star", "helsinki", 30)->contentSize();
  // The second line is the same text as the single-line label, so the widths can be compared
  // exactly. The height bounds only tell two lines from one or three, leaving the line spacing
  // open.
  EXPECT_EQ(two.width, wide.width);
  EXPECT_GT(two.height, 1.5f * one.height);
  EXPECT_LT(two.height, 2.5f * one.height);
}

TEST_F(SdlLabelTest, FallbackFontIsMeasuredForReal) {
  const Size fallback = Label::create("WWW", "no such font", 40)->contentSize();
  // "helsinki" holds the bytes of the same system font that the fallback uses, so the two sizes
  // must be identical.
  EXPECT_EQ(fallback, Label::create("WWW", "helsinki", 40)->contentSize());
}

TEST_F(SdlLabelTest, UnreadableFontFileIsEstimatedAndLoggedOnce) {
  // The file is found by name but cannot be loaded. The label then gets the estimated size, 4 * 24
  // = 96 wide for "abcd", and the failure is logged once for both labels.
  files().addMemoryFile("broken.ttf", std::string_view("this is not a font"));
  LogCapture logs;
  auto a = Label::create("abc", "broken", 40);
  auto b = Label::create("abcd", "broken", 40);
  expectSize(a->contentSize(), {72, 48});
  expectSize(b->contentSize(), {96, 48});
  EXPECT_EQ(logs.count("broken.ttf"), 1) << ::testing::PrintToString(logs.lines());
}

}  // namespace
}  // namespace engine
