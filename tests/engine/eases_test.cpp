/*
 * Checks the ease actions from three sides: single points on each curve, properties shared by the
 * eases of one table, and the treatment of bad parameters. An ease wraps an inner action and hands
 * it reshaped progress, so most tests wrap a ProgressProbe and read back what arrived. The table
 * in allEases feeds the property tests directly and the curve tests by name. The move tests play
 * an ease through the Director's frames instead of calling update.
 */
#include "engine/actions/ease_actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/node/scene.h"
#include "engine/time/director.h"
#include "support/test_names.h"

namespace engine {
namespace {

// Records the progress an ease hands to its inner action.
class ProgressProbe : public ActionInterval {
 public:
  // The duration of 1 is only a filler, as the tests call update themselves and never play the
  // probe.
  ProgressProbe() : ActionInterval(1) {}
  void update(float t) override { last = t; }
  // Starts far outside the range of the curves, so an ease that never calls update cannot pass for
  // one that handed on 0.
  float last = -100;
};

using EaseFactory = std::function<RefPtr<ActionEase>(RefPtr<ActionInterval>)>;

// The name is both the lookup key for curve points and, unchanged, part of a test name, so it must
// be unique and hold only letters, digits and underscores.
struct NamedEase {
  const char* name;
  EaseFactory make;
};

// The list is built once and kept for the whole run, so the references that easeNamed returns into
// it stay valid.
const std::vector<NamedEase>& allEases() {
  static const std::vector<NamedEase> eases = {
      {"In2", [](auto a) { return EaseIn::create(a, 2); }},
      {"Out2", [](auto a) { return EaseOut::create(a, 2); }},
      {"InOut3", [](auto a) { return EaseInOut::create(a, 3); }},
      {"BounceIn", [](auto a) { return EaseBounceIn::create(a); }},
      {"BounceOut", [](auto a) { return EaseBounceOut::create(a); }},
      {"BounceInOut", [](auto a) { return EaseBounceInOut::create(a); }},
      {"BackIn", [](auto a) { return EaseBackIn::create(a); }},
      {"BackOut", [](auto a) { return EaseBackOut::create(a); }},
      {"BackInOut", [](auto a) { return EaseBackInOut::create(a); }},
      {"Elastic", [](auto a) { return EaseElastic::create(a, 2); }},
      {"ElasticIn", [](auto a) { return EaseElasticIn::create(a); }},
      {"ElasticOut", [](auto a) { return EaseElasticOut::create(a); }},
      {"ElasticInOut", [](auto a) { return EaseElasticInOut::create(a); }},
  };
  return eases;
}

// An unknown name gives an empty function, held in a static so that the reference stays valid.
// Calling it throws std::bad_function_call, so a mistyped name in a curve row fails its test.
const EaseFactory& easeNamed(const std::string& name) {
  for (const auto& e : allEases())
    if (name == e.name) return e.make;
  static const EaseFactory none;
  return none;
}

// Points of each curve ------------------------------------------------------------------------

struct CurvePoint {
  const char* ease;  // a name of allEases(), or a special form below
  float t;
  double expected;
};

// Handles the forms whose parameters differ from the table's, and leaves other names to easeNamed.
// Keeping them out of allEases means the property tests do not run on them.
EaseFactory factoryFor(const std::string& name) {
  if (name == "In1") return [](auto a) { return EaseIn::create(a, 1); };
  if (name == "InOut2") return [](auto a) { return EaseInOut::create(a, 2); };
  if (name == "ElasticOut0.5") return [](auto a) { return EaseElasticOut::create(a, 0.5f); };
  if (name == "ElasticInOutZeroPeriod") return [](auto a) { return EaseElasticInOut::create(a, 0); };
  return easeNamed(name);
}

class EaseCurveTest : public ::testing::TestWithParam<CurvePoint> {};

// Expected values were computed apart from the engine from Penner's equations.
TEST_P(EaseCurveTest, HandsTheCurveValueToItsInnerAction) {
  const CurvePoint& c = GetParam();
  auto probe = makeRef<ProgressProbe>();
  auto ease = factoryFor(c.ease)(probe);
  // Stops the test here on a null ease, before the next line would use it.
  ASSERT_TRUE(ease);
  ease->update(c.t);
  // The expected values are rounded to at most six decimals, so the tolerance has to cover that
  // rounding as well as float error.
  EXPECT_NEAR(probe->last, c.expected, 2e-6) << c.ease << " at " << c.t;
}

// Some rows can be checked by hand. In2 at 0.7 is 0.7 squared, 0.49; Out2 at 0.25 is the square
// root, 0.5; InOut2 at 0.3 is half of 0.6 squared, 0.18. BounceIn mirrors BounceOut: at 0.5 they
// give 0.234375 and 0.765625, which add up to 1. The Back and Elastic families may leave the range
// from 0 to 1, and plain Elastic hands t on unchanged.
INSTANTIATE_TEST_SUITE_P(
    Points, EaseCurveTest,
    ::testing::Values(
        CurvePoint{"In2", 0.25f, 0.0625}, CurvePoint{"In2", 0.7f, 0.49},
        CurvePoint{"In1", 0.3f, 0.3},
        CurvePoint{"Out2", 0.25f, 0.5}, CurvePoint{"Out2", 0.7f, 0.83666},
        CurvePoint{"InOut2", 0.3f, 0.18}, CurvePoint{"InOut2", 0.7f, 0.82},
        CurvePoint{"InOut3", 0.25f, 0.0625}, CurvePoint{"InOut3", 0.9f, 0.996},
        CurvePoint{"BounceOut", 0.25f, 0.472656}, CurvePoint{"BounceOut", 0.5f, 0.765625},
        CurvePoint{"BounceOut", 0.7f, 0.930625}, CurvePoint{"BounceOut", 0.9f, 0.988125},
        CurvePoint{"BounceIn", 0.1f, 0.011875}, CurvePoint{"BounceIn", 0.5f, 0.234375},
        CurvePoint{"BounceIn", 0.9f, 0.924375},
        CurvePoint{"BounceInOut", 0.25f, 0.117188}, CurvePoint{"BounceInOut", 0.5f, 0.5},
        CurvePoint{"BounceInOut", 0.7f, 0.955},
        CurvePoint{"BackIn", 0.25f, -0.064137}, CurvePoint{"BackIn", 0.5f, -0.087698},
        CurvePoint{"BackIn", 0.9f, 0.591172},
        CurvePoint{"BackOut", 0.1f, 0.408828}, CurvePoint{"BackOut", 0.5f, 1.087697},
        CurvePoint{"BackOut", 0.9f, 1.014314},
        CurvePoint{"BackInOut", 0.25f, -0.099682}, CurvePoint{"BackInOut", 0.5f, 0.5},
        CurvePoint{"BackInOut", 0.7f, 1.078833},
        CurvePoint{"Elastic", 0.1f, 0.1}, CurvePoint{"Elastic", 0.37f, 0.37},
        CurvePoint{"Elastic", 0.9f, 0.9},
        CurvePoint{"ElasticIn", 0.1f, 0.001953}, CurvePoint{"ElasticIn", 0.7f, 0.125},
        CurvePoint{"ElasticIn", 0.9f, -0.25},
        CurvePoint{"ElasticOut", 0.1f, 1.25}, CurvePoint{"ElasticOut", 0.3f, 0.875},
        CurvePoint{"ElasticOut", 0.5f, 1.015625},
        CurvePoint{"ElasticOut0.5", 0.25f, 1.176777}, CurvePoint{"ElasticOut0.5", 0.5f, 0.96875},
        CurvePoint{"ElasticInOut", 0.3f, -0.015625}, CurvePoint{"ElasticInOut", 0.5f, 0.5},
        CurvePoint{"ElasticInOut", 0.7f, 1.015625},
        CurvePoint{"ElasticInOutZeroPeriod", 0.25f, 0.011969},
        CurvePoint{"ElasticInOutZeroPeriod", 0.7f, 0.976061}),
    [](const auto& info) {
      // The name joins ease and time, so two rows with the same pair would clash.
      return test::caseName(info.param.ease) + "At" + test::caseName(info.param.t);
    });

// Properties every ease shares -----------------------------------------------------------------

class EveryEaseTest : public ::testing::TestWithParam<NamedEase> {
 protected:
  // Gives each test a fresh Director with a running scene, so that the frames run by the test
  // advance actions on nodes added to that scene.
  void SetUp() override {
    d.reset();
    scene_ = Scene::create();
    d.runWithScene(scene_);
  }
  void TearDown() override { d.reset(); }
  Director& d = Director::instance();
  RefPtr<Scene> scene_;
};

// Compares without a tolerance: an inner action that finished on slightly less than 1 would stop
// short of its target.
TEST_P(EveryEaseTest, MapsTheEndsExactly) {
  auto probe = makeRef<ProgressProbe>();
  auto ease = GetParam().make(probe);
  ease->update(0);
  EXPECT_EQ(probe->last, 0.0f);
  ease->update(1);
  EXPECT_EQ(probe->last, 1.0f);
}

// The ease takes over the move's 0.5 s, which is 30 frames of 1/60: still running after 29,
// finished and removed after the next.
TEST_P(EveryEaseTest, EasedMoveTakesTheInnerDurationAndEndsExactlyOnTarget) {
  auto node = Node::create();
  scene_->addChild(node);
  auto ease = GetParam().make(MoveTo::create(0.5f, {100.3f, -7.1f}));
  EXPECT_EQ(ease->duration(), 0.5f);
  node->runAction(ease);
  d.runFrames(29);
  EXPECT_EQ(node->numberOfRunningActions(), 1u);
  d.runFrames(1);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
  EXPECT_EQ(node->position(), Point(100.3f, -7.1f));
}

// Creation must refuse a null inner action with exactly one log line, not zero and not several.
TEST_P(EveryEaseTest, NullActionGivesNullAndALogLine) {
  LogCapture logs;
  EXPECT_EQ(GetParam().make(nullptr), nullptr);
  EXPECT_EQ(logs.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(All, EveryEaseTest, ::testing::ValuesIn(allEases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Bad parameters -------------------------------------------------------------------------------

TEST(EaseParameters, RateNotAboveZeroIsLoggedAndTakenAsOne) {
  LogCapture logs;
  // A rate of 0 would raise t to the power 0 and give 1 at every point. Taken as 1, the ease
  // becomes the straight line that the In1 row shows.
  auto ease = EaseIn::create(makeRef<ProgressProbe>(), 0);
  EXPECT_EQ(ease->rate(), 1.0f);
  EXPECT_TRUE(logs.contains("rate"));
}

// The fallback depends on the ease: 0.3 for the one-sided forms, 0.45 for ElasticInOut. Each of
// the three bad values logs its own line.
TEST(EaseParameters, ElasticPeriodNotAboveZeroIsLoggedAndTakesTheDefault) {
  LogCapture logs;
  EXPECT_EQ(EaseElasticOut::create(makeRef<ProgressProbe>(), 0)->period(), 0.3f);
  EXPECT_EQ(EaseElasticIn::create(makeRef<ProgressProbe>(), -1)->period(), 0.3f);
  EXPECT_EQ(EaseElasticInOut::create(makeRef<ProgressProbe>(), -1)->period(), 0.45f);
  EXPECT_EQ(logs.count("period"), 3);
}

TEST(EaseParameters, ElasticInOutTakesZeroPeriodAsPointFortyFiveWithoutComplaint) {
  LogCapture logs;
  EXPECT_EQ(EaseElasticInOut::create(makeRef<ProgressProbe>(), 0)->period(), 0.45f);
  EXPECT_TRUE(logs.lines().empty());
}

}  // namespace
}  // namespace engine
