/*
 * Checks the celebration layer, which answers a request with a particle effect and a sound once a
 * delay is up. The fixture boots a scene with a touch-counting layer at the bottom and the
 * celebration layer above it; tests then call ResetParticle, step the game frame by frame and look
 * at the layer's particle children and the sounds played. One timer serves pending requests: a
 * second one made before it fires changes what is shown, but not when.
 */
#include "ParticleSetup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFactors.h"
#include "engine/node/layer.h"
#include "engine/node/particle_system.h"
#include "engine/node/scene.h"
#include "engine/services/file_system.h"
#include "engine/time/director.h"
#include "level_test_kit.h"
#include "support/game_driver.h"

namespace {

using engine::Point;

// A short-lived particle file whose picture name tells which file it came from.
std::string particleFile(const std::string& texture) {
  // Emission stops after 0.2 s and a particle lives 0.3 s, so a system is empty about half a
  // second after it starts.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "<key>maxParticles</key><real>10</real>\n"
         "<key>duration</key><real>0.2</real>\n"
         "<key>particleLifespan</key><real>0.3</real>\n"
         "<key>particleLifespanVariance</key><real>0</real>\n"
         "<key>speed</key><real>50</real>\n"
         "<key>startParticleSize</key><real>8</real>\n"
         "<key>finishParticleSize</key><real>2</real>\n"
         "<key>emitterType</key><real>0</real>\n"
         "<key>textureFileName</key><string>" +
         texture + "</string>\n</dict>\n</plist>\n";
}

// A layer below the celebration layer that counts the touches it gets.
class CountingLayer : public engine::Layer {
 public:
  bool init() override {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    return true;
  }
  // Counts calls, not fingers: several touches arriving together add 1.
  void touchesBegan(const std::vector<engine::Touch*>&) override { ++began; }
  int began = 0;
};

class ParticleSetupTest : public level_test::LevelDriverTest {
 protected:
  void SetUp() override {
    // The base setup runs first, so the screen size set next is the one that stands.
    LevelDriverTest::SetUp();
    My_ScreenSize = {1280, 800};  // factors other than 1, so the scale shows
    file("star.plist", particleFile("star_tex.png"));
    file("Full_Screen_Done_Particle.plist", particleFile("done_tex.png"));
    picture("star_tex.png", 8, 8);
    picture("done_tex.png", 8, 8);
    auto scene = engine::Scene::create();
    auto below = engine::createNode<CountingLayer>();
    // Both raw pointers stay good during a test because the booted scene owns the two layers.
    below_ = below.get();
    scene->addChild(below, 0);
    auto layer = ParticleSetup::create();
    layer_ = layer.get();
    scene->addChild(layer, 100);
    boot(scene);
  }

  // Picks the particle systems out of the layer's children, so other kinds of children would not
  // be counted.
  std::vector<engine::ParticleSystem*> systems() const {
    std::vector<engine::ParticleSystem*> found;
    for (const auto& child : layer_->children())
      if (auto* s = dynamic_cast<engine::ParticleSystem*>(child.get())) found.push_back(s);
    return found;
  }

  ParticleSetup* layer_ = nullptr;
  CountingLayer* below_ = nullptr;
};

struct EffectCase {
  const char* name;
  bool fullScreen;
  Point at;
  float delay;
  const char* sound;
  const char* texture;
  bool atCentre;
  int z;
};

// GoogleTest finds this through the struct's namespace and prints the case name in place of raw
// bytes.
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

class ParticleEffectTest : public ParticleSetupTest,
                           public ::testing::WithParamInterface<EffectCase> {};

TEST_P(ParticleEffectTest, ShowsTheModesEffectWhenTheDelayIsUp) {
  const EffectCase& c = GetParam();
  layer_->ResetParticle(c.fullScreen, c.at, c.delay);
  // Delay in frames at 60 per second, rounded: 0.5 s gives 30 and 1 s gives 60. No delay still
  // means the next frame, hence 1.
  const int dueFrames = c.delay > 0 ? static_cast<int>(c.delay * 60 + 0.5f) : 1;
  // Stops one frame short, where nothing may have been shown or played. For a zero delay this runs
  // no frames at all.
  frames(dueFrames - 1);
  EXPECT_TRUE(systems().empty());
  EXPECT_TRUE(audio().effectsPlayedSince(0).empty());

  frames(1);
  EXPECT_EQ(audio().effectsPlayedSince(0), (std::vector<std::string>{c.sound}));
  const std::vector<engine::ParticleSystem*> shown = systems();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->textureFileName(), c.texture);
  // The full-screen effect stands at the middle of the screen whatever point was passed in.
  EXPECT_EQ(shown[0]->position(), c.atCentre ? designPoint(512, 384) : c.at);
  EXPECT_EQ(shown[0]->zOrder(), c.z);
  EXPECT_FLOAT_EQ(shown[0]->scaleX(), screenFactorX());
  EXPECT_FLOAT_EQ(shown[0]->scaleY(), screenFactorY());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ParticleEffectTest,
    ::testing::Values(
        EffectCase{"StarNextFrame", false, {300, 200}, 0, "PARTICLE.mp3", "star_tex.png", false, 99990},
        EffectCase{"StarAfterASecond", false, {40, 700}, 1.0f, "PARTICLE.mp3", "star_tex.png", false, 99990},
        EffectCase{"DoneIgnoresThePoint", true, {300, 200}, 0.5f, "particle1.mp3", "done_tex.png", true, 1000},
        EffectCase{"DoneNextFrame", true, {0, 0}, 0, "particle1.mp3", "done_tex.png", true, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

struct PendingCase {
  const char* name;
  bool firstFullScreen;
  float firstDelay;
  bool secondFullScreen;
  float secondDelay;
};

void PrintTo(const PendingCase& c, std::ostream* os) { *os << c.name; }

class PendingRequestTest : public ParticleSetupTest,
                           public ::testing::WithParamInterface<PendingCase> {};

// What appears takes its mode and place from the second request and its moment from the first.
TEST_P(PendingRequestTest, SecondRequestWithinTheDelayShowsOnceAtTheFirstsTime) {
  const PendingCase& c = GetParam();
  const Point first{100, 100};
  const Point second{700, 500};
  layer_->ResetParticle(c.firstFullScreen, first, c.firstDelay);
  frames(30);  // half a second on, the first still pending
  layer_->ResetParticle(c.secondFullScreen, second, c.secondDelay);

  // A first delay of 1 s is due at frame 60: 30 frames have run, 29 more must show nothing, and
  // the next one shows the effect. First delays must therefore be longer than half a second.
  const int firstDue = static_cast<int>(c.firstDelay * 60 + 0.5f);
  frames(firstDue - 30 - 1);
  EXPECT_TRUE(systems().empty());
  frames(1);
  const std::vector<engine::ParticleSystem*> shown = systems();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->zOrder(), c.secondFullScreen ? ParticleSetup::kDoneZ : ParticleSetup::kStarZ);
  EXPECT_EQ(shown[0]->position(), c.secondFullScreen ? designPoint(512, 384) : second);
  EXPECT_EQ(audio().effectsPlayedSince(0).size(), 1u);

  // The longest second delay is 3 s, so a timer of its own would have fired by now and added
  // another system.
  advance(5.0);  // long past the second request's own delay
  EXPECT_EQ(systems().size(), 1u);
  EXPECT_EQ(audio().effectsPlayedSince(0).size(), 1u);
}

// Second delays are longer, shorter and zero, and none of them moves the moment. In the star-star
// row only the position tells the two requests apart.
INSTANTIATE_TEST_SUITE_P(Orders, PendingRequestTest,
                         ::testing::Values(PendingCase{"StarThenLongerDone", false, 1.0f, true, 3.0f},
                                           PendingCase{"DoneThenShorterStar", true, 1.0f, false, 0.2f},
                                           PendingCase{"StarThenStar", false, 2.0f, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleSetupTest, RequestsAfterTheTimerFiredEachShowAndStayAsChildren) {
  for (int i = 0; i < 5; ++i) {
    // Each timer fires after 0.1 s, well before the next request 0.5 s later, so no two requests
    // merge.
    layer_->ResetParticle(false, Point{100.0f * i, 50}, 0.1f);
    advance(0.5);
  }
  advance(3.0);  // every system has run out
  const std::vector<engine::ParticleSystem*> shown = systems();
  ASSERT_EQ(shown.size(), 5u);
  // A finished system has no particles left but remains a child of the layer.
  for (engine::ParticleSystem* system : shown) EXPECT_EQ(system->particleCount(), 0);
  EXPECT_EQ(audio().effectsPlayedSince(0).size(), 5u);
}

TEST_F(ParticleSetupTest, NegativeDelayIsTakenAsZero) {
  layer_->ResetParticle(false, Point{10, 10}, -2.0f);
  EXPECT_TRUE(logContains("taken as 0"));
  frames(1);
  EXPECT_EQ(systems().size(), 1u);
}

TEST_F(ParticleSetupTest, TouchesReachTheLayerBelowAndAreKeptInLayerSpace) {
  layer_->setPosition(100, 0);
  tap(400, 300);
  EXPECT_EQ(below_->began, 1);
  // With the layer moved 100 to the right, a tap at x 400 lies at 300 in its own space.
  EXPECT_EQ(layer_->touchPoint(), (Point{300, 300}));
}

TEST_F(ParticleSetupTest, MissingParticleFileStillShowsAnEmptySystemAndPlaysTheSound) {
  // Removed when the layer already exists but before the request, so it is the request that has to
  // cope without the file.
  engine::Director::instance().fileSystem().removeMemoryFile("star.plist");
  layer_->ResetParticle(false, Point{10, 10}, 0);
  frames(1);
  EXPECT_EQ(systems().size(), 1u);
  EXPECT_EQ(audio().effectsPlayedSince(0), (std::vector<std::string>{"PARTICLE.mp3"}));
}

TEST_F(ParticleSetupTest, SceneHoldsOneLayer) {
  engine::RefPtr<engine::Scene> scene = ParticleSetup::scene();
  ASSERT_EQ(scene->childrenCount(), 1u);
  auto* layer = dynamic_cast<ParticleSetup*>(scene->children()[0].get());
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->isTouchEnabled());
  // Adds nothing to the layer.
  layer->CallConclusion();
  EXPECT_EQ(layer->childrenCount(), 0u);
}

}  // namespace
