// Level 8: dragging the toys the instruction panel asks for up to the juggling monkey.

#include "matching/phase8_playing_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "GoogleAnalytics.h"
#include "LevelFrame.h"
#include "ParticleSetup.h"
#include "ScreenFactors.h"
#include "SettingPanel.h"
#include "engine/actions/actions.h"
#include "engine/node/label.h"
#include "engine/node/menu.h"
#include "engine/node/menu_item.h"
#include "engine/node/skeleton.h"
#include "engine/time/director.h"
#include "level_kit.h"

namespace phase8_test {
namespace {

using engine::Point;
using level_kit::kFrame;
using level_kit::replayOrFirstFinish;

// Several of the voice names have a space before the extension. It belongs to the name, and the
// sounds are compared as exact strings.
constexpr const char* kStartVoice = "phase8_monkey wants to juggle let's give him some toys .mp3";
constexpr const char* kHintVoice = "drag the shapes according to instructions .mp3";
constexpr const char* kTapSound = "phase8_tap button.mp3";
constexpr const char* kDropSound = "particle 2.mp3";
// The spelling has to agree with the animation names in the skeleton below, where they are the
// keys.
constexpr const char* kIdle = "monkey_idel_eyeblink";
constexpr const char* kPlay = "monkey_play_eyeblink";
// The order here is not the order of the draws: remainder 1 plays the first voice, 2 the second
// and 0 the third.
const std::vector<std::string> kPraise = {"phase8_monkey is enjoying he is juggling so well.mp3",
                                          "phase8_good job .mp3", "phase8_fantastic .mp3"};

// What the child sees: which toy each panel button asks for, and the toys' pictures.
const std::map<std::string, std::string> kButtonToy = {{"phase8_button_shape1.png", "phase8_ball.png"},
                                                       {"phase8_button_shape9.png", "phase8_dice.png"},
                                                       {"phase8_button_shape4.png", "phase8_egg.png"}};
// The same order as the panel's buttons from top to bottom, which makes the first kind still
// wanted the topmost one.
constexpr const char* kToyPictures[] = {"phase8_ball.png", "phase8_dice.png", "phase8_egg.png"};
constexpr Point kHintAt{80, 700};

// The juggling path, P1 to P5.
const Point kPath[] = {{407, 449}, {478, 578}, {612, 578}, {640, 444}, {529, 365}};
// The drop rects' lower-left corners (100 x 100).
const Point kDropOrigins[] = {{372, 420}, {449, 575}, {624, 503}, {656, 392}, {518, 349}};

// The smallest skeleton the level can run on: one turning bone, one attachment and the two
// animations it switches between. The attachment is called body because it is looked up under that
// name in the atlas.
std::string monkeyJson() {
  return R"({
  "skeleton": {"spine": "3.6.53", "width": 200, "height": 300},
  "bones": [{"name": "root"}, {"name": "body", "parent": "root", "length": 100, "rotation": 90}],
  "slots": [{"name": "body", "bone": "body", "attachment": "body"}],
  "skins": {"default": {"body": {"body": {"x": 50, "width": 100, "height": 80}}}},
  "animations": {
    "monkey_idel_eyeblink": {"bones": {"body": {"rotate": [{"time": 0, "angle": 0}, {"time": 2, "angle": 10}]}}},
    "monkey_play_eyeblink": {"bones": {"body": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": -10}]}}}
  }
})";
}

// Describes one page whose name and size repeat the 128 by 128 picture registered for the monkey,
// with one region as large as the skeleton's attachment.
constexpr const char* kMonkeyAtlas = R"(
monkey.png
size: 128,128
format: RGBA8888
filter: Linear,Linear
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 100, 80
  orig: 100, 80
  offset: 0, 0
  index: -1
)";

// Base of the level 8 tests. It registers the pictures, finds the toys, counts and markers by what
// is visible in the scene, and plays by touches, so that a test can follow the level as a child
// would and turn to the layer's accessors for the rest.
class JugglingTest : public ::testing::Test, public level_kit::LevelDriver {
 protected:
  /// The gear panel's pictures and the particle files are stand-ins; with the asset pack,
  /// the level's pictures and the monkey are the pack's, else the sizes and the small
  /// skeleton below.
  explicit JugglingTest(bool withPack = false) {
    // Any of the three praise voices is reported under the one name praise, so tests that do not
    // script the draw can still compare whole sound lists.
    families_ = {{"praise", kPraise}};
    gearPanelPictures(*this);
    standInParticles();
    if (withPack) {
      useThePack();
      // Leaving here keeps the made-up sizes below from being registered along with the pack's own
      // pictures.
      return;
    }
    // The sizes are not arbitrary: tests below rely on the panel frame's height of 130, the
    // buttons' 90 and the toys' boxes. A change here moves the expected numbers there.
    picture("phase8_ipad.png", 1024, 768);
    picture("phase8_tree1.png", 300, 330);
    picture("phase8_tree2.png", 160, 260);
    picture("phase8_bush.png", 180, 90);
    picture("phase8_sun.png", 120, 120);
    picture("phase8_cloud.png", 160, 90);
    picture("phase3_hint.png", 100, 100);
    picture("phase8_button.png", 110, 130);
    for (const auto& [button, toy] : kButtonToy) picture(button, 90, 90);
    picture("phase8_tree_stand.png", 220, 110);
    picture("phase8_ball.png", 100, 100);
    picture("phase8_dice.png", 100, 100);
    // Narrower than the ball on purpose of the size check: a flying egg must still report the
    // ball's 100 by 100.
    picture("phase8_egg.png", 80, 100);
    picture("phase8_hint.png", 60, 60);
    picture("monkey.png", 128, 128);
    file("monkey.json", monkeyJson());
    file("monkey.atlas", kMonkeyAtlas);
  }

  phase8_playing_view* bootLevel() { return startLevel<phase8_playing_view>(8, 8); }
  phase8_playing_view* level() const { return runningLayer<phase8_playing_view>(); }

  // What the child sees ---------------------------------------------------------------------

  static bool isToyPicture(const std::string& name) {
    return std::find(std::begin(kToyPictures), std::end(kToyPictures), name) != std::end(kToyPictures);
  }
  /// The toys lying on the ground (the tagged ones), of picture or of any kind.
  std::vector<engine::Sprite*> groundToys(const std::string& picture = "") const {
    // Toys on the ground and toys in the air use the same pictures, so the tag tells them apart: 1
    // to 8 lie on the ground. A given toy drops out because it is hidden and parked.
    std::vector<engine::Sprite*> found;
    for (engine::Sprite* s : findAll<engine::Sprite>())
      if (s->tag() >= 1 && s->tag() <= 8 && isToyPicture(s->fileName()) && s->isVisible() && !isParked(*s) &&
          (picture.empty() || s->fileName() == picture))
        found.push_back(s);
    return found;
  }
  /// The toys flying over the monkey's head.
  std::vector<engine::Sprite*> flyingToys() const {
    // The flying items exist from the start, hidden, so visibility is what makes one count as
    // juggled.
    std::vector<engine::Sprite*> found;
    for (engine::Sprite* s : findAll<engine::Sprite>())
      if ((s->tag() < 1 || s->tag() > 8) && isToyPicture(s->fileName()) && s->isVisible()) found.push_back(s);
    return found;
  }
  /// The panel's count label asking for toys of picture, or null.
  engine::Label* countFor(const std::string& toyPicture) const {
    // The way to a count leads from each menu item to its normal image, from that picture to the
    // toy it asks for, and then to the label among the item's children. The label is returned even
    // when hidden, which lets tests check that it is.
    for (engine::MenuItemSprite* item : findAll<engine::MenuItemSprite>()) {
      auto* normal = dynamic_cast<engine::Sprite*>(item->normalImage());
      if (!normal) continue;
      auto it = kButtonToy.find(normal->fileName());
      if (it == kButtonToy.end() || it->second != toyPicture) continue;
      for (const auto& child : item->children())
        if (auto* label = dynamic_cast<engine::Label*>(child.get())) return label;
    }
    return nullptr;
  }
  /// How many toys of picture the panel still asks for (0 once its count is gone).
  int wanted(const std::string& toyPicture) const {
    engine::Label* label = countFor(toyPicture);
    // A hidden label counts as 0 whatever text it still holds.
    return label && label->isVisible() ? std::stoi(label->string()) : 0;
  }
  /// The pulsing slot marker shown, or null.
  engine::Sprite* markerShown() const {
    for (engine::Sprite* s : findAll<engine::Sprite>())
      if (s->fileName() == "phase8_hint.png" && s->isVisible()) return s;
    return nullptr;
  }

  // What the child does ---------------------------------------------------------------------

  /// Puts a finger on toy, drags it to `to` over 0.3 s and lifts it there.
  void dragToy(const engine::Node* toy, Point to) { drag({centreOf(*toy), to}, 0.3); }
  /// Drags toy onto the marker that shows while it is held; returns the time of the drop.
  double giveToy(engine::Sprite* toy) {
    // The start point is kept because the toy moves with the finger; reading its centre again
    // inside the loop would shift the path.
    const Point from = centreOf(*toy);
    down(from);
    engine::Sprite* marker = markerShown();
    EXPECT_NE(marker, nullptr) << "no marker shows where to drop";
    // With no marker the failure is already recorded, and the origin serves as a target just to
    // let the drag finish without reading a null pointer.
    const Point to = marker ? marker->position() : Point{};
    // Ten even steps, the last of them with factor 1 and so exactly on the target. The toy is
    // there before the finger is lifted.
    for (int i = 1; i <= 10; ++i) move(from + (to - from) * (i / 10.0f));
    up(to);
    return now();
  }
  /// Gives the first wanted toy lying on the ground, asking the panel from the top.
  double giveWantedToy() {
    for (const char* picture : kToyPictures)
      if (wanted(picture) > 0 && !groundToys(picture).empty()) return giveToy(groundToys(picture).front());
    ADD_FAILURE() << "nothing wanted is on the ground";
    return now();
  }
};

// Play-through --------------------------------------------------------------------------

class JugglingPlayThrough : public JugglingTest, public ::testing::WithParamInterface<bool> {
 protected:
  JugglingPlayThrough() : JugglingTest(true) {}
};

TEST_P(JugglingPlayThrough, FromTheChooserThroughFiveRightDropsBackToTheChooser) {
  const bool replay = GetParam();
  // 11 is well past this level, so finishing a replay has nothing new to open; 8 is the first
  // finish.
  const int highest = replay ? 11 : 8;
  phase8_playing_view* layer = startFromChooser<phase8_playing_view>(8, highest);
  ASSERT_NE(layer, nullptr) << "the level did not start";
  size_t mark = tapMark();
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kStartVoice}));
  EXPECT_EQ(findAll<GoogleAnalytics>().size(), 1u);
  // Eight toys lie there but the panel asks for 2 + 2 + 1 = 5, which leaves three decoys at the
  // end.
  EXPECT_EQ(groundToys().size(), 8u);
  EXPECT_TRUE(flyingToys().empty());
  EXPECT_EQ(wanted("phase8_ball.png"), 2);
  EXPECT_EQ(wanted("phase8_dice.png"), 2);
  EXPECT_EQ(wanted("phase8_egg.png"), 1);
  EXPECT_EQ(layer->monkey()->currentAnimationName(), kIdle);
  advance(1.0);

  std::vector<std::string> praiseHeard;
  double lastDrop = 0;
  for (int drop = 0; drop < 5; ++drop) {
    SCOPED_TRACE("drop " + std::to_string(drop + 1));
    std::string picture;
    // Picks the topmost kind with a count left, so the five drops go ball, ball, die, die, egg.
    for (const char* p : kToyPictures)
      if (picture.empty() && wanted(p) > 0) picture = p;
    ASSERT_FALSE(picture.empty());
    const int before = wanted(picture);
    const std::vector<engine::Sprite*> flyingNow = flyingToys();
    // Counted before the drop, because after a second ball two flying toys show the same picture
    // and the check has to look for one more, not for one.
    const long flyingBefore =
        std::count_if(flyingNow.begin(), flyingNow.end(), [&](auto* s) { return s->fileName() == picture; });
    engine::Sprite* toy = groundToys(picture).front();
    mark = audio().mark();
    down(centreOf(*toy));
    EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kTapSound});
    engine::Sprite* marker = markerShown();
    ASSERT_NE(marker, nullptr);
    // Slots are filled in the order of the path, so drop number and path point go together.
    EXPECT_EQ(marker->position(), kPath[drop]) << "the marker of the next slot";
    const Point from = centreOf(*toy);
    for (int i = 1; i <= 10; ++i) {
      move(from + (marker->position() - from) * (i / 10.0f));
      const Point finger = from + (marker->position() - from) * (i / 10.0f);
      // The toy was picked up at its centre, so its centre must stay under the finger. The small
      // tolerance covers float rounding.
      EXPECT_LT(centreOf(*toy).distance(finger), 1e-3f) << "the toy follows the finger";
    }
    mark = audio().mark();
    up(marker->position());
    lastDrop = now();

    EXPECT_FALSE(toy->isVisible()) << "the monkey has it";
    EXPECT_EQ(toy->position(), kParkingPoint);
    EXPECT_EQ(markerShown(), nullptr);
    EXPECT_EQ(wanted(picture), before - 1);
    // The label stays while another toy of the kind is still wanted and disappears when the count
    // goes from 1 to 0.
    EXPECT_EQ(countFor(picture)->isVisible(), before > 1);
    const std::vector<engine::Sprite*> flying = flyingToys();
    ASSERT_EQ(flying.size(), static_cast<size_t>(drop + 1));
    EXPECT_EQ(std::count_if(flying.begin(), flying.end(), [&](auto* s) { return s->fileName() == picture; }),
              flyingBefore + 1)
        << "the toy joins the juggling";
    EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kDropSound});
    // The pops are counted from the start of the level, one for each toy given so far.
    EXPECT_EQ(particles(level_kit::kPopTexture).size(), static_cast<size_t>(drop + 1));
    EXPECT_EQ(layer->monkey()->currentAnimationName(), kPlay);
    EXPECT_TRUE(layer->monkey()->current()->loop);
    EXPECT_EQ(layer->isTouchEnabled(), drop < 4) << "the fifth drop ends the touches";

    // Praise is due half a second after the drop: two frames before that there is nothing but the
    // drop sound, and one frame after it the pick has been made.
    advanceTo(lastDrop + 0.5 - 2 * kFrame);
    EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kDropSound});
    frames(3);
    // The raw calls are read because the folded name praise would hide which voice it was, and a
    // repeat could not be noticed.
    const std::vector<engine::AudioCall> calls = audio().callsSince(mark);
    // Stops and the drop sound are left out. A pick that lands on a voice already used plays
    // nothing, so a drop may add no name at all.
    for (const engine::AudioCall& call : calls)
      if (call.what == engine::AudioOp::PlayEffect && call.file != kDropSound) {
        EXPECT_EQ(std::count(praiseHeard.begin(), praiseHeard.end(), call.file), 0) << call.file << " again";
        praiseHeard.push_back(call.file);
      }
    // A praise pick locks further picks for 3.0 s. Without this wait the next drop's praise could
    // fall inside the lock and be skipped.
    if (drop < 4) advance(3.0);  // the monkey's praise is over
  }
  EXPECT_LE(praiseHeard.size(), 3u);
  // The first pick finds all three voices unused and therefore must sound; later ones may be
  // silent, so the total lies between 1 and 3.
  EXPECT_GE(praiseHeard.size(), 1u);
  for (const std::string& p : praiseHeard)
    EXPECT_NE(std::find(kPraise.begin(), kPraise.end(), p), kPraise.end()) << p;

  // The decoys stay on the ground and stop pulsing; the panel asks for nothing more.
  EXPECT_EQ(groundToys().size(), 3u);
  for (engine::Sprite* decoy : groundToys()) EXPECT_EQ(decoy->numberOfRunningActions(), 0u);
  for (const char* p : kToyPictures) EXPECT_FALSE(countFor(p)->isVisible()) << p;
  std::vector<Point> flyingAt;
  for (engine::Sprite* s : flyingToys()) flyingAt.push_back(s->position());
  advance(0.5);
  // Positions are matched by index, which relies on the scene search returning the same sprites in
  // the same order both times.
  for (size_t i = 0; i < flyingAt.size(); ++i) EXPECT_NE(flyingToys()[i]->position(), flyingAt[i]) << "juggled";

  // The end: 7.0 s after the fifth drop the monkey calms down under the done particles.
  advanceTo(lastDrop + 7.0 - 2 * kFrame);
  EXPECT_TRUE(particles(level_kit::kDoneTexture).empty()) << "the end came too early";
  mark = audio().mark();
  // Three frames from two before the due time land one frame past it, so the end must come within
  // that small window.
  frames(3);
  EXPECT_EQ(particles(level_kit::kDoneTexture).size(), 1u);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{level_kit::kDoneSound});
  EXPECT_EQ(layer->monkey()->currentAnimationName(), kIdle);
  // The idle animation now runs once and at 0.3, half the speed of 0.6 it has at the start of the
  // level.
  EXPECT_FALSE(layer->monkey()->current()->loop);
  EXPECT_FLOAT_EQ(layer->monkey()->timeScale(), 0.3f);
  flyingAt.clear();
  for (engine::Sprite* s : flyingToys()) flyingAt.push_back(s->position());
  advance(0.5);
  // The size is asserted first, as the loop below indexes a fresh list with the old one's length.
  ASSERT_EQ(flyingToys().size(), 5u) << "they stay where they are";
  for (size_t i = 0; i < flyingAt.size(); ++i) EXPECT_EQ(flyingToys()[i]->position(), flyingAt[i]);

  advanceTo(lastDrop + 9.0 - 2 * kFrame);
  // The unlock may not come before the end: two frames ahead of the chooser the highest level is
  // still the one the run started with.
  EXPECT_EQ(LevelNo1, highest);
  expectChooserAt(lastDrop + 9.0, "2.0 s after the end");
  expectUnlockStep(8, highest);
  expectNothingMissing();
}

// Two runs, one for each value of the flag; the generator names them as replay and first finish.
INSTANTIATE_TEST_SUITE_P(Level8, JugglingPlayThrough, ::testing::Bool(), replayOrFirstFinish);

// Building --------------------------------------------------------------------------------

TEST_F(JugglingTest, BuildLaysTheSceneOutByItsTables) {
  // A screen of another shape than the design area, so that positions and scales on the x factor,
  // the y factor and their mean can be told apart.
  My_ScreenSize = {1280, 800};
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  const float m = screenFactorMean();
  phase8_playing_view* layer = bootLevel();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->isTouchEnabled());
  EXPECT_TRUE(layer->isKeypadEnabled());
  EXPECT_EQ(layer->celebration()->zOrder(), 100);
  EXPECT_EQ(ph8_settingBtns->parent(), layer);
  EXPECT_EQ(ph8_settingBtns->zOrder(), 505);
  // 100 lies outside the toys' tags 1 to 8 and means that no toy has been picked yet.
  EXPECT_EQ(layer->draggedTag(), 100);
  EXPECT_EQ(layer->currentSlot(), 0);

  // Several sprites share a picture, such as the four clouds, so each row is found by picture and
  // place together.
  const struct {
    const char* picture;
    Point at;
    float scale;  // on (sx, sy), or on m when mean
    bool mean;
    int z;
  } sprites[] = {
      {"phase8_ipad.png", {512, 384}, 1, false, 0},   {"phase8_tree1.png", {810, 603}, 1, false, 5},
      {"phase8_tree2.png", {192, 578}, 1, false, 5},  {"phase8_tree2.png", {64, 571}, 1, false, 5},
      {"phase8_bush.png", {850, 302}, 1, false, 4},   {"phase8_bush.png", {144, 277}, 1, false, 4},
      {"phase8_sun.png", {600, 700}, 1, true, 3},     {"phase8_tree_stand.png", {508, 257}, 1, false, 6},
      {"phase8_cloud.png", {822, 686}, 0.8f, false, 2}, {"phase8_cloud.png", {733, 545}, 0.7f, false, 2},
      {"phase8_cloud.png", {380, 645}, 0.7f, false, 2}, {"phase8_cloud.png", {121, 700}, 1, false, 2},
  };
  std::vector<engine::Sprite*> all = findAll<engine::Sprite>();
  for (const auto& c : sprites) {
    SCOPED_TRACE(c.picture);
    const Point at = designPoint(c.at.x, c.at.y);
    auto it = std::find_if(all.begin(), all.end(), [&](engine::Sprite* s) {
      // The one-point margin is there for the clouds, which have already drifted a little by the
      // time they are looked at.
      return s->fileName() == c.picture && std::fabs(s->positionX() - at.x) < 1 && std::fabs(s->positionY() - at.y) < 1;
    });
    ASSERT_NE(it, all.end());
    EXPECT_EQ((*it)->parent(), layer);
    EXPECT_EQ((*it)->zOrder(), c.z);
    // The sun is scaled by the mean on both axes and so keeps its shape; the other rows stretch
    // with the screen.
    EXPECT_FLOAT_EQ((*it)->scaleX(), c.mean ? m : c.scale * sx);
    EXPECT_FLOAT_EQ((*it)->scaleY(), c.mean ? m : c.scale * sy);
  }

  engine::Node* hintMenu = findByTag(kHintTag);
  ASSERT_NE(hintMenu, nullptr);
  EXPECT_EQ(hintMenu->zOrder(), 20);
  EXPECT_EQ(hintMenu->position(), designPoint(80, 700));
  EXPECT_FLOAT_EQ(hintMenu->scaleX(), sx);
  EXPECT_EQ(layer->hintItem()->parent(), hintMenu);

  // The panel: frames, then the three shape buttons with their counts, top to bottom.
  engine::Node* frames = findByPicture("phase8_button.png")->parent();
  EXPECT_EQ(frames->childrenCount(), 3u);
  EXPECT_EQ(frames->zOrder(), 6);
  EXPECT_EQ(frames->position(), designPoint(960, 500));
  // A frame is 130 high and the gap is 15, so neighbouring frames are 145 apart before the
  // parent's own scale.
  EXPECT_NEAR(frames->children()[0]->positionY() - frames->children()[1]->positionY(), 130 + 15, 1e-3);
  const struct {
    const char* button;
    const char* count;
    Point labelAt;
  } buttons[] = {{"phase8_button_shape1.png", "2", {40, 35}},
                 {"phase8_button_shape9.png", "2", {35, 35}},
                 {"phase8_button_shape4.png", "1", {30, 40}}};
  engine::Node* buttonMenu = findByPicture(buttons[0].button)->parent();
  EXPECT_EQ(buttonMenu->zOrder(), 7);
  EXPECT_EQ(buttonMenu->position(), designPoint(960, 495));
  EXPECT_FLOAT_EQ(buttonMenu->scaleY(), sy);
  for (int b = 0; b < 3; ++b) {
    SCOPED_TRACE(buttons[b].button);
    engine::Node* item = buttonMenu->children()[static_cast<size_t>(b)].get();
    EXPECT_EQ(item, findByPicture(buttons[b].button));
    // Three buttons of height 90 with gaps of 40, centred on the menu: their y values are 130, 0
    // and -130.
    EXPECT_NEAR(item->positionY(), (1 - b) * (90 + 40), 1e-3);
    engine::Label* label = nullptr;
    for (const auto& child : item->children())
      if (auto* l = dynamic_cast<engine::Label*>(child.get())) label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->string(), buttons[b].count);
    EXPECT_EQ(label->fontName(), "helsinki.ttf");
    EXPECT_FLOAT_EQ(label->fontSize(), 30);
    // The labels' places are relative to their button, and each button has its own, so they cannot
    // be checked with one shared offset.
    EXPECT_EQ(label->position(), buttons[b].labelAt);
    EXPECT_FLOAT_EQ(label->scaleX(), 1);
  }

  // The toys: balls, dice, eggs, pulsing at their homes.
  const struct {
    int tag;
    const char* picture;
    Point home;
    float scale;
  } toys[] = {{1, "phase8_ball.png", {358, 180}, 0.7f}, {2, "phase8_ball.png", {535, 167}, 0.7f},
              {3, "phase8_ball.png", {781, 291}, 0.7f}, {4, "phase8_dice.png", {228, 289}, 0.8f},
              {5, "phase8_dice.png", {445, 153}, 0.8f}, {6, "phase8_dice.png", {716, 212}, 0.8f},
              {7, "phase8_egg.png", {294, 220}, 0.8f},  {8, "phase8_egg.png", {635, 180}, 0.8f}};
  for (const auto& c : toys) {
    SCOPED_TRACE(c.tag);
    auto* toy = dynamic_cast<engine::Sprite*>(layer->childByTag(c.tag));
    ASSERT_NE(toy, nullptr);
    // The tag lookup among the layer's children and the layer's own accessor must lead to the same
    // sprite; the dragging tests use the accessor.
    EXPECT_EQ(toy, layer->toy(c.tag));
    EXPECT_EQ(toy->fileName(), c.picture);
    EXPECT_EQ(toy->zOrder(), 8);
    EXPECT_EQ(toy->position(), designPoint(c.home.x, c.home.y));
    // The pulse has already run for a frame, so the scale is near its base value rather than equal
    // to it.
    EXPECT_NEAR(toy->scaleX(), c.scale * m, 0.02f * m) << "its base scale (one frame of pulse)";
    EXPECT_EQ(toy->numberOfRunningActions(), 1u) << "pulsing";
  }

  // The slots: markers hidden and pulsing, items hidden with the ball, at the path points.
  for (int s = 0; s < 5; ++s) {
    SCOPED_TRACE("slot " + std::to_string(s));
    engine::Sprite* marker = layer->marker(s);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->fileName(), "phase8_hint.png");
    // Markers pulse and items fly while still hidden. Showing one is then a matter of visibility,
    // with no action to start.
    EXPECT_FALSE(marker->isVisible());
    EXPECT_EQ(marker->zOrder(), 7);
    EXPECT_NEAR(marker->positionX(), designPoint(kPath[s].x, kPath[s].y).x, 1e-3);
    EXPECT_NEAR(marker->scaleX(), 0.5f * m, 0.01f);
    EXPECT_EQ(marker->numberOfRunningActions(), 1u);
    engine::Sprite* item = layer->item(s);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->fileName(), "phase8_ball.png");
    EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(item->zOrder(), 7);
    EXPECT_FLOAT_EQ(item->scaleX(), 0.8f * m);
    EXPECT_EQ(item->numberOfRunningActions(), 1u) << "it flies from the start, hidden";
    // Drop rects are given by their lower-left corner, and the corner and the size are both scaled
    // by x and y separately, unlike the markers, whose own scale uses the mean.
    const engine::Rect rect = layer->dropRect(s);
    EXPECT_FLOAT_EQ(rect.origin.x, kDropOrigins[s].x * sx);
    EXPECT_FLOAT_EQ(rect.origin.y, kDropOrigins[s].y * sy);
    EXPECT_FLOAT_EQ(rect.size.width, 100 * sx);
    EXPECT_FLOAT_EQ(rect.size.height, 100 * sy);
  }

  engine::SkeletonAnimation* monkey = layer->monkey();
  ASSERT_NE(monkey, nullptr);
  EXPECT_TRUE(monkey->isLoaded());
  EXPECT_EQ(monkey->currentAnimationName(0), kIdle);
  EXPECT_TRUE(monkey->current(0)->loop);
  EXPECT_FLOAT_EQ(monkey->timeScale(), 0.6f);
  EXPECT_EQ(monkey->position(), designPoint(529, 293));
  EXPECT_FLOAT_EQ(monkey->scaleX(), 0.7f * m);
  EXPECT_EQ(monkey->zOrder(), 6);
  // Over the tree stand, which came first at the same z.
  const auto& kids = layer->children();
  // Both have z 6, so their place in the list of children decides which is drawn on top; the
  // monkey has to come later.
  const auto stand = std::find_if(kids.begin(), kids.end(), [](const auto& k) {
    auto* s = dynamic_cast<engine::Sprite*>(k.get());
    return s && s->fileName() == "phase8_tree_stand.png";
  });
  const auto ape = std::find_if(kids.begin(), kids.end(), [monkey](const auto& k) { return k.get() == monkey; });
  EXPECT_LT(stand, ape);
}

TEST_F(JugglingTest, EachCloudDriftsRightComesBackAtTheLeftAndWaitsItsOwnPause) {
  const struct {
    Point from;
    Point to;  // the drift's end; it comes back in at (0, to.y)
    double seconds;
    double wait;
  } cases[] = {{{822, 686}, {1200, 670}, 50, 0},
               {{733, 545}, {1200, 540}, 70, 5},
               {{380, 645}, {1200, 645}, 50, 2},
               {{121, 700}, {1200, 710}, 70, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("cloud from " + std::to_string(c.from.x));
    bootLevel();
    // Booting has already run one frame of the actions, so their time began one frame before now.
    const double start = now() - kFrame;
    engine::Sprite* cloud = nullptr;
    // Four sprites have this picture; the start position picks the one this case is about.
    for (engine::Sprite* s : findAll<engine::Sprite>())
      if (s->fileName() == "phase8_cloud.png" && std::fabs(s->positionX() - c.from.x) < 1 &&
          std::fabs(s->positionY() - c.from.y) < 1)
        cloud = s;
    ASSERT_NE(cloud, nullptr);
    advanceTo(start + c.seconds / 2);
    // The drift runs at an even speed, so at half time the cloud is halfway. For the first one
    // that is x = (822 + 1200) / 2 = 1011 after 25 s.
    EXPECT_NEAR(cloud->positionX(), (c.from.x + c.to.x) / 2, 0.6);
    EXPECT_NEAR(cloud->positionY(), (c.from.y + c.to.y) / 2, 0.6);
    // The fades at the turn take 0.3 s in all, so 0.25 s after the drift the cloud is at the left
    // and not yet fully opaque.
    advanceTo(start + c.seconds + 0.25);  // faded out, back at the left, fading in
    EXPECT_EQ(cloud->position(), (Point{0, c.to.y}));
    EXPECT_LT(cloud->opacity(), 255);
    // Two of the clouds have no pause and set off again as soon as they have faded in, so there is
    // no waiting state to look at.
    if (c.wait > 0) {
      advanceTo(start + c.seconds + 0.3 + c.wait / 2);
      EXPECT_EQ(cloud->position(), (Point{0, c.to.y})) << "waiting";
      EXPECT_EQ(cloud->opacity(), 255);
    }
    advanceTo(start + c.seconds + 0.3 + c.wait + 1);  // one second into the next pass
    // Later passes cover the full 1200 points in the same time as the first, shorter one, so they
    // are faster: 1200 / 50 = 24 points in the first second, against 378 / 50 = 7.56 on the first
    // pass.
    EXPECT_NEAR(cloud->positionX(), c.to.x / c.seconds, 0.6);
  }
}

TEST_F(JugglingTest, JugglingItemsFlyThePathAPointApartAndStartEachPassAtTheirOwnPoint) {
  // One pass takes 5 s for four legs of 1.25 s. Item s starts at point s, ends four points further
  // on and then jumps back to its own start, since five points have just four legs between them
  // here.
  phase8_playing_view* layer = bootLevel();
  const double start = now() - kFrame;  // the items began flying with the scene
  // (seconds after the start, path points on from the item's own, how close)
  const struct {
    double at;
    int ahead;
    // The sample just before the end of a pass gets a wider margin, because the item is still two
    // frames short of its last point.
    float within;
  } samples[] = {{0, 0, 2.5f},    {1.25, 1, 2.5f},          {2.5, 2, 2.5f}, {3.75, 3, 2.5f},
                 {5 - 2 * kFrame, 4, 5}, {6.25, 1, 2.5f}};  // the last: a quarter into the next pass
  for (const auto& c : samples) {
    advanceTo(start + c.at);
    for (int s = 0; s < 5; ++s) {
      SCOPED_TRACE("at " + std::to_string(c.at) + " s, item " + std::to_string(s));
      // The index wraps round the five points: item 3 after 2.5 s is two points on, (3 + 2) mod 5
      // = 0, the first point.
      const Point want = kPath[(s + c.ahead) % 5];
      EXPECT_NEAR(layer->item(s)->positionX(), want.x, c.within);
      EXPECT_NEAR(layer->item(s)->positionY(), want.y, c.within);
    }
  }
}

// Picking and dragging ----------------------------------------------------------------------

TEST_F(JugglingTest, OverlappingToysAreAllTappedAndTheLastInTheScanIsDragged) {
  // The pictures are made larger before the boot so that the boxes overlap. A ball 130 wide at
  // scale 0.7 reaches 45.5 from its centre at x = 358, down to 312.5, and so covers x = 320; at
  // 100 wide it would stop at 323.
  picture("phase8_ball.png", 130, 130);
  picture("phase8_egg.png", 100, 120);
  phase8_playing_view* layer = bootLevel();
  const Point both{320, 200};  // ball 1 and egg 1 overlap here
  ASSERT_TRUE(layer->toy(1)->boundingBox().containsPoint(both));
  ASSERT_TRUE(layer->toy(7)->boundingBox().containsPoint(both));
  const size_t mark = audio().mark();
  down(both);
  // The scan does not stop at the first hit: each toy under the finger gives its tap sound, and
  // the later one replaces the earlier as the toy being dragged.
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kTapSound, kTapSound}));
  EXPECT_EQ(layer->draggedTag(), 7);
  move(200, 400);
  EXPECT_EQ(layer->toy(7)->position(), (Point{200, 400}));
  // The ball was tapped as well but must not move, since a single tag is remembered for the drag.
  EXPECT_EQ(layer->toy(1)->position(), (Point{358, 180}));
  up(200, 400);
  EXPECT_EQ(layer->toy(7)->position(), (Point{294, 220})) << "not on the slot: home again";
}

TEST_F(JugglingTest, TouchOnEmptyGroundPicksNothingAndKeepsTheLastPickedToy) {
  phase8_playing_view* layer = bootLevel();
  const size_t mark = audio().mark();
  tap(100, 450);
  EXPECT_TRUE(soundsSince(mark).empty());
  // A touch that hits nothing leaves the tag alone, so it still has its starting value, and the
  // lift then has no toy to judge.
  EXPECT_EQ(layer->draggedTag(), 100);
  EXPECT_FALSE(layer->isDragging());
  EXPECT_EQ(markerShown(), nullptr);
  EXPECT_FALSE(layer->isScheduled(&phase8_playing_view::appreciate_sound)) << "nothing to judge";
  dragToy(layer->toy(5), {100, 450});
  // The tag outlives the touch. That is why the dragging flag exists as well: without it, the move
  // below would pull toy 5 along.
  EXPECT_EQ(layer->draggedTag(), 5);
  EXPECT_FALSE(layer->isDragging()) << "only while the finger is down";
  move(300, 300);  // a move without a finger on a toy drags nothing
  EXPECT_EQ(layer->toy(5)->position(), (Point{445, 153}));
}

// Judging a drop ----------------------------------------------------------------------------

TEST_F(JugglingTest, ToyIsTakenWhenItsBoxTouchesTheCurrentRectAndGoesHomeFromAnyOther) {
  // The toys given to reach each slot, by tag, then the toy tried there.
  const int given[] = {4, 2, 7, 5, 1};
  // The five toys given are two dice, two balls and one egg, exactly what the panel asks for, so
  // none is refused because its kind is complete.
  for (int slot = 0; slot < 5; ++slot) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    phase8_playing_view* layer = bootLevel();
    // Fills the slots before the one under test, as the level accepts a drop just at its current
    // slot.
    for (int i = 0; i < slot; ++i) giveToy(layer->toy(given[i]));
    ASSERT_EQ(layer->currentSlot(), slot);
    engine::Sprite* toy = layer->toy(given[slot]);
    const Point home = toy->position();

    // On the centre of another slot's rect: home at once, silently.
    const int other = slot == 4 ? 0 : slot + 1;
    // Half of the 100 by 100 rect is added to its corner. The toy's box must miss the current rect
    // here: for slot 2 the other centre is at y = 442, the egg reaches up 40 to 482, and slot 2's
    // rect begins at 503.
    const Point otherCentre = kDropOrigins[other] + Point{50, 50};
    size_t mark = audio().mark();
    dragToy(toy, otherCentre);
    EXPECT_EQ(toy->position(), home);
    EXPECT_EQ(markerShown(), nullptr);
    EXPECT_EQ(layer->currentSlot(), slot);
    EXPECT_EQ(played(kDropSound, mark), 0);

    // The finger just left of the current rect, the toy's box over its edge: taken.
    const Point edge = kDropOrigins[slot] + Point{-22, 50};
    // The finger is 22 points outside, while the toys reach at least 32 to the side of their
    // centres. A drop that is taken here proves that the box is compared with the rect and not the
    // finger.
    ASSERT_FALSE(layer->dropRect(slot).containsPoint(edge));
    mark = audio().mark();
    dragToy(toy, edge);
    EXPECT_EQ(layer->currentSlot(), slot + 1);
    // Parked and not sent home: the toy on the ground is gone and the slot's flying item is shown
    // in its place.
    EXPECT_TRUE(isParked(*toy));
    EXPECT_TRUE(layer->item(slot)->isVisible());
    EXPECT_EQ(played(kDropSound, mark), 1);
  }
}

TEST_F(JugglingTest, WrongDropSendsTheToyHomeAndStillArmsThePraise) {
  phase8_playing_view* layer = bootLevel();
  advance(3.5);
  engine::Sprite* ball = layer->toy(2);
  dragToy(ball, {800, 600});
  const double t = now();
  EXPECT_EQ(ball->position(), (Point{535, 167}));
  EXPECT_EQ(markerShown(), nullptr);
  EXPECT_EQ(layer->currentSlot(), 0);
  EXPECT_EQ(wanted("phase8_ball.png"), 2);
  // The praise is armed by the end of the touch, whatever the judgement was.
  EXPECT_TRUE(layer->isScheduled(&phase8_playing_view::appreciate_sound));
  const size_t mark = audio().mark();
  // Remainder 2 picks a voice not yet used in this scene, so the pick is sure to be heard.
  engine::Director::instance().random().script(2);
  advanceTo(t + 0.5 + kFrame);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", "praise"})) << "praise after a wrong drop";
}

// The tag of the last picked toy stays set after a right drop. A later tap on bare ground
// therefore ends with that toy being judged once more, now at the parking point, where it reaches
// no drop rect.
TEST_F(JugglingTest, TapAfterARightDropJudgesTheParkedToyAgainAndMovesNothing) {
  phase8_playing_view* layer = bootLevel();
  giveToy(layer->toy(4));
  advance(1.0);
  std::vector<Point> before;
  for (engine::Sprite* toy : groundToys()) before.push_back(toy->position());
  const size_t mark = audio().mark();
  tap(150, 450);
  EXPECT_EQ(layer->draggedTag(), 4);
  EXPECT_TRUE(isParked(*layer->toy(4)));
  EXPECT_EQ(layer->currentSlot(), 1);
  // One die of the two was given; judging the parked one again must not count it a second time.
  EXPECT_EQ(wanted("phase8_dice.png"), 1);
  std::vector<Point> after;
  for (engine::Sprite* toy : groundToys()) after.push_back(toy->position());
  EXPECT_EQ(after, before);
  EXPECT_TRUE(layer->isScheduled(&phase8_playing_view::appreciate_sound)) << "praise armed again";
  EXPECT_TRUE(soundsSince(mark).empty());
}

TEST_F(JugglingTest, TwoTouchEndsWithinHalfASecondArmOnePraise) {
  phase8_playing_view* layer = bootLevel();
  advance(3.5);
  // Two values are scripted though one pick is expected. The one left over at the end shows that
  // no second pick was made.
  engine::Director::instance().random().script({1, 2});
  const size_t mark = audio().mark();
  tap(150, 450);  // nothing picked yet: not judged
  dragToy(layer->toy(2), {800, 600});
  // This lift comes while the praise of the drag is still pending, and it must not add another
  // run.
  tap(150, 450);  // judges ball 2 again, within the first 0.5 s
  advance(1.0);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kTapSound, "stop", "praise"}));
  EXPECT_EQ(engine::Director::instance().random().scriptedLeft(), 1u) << "one pick";
}

TEST_F(JugglingTest, AKindGivenInFullStopsPulsingLosesItsCountAndCannotBePicked) {
  const struct {
    const char* name;
    // Each list gives exactly as many as the panel asks for of that kind: two balls, two dice or
    // one egg.
    std::vector<int> give;
    int left;  // the toy of the kind left on the ground
    Phase8Kind kind;
  } cases[] = {{"balls", {1, 2}, 3, Phase8Kind::Ball}, {"dice", {6, 4}, 5, Phase8Kind::Die},
               {"eggs", {8}, 7, Phase8Kind::Egg}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    phase8_playing_view* layer = bootLevel();
    // Gives all but the last. Writing the bound as i + 1 keeps the unsigned size from being
    // reduced below zero, and for the single egg the loop does nothing.
    for (size_t i = 0; i + 1 < c.give.size(); ++i) giveToy(layer->toy(c.give[i]));
    EXPECT_TRUE(layer->countLabel(c.kind)->isVisible());
    EXPECT_EQ(layer->toy(c.left)->numberOfRunningActions(), 1u);
    giveToy(layer->toy(c.give.back()));
    EXPECT_EQ(layer->count(c.kind), 0);
    EXPECT_FALSE(layer->countLabel(c.kind)->isVisible());
    engine::Sprite* left = layer->toy(c.left);
    EXPECT_EQ(left->numberOfRunningActions(), 0u) << "no more pulsing";
    // The pulse is cut wherever it happens to be, so the test notes the scale found and asks that
    // it stay, not that it be the base scale.
    const float scale = left->scaleX();
    advance(0.5);
    EXPECT_EQ(left->scaleX(), scale) << "it keeps the scale it had";
    const int tagBefore = layer->draggedTag();
    const Point home = left->position();
    const size_t mark = audio().mark();
    // The target is the point of the current slot, where a toy that could be picked up would be
    // taken. Its staying at home thus shows that the pick itself was refused.
    dragToy(left, kPath[layer->currentSlot()]);
    EXPECT_TRUE(soundsSince(mark).empty()) << "no tap sound";
    // The tag still names the toy given last, as the refused touch must not replace it.
    EXPECT_EQ(layer->draggedTag(), tagBefore);
    EXPECT_EQ(left->position(), home) << "still on the ground";
    // The other kinds still pulse.
    for (const Phase8Toy& t : kPhase8Toys) {
      // Toys already given are parked and are left out; the check is for those still lying on the
      // ground.
      if (t.kind != c.kind && !isParked(*layer->toy(t.tag))) {
        EXPECT_EQ(layer->toy(t.tag)->numberOfRunningActions(), 1u) << t.tag;
      }
    }
  }
}

// The rule has exceptions that the cases bring out: eggs, and ball 1 when it is not the first toy,
// get 0.6 by 0.7 on the x and y factors. The other toys shown here get 0.8 on the mean, ball 2 in
// the same second slot included.
TEST_F(JugglingTest, JugglingItemTakesTheToysPictureKeepingTheBallsSizeAndItsScaleRule) {
  My_ScreenSize = {1280, 800};
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  const float m = screenFactorMean();
  const struct {
    const char* name;
    std::vector<int> give;  // tags, slot 0 first
    const char* picture;    // what the last slot's item shows
    bool squashed;
  } cases[] = {{"ball 1 second", {4, 1}, "phase8_ball.png", true},
               {"ball 1 first", {1}, "phase8_ball.png", false},
               {"ball 2 second", {4, 2}, "phase8_ball.png", false},
               {"a die second", {1, 5}, "phase8_dice.png", false},
               {"an egg first", {8}, "phase8_egg.png", true},
               {"an egg fourth", {1, 4, 2, 7}, "phase8_egg.png", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    phase8_playing_view* layer = bootLevel();
    for (int tag : c.give) {
      // The earlier toys in a list just fill the slots before; the item looked at belongs to the
      // last one.
      engine::Sprite* toy = layer->toy(tag);
      // A toy's centre on its slot's marker point, in design points.
      const int slot = layer->currentSlot();
      const Point target = layer->marker(slot)->position();
      drag({centreOf(*toy), target}, 0.3);
      ASSERT_EQ(layer->currentSlot(), slot + 1) << "tag " << tag << " not taken";
    }
    engine::Sprite* item = layer->item(static_cast<int>(c.give.size()) - 1);
    EXPECT_EQ(item->fileName(), c.picture);
    // The egg's picture is 80 by 100, yet the item reports 100 by 100: changing the picture leaves
    // the size it got from the ball.
    EXPECT_EQ(item->contentSize(), (engine::Size{100, 100})) << "drawn at the ball's size";
    EXPECT_FLOAT_EQ(item->scaleX(), c.squashed ? 0.6f * sx : 0.8f * m);
    EXPECT_FLOAT_EQ(item->scaleY(), c.squashed ? 0.7f * sy : 0.8f * m);
    // The newest pop is the last one found, so it belongs to the final drop of the case.
    engine::ParticleSystem* pop = particles(level_kit::kPopTexture).back();
    EXPECT_EQ(pop->parent(), layer);
    EXPECT_EQ(pop->zOrder(), 40);
    EXPECT_FLOAT_EQ(pop->scaleX(), sx);
  }
}

TEST_F(JugglingTest, FifthDropEndsTheTouchesAtOnceAndTheLevelSevenSecondsLater) {
  phase8_playing_view* layer = bootLevel();
  // Two balls and two dice complete those kinds, which leaves the egg as the fifth and last toy.
  for (int tag : {1, 4, 2, 5}) giveToy(layer->toy(tag));
  // Waits out the 3.0 s lock that a praise for these drops holds, so that the last drop's praise
  // is not skipped.
  advance(3.5);
  engine::Director::instance().random().script(0);
  size_t mark = audio().mark();
  const double t = giveToy(layer->toy(8));
  EXPECT_EQ(layer->currentSlot(), 5);
  EXPECT_TRUE(layer->item(4)->isVisible());
  EXPECT_FALSE(layer->isTouchEnabled());
  EXPECT_TRUE(layer->isScheduled(&phase8_playing_view::levelComplete));
  // Touches do nothing now.
  dragToy(layer->toy(3), kPath[0]);
  // With the layer's touches off the drag leaves the toy at its home.
  EXPECT_EQ(layer->toy(3)->position(), (Point{781, 291}));
  advanceTo(t + 0.5 + kFrame);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kTapSound, kDropSound, "stop", "praise"}));
  // The hint menu still answers.
  advance(3.0);
  mark = audio().mark();
  tap(kHintAt);
  // The hint button belongs to a menu of its own and does not depend on the layer's touches. The
  // 3.0 s before the tap let the lock of the praise run out.
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kHintVoice}));
  advanceTo(t + 7.0 + kFrame);
  EXPECT_EQ(particles(level_kit::kDoneTexture).size(), 1u);
}

// Hint and voices ---------------------------------------------------------------------------

TEST_F(JugglingTest, HintCutsTheStartVoiceAndThenWaitsOutItsLock) {
  phase8_playing_view* layer = bootLevel();
  engine::MenuItem* hint = layer->hintItem();
  size_t mark = audio().mark();
  tap(kHintAt);
  // The lock is timed from here, so the later taps are placed relative to this moment.
  const double pressed = now();
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kHintVoice}));
  EXPECT_TRUE(logContains("sound "));
  EXPECT_TRUE(layer->isHintLocked());
  EXPECT_EQ(hint->numberOfRunningActions(), 2u) << "its 2.5 s guard and the jelly press";
  // By now the jelly press is over and the item must be back at its normal scale.
  advance(0.45);
  EXPECT_FLOAT_EQ(hint->scaleX(), screenFactorMean());

  // Three frames early leaves room for the tap itself, which takes two. The 2.5 s guard on the
  // item is already over, so what holds the hint back here is the 3.0 s lock.
  advanceTo(pressed + 3.0 - 3 * kFrame);
  mark = audio().mark();
  tap(kHintAt);
  EXPECT_TRUE(soundsSince(mark).empty()) << "within 3.0 s";
  advanceTo(pressed + 3.0 + kFrame);
  EXPECT_FALSE(layer->isHintLocked());
  tap(kHintAt);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kHintVoice}));
}

TEST_F(JugglingTest, HintIsLockedForThreeSecondsAfterAPraisePickEvenASilentOne) {
  phase8_playing_view* layer = bootLevel();
  engine::Random& random = engine::Director::instance().random();
  random.script(1);
  layer->appreciate_sound();
  EXPECT_TRUE(layer->praisePlayed(1));
  advance(3.1);
  // 4 mod 3 = 1, the remainder of the first pick, whose voice has been used up.
  random.script(4);  // the same voice again: silence
  size_t mark = audio().mark();
  layer->appreciate_sound();
  const double picked = now();
  EXPECT_TRUE(soundsSince(mark).empty());
  EXPECT_TRUE(layer->isHintLocked());
  // The lock runs from the silent pick, not from the last voice heard, so the hint is still
  // refused 2.9 s after it and answers at 3.1 s.
  advanceTo(picked + 2.9);
  tap(kHintAt);
  EXPECT_TRUE(soundsSince(mark).empty()) << "the silent pick holds the lock";
  advanceTo(picked + 3.1);
  tap(kHintAt);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kHintVoice}));
}

TEST_F(JugglingTest, PraiseFollowsTheDrawsRemainderByThreeAndPlaysEachVoiceOnce) {
  // The cases share one layer and their order matters: draw 7 leaves 1, which draw 1 has already
  // used, and 2147483646 leaves 0, used by draw 3. Both must therefore be silent.
  phase8_playing_view* layer = bootLevel();
  engine::Random& random = engine::Director::instance().random();
  const struct {
    int draw;
    const char* voice;  // null: silence
  } cases[] = {{1, "phase8_monkey is enjoying he is juggling so well.mp3"},
               {5, "phase8_good job .mp3"},
               {7, nullptr},
               {3, "phase8_fantastic .mp3"},
               {2147483646, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    EXPECT_EQ(soundsOfPick(c.draw, [&] { layer->appreciate_sound(); }),
              (c.voice ? std::vector<std::string>{"stop", c.voice} : std::vector<std::string>{}));
    // Locked: a second run within 3.0 s draws nothing.
    random.script(0);
    layer->appreciate_sound();
    // The scripted value is still there, so the locked call returned before drawing and not after
    // a silent pick.
    EXPECT_EQ(random.scriptedLeft(), 1u);
    // The unused 0 has to go, or the next case would draw it instead of its own number.
    random.clearScript();
    // Just over the 3.0 s lock, so the next pick is let through.
    advance(3.1);
  }
}

TEST_F(JugglingTest, UncalledVoicesPlayOncePerScene) {
  phase8_playing_view* layer = bootLevel();
  advance(3.5);
  size_t mark = audio().mark();
  layer->snd_b4_juggle();
  // The second call must add nothing, which the list below shows by holding the voice once.
  layer->snd_b4_juggle();
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", "phase8_he wants to juggle .mp3"}));
  // Of the two voices this one leaves the hint free, while the next one locks it for 2.5 s.
  EXPECT_FALSE(layer->isHintLocked());
  mark = audio().mark();
  layer->snd_fnd_more();
  EXPECT_TRUE(layer->isHintLocked());
  advance(2.6);
  EXPECT_FALSE(layer->isHintLocked()) << "released 2.5 s later";
  layer->snd_fnd_more();
  // The mark was taken before both calls, so a single entry means that the second was silent
  // although the lock was already gone.
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", "phase8_you need to find 1 more .mp3"}));
}

TEST_F(JugglingTest, BackKeyStopsTheVoicesAndShowsTheChooserAtOnce) {
  bootLevel();
  expectBackToTheChooser();
  // Leaving by the back key is not a finish, so the highest level stays where it was.
  EXPECT_EQ(LevelNo1, 8);
}

}  // namespace
}  // namespace phase8_test
