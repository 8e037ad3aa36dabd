/*
 * Checks how Device turns locale text into a language number and how it passes message boxes on.
 * The table tests call languageIndexForCode directly, while the DeviceLocale tests go through
 * currentLanguage, which takes the first non-empty answer from the query, the set code, LC_ALL and
 * LANG, in that order. Text that names no listed language ends as English, 13. The locale tests
 * change the process environment, so they share a fixture that puts it back.
 */
#include "engine/services/device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "support/test_names.h"

namespace engine {
namespace {

// A code's id is its position in the list, so looking up each code must lead back to i. A repeated
// code fails at the insert, and the final count pins the length of the list.
TEST(DeviceLanguages, ListHoldsFiftyFiveDistinctTwoLetterCodesEachFoundAtItsIndex) {
  std::set<std::string> seen;
  for (int i = 0; i < Device::kLanguageCount; ++i) {
    const std::string code = Device::kLanguageCodes[static_cast<size_t>(i)];
    EXPECT_EQ(code.size(), 2u) << i;
    for (char c : code) EXPECT_TRUE(c >= 'a' && c <= 'z') << code;
    EXPECT_TRUE(seen.insert(code).second) << "duplicate " << code;
    EXPECT_EQ(Device::languageIndexForCode(code), i) << code;
  }
  EXPECT_EQ(seen.size(), 55u);
}

struct CodeCase {
  const char* code;
  int id;
};

class DeviceLanguageIndex : public ::testing::TestWithParam<CodeCase> {};

TEST_P(DeviceLanguageIndex, GivesTheIdTheGameReliesOn) {
  EXPECT_EQ(Device::languageIndexForCode(GetParam().code), GetParam().id) << GetParam().code;
}

// The ids are list positions, so a code inserted in the middle of the list would shift later ones
// and fail here. Upper and lower case count alike, and region and encoding are ignored:
// "Ko_KR.eucKR" gives 29 just as "ko" does. gtest wants unique, non-empty names of letters, digits
// and underscores, so the raw codes go through caseName first.
INSTANTIATE_TEST_SUITE_P(
    Codes, DeviceLanguageIndex,
    ::testing::Values(
        // The eleven languages of the game.
        CodeCase{"ar", 2}, CodeCase{"de", 10}, CodeCase{"en", 13}, CodeCase{"es", 15},
        CodeCase{"fr", 19}, CodeCase{"hi", 21}, CodeCase{"ja", 26}, CodeCase{"ko", 29},
        CodeCase{"nl", 34}, CodeCase{"ru", 41}, CodeCase{"zh", 54},
        // Locale strings and case.
        CodeCase{"fr_FR", 19}, CodeCase{"fr-FR.UTF-8", 19}, CodeCase{"FR", 19},
        CodeCase{"Ko_KR.eucKR", 29}, CodeCase{"zh_TW.UTF-8", 54}, CodeCase{"de_DE@euro", 10},
        CodeCase{"ar.UTF-8", 2},
        // Another language of the list keeps its own id, outside the eleven.
        CodeCase{"it_IT", 25},
        // Not in the list, or no language at all: English.
        CodeCase{"xx", 13}, CodeCase{"fil", 13}, CodeCase{"e", 13}, CodeCase{"", 13},
        CodeCase{"C", 13}, CodeCase{"POSIX", 13}, CodeCase{"C.UTF-8", 13}, CodeCase{"_FR", 13}),
    [](const auto& info) { return test::caseName(info.param.code); });

// Sets LC_ALL and LANG for one test and puts the old values back.
class DeviceLocale : public ::testing::Test {
 protected:
  // Copies the values into strings, because a pointer from getenv may not survive a later setenv.
  // A variable that is not set gets no entry.
  void SetUp() override {
    for (const char* name : kNames)
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
  }
  // Unsets both names first, so a variable without a saved entry ends up unset again and not left
  // at the test's value.
  void TearDown() override {
    for (const char* name : kNames) ::unsetenv(name);
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  void setLocale(const char* lcAll, const char* lang) {
    set("LC_ALL", lcAll);
    set("LANG", lang);
  }

 private:
  // Null unsets the variable, while "" sets it to an empty value; the tests need both states.
  static void set(const char* name, const char* value) {
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Only names listed here are saved and restored, so a variable added to setLocale must be added
  // here too.
  static constexpr const char* kNames[] = {"LC_ALL", "LANG"};
  std::vector<std::pair<std::string, std::string>> saved_;
};

// An empty LC_ALL is passed over, so {"", "ru_RU.UTF-8"} gives 41. "C" is not empty and settles
// the matter: English, 13, although LANG names French.
TEST_F(DeviceLocale, EnvironmentGivesTheLanguageLcAllFirst) {
  struct Case {
    const char* lcAll;
    const char* lang;
    int id;
  };
  const Case cases[] = {
      {nullptr, "ko_KR.UTF-8", 29}, {"ja_JP.UTF-8", "ko_KR.UTF-8", 26}, {"", "ru_RU.UTF-8", 41},
      {nullptr, nullptr, 13},       {"C", "fr_FR.UTF-8", 13},          {nullptr, "POSIX", 13},
      {nullptr, "it_IT", 25},
  };
  Device device;
  for (const Case& c : cases) {
    setLocale(c.lcAll, c.lang);
    EXPECT_EQ(device.currentLanguage(), c.id)
        << "LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)") << " LANG=" << (c.lang ? c.lang : "(unset)");
  }
}

TEST_F(DeviceLocale, CodeSetByTheJavaPartOrTheRunnerWinsOverTheEnvironment) {
  setLocale(nullptr, "de_DE.UTF-8");
  Device device;
  EXPECT_EQ(device.currentLanguage(), 10);
  device.setLanguageCode("hi");
  EXPECT_EQ(device.currentLanguage(), 21);
  device.setLanguageCode("sv");  // a language the game does not know
  EXPECT_EQ(device.currentLanguage(), 46);
  device.setLanguageCode("");
  EXPECT_EQ(device.currentLanguage(), 10) << "an empty code goes back to the environment";
}

// The query comes before the set code: "ko" gives 29 although "hi" was set. An answer of nullopt
// or "" falls through to "hi", 21, and then to the environment's German, 10.
TEST_F(DeviceLocale, JavaPartsAnswerWinsAndIsAskedOnEachCall) {
  setLocale(nullptr, "de_DE.UTF-8");
  Device device;
  device.setLanguageCode("hi");
  std::optional<std::string> answer = "ko";
  int asked = 0;
  // Captures answer by reference, so assigning to it below changes what the next call hears.
  device.setLanguageQuery([&]() {
    ++asked;
    return answer;
  });
  EXPECT_EQ(device.currentLanguage(), 29);
  answer = "fr_FR";
  EXPECT_EQ(device.currentLanguage(), 19) << "asked afresh";
  EXPECT_EQ(asked, 2);

  // No answer: the code set before launch, then the environment, as without a Java part.
  answer = std::nullopt;
  EXPECT_EQ(device.currentLanguage(), 21);
  answer = "";
  EXPECT_EQ(device.currentLanguage(), 21);
  device.setLanguageCode("");
  EXPECT_EQ(device.currentLanguage(), 10);

  device.setLanguageQuery({});
  // Were the query still in place, this answer would give 29 instead of 10. The count stays at 5:
  // two calls with an answer and three without.
  answer = "ko";
  EXPECT_EQ(device.currentLanguage(), 10) << "a removed query is not asked";
  EXPECT_EQ(asked, 5);
}

// The device exists before either locale is set, so a language remembered from construction or
// from the first call would fail.
TEST_F(DeviceLocale, EnvironmentIsReadAfreshOnEachCall) {
  Device device;
  setLocale(nullptr, "es_ES");
  EXPECT_EQ(device.currentLanguage(), 15);
  setLocale(nullptr, "nl_NL");
  EXPECT_EQ(device.currentLanguage(), 34);
}

TEST(DeviceMessageBox, IsLoggedAndHandedToTheHandlerFromAnyThread) {
  LogCapture log;
  Device device;
  device.messageBox("No handler", "only logged");
  EXPECT_TRUE(log.contains("No handler: only logged"));

  std::vector<std::pair<std::string, std::string>> shown;
  std::thread::id handlerThread;
  device.setMessageBoxHandler([&](const std::string& title, const std::string& text) {
    shown.emplace_back(title, text);
    handlerThread = std::this_thread::get_id();
  });
  std::thread java([&] { device.messageBox("AdColony ad Available", "AdColony ad Available"); });
  // The id must be read before join, since a joined thread object no longer reports it.
  const std::thread::id javaThread = java.get_id();
  // The handler writes shown and handlerThread without a lock; the join makes those writes visible
  // before the checks read them.
  java.join();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, "AdColony ad Available");
  EXPECT_EQ(shown[0].second, "AdColony ad Available");
  EXPECT_EQ(handlerThread, javaThread);
  EXPECT_TRUE(log.contains("AdColony ad Available: AdColony ad Available"));
}

}  // namespace
}  // namespace engine
