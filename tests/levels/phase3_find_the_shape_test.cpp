// Level 3: twelve pictures, each missing one shape that the child picks from three buttons.

#include "matching/phase3_find_the_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "GoogleAnalytics.h"
#include "LevelFrame.h"
#include "ParticleSetup.h"
#include "ScreenFactors.h"
#include "SettingPanel.h"
#include "engine/actions/actions.h"
#include "engine/node/menu.h"
#include "engine/node/menu_item.h"
#include "engine/time/director.h"
#include "level_kit.h"

namespace phase3_test {
namespace {

using engine::Point;
using level_kit::kFrame;
using level_kit::replayOrFirstFinish;

// The space before .mp3 belongs to the file name. The tests compare whole strings with the sound
// log, so tidying a name here makes the comparison fail.
constexpr const char* kInstruction = "you need to find the missing shapes .mp3";
constexpr const char* kChoiceSound = "Other button.mp3";
const std::vector<std::string> kPraise = {"phase3_good .mp3", "phase3_nice .mp3", "phase3_you're clever .mp3",
                                          "phase3_you're intelligent .mp3"};
// The order matters to a reader of the voice pick test: a draw picks by its remainder over these
// ten, so draw 12 gives entry 2, "phase3_incorrect .mp3".
const std::vector<std::string> kTryAgain = {
    "phase3_a aa not that 1 .mp3", "phase3_a aw.mp3",   "phase3_incorrect .mp3",  "phase3_no no no.mp3",
    "phase3_no not this 1 .mp3",   "phase3_once more .mp3", "phase3_that's wrong .mp3", "phase3_try again .mp3",
    "phase3_wrong .mp3",           "phase3_try again_1.mp3"};

// What the child sees in each picture: the shape of gap picture n and of button picture k.
constexpr const char* kGapShapes[] = {"",       "circle", "circle",    "oval",   "circle", "oval",  "triangle",
                                      "square", "heart",  "rectangle", "circle", "circle", "square"};
// The words join the two tables, since a gap and its button have different numbers: gap 6 and
// button 11 are both "triangle". Entry 0 is empty because the pictures are numbered from 1. One
// shape may have two button pictures, as oval has 4 and 9.
constexpr const char* kButtonShapes[] = {"",     "circle", "heart",     "hexagon", "oval", "pentagon",
                                         "star", "square", "rectangle", "oval",    "star", "triangle"};

constexpr float kButtonHeight = 120;
constexpr float kPictureW = 700;
constexpr float kPictureH = 560;

// Gives the number in a picture's file name, or 0 when the name does not fit the format.
// "phase3_shape12.png" read with "phase3_shape%d.png" gives 12. A result of 0 lands on the empty
// first entry of the shape tables.
int numberIn(const std::string& name, const char* format) {
  int n = 0;
  return std::sscanf(name.c_str(), format, &n) == 1 ? n : 0;
}

// The fixture starts one picture at a time and then looks at the running scene the way a child
// would, finding buttons and gaps by texture name instead of asking the layer. A test has to start
// a picture before it uses these lookups, and pointers it got from them belong to that picture's
// scene.
class FindShapeTest : public ::testing::Test, public level_kit::LevelDriver {
 protected:
  /// The gear panel's pictures and the particle files are stand-ins; with the asset pack, the
  /// level's pictures are the pack's, else the sizes below.
  explicit FindShapeTest(bool withPack = false) {
    // The level picks one voice of several at random. Grouping the files under a family name lets
    // a test expect "praise" or "try again" without knowing the draw.
    families_ = {{"praise", kPraise}, {"try again", kTryAgain}};
    gearPanelPictures(*this);
    standInParticles();
    if (withPack) {
      useThePack();
      return;
    }
    for (const char* name : {"phase3_ipad.png", "phase3_popup_bg.png"}) picture(name, 820, 615);
    picture("phase3_popup.png", 720, 580);
    picture("phase3_hint.png", 100, 100);
    picture("phase3_button.png", 96, 150);
    picture("phase8_sun.png", 120, 120);
    picture("phase8_cloud.png", 160, 90);
    for (const Phase3Picture& row : kPhase3Pictures) {
      picture(row.picture, kPictureW, kPictureH);
      if (row.overlay) picture(row.overlay, 80, 40);
    }
    for (int n = 1; n <= 12; ++n) picture(formatted("phase3_shape%d.png", n), 120, 120);
    for (int k = 1; k <= 11; ++k) picture(formatted("phase3_button_shape%d.png", k), 86, kButtonHeight);
  }

  /// Starts picture index straight away (replacing whatever runs), as the chooser leaves the
  /// globals when level 3 is the highest unlocked one.
  phase3_find_the_shape* bootPicture(int index) {
    // The layer takes its picture index from this global, so it must be set before the level
    // starts.
    phase3_find_shape_level = index;
    return startLevel<phase3_find_the_shape>(3, 3);
  }
  /// Starts picture index and waits until its builder has put it on the screen.
  phase3_find_the_shape* showPicture(int index) {
    bootPicture(index);
    // The extra frame carries the clock past the builder's 1.0 s mark, so that the picture is
    // there when the layer is returned.
    advance(1.0 + kFrame);
    return level();
  }
  // Looked up anew on each call, because every picture is a new scene and a pointer kept from the
  // one before goes stale.
  phase3_find_the_shape* level() const { return runningLayer<phase3_find_the_shape>(); }

  // What the child sees ---------------------------------------------------------------------

  /// The shape buttons on the screen, top to bottom.
  std::vector<engine::MenuItemSprite*> choices() const {
    // Other menu items share the screen, such as the hint, so the buttons are told apart by the
    // texture of their normal image. The prefix includes "_shape", which keeps out the plain frame
    // picture phase3_button.png.
    std::vector<engine::MenuItemSprite*> found;
    for (engine::MenuItemSprite* item : findAll<engine::MenuItemSprite>()) {
      auto* picture = dynamic_cast<engine::Sprite*>(item->normalImage());
      if (picture && startsWith(picture->fileName(), "phase3_button_shape") && item->isVisible())
        found.push_back(item);
    }
    // Heights grow upwards, so the larger y comes first. Sorting makes the result independent of
    // the order in which the scene holds its nodes.
    std::sort(found.begin(), found.end(),
              [](auto* a, auto* b) { return centreOf(*a).y > centreOf(*b).y; });
    return found;
  }
  static std::string buttonShape(const engine::MenuItemSprite* item) {
    // The cast is used without a check, so the item must come from choices(), which admits only
    // items whose normal image is a sprite.
    auto* picture = dynamic_cast<engine::Sprite*>(item->normalImage());
    return kButtonShapes[numberIn(picture->fileName(), "phase3_button_shape%d.png")];
  }
  /// The gap of the picture on the screen, or null.
  engine::Sprite* gap() const {
    // The prefix "phase3_shape" does not match the button pictures, whose names start with
    // "phase3_button". A picture has one gap, so the first match is enough.
    for (engine::Sprite* s : findAll<engine::Sprite>())
      if (startsWith(s->fileName(), "phase3_shape")) return s;
    return nullptr;
  }
  /// The shape button that fills the gap, and the others.
  engine::MenuItemSprite* rightChoice() const {
    engine::Sprite* hole = gap();
    if (!hole) return nullptr;
    // For the fish the gap is phase3_shape6.png, so the wanted word is "triangle", and of its
    // buttons 5, 11 and 3 it is number 11 that carries it.
    const std::string wanted = kGapShapes[numberIn(hole->fileName(), "phase3_shape%d.png")];
    for (engine::MenuItemSprite* item : choices())
      if (buttonShape(item) == wanted) return item;
    return nullptr;
  }
  std::vector<engine::MenuItemSprite*> wrongChoices() const {
    // Keeps the order from top to bottom. When no button fits the gap, rightChoice() is null and
    // every button lands here.
    std::vector<engine::MenuItemSprite*> out;
    for (engine::MenuItemSprite* item : choices())
      if (item != rightChoice()) out.push_back(item);
    return out;
  }
  /// The pictures with a gap on the screen.
  int picturesShown() const {
    int n = 0;
    // The comparison adds 1 for a picture that is found and 0 for one that is not, so a result
    // above 1 means that two pictures were built at once.
    for (const Phase3Picture& row : kPhase3Pictures) n += findByPicture(row.picture) != nullptr;
    return n;
  }

  /// Taps the right shape button; returns the time of the frame it was taken in.
  double answerRight() {
    engine::MenuItemSprite* right = rightChoice();
    // EXPECT is used because the function returns a value; ASSERT would need a void function.
    EXPECT_NE(right, nullptr) << "no shape button fills the gap";
    tap(right);
    return now();
  }
};

// Play-through --------------------------------------------------------------------------

class FindShapePlayThrough : public FindShapeTest, public ::testing::WithParamInterface<bool> {
 protected:
  FindShapePlayThrough() : FindShapeTest(true) {}
};

// Plays the whole level once as a first finish and once as a replay, following one clock. Each
// round measures its delays from the scene's start and then from the frame of the answer, and the
// last round ends in the chooser instead of a next picture.
TEST_P(FindShapePlayThrough, FromTheChooserThroughTwelvePicturesBackToTheChooser) {
  const bool replay = GetParam();
  // On a replay the player has already unlocked level 5, while on a first finish level 3 itself is
  // the highest.
  const int highest = replay ? 5 : 3;
  phase3_find_shape_level = 7;  // left over from an earlier visit
  ASSERT_NE(startFromChooser<phase3_find_the_shape>(3, highest), nullptr) << "the level did not start";
  size_t mark = tapMark();
  EXPECT_EQ(phase3_find_shape_level, 0) << "the chooser starts at the first picture";
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{"stop"});

  const phase3_find_the_shape* previous = nullptr;
  int bursts = 0;
  double answeredAt = 0;
  for (int picture = 0; picture < kPhase3PictureCount; ++picture) {
    SCOPED_TRACE("picture " + std::to_string(picture));
    phase3_find_the_shape* layer = level();
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(layer, previous) << "each picture is a fresh scene";
    // The old pointer is only compared with the new one and never followed, since its scene has
    // been replaced by then.
    previous = layer;
    EXPECT_EQ(layer->pictureIndex(), picture);
    EXPECT_EQ(findAll<GoogleAnalytics>().size(), 1u) << "one hit per picture";
    EXPECT_NE(findByTag(kHintTag), nullptr);

    // The picture comes 1.0 s after the scene; only the first speaks the instruction.
    const double built = now();
    mark = audio().mark();
    // Delays are bracketed in this way throughout: stop two frames before the due time and check
    // that nothing has happened, then run three frames, which ends one frame after it, and check
    // that it has.
    advanceTo(built + 1.0 - 2 * kFrame);
    EXPECT_TRUE(choices().empty()) << "the picture came too early";
    frames(3);
    ASSERT_EQ(choices().size(), 3u) << "no shape buttons 1.0 s after the scene";
    EXPECT_EQ(picturesShown(), 1);
    EXPECT_EQ(soundsSince(mark), picture == 0 ? std::vector<std::string>{kInstruction} : std::vector<std::string>{});
    advance(0.8);  // the popup and the frames are in

    mark = audio().mark();
    // Taken before the answer because its scale is read 1.5 s later. The scene lives until 4.0 s
    // after the answer, so the pointer is still good then.
    engine::Sprite* hole = gap();
    ASSERT_NE(hole, nullptr);
    answeredAt = answerRight();
    EXPECT_TRUE(layer->answered());
    // The counter rises at the tap and not at the scene change, so the next scene finds the new
    // index when it starts.
    EXPECT_EQ(phase3_find_shape_level, picture + 1);
    EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kChoiceSound});
    advanceTo(answeredAt + 0.5 + kFrame);
    EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kChoiceSound, "stop", "praise"}));
    advanceTo(answeredAt + 1.5 + kFrame);
    EXPECT_FLOAT_EQ(hole->scaleX(), 0) << "the gap has shrunk away";

    const bool last = picture == kPhase3LastPicture;
    // The last picture celebrates 0.3 s earlier than the others, with the done burst and its own
    // sound in place of the stars.
    const double burstAt = answeredAt + (last ? 2.2 : 2.5);
    const char* texture = last ? level_kit::kDoneTexture : level_kit::kStarTexture;
    advanceTo(burstAt - 2 * kFrame);
    EXPECT_EQ(particles(level_kit::kStarTexture).size(), 0u);
    EXPECT_TRUE(particles(level_kit::kDoneTexture).empty());
    mark = audio().mark();
    frames(3);
    EXPECT_EQ(particles(texture).size(), 1u) << "no celebration at its time";
    EXPECT_EQ(soundsSince(mark), std::vector<std::string>{last ? level_kit::kDoneSound : level_kit::kStarSound});
    // Adds 1 for each picture but the last, which gives 11 star bursts over the twelve pictures.
    bursts += !last;

    if (!last) {
      advanceTo(answeredAt + 4.0 - 2 * kFrame);
      EXPECT_EQ(level(), layer) << "the next picture came too early";
      frames(3);
      ASSERT_NE(level(), layer) << "no next picture 4.0 s after the answer";
    }
  }
  EXPECT_EQ(bursts, kPhase3PictureCount - 1);
  EXPECT_EQ(phase3_find_shape_level, kPhase3PictureCount);

  // Just before the chooser comes, the highest level must still be the starting value, in a first
  // finish as well as in a replay.
  advanceTo(answeredAt + 4.0 - 2 * kFrame);
  EXPECT_EQ(LevelNo1, highest) << "the unlock step comes with the chooser";
  expectChooserAt(answeredAt + 4.0, "4.0 s after the last answer");
  expectUnlockStep(3, highest);
  expectNothingMissing();
}

INSTANTIATE_TEST_SUITE_P(Level3, FindShapePlayThrough, ::testing::Bool(), replayOrFirstFinish);

// The picture table -----------------------------------------------------------------------

struct PictureCase {
  const char* picture;
  // The heart picture sits at 6, level with the blink overlays, while the other pictures sit at 5.
  int z;
  Point gap;
  // Multiplies the screen factors instead of replacing them. The fish's gap is the one drawn
  // larger, at 1.1 times each factor.
  float gapScale;
  const char* overlay;  // null: none
  Point overlayAt;
  std::vector<int> buttons;  // top to bottom
  // A position in buttons, counted from 0, and not a picture number: the clock has buttons {2, 1,
  // 3} and right 1, which is phase3_button_shape1.png, the circle.
  int right;
  // The gap between neighbouring buttons in design units, before the vertical screen factor is
  // applied.
  float spacing;
  float menuY;
};

// Written out by hand and not read from kPhase3Pictures, so an unintended change to the level's
// table fails the test. Rows stand in index order, and row i has the gap picture phase3_shape(i +
// 1).png. The motion test also takes its right button from here.
const PictureCase kPictureCases[] = {
    {"phase3_clock.png", 5, {520, 365}, 1.0f, "phase8_clock_eyeblink.png", {512, 530}, {2, 1, 3}, 1, 40, 470},
    {"phase3_car.png", 5, {360, 200}, 1.0f, nullptr, {}, {1, 3, 5}, 0, 40, 475},
    {"phase3_plane.png", 5, {500, 384}, 1.0f, "phase8_plane_eyeblink.png", {650, 384}, {8, 7, 9}, 2, 50, 480},
    {"phase3_drum.png", 5, {423, 350}, 1.0f, nullptr, {}, {1, 3, 6}, 0, 40, 470},
    {"phase3_truck.png", 5, {370, 452}, 1.0f, nullptr, {}, {10, 11, 9}, 2, 40, 475},
    {"phase3_fish.png", 5, {759, 351}, 1.1f, "Phase8_fish_eyeblink.png", {670, 380}, {5, 11, 3}, 1, 45, 470},
    {"phase3_train.png", 5, {575, 384}, 1.0f, "phase8_train_eyeblink.png", {360, 435}, {8, 7, 9}, 1, 50, 480},
    {"phase3_heart.png", 6, {512, 384}, 1.0f, "phase8_heart_eyeblink.png", {505, 430}, {2, 1, 5}, 0, 40, 475},
    {"phase3_bus.png", 5, {670, 384}, 1.0f, nullptr, {}, {8, 7, 9}, 0, 50, 480},
    {"phase3_flower.png", 5, {512, 448}, 1.0f, "phase8_flower_eyeblink.png", {510, 458}, {1, 2, 5}, 0, 45, 475},
    {"phase3_bee.png", 5, {625, 377}, 1.0f, "phase8_bee_eyeblink.png", {635, 430}, {5, 2, 1}, 2, 50, 470},
    {"phase3_box.png", 5, {506, 325}, 1.0f, nullptr, {}, {8, 7, 9}, 1, 52, 475},
};

TEST_F(FindShapeTest, EachPictureShowsItsGapOverlayAndButtonsWhereTheTablePutsThem) {
  // Set before the factors are read and before a layer is built, so that the expected values and
  // the layer use the same screen.
  My_ScreenSize = {1280, 800};
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  for (int i = 0; i < 12; ++i) {
    const PictureCase& c = kPictureCases[i];
    SCOPED_TRACE(c.picture);
    phase3_find_the_shape* layer = showPicture(i);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(picturesShown(), 1) << "only the picture of the index is built";

    engine::Sprite* picture = layer->picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->fileName(), c.picture);
    EXPECT_EQ(picture->parent(), layer);
    EXPECT_EQ(picture->zOrder(), c.z);
    EXPECT_EQ(picture->position(), designPoint(512, 384));
    EXPECT_FLOAT_EQ(picture->scaleX(), sx);
    EXPECT_FLOAT_EQ(picture->scaleY(), sy);

    engine::Sprite* hole = layer->gap();
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->fileName(), formatted("phase3_shape%d.png", i + 1));
    EXPECT_EQ(hole->zOrder(), 10);
    EXPECT_EQ(hole->position(), designPoint(c.gap.x, c.gap.y));
    EXPECT_FLOAT_EQ(hole->scaleX(), c.gapScale * sx);
    EXPECT_FLOAT_EQ(hole->scaleY(), c.gapScale * sy);

    engine::Sprite* overlay = layer->overlay();
    if (c.overlay) {
      ASSERT_NE(overlay, nullptr);
      EXPECT_EQ(overlay->fileName(), c.overlay);
      EXPECT_EQ(overlay->zOrder(), 6);
      EXPECT_EQ(overlay->position(), designPoint(c.overlayAt.x, c.overlayAt.y));
      EXPECT_FLOAT_EQ(overlay->scaleX(), sx);
      EXPECT_EQ(overlay->opacity(), 0) << "it only shows while it blinks";
    } else {
      EXPECT_EQ(overlay, nullptr);
      EXPECT_FALSE(layer->isScheduled(&phase3_find_the_shape::eye_blink_action)) << "no blink timer";
    }

    engine::Menu* menu = layer->choiceMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->zOrder(), 10);
    EXPECT_EQ(menu->position(), designPoint(975, c.menuY));
    EXPECT_FLOAT_EQ(menu->scaleX(), sx);
    EXPECT_FLOAT_EQ(menu->scaleY(), sy);
    // Button 0 is the top one. With the clock's spacing of 40 and a vertical factor of 1, the
    // buttons stand at 160, 0 and -160 from the menu's point: 120 for the height plus 40 between
    // them.
    for (int b = 0; b < 3; ++b) {
      SCOPED_TRACE("button " + std::to_string(b));
      auto* item = dynamic_cast<engine::MenuItemSprite*>(layer->choice(b));
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->parent(), menu);
      auto* normal = dynamic_cast<engine::Sprite*>(item->normalImage());
      auto* pressed = dynamic_cast<engine::Sprite*>(item->selectedImage());
      ASSERT_TRUE(normal && pressed);
      EXPECT_EQ(normal->fileName(), formatted("phase3_button_shape%d.png", c.buttons[b]));
      EXPECT_EQ(pressed->fileName(), normal->fileName());
      // Stacked top to bottom around the menu's point, the spacing on the vertical factor.
      EXPECT_NEAR(item->positionY(), (1 - b) * (kButtonHeight + c.spacing * sy), 1e-3);
      EXPECT_EQ(item->positionX(), 0);
    }

    // The wrong buttons leave the picture open; the right one answers it.
    for (int b = 0; b < 3; ++b)
      if (b != c.right) {
        tap(layer->choice(b));
        EXPECT_FALSE(layer->answered());
      }
    // The right button is tapped last because an answer switches the menu off, after which a wrong
    // tap would prove nothing.
    tap(layer->choice(c.right));
    EXPECT_TRUE(layer->answered());
  }
}

// Finds the button by the shape words and not by the index in kPictureCases. A wrong index copied
// into both tables would pass the table test but fail here.
TEST_F(FindShapeTest, TheButtonThatFillsTheGapIsTheRightOne) {
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(kPhase3Pictures[i].picture);
    phase3_find_the_shape* layer = showPicture(i);
    ASSERT_NE(rightChoice(), nullptr) << "no button shows the gap's shape";
    EXPECT_EQ(wrongChoices().size(), 2u) << "two buttons show the gap's shape";
    tap(rightChoice());
    EXPECT_TRUE(layer->answered());
  }
}

struct MotionCase {
  const char* name;
  std::vector<std::pair<double, Point>> positions;  // seconds after the answer, design point
  std::vector<std::pair<double, Point>> scales;     // seconds after the answer, (x, y) on m
  // Where the stars burst, in design units. The box leaves it empty because the last picture shows
  // the done burst at the centre and this value is not read.
  Point burst;
};

// Samples each picture's position or scale at a few moments after the answer, then checks the
// burst. The screen keeps its default size here, so the factors are 1 and design points can be
// compared directly with node positions.
TEST_F(FindShapeTest, EachPictureCelebratesAndBurstsItsStarsByItsRow) {
  const std::vector<std::pair<double, Point>> kStill;
  // Three samples half a second apart. The clock goes from its centre at 384 up to 394, down to
  // 374 and back to 384.
  auto moves = [](Point a, Point b, Point c) {
    return std::vector<std::pair<double, Point>>{{0.5, a}, {1.0, b}, {1.5, c}};
  };
  const std::vector<std::pair<double, Point>> pulse = {{0.5, {1.1f, 1.1f}}, {1.0, {0.9f, 0.9f}}, {1.5, {1, 1}}};
  const std::vector<std::pair<double, Point>> squash = {{0.3, {0.75f, 0.9f}}, {0.9, {1, 1}}};
  // Each beat grows for 0.2 s, shrinks for 0.2 s and rests for 0.2 s. That is why the scale is 1
  // at both 0.4 and 0.6 s, and the next peak comes at 0.8 s.
  const std::vector<std::pair<double, Point>> beats = {{0.2, {1.1f, 1.1f}}, {0.4, {1, 1}}, {0.6, {1, 1}},
                                                        {0.8, {1.1f, 1.1f}}, {1.0, {1, 1}}, {1.4, {1.1f, 1.1f}},
                                                        {1.6, {1, 1}}};
  // The rows must follow the picture index, because the loop pairs row i with picture i. The name
  // only labels a failure and is not checked.
  const MotionCase cases[] = {
      {"clock", moves({512, 394}, {512, 374}, {512, 384}), {}, {512, 384}},
      {"car", moves({492, 384}, {522, 384}, {512, 384}), {}, {360, 200}},
      {"plane", moves({522, 384}, {492, 384}, {512, 384}), {}, {500, 384}},
      {"drum", kStill, pulse, {423, 350}},
      {"truck", moves({522, 384}, {492, 384}, {512, 384}), {}, {370, 450}},
      {"fish", kStill, pulse, {755, 355}},
      {"train", moves({492, 384}, {522, 384}, {512, 384}), {}, {512, 384}},
      {"heart", kStill, beats, {512, 384}},
      {"bus", moves({522, 384}, {492, 384}, {512, 384}), {}, {670, 384}},
      {"flower", kStill, squash, {512, 450}},
      {"bee", {{0.5, {517, 390}}, {1.0, {512, 384}}, {1.5, {517, 390}}, {2.0, {512, 384}}}, {}, {625, 380}},
      {"box", kStill, squash, {}},
  };
  for (int i = 0; i < 12; ++i) {
    const MotionCase& c = cases[i];
    SCOPED_TRACE(c.name);
    phase3_find_the_shape* layer = showPicture(i);
    engine::Sprite* picture = layer->picture();
    ASSERT_NE(picture, nullptr);
    tap(layer->choice(kPictureCases[i].right));
    const double t0 = now();  // the answer's frame: its actions advance from the next one
    // The clock only runs forward, so the times in a row must rise. A row fills positions or
    // scales but not both, since the first list would carry the clock past the early times of the
    // second.
    for (const auto& [at, p] : c.positions) {
      advanceTo(t0 + at);
      EXPECT_NEAR(picture->positionX(), p.x, 0.1) << "at " << at << " s";
      EXPECT_NEAR(picture->positionY(), p.y, 0.1) << "at " << at << " s";
    }
    for (const auto& [at, s] : c.scales) {
      advanceTo(t0 + at);
      EXPECT_NEAR(picture->scaleX(), s.x, 1e-3) << "at " << at << " s";
      EXPECT_NEAR(picture->scaleY(), s.y, 1e-3) << "at " << at << " s";
    }
    // An empty list is a claim too: a picture that moves must keep its scale, and one that changes
    // scale must stay at the centre.
    if (c.scales.empty()) {
      EXPECT_FLOAT_EQ(picture->scaleX(), 1);
    }
    if (c.positions.empty()) {
      EXPECT_EQ(picture->position(), designPoint(512, 384));
    }

    // Late enough for both bursts, at 2.2 and 2.5 s, and early enough that the scene has not
    // changed at 4.0 s.
    advanceTo(t0 + 3.0);
    if (i == kPhase3LastPicture) {
      ASSERT_EQ(particles(level_kit::kDoneTexture).size(), 1u);
      EXPECT_TRUE(particles(level_kit::kStarTexture).empty());
      EXPECT_EQ(particles(level_kit::kDoneTexture)[0]->position(), designPoint(512, 384));
    } else {
      const std::vector<engine::ParticleSystem*> stars = particles(level_kit::kStarTexture);
      ASSERT_EQ(stars.size(), 1u);
      EXPECT_EQ(stars[0]->position(), designPoint(c.burst.x, c.burst.y));
      EXPECT_EQ(stars[0]->parent(), layer->celebration());
    }
  }
}

// Answers -----------------------------------------------------------------------------------

TEST_F(FindShapeTest, WrongButtonSaysTryAgainAndLeavesThePictureOpen) {
  phase3_find_the_shape* layer = showPicture(1);
  // Marked after the picture is up, so that sounds from the start of the scene stay out of the
  // lists below.
  const size_t mark = audio().mark();
  tap(wrongChoices().front());
  const double t = now();
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kChoiceSound});
  advanceTo(t + 0.5 - 2 * kFrame);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kChoiceSound});
  frames(3);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kChoiceSound, "stop", "try again"}));
  EXPECT_FALSE(layer->answered());
  EXPECT_EQ(phase3_find_shape_level, 1);
  EXPECT_TRUE(layer->choiceMenu()->isEnabled());
  EXPECT_TRUE(layer->hintMenu()->isEnabled());
  // The gap shrinks only for a right answer, so full size shows that the picture still waits for
  // one.
  EXPECT_FLOAT_EQ(layer->gap()->scaleX(), 1);
  // A second wrong tap is judged again, and the right one still answers.
  tap(wrongChoices().back());
  advance(0.6);
  EXPECT_EQ(played(kChoiceSound, mark), 2);
  answerRight();
  EXPECT_TRUE(layer->answered());
}

// The menus come back on between 1.5 and 2.0 s after the answer, and in that window a tap does
// reach a button. The layer has to ignore it: a second judgement would raise the counter again and
// skip a picture.
TEST_F(FindShapeTest, TapsAfterTheAnswerChangeNothingWhileTheMenusAreBackOn) {
  const struct {
    const char* name;
    bool right;
  } cases[] = {{"the right button again", true}, {"a wrong button", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The drum is picture 3, so one answer takes the counter to 4, and any further rise would show
    // in the checks below.
    phase3_find_the_shape* layer = showPicture(3);
    const double t = answerRight();
    EXPECT_FALSE(layer->choiceMenu()->isEnabled());
    EXPECT_FALSE(layer->hintMenu()->isEnabled());
    advanceTo(t + 1.5 + 2 * kFrame);
    ASSERT_TRUE(layer->choiceMenu()->isEnabled()) << "the menus are on again from 1.5 s";
    EXPECT_TRUE(layer->hintMenu()->isEnabled());
    const size_t mark = audio().mark();
    tap(c.right ? static_cast<engine::Node*>(rightChoice()) : wrongChoices().front());
    advanceTo(t + 2.0 - 2 * kFrame);
    EXPECT_TRUE(soundsSince(mark).empty());
    EXPECT_EQ(phase3_find_shape_level, 4) << "the counter rises once per picture";
    frames(3);
    EXPECT_FALSE(layer->choiceMenu()->isEnabled()) << "off again at 2.0 s";
    EXPECT_FALSE(layer->hintMenu()->isEnabled());
    advanceTo(t + 4.0 + kFrame);
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->pictureIndex(), 4) << "one picture on, not two";
  }
}

TEST_F(FindShapeTest, ThePlaneStopsBlinkingAtItsAnswerAndKeepsItsMenusOff) {
  phase3_find_the_shape* layer = showPicture(2);
  engine::Sprite* overlay = layer->overlay();
  ASSERT_NE(overlay, nullptr);
  // Blinks 1.0 s after the picture, then every 3.0 s.
  advance(0.9);
  EXPECT_EQ(overlay->numberOfRunningActions(), 0u);
  advance(0.2);
  EXPECT_EQ(overlay->numberOfRunningActions(), 1u) << "the first blink";
  // This lands about 4.1 s after the picture came, just after the second blink has started at 4.0
  // s.
  advance(3.0);
  EXPECT_EQ(overlay->numberOfRunningActions(), 1u) << "the second blink";
  advance(1.0);
  EXPECT_TRUE(layer->isScheduled(&phase3_find_the_shape::eye_blink_action));

  const double t = answerRight();
  // The plane's answer ends the blink and the timer that would bring the menus back. The praise is
  // due 0.5 s after the tap and the next picture 4.0 s after it, so the timers for these must
  // survive.
  EXPECT_FALSE(layer->isScheduled(&phase3_find_the_shape::eye_blink_action));
  EXPECT_FALSE(layer->isScheduled(&phase3_find_the_shape::setTouchOn));
  EXPECT_TRUE(layer->isScheduled(&phase3_find_the_shape::level_end));
  EXPECT_TRUE(layer->isScheduled(&phase3_find_the_shape::appreciate_sound));
  advanceTo(t + 3.9);
  EXPECT_EQ(overlay->numberOfRunningActions(), 0u) << "no blink after the answer";
  EXPECT_FALSE(layer->choiceMenu()->isEnabled()) << "the menus do not come back";
  EXPECT_FALSE(layer->hintMenu()->isEnabled());
  EXPECT_EQ(particles(level_kit::kStarTexture).size(), 1u);
  // The view scale check has ended with the timers.
  receiveViewScaleRequest("89");
  frames(2);
  // The request's flag is still up after two frames because no check is left to take it.
  EXPECT_TRUE(IsScaleWithAnimation.load());
  advanceTo(t + 4.0 + kFrame);
  ASSERT_NE(level(), nullptr);
  EXPECT_EQ(level()->pictureIndex(), 3);
}

// The counterpart of the plane test: the fish blinks as well, but its answer leaves both the blink
// and the return of the menus running.
TEST_F(FindShapeTest, OtherPicturesBringTheirMenusBackAfterTheGapHasShrunk) {
  phase3_find_the_shape* layer = showPicture(5);
  const double t = answerRight();
  advanceTo(t + 1.5 - 2 * kFrame);
  EXPECT_FALSE(layer->choiceMenu()->isEnabled());
  frames(3);
  EXPECT_TRUE(layer->choiceMenu()->isEnabled());
  EXPECT_TRUE(layer->isScheduled(&phase3_find_the_shape::eye_blink_action)) << "the fish keeps blinking";
}

// Hint, voices, back key ------------------------------------------------------------------

TEST_F(FindShapeTest, HintWaitsOutTheFirstVisitsInstructionThenReplaysItUnderItsGuard) {
  phase3_find_the_shape* layer = bootPicture(0);
  // Starting the level runs one frame, which is taken off so that the times below count from the
  // start of the scene.
  const double built = now() - kFrame;
  // The tests tap the point on the screen and not the item, so the hint also has to be where the
  // child presses.
  const Point hintAt{80, 700};
  engine::MenuItem* hint = layer->hintItem();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(phs3_sound_played);
  // The guard is an action that runs on the hint item. While it runs, presses do nothing, so the
  // number of running actions tells whether the hint is free.
  EXPECT_EQ(hint->numberOfRunningActions(), 1u) << "busy on the first visit";

  advanceTo(built + 1.9);
  size_t mark = audio().mark();
  tap(hintAt);
  EXPECT_TRUE(soundsSince(mark).empty()) << "pressed during the first 2.0 s";
  advanceTo(built + 2.1);
  mark = audio().mark();
  tap(hintAt);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kInstruction}));
  EXPECT_EQ(hint->numberOfRunningActions(), 2u) << "its guard and its jelly press";
  const double pressed = now();
  advanceTo(pressed + 1.9);
  mark = audio().mark();
  tap(hintAt);
  EXPECT_TRUE(soundsSince(mark).empty()) << "pressed within its 2.0 s guard";
  // The mark from before the ignored tap is kept on purpose: the list below then holds this press
  // alone and shows again that the earlier one was silent.
  advanceTo(pressed + 2.1);
  tap(hintAt);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kInstruction}));

  // Later pictures of the same run: no wait, no instruction of their own.
  layer = showPicture(4);
  // The flag that the first picture set outlives its scene, so this layer starts with its hint
  // free.
  EXPECT_EQ(layer->hintItem()->numberOfRunningActions(), 0u);
  mark = audio().mark();
  tap(hintAt);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kInstruction}));
}

TEST_F(FindShapeTest, HintJellyPressEndsOnTheMeanFactor) {
  My_ScreenSize = {1280, 800};
  // With the instruction marked as played, the layer starts no first-visit guard, which would
  // otherwise add to the action count below.
  phs3_sound_played = true;
  phase3_find_the_shape* layer = showPicture(1);
  layer->showhint();
  engine::MenuItem* hint = layer->hintItem();
  // Long enough for the jelly press to finish but well inside the 2.0 s guard, so exactly one of
  // the two actions is left.
  advance(0.45);
  EXPECT_FLOAT_EQ(hint->scaleX(), screenFactorMean());
  EXPECT_FLOAT_EQ(hint->scaleY(), screenFactorMean());
  EXPECT_EQ(hint->numberOfRunningActions(), 1u) << "the guard still runs";
}

// One draw is turned into two different picks. Praise takes draw & 3 over four files, and try
// again takes draw % 10 over ten. Draw 19 gives praise 3, the last of its list, and try again 9,
// also the last. Draw 12 wraps to praise 0 and try again 2.
TEST_F(FindShapeTest, VoicePicksFollowTheDrawsMaskAndRemainder) {
  phase3_find_the_shape* layer = showPicture(1);
  const struct {
    int draw;
    const char* praise;
    const char* tryAgain;
  } cases[] = {{0, "phase3_good .mp3", "phase3_a aa not that 1 .mp3"},
               {5, "phase3_nice .mp3", "phase3_once more .mp3"},
               {6, "phase3_you're clever .mp3", "phase3_that's wrong .mp3"},
               {19, "phase3_you're intelligent .mp3", "phase3_try again_1.mp3"},
               {12, "phase3_good .mp3", "phase3_incorrect .mp3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    for (bool praise : {true, false})
      EXPECT_EQ(soundsOfPick(c.draw, [&] { praise ? layer->appreciate_sound() : layer->wrong_appreciation(); }),
                (std::vector<std::string>{"stop", praise ? c.praise : c.tryAgain}));
  }
}

TEST_F(FindShapeTest, BackKeyStopsTheVoicesAndShowsTheChooserKeepingTheCounter) {
  showPicture(6);
  answerRight();
  // The praise starts 0.5 s after the answer, so the key is pressed once a voice has begun.
  advance(0.6);
  expectBackToTheChooser();
  EXPECT_EQ(phase3_find_shape_level, 7);
  // Leaving with the back key does not count as finishing, so no level is unlocked, although the
  // picture counter keeps its 7.
  EXPECT_EQ(LevelNo1, 3);
}

TEST_F(FindShapeTest, BuildFollowsTheFrameAndScalesTheBackdropsMenusAndClouds) {
  My_ScreenSize = {1280, 800};
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  const float m = screenFactorMean();
  // The layer is looked at right after its start, before the picture is built, because the popup
  // must be caught while it is still small.
  phase3_find_the_shape* layer = bootPicture(0);
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->isTouchEnabled());
  EXPECT_TRUE(layer->isKeypadEnabled());
  EXPECT_EQ(layer->celebration()->zOrder(), 1000);
  EXPECT_EQ(ph3_settingBtns->parent(), layer);
  EXPECT_EQ(ph3_settingBtns->zOrder(), 505);
  EXPECT_EQ(bridgeCallsTo("hideMore"), 1);

  engine::Node* hintMenu = findByTag(kHintTag);
  ASSERT_EQ(hintMenu, layer->hintMenu());
  EXPECT_EQ(hintMenu->zOrder(), 500);
  EXPECT_EQ(hintMenu->position(), designPoint(80, 700));
  EXPECT_FLOAT_EQ(hintMenu->scaleX(), sx);
  EXPECT_FLOAT_EQ(hintMenu->scaleY(), sy);

  for (const char* name : {"phase3_ipad.png", "phase3_popup_bg.png"}) {
    engine::Node* backdrop = findByPicture(name);
    ASSERT_NE(backdrop, nullptr) << name;
    EXPECT_EQ(backdrop->zOrder(), 0);
    EXPECT_FLOAT_EQ(backdrop->scaleX(), 1.25f * sx);
    EXPECT_FLOAT_EQ(backdrop->scaleY(), 1.25f * sy);
  }
  auto* popup = dynamic_cast<engine::MenuItem*>(findByPicture("phase3_popup.png"));
  ASSERT_NE(popup, nullptr);
  // The popup is a menu item used as a plain picture, so it must not take taps.
  EXPECT_FALSE(popup->isEnabled());
  EXPECT_EQ(popup->parent()->zOrder(), 4);
  EXPECT_LT(popup->parent()->scaleX(), 0.1f) << "it scales in from nothing";
  auto* frame = findByPicture("phase3_button.png");
  ASSERT_NE(frame, nullptr);
  // This name hides the frames() helper for the rest of the test, so time has to be moved on with
  // advance() from here.
  engine::Node* frames = frame->parent();
  EXPECT_EQ(frames->childrenCount(), 3u);
  EXPECT_EQ(frames->position(), designPoint(975, 475));
  EXPECT_EQ(frames->zOrder(), 4);
  advance(0.8);
  EXPECT_FLOAT_EQ(popup->parent()->scaleX(), m) << "scaled in in 0.75 s";
  EXPECT_FLOAT_EQ(frames->scaleY(), m);
  EXPECT_NEAR(frames->children()[0]->positionY() - frames->children()[1]->positionY(), 150 + 15 * sy, 1e-3);

  engine::Node* sun = findByPicture("phase8_sun.png");
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(sun->position(), designPoint(600, 700));
  EXPECT_FLOAT_EQ(sun->scaleX(), m);
  EXPECT_EQ(sun->zOrder(), 3);
  int clouds = 0;
  for (engine::Sprite* s : findAll<engine::Sprite>()) {
    if (s->fileName() != "phase8_cloud.png") continue;
    ++clouds;
    EXPECT_EQ(s->zOrder(), 2);
    // Clouds take the horizontal factor, unlike the sun, which takes the mean one.
    EXPECT_FLOAT_EQ(s->scaleX(), sx);
    EXPECT_EQ(s->numberOfRunningActions(), 1u) << "drifting";
  }
  EXPECT_EQ(clouds, 4);
}

TEST_F(FindShapeTest, CloudsDriftToTheRightEdgeAndComeBackFromTheLeft) {
  bootPicture(1);
  std::vector<engine::Sprite*> clouds;
  for (engine::Sprite* s : findAll<engine::Sprite>())
    if (s->fileName() == "phase8_cloud.png") clouds.push_back(s);
  ASSERT_EQ(clouds.size(), 4u);
  const double start = now() - kFrame;
  // The tolerance covers the frame that has already run: 378 units in 50 s is about 7.6 units a
  // second, or far less than 0.2 in a frame.
  EXPECT_NEAR(clouds[0]->positionX(), 822, 0.2);
  advanceTo(start + 25);
  // Half of the 50 s pass: x is halfway from 822 to 1200, at 1011, and y has dropped 8 of the 16
  // units between 686 and 670.
  EXPECT_NEAR(clouds[0]->positionX(), 822 + (1200 - 822) / 2.0, 0.2);
  EXPECT_NEAR(clouds[0]->positionY(), 686 - 8, 0.2);
  advanceTo(start + 50.25);  // faded out, jumped back, fading in
  EXPECT_NEAR(clouds[0]->positionX(), 0, 1e-3);
  // The jump back changes x only; the cloud keeps the height at which its first pass ended.
  EXPECT_NEAR(clouds[0]->positionY(), 670, 1e-3);
  EXPECT_LT(clouds[0]->opacity(), 255);
  advanceTo(start + 50.35);  // the next pass
  EXPECT_EQ(clouds[0]->opacity(), 255);
  EXPECT_GT(clouds[0]->positionX(), 0);
  // A small x shows that the new pass has just begun at the left edge and did not resume from the
  // cloud's first position at 822.
  EXPECT_LT(clouds[0]->positionX(), 5);
}

}  // namespace
}  // namespace phase3_test
