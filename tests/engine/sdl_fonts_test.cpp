/*
 * Checks which font faces text is set in and what the drawn text looks like. A fixture installs an
 * SdlFonts service in the Director and opens the faces that layouts name on its own, so family
 * names and glyphs are read from the fonts themselves. Shaping is judged from pixels: drawn text
 * becomes a coverage grid, its inked columns are found, and the edges of a word are compared with
 * single letters. One test also draws every shape word through a label and a renderer in each
 * language. The Director is shared state, reset before and after each test.
 */
#include "engine/backend/sdl/sdl_fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/backend/sdl/text_runs.h"
#include "engine/base/log.h"
#include "engine/node/label.h"
#include "engine/node/render_texture.h"
#include "engine/node/scene.h"
#include "engine/services/device.h"
#include "engine/services/file_system.h"
#include "engine/services/plist.h"
#include "engine/time/director.h"

namespace engine {
namespace {

// Used for layout, drawing and opening faces alike, so pictures can be compared row by row.
constexpr int kPoints = 30;

// The coverage of a text picture, row by row (y down).
struct Coverage {
  int width = 0, height = 0;
  std::vector<int> alpha;
  // Does no range check; sideDifference tests the column before it calls this.
  int at(int x, int y) const { return alpha[static_cast<size_t>(y * width + x)]; }
};

// Columns [begin, end) that hold ink, each span of them separated by blank columns.
struct Span {
  int begin, end;
};

// Walks the columns left to right and opens a span at each change from blank to ink. Ink in
// columns 2, 3 and 6 gives {2, 4} and {6, 7}. Coverage under 64 counts as blank, so a faint soft
// edge can't bridge the gap between two letters.
std::vector<Span> inkSpans(const Coverage& c) {
  std::vector<Span> spans;
  bool inside = false;
  for (int x = 0; x < c.width; ++x) {
    bool ink = false;
    for (int y = 0; y < c.height && !ink; ++y) ink = c.at(x, y) >= 64;
    if (ink && !inside) spans.push_back({x, x + 1});
    if (ink) spans.back().end = x + 1;
    inside = ink;
  }
  return spans;
}

// The mean coverage difference of `columns` columns of a and b, counted inwards from their
// outermost ink column on one side; both pictures share a baseline (same font and size).
double sideDifference(const Coverage& a, const Coverage& b, int columns, bool fromRight) {
  const auto sa = inkSpans(a), sb = inkSpans(b);
  // 255 is the largest possible mean, so a picture without ink can't pass as a match.
  if (sa.empty() || sb.empty()) return 255;
  // From the right, a span ending at 20 and 6 columns start at 14, so columns 14 to 19 are read.
  const int startA = fromRight ? sa.back().end - columns : sa.front().begin;
  const int startB = fromRight ? sb.back().end - columns : sb.front().begin;
  const int rows = std::min(a.height, b.height);
  double total = 0;
  for (int y = 0; y < rows; ++y)
    for (int i = 0; i < columns; ++i) {
      const int xa = startA + i, xb = startB + i;
      // A column beyond the picture counts as blank, since a narrow letter may have fewer columns
      // than asked for.
      const int va = xa >= 0 && xa < a.width ? a.at(xa, y) : 0;
      const int vb = xb >= 0 && xb < b.width ? b.at(xb, y) : 0;
      total += std::abs(va - vb);
    }
  return total / (rows * columns);
}

class SdlFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::instance().reset();
    auto fonts = std::make_unique<SdlFonts>();
    // The Director takes ownership; this pointer is good only until the service is replaced or the
    // Director is reset.
    fonts_ = fonts.get();
    Director::instance().setFonts(std::move(fonts));
  }
  void TearDown() override {
    // SDL_ttf wants fonts closed before it shuts down, and faces opened from memory need bytes_,
    // which is still alive here.
    for (TTF_Font* f : opened_) TTF_CloseFont(f);
    Director::instance().reset();
  }

  FileSystem& files() { return Director::instance().fileSystem(); }

  // The face a run is set in, opened here on its own.
  TTF_Font* openFace(const std::string& file, int index) {
    TTF_Font* font = nullptr;
    if (file.starts_with("/")) {
      font = TTF_OpenFontIndex(file.c_str(), kPoints, index);
    } else {
      // SDL_RWFromConstMem doesn't copy, so the bytes must live as long as the font. When bytes_
      // grows, the inner vectors are moved and their buffers stay put, so faces opened earlier
      // keep valid data.
      bytes_.push_back(*files().readBytes(file));
      const auto& b = bytes_.back();
      font = TTF_OpenFontIndexRW(SDL_RWFromConstMem(b.data(), static_cast<int>(b.size())), 1,
                                 kPoints, index);
    }
    if (font) opened_.push_back(font);
    return font;
  }

  // Gives an empty string when the face can't be opened or has no family name. A face that was
  // opened stays last in opened_, where a caller can look at it further.
  std::string familyOf(const std::string& file, int index = 0) {
    TTF_Font* font = openFace(file, index);
    return font && TTF_FontFaceFamilyName(font) ? TTF_FontFaceFamilyName(font) : "";
  }

  Coverage drawn(const std::string& text, const std::string& fontName = "Bubblegum") {
    Coverage c;
    // The caller owns the surface. Without one, the empty Coverage has no ink spans.
    SDL_Surface* s = fonts_->render(fonts_->resolveFontFile(fontName), kPoints, text);
    if (!s) return c;
    c.width = s->w;
    c.height = s->h;
    // Rows are found by pitch, in bytes, because a surface may pad them; the top byte of each
    // 32-bit pixel is kept as the coverage.
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        c.alpha.push_back(static_cast<int>(
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] >> 24));
    SDL_FreeSurface(s);
    return c;
  }

  SdlFonts* fonts_ = nullptr;
  std::vector<std::vector<std::uint8_t>> bytes_;
  std::vector<TTF_Font*> opened_;
};

struct NamedCase {
  const char* name;
  const char* asked;
  const char* family;
};

class NamedFontTest : public SdlFontsTest, public ::testing::WithParamInterface<NamedCase> {};

TEST_P(NamedFontTest, GameFontNamesStandForInstalledRoundedFonts) {
  LogCapture logs;
  const std::string file = fonts_->resolveFontFile(GetParam().asked);
  EXPECT_EQ(familyOf(file), GetParam().family) << file;
  ASSERT_FALSE(opened_.empty());
  // back() is the face familyOf has just opened.
  EXPECT_STREQ(TTF_FontFaceStyleName(opened_.back()), "Bold");
  EXPECT_TRUE(logs.lines().empty()) << ::testing::PrintToString(logs.lines());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamedFontTest,
    ::testing::Values(NamedCase{"Bubblegum", "Bubblegum", "Comfortaa"},
                      NamedCase{"BubblegumTtf", "Bubblegum.ttf", "Comfortaa"},
                      NamedCase{"Helsinki", "helsinki", "Quicksand"},
                      NamedCase{"HelsinkiTtfOtherCase", "Helsinki.TTF", "Quicksand"},
                      NamedCase{"ShellNumbers", "2", "Quicksand"},
                      NamedCase{"Calibri", "Calibri", "Quicksand"},
                      NamedCase{"Cars", "Cars", "Comfortaa"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlFontsTest, AFontInTheAssetsWinsOverTheInstalledOne) {
  // Any real font's bytes will do, as only the resolved path is compared.
  files().addMemoryFile("fonts/Bubblegum.ttf", *files().readBytes(FontService::kSystemDefaultFont));
  EXPECT_EQ(fonts_->resolveFontFile("Bubblegum"), "fonts/Bubblegum.ttf");
}

// The family each language column's words are set in with the label font "Bubblegum".
constexpr const char* kColumnFamilies[11] = {
    "Noto Sans CJK SC", "Comfortaa",        "Comfortaa",
    "Comfortaa",        "Comfortaa",        "Noto Sans CJK KR",
    "Noto Sans CJK JP", "Comfortaa",        "Noto Sans Arabic",
    "Noto Sans Devanagari", "Comfortaa"};

// The device language of each column.
constexpr const char* kColumnLanguages[11] = {"zh", "fr", "de", "es", "ru", "ko",
                                              "ja", "nl", "ar", "hi", "en"};

constexpr const char* kShapeWords[] = {"circle", "heart", "hexagon", "oval", "pentagon",
                                       "rectangle", "square", "star", "triangle"};

TEST_F(SdlFontsTest, EveryWordOfEveryLanguageIsSetInFontsThatHaveAllItsGlyphsAndIsAsBigAsDrawn) {
  const PlistValue table = readPlist(files(), TOVIMAREL_SOURCE_DIR "/assets/MultiLanguage.plist");
  ASSERT_TRUE(table.isDictionary());
  auto renderer = SdlRenderer::createOffscreen(1024, 768);
  ASSERT_TRUE(renderer);
  Director::instance().setRenderer(renderer.get());
  for (const char* key : kShapeWords) {
    ASSERT_EQ(table[key].size(), 11u) << key;
    for (size_t column = 0; column < 11; ++column) {
      const std::string word = table[key][column].asString();
      SCOPED_TRACE(std::string(key) + " column " + std::to_string(column) + " \"" + word + "\"");
      // Words made only of Han characters can take their forms from the device language, so it
      // must be set before the label is laid out.
      Director::instance().device().setLanguageCode(kColumnLanguages[column]);
      auto label = Label::create(word, "Bubblegum", kPoints);
      const auto layout = fonts_->layout(label->fontFile(), kPoints, word);
      ASSERT_TRUE(layout);
      EXPECT_FALSE(layout->cut);
      // Collects the characters of the runs in order; comparing it with the word finds any that
      // were lost, doubled or moved.
      std::u32string setText;
      for (const auto& run : layout->runs) {
        TTF_Font* font = openFace(run.fontFile, run.faceIndex);
        ASSERT_TRUE(font) << run.fontFile;
        EXPECT_EQ(familyOf(run.fontFile, run.faceIndex), kColumnFamilies[column]);
        for (char32_t c : decodeUtf8(run.text)) {
          EXPECT_TRUE(TTF_GlyphIsProvided32(font, c))
              << "U+" << std::hex << static_cast<unsigned>(c) << " missing in " << run.fontFile;
          setText.push_back(c);
        }
      }
      EXPECT_EQ(setText, decodeUtf8(word)) << "every letter set once";

      // Drawn: the ink fills the label's box and nothing is drawn outside it.
      auto scene = Scene::create();
      label->setPosition(512, 384);
      label->setColor({255, 255, 255});
      scene->addChild(label);
      Director::instance().runWithScene(scene);
      Director::instance().runFrames(1);
      const Image frame = renderer->captureFrame();
      // Starting from an empty box turned inside out, the first lit pixel sets all four sides, and
      // maxX stays -1 if nothing is lit.
      int minX = frame.width, maxX = -1, minY = frame.height, maxY = -1;
      for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
          if (frame.pixel(x, y).r > 64) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
          }
      const Size size = label->contentSize();
      ASSERT_GE(maxX, 0) << "nothing drawn";
      EXPECT_GE(minX, 512 - size.width / 2 - 1);
      EXPECT_LE(maxX, 512 + size.width / 2 + 1);
      EXPECT_GE(minY, 384 - size.height / 2 - 1);
      EXPECT_LE(maxY, 384 + size.height / 2 + 1);
      // Only the glyphs' side bearings stay blank.
      EXPECT_GE(maxX - minX + 1, size.width - 8);
      // Looser than the width check, since a word without tall or hanging letters leaves much of
      // the line height blank.
      EXPECT_GE(maxY - minY + 1, size.height / 3);
    }
  }
  // The renderer is a local object, so the Director must let go of its pointer before it is
  // destroyed.
  Director::instance().setRenderer(nullptr);
}

struct HanCase {
  const char* name;
  const char* textLanguage;  // as the game tells it; empty: told nothing
  const char* device;
  const char* text;
  const char* family;
};

// Level 13's kanji-only words ("circle", "triangle") and a line that shows its own script.
constexpr HanCase kHanCases[] = {
    {"JapanesePickOnAnEnglishDevice", "ja", "en", "円", "Noto Sans CJK JP"},
    {"JapanesePickTwoKanji", "ja", "en", "三角形", "Noto Sans CJK JP"},
    {"KoreanPickOnAnEnglishDevice", "ko", "en", "円", "Noto Sans CJK KR"},
    {"ChinesePickOnAJapaneseDevice", "zh", "ja", "円", "Noto Sans CJK SC"},
    {"EnglishTextsOnAJapaneseDevice", "en", "ja", "円", "Noto Sans CJK JP"},
    {"NothingToldOnAKoreanDevice", "", "ko", "円", "Noto Sans CJK KR"},
    {"NothingToldOnAnEnglishDevice", "", "en", "円", "Noto Sans CJK SC"},
    {"KanaBesideWinsOverAChinesePick", "zh", "zh", "三角の形", "Noto Sans CJK JP"},
};

class HanFormsTest : public SdlFontsTest, public ::testing::WithParamInterface<HanCase> {};

// Kana in the text decides first, then the language the game told, then the device's, and
// simplified Chinese is the last resort. With "en" told on a "ja" device, "en" names no Han forms,
// so 円 is set in the Japanese font.
TEST_P(HanFormsTest, HanAloneTakesTheFormsOfTheGamesLanguageThenTheDevices) {
  const HanCase& c = GetParam();
  Director::instance().device().setLanguageCode(c.device);
  fonts_->setTextLanguage(c.textLanguage);
  const auto layout = fonts_->layout(fonts_->resolveFontFile("Bubblegum"), kPoints, c.text);
  ASSERT_TRUE(layout);
  ASSERT_FALSE(layout->runs.empty());
  for (const auto& run : layout->runs)
    EXPECT_EQ(familyOf(run.fontFile, run.faceIndex), c.family) << run.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, HanFormsTest, ::testing::ValuesIn(kHanCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlFontsTest, ANewFontServiceKeepsTheLanguageTheGameTold) {
  Director::instance().fonts().setTextLanguage("ja");
  // This replaces the service fonts_ points to, so the test goes through the Director from here
  // on.
  Director::instance().setFonts(makeNullFonts());
  EXPECT_EQ(Director::instance().fonts().textLanguage(), "ja");
}

TEST_F(SdlFontsTest, ArabicIsJoinedAndReadsRightToLeft) {
  // Heart: qaf, lam and beh all join, so the word is one stroke; unjoined, it is three.
  EXPECT_EQ(inkSpans(drawn("قلب")).size(), 1u);
  size_t unjoined = 0;
  for (const char* letter : {"ق", "ل", "ب"}) unjoined += inkSpans(drawn(letter)).size();
  EXPECT_EQ(unjoined, 3u);

  // Circle: dal comes first and teh marbuta last, neither joined; right to left, dal is the
  // rightmost letter and teh marbuta the leftmost.
  const Coverage circle = drawn("دائرة"), dal = drawn("د"), tehMarbuta = drawn("ة");
  auto inkWidth = [](const Coverage& c) { return inkSpans(c).back().end - inkSpans(c).front().begin; };
  // Limited to the narrower letter, so that the compared strip lies within the ink extent of both.
  const int columns = std::min(inkWidth(dal), inkWidth(tehMarbuta));
  // Without this the two checks below could pass for a word drawn the wrong way round.
  ASSERT_GT(sideDifference(dal, tehMarbuta, columns, true), 20) << "the two letters differ";
  EXPECT_LT(sideDifference(circle, dal, columns, true), 10);
  EXPECT_LT(sideDifference(circle, tehMarbuta, columns, false), 10);
}

TEST_F(SdlFontsTest, DevanagariVowelSignIStandsBeforeItsConsonant) {
  // Heart: the sign i of "दि" is written first, so the word starts with its stem, not
  // with da.
  const Coverage heart = drawn("दिल"), signI = drawn("ि"), da = drawn("द");
  // A narrow strip at the word's start: further in, the word goes on with other letters.
  constexpr int kColumns = 6;
  EXPECT_LT(sideDifference(heart, signI, kColumns, false), 10);
  EXPECT_GT(sideDifference(heart, da, kColumns, false), 30);
}

TEST_F(SdlFontsTest, TextPastTheLargestPictureIsCutAndSaysWhy) {
  // Regression: a whole book in one table cell asked for a picture of gigabytes.
  std::string line;
  // 16000 characters in one line and 400 lines of 30 points are both far beyond 4096 pixels.
  for (int i = 0; i < 2000; ++i) line += "hexagon ";
  std::string lines;
  for (int i = 0; i < 400; ++i) lines += "hexagon\n";
  LogCapture logs;
  auto wide = Label::create(line, "Bubblegum", kPoints);
  auto tall = Label::create(lines, "Bubblegum", kPoints);
  const Size w = wide->contentSize(), t = tall->contentSize();
  EXPECT_LE(w.width, SdlFonts::kMaxTextSide);
  EXPECT_GT(w.width, SdlFonts::kMaxTextSide - 200) << "as much as fits is kept";
  EXPECT_LE(t.height, SdlFonts::kMaxTextSide);
  EXPECT_GT(t.height, SdlFonts::kMaxTextSide - 200);
  EXPECT_EQ(logs.count("larger than 4096 x 4096 pixels"), 2) << ::testing::PrintToString(logs.lines());

  // Measuring and drawing must cut the line at the same place, or the picture wouldn't fit the
  // label's box.
  SDL_Surface* picture = fonts_->render(wide->fontFile(), kPoints, line);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->w, static_cast<int>(w.width));
  EXPECT_EQ(picture->h, static_cast<int>(w.height));
  SDL_FreeSurface(picture);
}

}  // namespace
}  // namespace engine
