/*
 * Checks how a word key becomes a text in the player's language. A language has two numbers, the
 * device's id and its column in each row of the table, and a column picked in the settings wins
 * over the device language. The Lookup fixture supplies a small table in memory; its tests vary
 * the device language, the pick or the table and then read the returned text and the log.
 * Settings, device and table are consulted anew at each lookup, so a test can change them between
 * two calls. The last test leaves the fixture aside and checks the shipped table.
 */
#include "Localisation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "AppDelegate.h"
#include "engine/services/device.h"
#include "engine/services/file_system.h"
#include "engine/services/plist.h"
#include "shell_fixture.h"

namespace {

// --- The two numberings -----------------------------------------------------------------

TEST(LanguageNumbering, ColumnsAndDeviceIdsMapBothWays) {
  const struct {
    const char* code;
    int id;
    int column;
  } languages[] = {
      {"zh", 54, 0}, {"fr", 19, 1}, {"de", 10, 2}, {"es", 15, 3}, {"ru", 41, 4}, {"ko", 29, 5},
      {"ja", 26, 6}, {"nl", 34, 7}, {"ar", 2, 8},  {"hi", 21, 9}, {"en", 13, 10},
  };
  // Goes the whole way round for each language: "fr" gives id 19, id 19 gives column 1, and column
  // 1 gives 19 again.
  for (const auto& l : languages) {
    SCOPED_TRACE(l.code);
    EXPECT_EQ(engine::Device::languageIndexForCode(l.code), l.id);
    EXPECT_EQ(languageColumnForId(l.id), l.column);
    EXPECT_EQ(languageIdForColumn(l.column), l.id);
  }
}

TEST(LanguageNumbering, OtherValuesGiveEnglish) {
  // Mostly the neighbours of real ids, such as 1 and 3 around Arabic's 2 or 53 and 55 around
  // Chinese's 54, to catch a range test where an exact match is needed.
  for (int id : {-1, 0, 1, 3, 11, 12, 14, 53, 55, 1000}) {
    EXPECT_EQ(languageColumnForId(id), kEnglishColumn) << "id " << id;
  }
  // Italian has no column in the table, so its device id must end at English too.
  EXPECT_EQ(languageColumnForId(engine::Device::languageIndexForCode("it")), kEnglishColumn);
  // The columns run from 0 to 10, so -1 and 11 are the first values outside at either end.
  for (int column : {-1, 11, 12, 100}) {
    EXPECT_EQ(languageIdForColumn(column), kEnglishLanguageId) << "column " << column;
  }
}

// --- The lookup -------------------------------------------------------------------------

// "circle" and "heart" have all eleven texts; "square" only three; "oval" is not an array;
// "star" holds a dictionary where the English text belongs and a number in column 1.
constexpr const char* kTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>circle</key>
  <array>
    <string>circle-0</string><string>circle-1</string><string>circle-2</string>
    <string>circle-3</string><string>circle-4</string><string>circle-5</string>
    <string>circle-6</string><string>circle-7</string><string>circle-8</string>
    <string>circle-9</string><string>circle-10</string>
  </array>
  <key>heart</key>
  <array>
    <string>Herz-0</string><string>Coeur</string><string>Herz</string>
    <string>h3</string><string>h4</string><string>h5</string><string>h6</string>
    <string>h7</string><string>h8</string><string>h9</string><string>heart</string>
  </array>
  <key>square</key>
  <array><string>square-0</string><string>square-1</string><string>square-2</string></array>
  <key>oval</key>
  <string>oval</string>
  <key>star</key>
  <array>
    <string>s0</string><integer>5</integer><string>s2</string><string>s3</string>
    <string>s4</string><string>s5</string><string>s6</string><string>s7</string>
    <string>s8</string><string>s9</string><dict><key>a</key><string>b</string></dict>
  </array>
</dict>
</plist>
)";

class Lookup : public ShellTest {
 protected:
  // Stores the table under the name the lookup reads, so a test can replace or remove it without
  // touching the disk.
  void SetUp() override {
    ShellTest::SetUp();
    director().fileSystem().addMemoryFile(kMultiLanguageFile, kTable);
  }
  // Both keys are needed: the flag says that a pick exists, the number says which. It is a column,
  // not a device id, so French is 1 and not 19. The range is not checked here, which lets the
  // cases store 11 and -1.
  void pick(int column) {
    settings().setBool(kIsLocalAppLanguageKey, true);
    settings().setInt(kMyLanguageCodeKey, column);
  }
};

// One row of the case list: the language set-up, the key to look up, and the text and log line
// that must come out.
struct LookupCase {
  const char* name;
  const char* deviceCode;
  int pickedColumn;  // -100: nothing picked
  const char* key;
  const char* expected;
  const char* logged;  // a logged line contains this; empty: nothing is logged
};

class LookupCases : public Lookup, public ::testing::WithParamInterface<LookupCase> {};

// The pick is stored only when the case has one; otherwise the device language decides alone. A
// case without an expected log line demands an empty log, so an unexpected message fails it as
// well.
TEST_P(LookupCases, GivesTheTextOfTheCurrentColumnOrFallsBack) {
  const LookupCase& c = GetParam();
  director().device().setLanguageCode(c.deviceCode);
  if (c.pickedColumn != -100) pick(c.pickedColumn);
  EXPECT_EQ(ZentuMultiLanguageString(c.key), c.expected);
  if (*c.logged) {
    EXPECT_TRUE(log_.contains(c.logged)) << ::testing::PrintToString(log_.lines());
  } else {
    EXPECT_TRUE(log_.lines().empty()) << ::testing::PrintToString(log_.lines());
  }
}

// Cannot be -1, because a stored column of -1 is itself one of the cases.
constexpr int kNone = -100;

// A stored column out of range reads English, not the device's language. A short row does not fall
// back: "square" has columns 0 to 2, so French (1) finds its text while Korean (5) gets an empty
// one. A number in a cell is read as its digits. The function at the end turns the case names into
// test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupCases,
    ::testing::Values(
        LookupCase{"EnglishDevice", "en", kNone, "circle", "circle-10", ""},
        LookupCase{"ItalianDeviceReadsEnglish", "it", kNone, "circle", "circle-10", ""},
        LookupCase{"UnknownDeviceReadsEnglish", "xx", kNone, "heart", "heart", ""},
        LookupCase{"GermanDevice", "de_DE", kNone, "heart", "Herz", ""},
        LookupCase{"KoreanDevice", "ko", kNone, "circle", "circle-5", ""},
        LookupCase{"FrenchPickedOnGermanDevice", "de", 1, "heart", "Coeur", ""},
        LookupCase{"EnglishPickedOnFrenchDevice", "fr", 10, "heart", "heart", ""},
        LookupCase{"ChinesePicked", "en", 0, "circle", "circle-0", ""},
        LookupCase{"StoredColumnAboveTenReadsEnglish", "fr", 11, "circle", "circle-10",
                   "MyLanguageCode 11"},
        LookupCase{"NegativeStoredColumnReadsEnglish", "fr", -1, "circle", "circle-10",
                   "MyLanguageCode -1"},
        LookupCase{"ShortRowWithinItsLength", "fr", kNone, "square", "square-1", ""},
        LookupCase{"ShortRowWithoutEnglishIsEmpty", "ko", kNone, "square", "",
                   "row \"square\" has 3 texts"},
        LookupCase{"ShortRowForEnglishIsEmpty", "en", kNone, "square", "",
                   "row \"square\" has 3 texts"},
        LookupCase{"MissingKeyIsEmpty", "en", kNone, "rhombus", "", "no row \"rhombus\""},
        LookupCase{"RowThatIsNotAnArrayIsEmpty", "en", kNone, "oval", "", "no row \"oval\""},
        LookupCase{"CellThatIsNotATextIsEmpty", "en", kNone, "star", "",
                   "row \"star\" holds a dictionary in column 10, not a text"},
        LookupCase{"CellThatIsANumberReadsAsItsText", "fr", kNone, "star", "5", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lookup, ACellThatIsNotATextIsLoggedOnce) {
  director().device().setLanguageCode("en");
  // Each call returns the empty text, but only the first may log, or a word looked up again and
  // again would fill the log.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ZentuMultiLanguageString("star"), "");
  EXPECT_EQ(log_.count("not a text"), 1);
}

TEST_F(Lookup, ReadsTheTableAfreshOnEveryCall) {
  director().device().setLanguageCode("en");
  EXPECT_EQ(ZentuMultiLanguageString("circle"), "circle-10");
  // Same file name, new content: a table kept from the first call would still give "circle-10".
  director().fileSystem().addMemoryFile(kMultiLanguageFile, R"(<plist version="1.0"><dict>
    <key>circle</key><array><string>0</string><string>1</string><string>2</string>
    <string>3</string><string>4</string><string>5</string><string>6</string><string>7</string>
    <string>8</string><string>9</string><string>Circle again</string></array></dict></plist>)");
  EXPECT_EQ(ZentuMultiLanguageString("circle"), "Circle again");
}

TEST_F(Lookup, FollowsTheDeviceLanguageUntilAPickThenNeverAgain) {
  director().device().setLanguageCode("ko");
  EXPECT_EQ(ZentuMultiLanguageString("circle"), "circle-5");
  director().device().setLanguageCode("fr");
  EXPECT_EQ(ZentuMultiLanguageString("circle"), "circle-1");
  pick(10);
  // A German device would give "circle-2" now; the picked column 10 must hold.
  director().device().setLanguageCode("de");
  EXPECT_EQ(ZentuMultiLanguageString("circle"), "circle-10");
}

TEST_F(Lookup, AsksTheDeviceOnEveryLookupAlsoAfterAPickWhichWins) {
  int asked = 0;
  // Counts the questions and always answers German, so the text shows whether the device or the
  // pick decided.
  director().device().setLanguageQuery([&]() -> std::optional<std::string> {
    ++asked;
    return "de";
  });
  EXPECT_EQ(ZentuMultiLanguageString("heart"), "Herz");
  pick(1);
  EXPECT_EQ(ZentuMultiLanguageString("heart"), "Coeur");
  EXPECT_EQ(ZentuMultiLanguageString("heart"), "Coeur");
  // Three lookups, three questions: the last two ask as well, although the stored pick settles
  // their language.
  EXPECT_EQ(asked, 3);
}

TEST_F(Lookup, MissingTableGivesEmptyTextsAndNoCrash) {
  director().fileSystem().removeMemoryFile(kMultiLanguageFile);
  EXPECT_EQ(ZentuMultiLanguageString("circle"), "");
  // The second call checks that a failed read leaves nothing behind that would upset the next
  // lookup.
  EXPECT_EQ(ZentuMultiLanguageString("circle"), "");
  EXPECT_TRUE(log_.contains("no row \"circle\""));
}

TEST_F(Lookup, LeavesTheDeviceLanguageIdAloneAndKeepsTheColumnApart) {
  // An English device: the title screen must keep reading 13, not the column 10.
  director().device().setLanguageCode("en");
  // 13 is English as a device id, 10 is English as a column. A lookup that wrote its column into
  // LanguageID would turn 13 into 10.
  LanguageID = 13;
  ZentuMultiLanguageString("circle");
  EXPECT_EQ(LanguageID, 13);
  EXPECT_EQ(currentLanguageColumn(), 10);

  pick(1);
  // French as a device id. After the lookup the column must read 1 and the id 19, each in its own
  // numbering.
  LanguageID = 19;
  ZentuMultiLanguageString("heart");
  EXPECT_EQ(LanguageID, 19);
  EXPECT_EQ(currentLanguageColumn(), 1);
  EXPECT_EQ(currentLanguageId(), 19);
}

// The table the repository ships for playing the game: every word the levels look up, in
// all eleven columns, with English where English belongs.
TEST_F(ShellTest, ShippedTableHoldsEveryShapeWordInElevenLanguages) {
  // Points the file system at the assets in the source tree. This test uses ShellTest directly,
  // because Lookup would put its small table under the same file name.
  director().fileSystem().setSearchPaths({std::string(TOVIMAREL_SOURCE_DIR) + "/assets"});
  const engine::PlistValue table = engine::readPlist(director().fileSystem(), kMultiLanguageFile);
  ASSERT_TRUE(table.isDictionary());
  for (const char* word : {"circle", "heart", "hexagon", "oval", "pentagon", "rectangle", "square",
                           "star", "triangle"}) {
    SCOPED_TRACE(word);
    const engine::PlistValue& row = table[word];
    // Type and length are asserted before the cells are read, so a missing or short row ends the
    // test instead of being indexed.
    ASSERT_TRUE(row.isArray());
    ASSERT_EQ(row.size(), static_cast<size_t>(kLanguageColumnCount));
    for (size_t column = 0; column < row.size(); ++column)
      EXPECT_FALSE(row[column].asString().empty()) << "column " << column;
    // The keys are the English words themselves, so this cell must equal its key. It would fail if
    // the columns were shifted, which the check for empty texts cannot see.
    EXPECT_EQ(row[kEnglishColumn].asString(), word);
  }
  EXPECT_TRUE(log_.lines().empty()) << ::testing::PrintToString(log_.lines());
}

}  // namespace
