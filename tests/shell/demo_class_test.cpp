/*
 * Calls the demoClass functions and compares the Java calls recorded by the fixture's bridge with
 * the expected class, method, signature and arguments. The recording adds up over a test, so the
 * tests that go through a table clear it before each row. Traffic the other way, the AdColony
 * notices that Java sends, is checked through the message boxes shown, the flag demoClass reports
 * and the value read back from disk. The printer for JavaCall serves the failure messages alone.
 */
#include "demoClass.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/services/device.h"
#include "shell_fixture.h"

namespace engine {

// Found by the test's messages through JavaCall's namespace.
static void PrintTo(const JavaCall& call, std::ostream* os) {
  *os << call.className << ".";
  // A receiver is the method whose returned object the call is made on. With receiver "getAd" the
  // banner call prints as org/tovimarel/app/AppActivity.getAd().adshow()V; a call without one
  // prints class and method directly.
  if (!call.receiver.empty()) *os << call.receiver << "().";
  *os << call.method << call.signature;
  // Arguments are quoted, so an empty string argument still shows up in a failure message.
  for (const std::string& arg : call.args) *os << " \"" << arg << "\"";
}

}  // namespace engine

namespace {

using engine::JavaCall;

const std::string kActivity = "org/tovimarel/app/AppActivity";
const std::string kBridgeClass = "org/tovimarel/app/AndroidJNI";
const std::string kEngineActivity = "org/tovimarel/engine/EngineActivity";
const std::string kSurface = "org/tovimarel/engine/EngineGLSurfaceView";
const std::string kRewardedVideoActivity = "org/tovimarel/engine/RewardedVideoActivity";
const std::string kReturnsActivity = "()Lorg/tovimarel/app/AppActivity;";

// One row of the table: a demoClass function, wrapped in a lambda where it needs an argument or
// returns a value to check, and the calls it must make, in order. An empty list demands that it
// makes none.
struct CallCase {
  const char* name;
  std::function<void()> call;
  std::vector<JavaCall> expected;
};

class DemoClassTest : public ShellTest {};

TEST_F(DemoClassTest, EachFunctionMakesItsJavaCalls) {
  const std::vector<CallCase> cases = {
      {"ShowMore", demoClass::ZentuPromotion_ShowMoreButton,
       {{kActivity, "showMore", kReturnsActivity, {}}}},
      {"HideMore", demoClass::ZentuPromotion_HideMoreButton,
       {{kActivity, "hideMore", kReturnsActivity, {}}}},
      {"HomeScreenShown", [] { demoClass::ZentuPromotion_ShowHomeScreenPopup(true); },
       {{kActivity, "mainScreenTrue", kReturnsActivity, {}}}},
      {"HomeScreenGone", [] { demoClass::ZentuPromotion_ShowHomeScreenPopup(false); },
       {{kActivity, "mainScreenFalse", kReturnsActivity, {}}}},
      {"FullScreenAd", demoClass::ShowFullScreenAd,
       {{kEngineActivity, "showInterstitialAd", "()V", {}}}},
      {"ShareSheet", demoClass::Open_Share_Sheet, {{kBridgeClass, "SaveImageAndroidJNI", "()V", {}}}},
      {"GetInstance", demoClass::getInstance, {{kActivity, "getInstance", kReturnsActivity, {}}}},
      {"MultiTouchOn", [] { demoClass::setMultiTouchOn(true); }, {{kSurface, "multitouchon", "()V", {}}}},
      {"MultiTouchOff", [] { demoClass::setMultiTouchOn(false); },
       {{kSurface, "multitouchoff", "()V", {}}}},
      // The banner's own methods, on the object getAd returns.
      {"ShowBanner", demoClass::Show_Banner,
       {{kActivity, "getAd", "()Ljava/lang/Object;", {}}, {kActivity, "adshow", "()V", {}, "getAd"}}},
      {"HideBanner", demoClass::Hide_Banner,
       {{kActivity, "getAd", "()Ljava/lang/Object;", {}}, {kActivity, "adhide", "()V", {}, "getAd"}}},
      {"AdColonyVideo", demoClass::ShowAdColonyAd,
       {{kRewardedVideoActivity, "showAdColonyVideoAd", "()V", {}}}},
      // Kept for the Java part's interface: they call nothing.
      {"LoadZentuPromotion", demoClass::LoadZentuPromotion, {}},
      {"Initialize_AdmobBanner", demoClass::Initialize_AdmobBanner, {}},
      {"ShowAdmobBanner", [] { demoClass::ShowAdmobBanner(true); }, {}},
      {"isAdVisible", [] { EXPECT_FALSE(demoClass::isAdVisible()); }, {}},
      {"StartAnimation", demoClass::StartAnimation, {}},
      {"StopAnimation", demoClass::StopAnimation, {}},
      {"ConfigureAdColony", demoClass::ConfigureAdColony, {}},
      {"isValidForAdColonyAd", [] { EXPECT_FALSE(demoClass::isValidForAdColonyAd()); }, {}},
      {"CheckInternetConnection", [] { EXPECT_FALSE(demoClass::CheckInternetConnection()); }, {}},
      {"Photo_Save", demoClass::Photo_Save, {}},
  };
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the calls of earlier rows would still be in the list and the exact comparison
    // below would fail.
    bridge().clearCalls();
    c.call();
    EXPECT_EQ(bridge().calls(), c.expected);
    for (const JavaCall& call : c.expected) {
      // Calls the JNI bridge would refuse never reach the Java part.
      EXPECT_TRUE(engine::isJavaClassName(call.className)) << call.className;
      const auto signature = engine::parseJavaSignature(call.signature);
      ASSERT_TRUE(signature.has_value()) << call.signature;
      // The number of string parameters in the signature must equal the number of arguments
      // listed, so a row whose signature and arguments disagree fails here even if the recorded
      // call matches it.
      EXPECT_EQ(static_cast<size_t>(signature->stringArgs), call.args.size());
    }
  }
}

// The column travels as text, not as a number. Id 54 gives "0" and 21 gives "9"; 13 gives "10",
// and so do 0, 12 and the negative -3, which shows where ids without a column of their own end up.
TEST_F(DemoClassTest, LanguageIsToldAsTheColumnOfTheDeviceId) {
  const std::vector<std::pair<int, const char*>> cases = {
      {54, "0"}, {19, "1"}, {10, "2"}, {15, "3"}, {41, "4"}, {29, "5"}, {26, "6"},
      {34, "7"}, {2, "8"},  {21, "9"}, {13, "10"}, {0, "10"}, {12, "10"}, {-3, "10"},
  };
  for (const auto& [id, column] : cases) {
    bridge().clearCalls();
    demoClass::My_LanguageCodeIs(id);
    EXPECT_EQ(bridge().calls(),
              (std::vector<JavaCall>{{kActivity, "call_multilang", "(Ljava/lang/String;)V", {column}}}))
        << "id " << id;
  }
}

TEST_F(DemoClassTest, GetInstanceLogsAroundTheCall) {
  // The bridge observer and the log sink append to this one list, so it shows the order of log
  // lines and call relative to each other: one line before the call, one after.
  std::vector<std::string> seen;
  bridge().setObserver([&](const JavaCall& call) { seen.push_back("call " + call.method); });
  engine::LogSinkScope sink([&](std::string_view line) { seen.emplace_back(line); });
  demoClass::getInstance();
  EXPECT_EQ(seen, (std::vector<std::string>{"Open Web View......", "call getInstance", "Back Key Click"}));
}

TEST_F(DemoClassTest, AdColonyNoticesShowABoxAndStoreTheAvailability) {
  std::vector<std::pair<std::string, std::string>> boxes;
  director().device().setMessageBoxHandler(
      [&](const std::string& title, const std::string& text) { boxes.emplace_back(title, text); });

  EXPECT_FALSE(demoClass::isAdcolonyAdAvailable());
  onAdColonyAdAvailable();
  EXPECT_TRUE(demoClass::isAdcolonyAdAvailable());
  EXPECT_TRUE(storedOnDisk()->getBool(kIsAdColonyAdAvailableKey));

  onAdColonyVideoShown();
  EXPECT_FALSE(demoClass::isAdcolonyAdAvailable());
  // The fallback is true here, so a missing key cannot pass for a stored false.
  EXPECT_FALSE(storedOnDisk()->getBool(kIsAdColonyAdAvailableKey, true));

  EXPECT_EQ(boxes, (std::vector<std::pair<std::string, std::string>>{
                       {"AdColony ad Available", "AdColony ad Available"},
                       {"AdColony Video Compelte", "AdColony Video Compelte"}}));
}

TEST_F(DemoClassTest, AdColonyNoticesFromTheJavaThreadReachTheStore) {
  int boxes = 0;
  director().device().setMessageBoxHandler([&](const std::string&, const std::string&) { ++boxes; });
  std::thread javaThread([] { onAdColonyAdAvailable(); });
  // The join ends the notice before anything is checked, so the plain int counter is not read
  // while the other thread may write it. No frame is run in between: box and stored flag must be
  // there as soon as the notice returns.
  javaThread.join();
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(demoClass::isAdcolonyAdAvailable());
  EXPECT_TRUE(storedOnDisk()->getBool(kIsAdColonyAdAvailableKey));
}

}  // namespace
