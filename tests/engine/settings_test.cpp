/*
 * Exercises a typed key-value store that lives in memory and is saved as JSON text in one file.
 * Round-trip tests give a store its folder, load it, set values and flush, then open a second
 * store on the same folder to stand for the next launch, so only what reached the disk is
 * compared. Damage tests put their own content, a FIFO or a directory in the file's place before
 * loading, and check the log, the defaults and the next flush. Other tests stop a flush midway,
 * run two writers at once, or watch the observer. Tests that need no disk skip the folder
 * entirely.
 */
#include "engine/services/settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder, removed afterwards.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a modifiable
    // string rather than a literal.
    std::string pattern = (fs::temp_directory_path() / "tovimarel-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // The error_code overload reports failure through its argument instead of throwing, so a
    // failed removal doesn't fail the test.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  fs::path file() const { return fs::path(folder_) / Settings::kFileName; }
  // Has to match the name flush() writes before it replaces the real file. The checks that no
  // temporary file remains mean something only while the two names agree.
  fs::path tempFile() const { return fs::path(folder_) / (std::string(Settings::kFileName) + ".tmp"); }

  // Truncates whatever was there and writes the bytes unchanged. The stream closes on return, so
  // the text is in the file before a later load() reads it.
  void writeFile(const fs::path& path, const std::string& text) const {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  // Returns the file's exact bytes, embedded zero bytes included. A file that can't be opened
  // gives an empty string.
  std::string readFile(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // A store reading this test's folder, as a new process would.
  void open(Settings& settings) const {
    // The folder comes first because load() looks for the file inside it.
    settings.setFolder(folder_);
    settings.load();
  }

  std::string folder_;
};

// The first group relies on the built-in defaults, the second passes one. No file exists yet, so
// this also covers loading in a fresh folder.
TEST_F(SettingsTest, MissingKeysReadAsZeroFalseEmptyOrTheGivenDefault) {
  Settings settings;
  open(settings);
  EXPECT_EQ(settings.getInt("LevelNo"), 0);
  EXPECT_FALSE(settings.getBool("IsLocalAppLanguage"));
  EXPECT_EQ(settings.getFloat("volume"), 0.0f);
  EXPECT_EQ(settings.getString("name"), "");
  EXPECT_EQ(settings.getInt("LevelNo", 4), 4);
  EXPECT_TRUE(settings.getBool("flag", true));
  EXPECT_EQ(settings.getFloat("volume", 0.25f), 0.25f);
  EXPECT_EQ(settings.getString("name", "x"), "x");
}

TEST_F(SettingsTest, ValuesOfEveryTypeSurviveFlushAndRestart) {
  {
    Settings settings;
    open(settings);
    settings.setInt("LevelNo", 14);
    // The lowest 32-bit int, written as a subtraction because 2147483648 doesn't fit in an int
    // before the minus is applied.
    settings.setInt("negative", -2147483647 - 1);
    settings.setBool("IsLocalAppLanguage", true);
    settings.setBool("GAmeFirstTime", false);
    settings.setFloat("volume", 0.2f);
    // Mixes a two-byte UTF-8 character with quotes and a newline, which JSON text must escape, so
    // both writing and parsing are tested.
    settings.setString("name", "Zo\xc3\xab \"quoted\"\n");
    ASSERT_TRUE(settings.flush());
  }
  EXPECT_FALSE(fs::exists(tempFile()));

  Settings restarted;
  open(restarted);
  EXPECT_EQ(restarted.getInt("LevelNo"), 14);
  EXPECT_EQ(restarted.getInt("negative"), -2147483647 - 1);
  EXPECT_TRUE(restarted.getBool("IsLocalAppLanguage"));
  // The default is true so that a stored false can be told apart from a key that was lost.
  EXPECT_FALSE(restarted.getBool("GAmeFirstTime", true));
  // 0.2f has no exact binary form, yet it is compared for exact equality: the saved text must
  // carry enough digits to give back the same float.
  EXPECT_EQ(restarted.getFloat("volume"), 0.2f);
  EXPECT_EQ(restarted.getString("name"), "Zo\xc3\xab \"quoted\"\n");
}

TEST_F(SettingsTest, ValuesSetAfterTheLastFlushAreLostOnRestart) {
  {
    Settings settings;
    open(settings);
    settings.setInt("LevelNo", 2);
    ASSERT_TRUE(settings.flush());
    // Leaving the scope destroys the store with 3 still unsaved. The restart reads 2, so
    // destruction must not flush by itself.
    settings.setInt("LevelNo", 3);
  }
  Settings restarted;
  open(restarted);
  EXPECT_EQ(restarted.getInt("LevelNo"), 2);
}

TEST_F(SettingsTest, AKeyReadAsAnotherTypeGivesTheDefaultExceptBetweenIntAndFloat) {
  Settings settings;
  settings.setBool("b", true);
  settings.setString("s", "12");
  settings.setInt("i", 7);
  settings.setFloat("f", 2.75f);
  EXPECT_EQ(settings.getInt("b", -1), -1);
  EXPECT_EQ(settings.getInt("s", -1), -1);
  EXPECT_FALSE(settings.getBool("i"));
  EXPECT_EQ(settings.getString("i", "d"), "d");
  EXPECT_EQ(settings.getFloat("i"), 7.0f);
  // The fraction is cut off, not rounded: 2.75 reads as 2, not 3.
  EXPECT_EQ(settings.getInt("f"), 2);

  // A later set of another type replaces the value.
  settings.setString("i", "text");
  EXPECT_EQ(settings.getInt("i", -1), -1);
  EXPECT_EQ(settings.getString("i"), "text");
}

TEST_F(SettingsTest, FloatsOutsideIntRangeReadAsTheIntDefault) {
  Settings settings;
  // 3e9 is above the largest 32-bit int, 2147483647. Converting such a float to int is undefined
  // behaviour in C++, so the range must be checked before the cast.
  settings.setFloat("huge", 3e9f);
  EXPECT_EQ(settings.getInt("huge", -1), -1);
}

TEST_F(SettingsTest, NonFiniteFloatIsLoggedAndStoredAsZeroSoTheFileStaysValid) {
  LogCapture log;
  Settings settings;
  open(settings);
  // JSON has no way to write NaN, so the value must be replaced before it reaches the file.
  settings.setFloat("nan", std::nanf(""));
  EXPECT_TRUE(log.contains("non-finite"));
  ASSERT_TRUE(settings.flush());
  Settings restarted;
  open(restarted);
  // The default of 5 shows that a zero was really stored; a dropped key would read as 5.
  EXPECT_EQ(restarted.getFloat("nan", 5.0f), 0.0f);
}

TEST_F(SettingsTest, StringWithBrokenUtf8DoesNotMakeTheStoreUnwritable) {
  Settings settings;
  open(settings);
  settings.setInt("LevelNo", 5);
  // The byte 0xff never occurs in valid UTF-8. The literal is split because a hex escape takes
  // every hex digit that follows, and would otherwise swallow the b.
  settings.setString("broken", "a\xff" "b");
  ASSERT_TRUE(settings.flush());
  LogCapture log;
  Settings restarted;
  open(restarted);
  EXPECT_EQ(restarted.getInt("LevelNo"), 5);
  EXPECT_FALSE(log.contains("corrupt"));
}

TEST_F(SettingsTest, ClearDropsEveryValueInMemory) {
  Settings settings;
  settings.setInt("LevelNo", 3);
  settings.setString("s", "x");
  settings.clear();
  EXPECT_EQ(settings.getInt("LevelNo"), 0);
  EXPECT_EQ(settings.getString("s"), "");
}

TEST_F(SettingsTest, LoadReplacesTheValuesInMemory) {
  Settings settings;
  open(settings);
  settings.setInt("unsaved", 1);
  // There is no file to read, so the second load leaves the store empty instead of merging with
  // the unsaved value.
  settings.load();
  EXPECT_EQ(settings.getInt("unsaved"), 0);
}

TEST_F(SettingsTest, FlushWithoutAFolderIsLoggedAndWritesNothing) {
  LogCapture log;
  Settings settings;
  settings.setInt("LevelNo", 1);
  EXPECT_FALSE(settings.flush());
  EXPECT_TRUE(log.contains("without a folder"));
  EXPECT_EQ(settings.getInt("LevelNo"), 1);
}

// The name becomes the suffix of the generated test's name. The content is a std::string rather
// than a char pointer so that it can hold zero bytes.
struct CorruptCase {
  const char* name;
  std::string content;
};

class SettingsCorruptFile : public SettingsTest, public ::testing::WithParamInterface<CorruptCase> {};

// The launch flushes at once, so a store read as empty used to overwrite a child's progress.
TEST_P(SettingsCorruptFile, IsKeptAsideLoggedReadAsEmptyAndRepairedByTheNextFlush) {
  writeFile(file(), GetParam().content);
  LogCapture log;
  Settings settings;
  open(settings);
  EXPECT_TRUE(log.contains("; kept as UserDefault.json.unreadable-1, starting empty"))
      << ::testing::PrintToString(log.lines());
  EXPECT_EQ(settings.getInt("LevelNo"), 0);
  // The damaged file is moved, not copied: its old name is free again, and the backup holds the
  // same bytes.
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_EQ(readFile(fs::path(folder_) / "UserDefault.json.unreadable-1"), GetParam().content);

  settings.setInt("LevelNo", 2);
  ASSERT_TRUE(settings.flush());
  Settings restarted;
  open(restarted);
  EXPECT_EQ(restarted.getInt("LevelNo"), 2);
}

// Covers text that doesn't parse as well as valid JSON whose root isn't an object, such as 42 or
// an array; both take the same backup path. The binary case passes its length of 4 because it
// starts with a zero byte, which would otherwise end the string at once.
INSTANTIATE_TEST_SUITE_P(
    Contents, SettingsCorruptFile,
    ::testing::Values(CorruptCase{"Garbage", "not json at all"},
                      CorruptCase{"Truncated", "{\n  \"LevelNo\": 3,\n  \"na"},
                      CorruptCase{"Empty", ""},
                      CorruptCase{"ArrayAtTheRoot", "[1, 2, 3]"},
                      CorruptCase{"NumberAtTheRoot", "42"},
                      CorruptCase{"BinaryBytes", std::string("\x00\xff\xfe{", 4)}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

// The backup number is the first free one, and an existing backup is never overwritten. With 2
// already taken, the three damaged stores go to 1, 3 and 4.
TEST_F(SettingsTest, EachUnreadableStoreGetsABackupOfItsOwn) {
  writeFile(fs::path(folder_) / "UserDefault.json.unreadable-2", "taken by someone else");
  const char* contents[] = {"{\"LevelNo\": 9,", "{\"LevelNo\": 12,", "{\"LevelNo\": 13,"};
  for (const char* content : contents) {
    writeFile(file(), content);
    Settings settings;
    open(settings);
    // Saves the now empty store under the normal name, as a launch would; the next round
    // overwrites it with damaged text again.
    ASSERT_TRUE(settings.flush());
  }
  EXPECT_EQ(readFile(fs::path(folder_) / "UserDefault.json.unreadable-1"), contents[0]);
  EXPECT_EQ(readFile(fs::path(folder_) / "UserDefault.json.unreadable-2"), "taken by someone else");
  EXPECT_EQ(readFile(fs::path(folder_) / "UserDefault.json.unreadable-3"), contents[1]);
  EXPECT_EQ(readFile(fs::path(folder_) / "UserDefault.json.unreadable-4"), contents[2]);
}

// open() of a FIFO waits for a writer: the launch hung there.
TEST_F(SettingsTest, AFifoInTheStoresPlaceIsRefusedWithoutWaitingAndReplacedByAFlush) {
  ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0);
  LogCapture log;
  Settings settings;
  settings.setFolder(folder_);
  // Loading runs on another thread so that a blocked load() shows up as a timeout instead of
  // hanging the whole test run.
  auto loading = std::async(std::launch::async, [&settings] { settings.load(); });
  if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "load() waits on the FIFO";
    // A writer lets the waiting open() go on, so the test can end.
    const int writer = ::open(file().c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    // The future from std::async would block in its destructor anyway, and the thread uses the
    // local store, so it must finish before the test returns.
    loading.wait();
    return;
  }
  EXPECT_TRUE(log.contains("cannot read " + file().string() + " (not a regular file); starting empty"));
  // A FIFO holds no saved content, so no backup is made, unlike for a damaged regular file.
  EXPECT_FALSE(fs::exists(fs::path(folder_) / "UserDefault.json.unreadable-1"));

  settings.setInt("LevelNo", 2);
  ASSERT_TRUE(settings.flush());
  EXPECT_TRUE(fs::is_regular_file(file()));
  Settings restarted;
  open(restarted);
  EXPECT_EQ(restarted.getInt("LevelNo"), 2);
}

TEST_F(SettingsTest, LoadTextReadsAStoresTextWithoutAnyFile) {
  Settings settings;
  std::string problem;
  EXPECT_TRUE(settings.loadText(R"({"LevelNo": 4, "IsLocalAppLanguage": true, "name": "x"})", problem));
  EXPECT_EQ(settings.getInt("LevelNo"), 4);
  EXPECT_TRUE(settings.getBool("IsLocalAppLanguage"));
  EXPECT_FALSE(settings.loadText(R"({"LevelNo": )", problem));
  EXPECT_NE(problem.find("is corrupt"), std::string::npos) << problem;
  // A failed parse also drops the values of the earlier successful call: LevelNo was 4 and now
  // gives the default.
  EXPECT_EQ(settings.getInt("LevelNo", -1), -1);
}

TEST_F(SettingsTest, ValuesOfUnknownTypesAreLoggedAndSkippedTheRestIsKept) {
  writeFile(file(),
            R"({"LevelNo": 4, "list": [1, 2], "nothing": null, "object": {"a": 1},)"
            R"( "tooBig": 99999999999, "tooSmall": -99999999999, "hugeFloat": -1e300, "name": "ok"})");
  LogCapture log;
  Settings settings;
  open(settings);
  EXPECT_EQ(settings.getInt("LevelNo"), 4);
  EXPECT_EQ(settings.getString("name"), "ok");
  EXPECT_EQ(settings.getInt("tooBig", -1), -1);
  EXPECT_EQ(settings.getInt("tooSmall", -1), -1);
  EXPECT_EQ(settings.getFloat("hugeFloat", -1), -1);
  // One message for each skipped value: the list, the null, the object, the two integers beyond
  // the int range and the number beyond the float range.
  EXPECT_EQ(log.count("ignored"), 6);
}

TEST_F(SettingsTest, UnreadableFileIsLoggedAndAFailedFlushKeepsTheValues) {
  fs::create_directory(file());  // a folder where the file should be: open works, read fails
  LogCapture log;
  Settings settings;
  open(settings);
  EXPECT_TRUE(log.contains("cannot read"));
  EXPECT_TRUE(fs::is_directory(file()));  // nothing to keep aside
  settings.setInt("LevelNo", 6);
  // A regular file can't take the place of a directory, so the last step of the flush fails. The
  // temporary file must then be removed and the values stay in memory for another try.
  EXPECT_FALSE(settings.flush());
  EXPECT_TRUE(log.contains("cannot replace"));
  EXPECT_FALSE(fs::exists(tempFile()));
  EXPECT_EQ(settings.getInt("LevelNo"), 6);
}

TEST_F(SettingsTest, LeftoverTemporaryFileFromACrashIsIgnoredAndReplaced) {
  {
    Settings settings;
    open(settings);
    settings.setInt("LevelNo", 3);
    ASSERT_TRUE(settings.flush());
  }
  // The leftover holds 9 while the real file holds 3, so reading 3 proves that load() doesn't look
  // at the temporary file.
  writeFile(tempFile(), "{\"LevelNo\": 9, \"half");
  Settings settings;
  open(settings);
  EXPECT_EQ(settings.getInt("LevelNo"), 3);
  settings.setInt("LevelNo", 4);
  ASSERT_TRUE(settings.flush());
  EXPECT_FALSE(fs::exists(tempFile()));
  Settings restarted;
  open(restarted);
  EXPECT_EQ(restarted.getInt("LevelNo"), 4);
}

// The parameter is the point inside flush() at which the process ends, so one test body covers
// both stages.
class SettingsCrashDuringFlush : public SettingsTest,
                                 public ::testing::WithParamInterface<FlushStage> {};

// The process really dies at the stage, as on a power cut or a kill by the system.
TEST_P(SettingsCrashDuringFlush, LeavesTheOldFileWhole) {
  // Forked, not re-run: the child must write into this test's folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  {
    Settings settings;
    open(settings);
    settings.setInt("LevelNo", 3);
    settings.setString("padding", std::string(4096, 'p'));
    ASSERT_TRUE(settings.flush());
  }
  const std::string before = readFile(file());
  const FlushStage stage = GetParam();
  Settings dying;
  open(dying);
  dying.setInt("LevelNo", 7);
  // Called from within flush(). _exit ends the process without running destructors or exit
  // handlers, so nothing gets a chance to tidy up the temporary file.
  dying.setFlushStageHookForTest([stage](FlushStage at) {
    if (at == stage) ::_exit(42);
  });

  // The block runs in a forked child, so the parent's store never flushes its 7. If the hook isn't
  // reached, the child exits with 0 instead of 42 and the test fails.
  EXPECT_EXIT(
      {
        dying.flush();
        ::_exit(0);
      },
      ::testing::ExitedWithCode(42), "");

  EXPECT_TRUE(fs::exists(tempFile())) << "the crash should have left the temporary file";
  // Compares every byte, so a partial overwrite would be noticed even if the number still parsed.
  EXPECT_EQ(readFile(file()), before);
  LogCapture log;
  Settings restarted;
  open(restarted);
  EXPECT_EQ(restarted.getInt("LevelNo"), 3);
  EXPECT_FALSE(log.contains("corrupt"));

  restarted.setInt("LevelNo", 8);
  ASSERT_TRUE(restarted.flush());
  Settings again;
  open(again);
  EXPECT_EQ(again.getInt("LevelNo"), 8);
}

INSTANTIATE_TEST_SUITE_P(Stages, SettingsCrashDuringFlush,
                         ::testing::Values(FlushStage::TempPartlyWritten, FlushStage::TempWritten),
                         [](const ::testing::TestParamInfo<FlushStage>& info) {
                           return info.param == FlushStage::TempPartlyWritten ? "MidWrite"
                                                                              : "BeforeRename";
                         });

TEST_F(SettingsTest, TwoThreadsSettingAndFlushingAtOnceLoseNoWrite) {
  constexpr int kPerThread = 500;
  Settings settings;
  open(settings);
  // Atomic because the observer can run on either writer thread.
  std::atomic<int> setEvents{0};
  settings.setObserver([&](const SettingsEvent& e) {
    if (e.kind == SettingsEventKind::Set) ++setEvents;
  });
  std::atomic<int> failedFlushes{0};
  auto writer = [&](const char* prefix) {
    for (int i = 0; i < kPerThread; ++i) {
      settings.setInt(prefix + std::to_string(i), i);
      // Each thread flushes ten times, at 0, 50 and so on up to 450, while the other may be
      // setting or flushing.
      if (i % 50 == 0 && !settings.flush()) ++failedFlushes;
    }
  };
  std::thread main(writer, "main");
  std::thread java(writer, "java");
  main.join();
  java.join();
  EXPECT_EQ(setEvents.load(), 2 * kPerThread);
  EXPECT_EQ(failedFlushes.load(), 0) << "flushes from two threads got in each other's way";
  // Keys 451 to 499 of each thread come after its last periodic flush, so this one is needed to
  // save them.
  ASSERT_TRUE(settings.flush());

  Settings restarted;
  open(restarted);
  // The prefixes keep the threads' keys apart, so each of the 1000 values must be found with its
  // own number.
  for (const char* prefix : {"main", "java"})
    for (int i = 0; i < kPerThread; ++i)
      ASSERT_EQ(restarted.getInt(prefix + std::to_string(i), -1), i) << prefix << i;
}

TEST_F(SettingsTest, ObserverIsToldEachSetAsTextAndEachSuccessfulFlush) {
  Settings settings;
  open(settings);
  std::vector<SettingsEvent> events;
  settings.setObserver([&](const SettingsEvent& e) {
    events.push_back(e);
    settings.getInt(e.key);  // reading from the observer must not deadlock
  });
  settings.setInt("LevelNo", 12);
  settings.setBool("IsLocalAppLanguage", true);
  settings.setFloat("volume", 0.5f);
  settings.setString("name", "abc");
  settings.flush();

  struct Expected {
    SettingsEventKind kind;
    const char* key;
    const char* value;
  };
  const Expected expected[] = {
      {SettingsEventKind::Set, "LevelNo", "12"},
      {SettingsEventKind::Set, "IsLocalAppLanguage", "true"},
      {SettingsEventKind::Set, "volume", "0.5"},
      {SettingsEventKind::Set, "name", "abc"},
      {SettingsEventKind::Flush, "", ""},
  };
  // Stops the test on a different count, so the loop below can't index past the expected table.
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, expected[i].kind) << i;
    EXPECT_EQ(events[i].key, expected[i].key) << i;
    EXPECT_EQ(events[i].value, expected[i].value) << i;
  }

  Settings noFolder;
  int flushes = 0;
  // Adds 1 for a flush event and 0 for others. This store has no folder, so its flush fails and
  // the total must stay 0.
  noFolder.setObserver([&](const SettingsEvent& e) { flushes += e.kind == SettingsEventKind::Flush; });
  noFolder.flush();
  EXPECT_EQ(flushes, 0) << "a failed flush is not reported as one";
}

}  // namespace
}  // namespace engine
