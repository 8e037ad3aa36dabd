/*
 * Checks how calls to Java are described, validated and, on a machine without a JVM, recorded
 * instead of made. The first tests cover parsing signatures and class names. The rest drive the
 * host bridge, which records a call and shows it to an observer, and runs a handler or an answer
 * only if the call fits its signature and the class name is in slash form. A misfit is still
 * recorded and leaves a log line, so the tests check the record, the handler count and the log
 * together. The last test reaches the bridge through the director.
 */
#include "engine/services/java_bridge.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/time/director.h"

namespace engine {

// Stays outside the unnamed namespace so that GoogleTest finds it by argument-dependent lookup in
// JavaCall's namespace. A failed comparison then prints readable calls.
void PrintTo(const JavaCall& call, std::ostream* os) {
  *os << call.className << "." << call.method << call.signature;
  // The quotes make an empty argument visible as "", which would otherwise look like no argument.
  for (const auto& arg : call.args) *os << " \"" << arg << "\"";
}

namespace {

// Class names are written with slashes, and signatures as JNI descriptors: parameter types in
// parentheses, then the return type, with V for void and L...; for a class.
constexpr const char* kActivity = "org/tovimarel/app/AppActivity";
constexpr const char* kReturnsActivity = "()Lorg/tovimarel/app/AppActivity;";
constexpr const char* kTakesString = "(Ljava/lang/String;)V";
constexpr const char* kTakesTwoStrings = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kReturnsString = "()Ljava/lang/String;";
constexpr const char* kReturnsObject = "()Ljava/lang/Object;";
constexpr const char* kEngineActivity = "org/tovimarel/engine/EngineActivity";

TEST(JavaSignature, ParsesWhatTheBridgeCanCallAndRejectsTheRest) {
  struct Case {
    const char* signature;
    std::optional<JavaSignature> expected;
  };
  // Parameters may only be Strings, so a signature boils down to their count and the return type.
  // Objects and arrays alike come back as 'L', and returnsString is set for java/lang/String
  // itself, not for StringBuilder or an array of String. For example,
  // "(Ljava/lang/String;)Ljava/lang/Object;" gives 1, 'L', false. Refused are an unfinished type,
  // text after the return type, an empty class name and an array of void.
  const Case cases[] = {
      {"()V", JavaSignature{0, 'V', false}},
      {"(Ljava/lang/String;)V", JavaSignature{1, 'V', false}},
      {"(Ljava/lang/String;Ljava/lang/String;)V", JavaSignature{2, 'V', false}},
      {"()Lorg/tovimarel/app/AppActivity;", JavaSignature{0, 'L', false}},
      {"(Ljava/lang/String;)Ljava/lang/Object;", JavaSignature{1, 'L', false}},
      {"()Ljava/lang/String;", JavaSignature{0, 'L', true}},
      {"(Ljava/lang/String;)Ljava/lang/String;", JavaSignature{1, 'L', true}},
      {"()[Ljava/lang/String;", JavaSignature{0, 'L', false}},
      {"()Ljava/lang/StringBuilder;", JavaSignature{0, 'L', false}},
      {"()[I", JavaSignature{0, 'L', false}},
      {"()[[Ljava/lang/String;", JavaSignature{0, 'L', false}},
      {"()Z", JavaSignature{0, 'Z', false}},
      {"()J", JavaSignature{0, 'J', false}},
      {"", std::nullopt},
      {"V", std::nullopt},
      {"()", std::nullopt},
      {"(", std::nullopt},
      {"()VV", std::nullopt},
      {"()X", std::nullopt},
      {"()L;", std::nullopt},
      {"()Ljava/lang/Object", std::nullopt},
      {"()Ljava/lang/Object;I", std::nullopt},
      {"()[", std::nullopt},
      {"()[V", std::nullopt},
      {"(I)V", std::nullopt},
      {"(Ljava/lang/Object;)V", std::nullopt},
      {"(Ljava/lang/String;I)V", std::nullopt},
      {"(ILjava/lang/String;)V", std::nullopt},
      {"(Ljava/lang/String;", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature);
    const auto parsed = parseJavaSignature(c.signature);
    // Fatal on a mismatch, so that c.expected surely holds a value when it is read below.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value());
    if (parsed) {
      EXPECT_EQ(parsed->stringArgs, c.expected->stringArgs);
      EXPECT_EQ(parsed->returnType, c.expected->returnType);
      EXPECT_EQ(parsed->returnsString, c.expected->returnsString);
    }
  }
}

TEST(JavaClassName, AcceptsOnlySlashForm) {
  // A class without a package is fine, and so is the $ of a nested class.
  for (const char* good : {"org/tovimarel/app/AppActivity", "Foo", "org/tovimarel/Outer$Inner"}) {
    EXPECT_TRUE(isJavaClassName(good)) << good;
  }
  // Besides the dotted form, this refuses descriptors with L or [ in front and names with an empty
  // part, as a leading, trailing or doubled slash would make.
  for (const char* bad : {"", "org.tovimarel.app.AppActivity", "Lorg/tovimarel/app/AppActivity;",
                          "[Ljava/lang/String;", "/org/Foo", "org/Foo/", "org//Foo"}) {
    EXPECT_FALSE(isJavaClassName(bad)) << bad;
  }
}

TEST(HostBridge, RecordsEachCallInOrderWithItsArgument) {
  HostBridge bridge;
  bridge.callStatic(kActivity, "showMore", kReturnsActivity);
  bridge.callStatic(kActivity, "call_multilang", kTakesString, "5");
  bridge.callStatic(kActivity, "call_multilang", kTakesString, "");
  bridge.callStatic(kActivity, "showMore", kReturnsActivity);

  // The third call keeps its empty string as an argument, {""}, which differs from the {} of a
  // call without one.
  const std::vector<JavaCall> expected = {
      {kActivity, "showMore", kReturnsActivity, {}},
      {kActivity, "call_multilang", kTakesString, {"5"}},
      {kActivity, "call_multilang", kTakesString, {""}},
      {kActivity, "showMore", kReturnsActivity, {}},
  };
  EXPECT_EQ(bridge.calls(), expected);

  // Forgets the past calls only; recording goes on.
  bridge.clearCalls();
  EXPECT_TRUE(bridge.calls().empty());
  bridge.callStatic(kActivity, "hideMore", kReturnsActivity);
  EXPECT_EQ(bridge.calls().size(), 1u);
}

TEST(HostBridge, RecordsACallWithSeveralStrings) {
  HostBridge bridge;
  std::vector<JavaCall> handled;
  // The handler receives the same record that calls() keeps, with both strings in order.
  bridge.setHandler(kEngineActivity, "showMessageBox", [&](const JavaCall& c) { handled.push_back(c); });
  bridge.callStatic(kEngineActivity, "showMessageBox", kTakesTwoStrings,
                    std::vector<std::string>{"Title", "Text"});
  const std::vector<JavaCall> expected = {
      {kEngineActivity, "showMessageBox", kTakesTwoStrings, {"Title", "Text"}}};
  EXPECT_EQ(bridge.calls(), expected);
  EXPECT_EQ(handled, expected);
}

TEST(HostBridge, StringCallIsAnsweredByItsAnswerOnly) {
  HostBridge bridge;
  // Catches log lines from here on; neither a missing answer nor a null one may produce any.
  LogCapture log;
  EXPECT_EQ(bridge.callStaticForString(kEngineActivity, "getDeviceLanguage", kReturnsString),
            std::nullopt)
      << "no answer registered";
  // The answer returns an optional so that a test can also play a Java method that returns null.
  bridge.setAnswer(kEngineActivity, "getDeviceLanguage",
                   [](const JavaCall&) -> std::optional<std::string> { return "ko"; });
  int handled = 0;
  bridge.setHandler(kEngineActivity, "getDeviceLanguage", [&](const JavaCall&) { ++handled; });
  EXPECT_EQ(bridge.callStaticForString(kEngineActivity, "getDeviceLanguage", kReturnsString), "ko");
  EXPECT_EQ(handled, 0) << "a String call is answered, not handled";

  bridge.setAnswer(kEngineActivity, "getDeviceLanguage",
                   [](const JavaCall&) -> std::optional<std::string> { return std::nullopt; });
  EXPECT_EQ(bridge.callStaticForString(kEngineActivity, "getDeviceLanguage", kReturnsString),
            std::nullopt)
      << "Java's null";
  // One call before there was an answer, one answered "ko" and one answered null: all three are
  // recorded.
  EXPECT_EQ(bridge.calls().size(), 3u);
  EXPECT_TRUE(log.lines().empty());

  // The JNI bridge would not make these: no answer for them.
  bridge.setAnswer(kEngineActivity, "getDeviceLanguage",
                   [](const JavaCall&) -> std::optional<std::string> { return "ko"; });
  EXPECT_EQ(bridge.callStaticForString(kEngineActivity, "getDeviceLanguage", "()Ljava/lang/Object;"),
            std::nullopt);
  EXPECT_EQ(log.count("does not return a String"), 1);
  // The signature takes nothing but one string is passed, so the registered "ko" is withheld and
  // the mismatch logged.
  EXPECT_EQ(bridge.callStaticForString(kEngineActivity, "getDeviceLanguage", kReturnsString, {"x"}),
            std::nullopt);
  EXPECT_EQ(log.count("does not fit 1 argument(s)"), 1);
}

TEST(HostBridge, InstanceCallIsRecordedAfterItsGetterWithTheGetterAsReceiver) {
  HostBridge bridge;
  std::vector<std::string> handled;
  bridge.setHandler(kActivity, "getAd", [&](const JavaCall& c) { handled.push_back(c.method); });
  // Registered to show that it stays silent: handlers stand for static methods, while this adshow
  // is called on the object that getAd returns.
  bridge.setHandler(kActivity, "adshow", [&](const JavaCall& c) { handled.push_back(c.method); });
  std::vector<JavaCall> seen;
  bridge.setObserver([&](const JavaCall& c) { seen.push_back(c); });
  // One request makes two records, first the getter and then the instance call. The second names
  // "getAd" as its receiver, which tells it from a static call of the same name.
  bridge.callOnResultOf(kActivity, "getAd", kReturnsObject, "adshow", "()V");

  const std::vector<JavaCall> expected = {{kActivity, "getAd", kReturnsObject, {}},
                                          {kActivity, "adshow", "()V", {}, "getAd"}};
  EXPECT_EQ(bridge.calls(), expected);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(handled, std::vector<std::string>{"getAd"}) << "the instance call is not a static adshow";
}

TEST(HostBridge, InstanceCallTheJniBridgeWouldNotMakeIsLogged) {
  struct Case {
    const char* getterSignature;
    const char* signature;
    std::vector<JavaCall> recorded;
    const char* logged;
  };
  // The third getter wants a string but is given none. In the last case the getter is fine and the
  // instance method lacks its string, so both calls are recorded.
  const Case cases[] = {
      // A getter without an object: the instance call is never reached.
      {"()V", "()V", {{kActivity, "getAd", "()V", {}}}, "does not return an object"},
      {"()I", "()V", {{kActivity, "getAd", "()I", {}}}, "does not return an object"},
      {"(Ljava/lang/String;)Ljava/lang/Object;", "()V",
       {{kActivity, "getAd", "(Ljava/lang/String;)Ljava/lang/Object;", {}}}, "does not fit"},
      // An instance method that does not fit its arguments.
      {kReturnsObject, kTakesString,
       {{kActivity, "getAd", kReturnsObject, {}}, {kActivity, "adshow", kTakesString, {}, "getAd"}},
       "does not fit 0 argument(s)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.getterSignature) + " " + c.signature);
    HostBridge bridge;
    int handled = 0;
    bridge.setHandler(kActivity, "getAd", [&](const JavaCall&) { ++handled; });
    LogCapture log;
    bridge.callOnResultOf(kActivity, "getAd", c.getterSignature, "adshow", c.signature);
    EXPECT_EQ(bridge.calls(), c.recorded);
    // Holds for the last case too, where the getter alone would be valid: the whole pair has to
    // fit before any handler runs.
    EXPECT_EQ(handled, 0);
    // One mistake gives exactly one log line, even if two calls were recorded.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count(c.logged), 1);
  }
}

TEST(HostBridge, HandlerRunsOnlyForItsClassAndMethodUntilRemoved) {
  HostBridge bridge;
  std::vector<JavaCall> handled;
  bridge.setHandler(kActivity, "call_multilang", [&](const JavaCall& c) { handled.push_back(c); });

  // Only this call matches both parts of the key; the next one differs in the method, the one
  // after it in the class.
  bridge.callStatic(kActivity, "call_multilang", kTakesString, "3");
  bridge.callStatic(kActivity, "showMore", kReturnsActivity);
  bridge.callStatic("org/tovimarel/app/Other", "call_multilang", kTakesString, "4");
  ASSERT_EQ(handled.size(), 1u);
  EXPECT_EQ(handled[0], (JavaCall{kActivity, "call_multilang", kTakesString, {"3"}}));

  int replaced = 0;
  // A second handler for the same class and method replaces the first, so handled stays at 1
  // below.
  bridge.setHandler(kActivity, "call_multilang", [&](const JavaCall&) { ++replaced; });
  bridge.callStatic(kActivity, "call_multilang", kTakesString, "6");
  EXPECT_EQ(handled.size(), 1u);
  EXPECT_EQ(replaced, 1);

  // An empty handler removes the entry.
  bridge.setHandler(kActivity, "call_multilang", nullptr);
  bridge.callStatic(kActivity, "call_multilang", kTakesString, "7");
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(bridge.calls().size(), 5u);  // handled or not, every call is recorded
}

// A stand-in for a Java method that calls back into the game, which calls Java again.
TEST(HostBridge, HandlerAndObserverMayCallTheBridgeAgain) {
  HostBridge bridge;
  std::vector<std::string> seen;
  bridge.setObserver([&](const JavaCall& c) { seen.push_back(c.method); });
  // Calls the bridge from inside one of its own calls. A plain mutex held while handlers run would
  // deadlock here.
  bridge.setHandler(kActivity, "showMore", [&](const JavaCall&) {
    bridge.callStatic(kActivity, "hideMore", kReturnsActivity);
  });
  bridge.callStatic(kActivity, "showMore", kReturnsActivity);

  // The outer call comes first, so it has to be recorded and observed before its handler runs.
  EXPECT_EQ(seen, (std::vector<std::string>{"showMore", "hideMore"}));
  ASSERT_EQ(bridge.calls().size(), 2u);
  EXPECT_EQ(bridge.calls()[1].method, "hideMore");
}

TEST(HostBridge, ObserverSeesEveryCallUntilRemoved) {
  HostBridge bridge;
  std::vector<JavaCall> seen;
  bridge.setObserver([&](const JavaCall& c) { seen.push_back(c); });
  // One of the two calls below has a handler and the other does not; the observer must see both.
  bridge.setHandler(kActivity, "showMore", [](const JavaCall&) {});
  bridge.callStatic(kActivity, "showMore", kReturnsActivity);
  bridge.callStatic(kActivity, "call_multilang", kTakesString, "1");
  EXPECT_EQ(seen, bridge.calls());

  bridge.setObserver(nullptr);
  bridge.callStatic(kActivity, "hideMore", kReturnsActivity);
  EXPECT_EQ(seen.size(), 2u);
}

// The JNI bridge would not make these calls, so a handler standing in for Java must not
// see them either; the record and a log line show the mistake.
TEST(HostBridge, CallTheJniBridgeWouldNotMakeIsLoggedAndReachesNoHandler) {
  struct Case {
    const char* className;
    const char* signature;
    std::optional<std::string> arg;
    const char* logged;
  };
  // A missing arg means calling without an argument, which does not fit a signature that takes one
  // string. The first row is the reverse: one string for a method that takes none. "(I)V" fails
  // even with an argument, as only String parameters can be passed.
  const Case cases[] = {
      {kActivity, "()V", "5", "does not fit"},
      {kActivity, kTakesString, std::nullopt, "does not fit"},
      {kActivity, "(I)V", "5", "does not fit"},
      {kActivity, "", std::nullopt, "does not fit"},
      {kActivity, "()", std::nullopt, "does not fit"},
      {"org.tovimarel.app.AppActivity", kTakesString, "5", "not in slash form"},
      {"Lorg/tovimarel/app/AppActivity;", kTakesString, "5", "not in slash form"},
      {"", kTakesString, "5", "not in slash form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.className) + " " + c.signature);
    HostBridge bridge;
    int handled = 0;
    // Registered under the same malformed class name, so a count of 0 shows that the call was
    // refused and not merely that no handler matched.
    bridge.setHandler(c.className, "call_multilang", [&](const JavaCall&) { ++handled; });
    LogCapture log;
    if (c.arg) {
      bridge.callStatic(c.className, "call_multilang", c.signature, *c.arg);
    } else {
      bridge.callStatic(c.className, "call_multilang", c.signature);
    }
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(bridge.calls().size(), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count(c.logged), 1);
  }
}

// The Java part's callbacks run on their own threads; none of their calls may be lost.
TEST(HostBridge, CallsFromSeveralThreadsAreAllRecorded) {
  HostBridge bridge;
  std::vector<std::thread> threads;
  constexpr int kThreads = 4;
  constexpr int kCallsEach = 500;
  for (int t = 0; t < kThreads; ++t) {
    // Takes t by value, because the loop changes it while the thread runs.
    threads.emplace_back([&bridge, t] {
      for (int i = 0; i < kCallsEach; ++i) {
        // Passes the thread's own number, so that the record can be split by thread afterwards.
        bridge.callStatic(kActivity, "call_multilang", kTakesString, std::to_string(t));
      }
    });
  }
  for (auto& thread : threads) thread.join();

  // Read after all threads are joined, when no call can still be on its way.
  const auto calls = bridge.calls();
  ASSERT_EQ(calls.size(), static_cast<size_t>(kThreads * kCallsEach));
  int perThread[kThreads] = {};
  // With 4 threads and 500 calls each, the total alone could hide one thread's loss behind
  // another's duplicate; the tally by thread rules that out.
  for (const auto& c : calls) ++perThread[std::stoi(c.args.at(0))];
  for (int count : perThread) EXPECT_EQ(count, kCallsEach);
}

TEST(HostBridge, IsTheDirectorsBridgeWithoutAJvm) {
  Director& director = Director::instance();
  // The director is shared by the whole process, so calls left by other tests are cleared first.
  director.reset();
  // The cast gives null for any other kind of bridge, which is how the test learns which one the
  // director chose.
  auto* host = dynamic_cast<HostBridge*>(&director.javaBridge());
  ASSERT_NE(host, nullptr);
  director.javaBridge().callStatic(kActivity, "call_multilang", kTakesString, "13");
  EXPECT_EQ(host->calls(), (std::vector<JavaCall>{{kActivity, "call_multilang", kTakesString, {"13"}}}));

  // A fresh process starts with no calls recorded.
  director.reset();
  // Fetched again, because the earlier pointer may not be used once reset() has run.
  host = dynamic_cast<HostBridge*>(&director.javaBridge());
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(host->calls().empty());
}

}  // namespace
}  // namespace engine
