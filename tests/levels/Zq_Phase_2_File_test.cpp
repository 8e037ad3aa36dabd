// Level 2: shapes from the tree onto the cups, the jug and the plates; the cups to the pets.

#include "action/Zq_Phase_2_File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "HintAnimation.h"
#include "SettingPanel.h"
#include "engine/node/label.h"
#include "engine/node/skeleton.h"
#include "level_kit.h"

namespace {

using namespace level_kit;
using engine::Point;

// Tests compare these names letter by letter with what the audio log recorded, so the space before
// ".mp3" and the spelling belong to the names and must match the level's own strings.
constexpr const char* kInstruction = "drag the correct shape and place on the objects .mp3";
constexpr const char* kTap = "tap button.mp3";
constexpr const char* kPlaced = kStarSound;
constexpr const char* kThirsty = "Phase_2_animal wants to drink .mp3";
constexpr const char* kDrink = "Phase_2_drink.mp3";
constexpr const char* kVeryGood = "Phase_2_very good .mp3";

/// A shape target as the level's numbers give it: the small square a copy must meet.
struct Target {
  const char* name;
  int kind;
  // x and y are the square's lower left corner, and centre() adds half a side to each. For cup 1
  // that gives 955 + 12.5 = 967.5 and 245 + 12.5 = 257.5. Drops aim at the centre, while the star
  // is expected at the corner.
  float x, y, side;
  const char* voice;
  Point centre() const { return {x + side / 2, y + side / 2}; }
};

// The order matters: a row's index is the target number passed to outline() and isTargetFree(),
// and tests index this table directly. Kinds 1 and 3 have two rows and kind 2 has one, which is
// why the count labels start at "2", "1" and "2".
constexpr Target kTargets[] = {
    {"square on cup 1", 1, 955, 245, 25, "square .mp3"},    {"square on cup 2", 1, 541, 278, 10, "square .mp3"},
    {"rectangle on the jug", 2, 770, 285, 5, "ractangle .mp3"}, {"oval on plate 1", 3, 888, 285, 10, "ovel .mp3"},
    {"oval on plate 2", 3, 661, 285, 10, "ovel .mp3"}};
/// Where each kind's icon hangs on the tree.
constexpr Point kIconAt[4] = {{}, {71, 677}, {71, 567}, {71, 444}};
constexpr Point kDogMouth{860, 390};
constexpr Point kCatMouth{610, 400};
constexpr Point kCup1Home{979, 258};
constexpr Point kCup2Home{559, 279};

/// The garden with pictures of chosen sizes: the table 838 x 476, so that its jug and
/// plates lie where the targets are; copies and outlines of one size per kind.
class Level2Test : public ::testing::Test, public LevelDriver {
 public:
  Level2Test() {
    picture("Phase_2_ipad.png", 1024, 768);
    picture("Phase_2_tree.png", 538, 776);
    picture("Phase_2_cloud.png", 200, 100);
    picture("Phase_2_front_grass.png", 1024, 230);
    picture("Phase_2_table.png", 838, 476);
    picture("Phase_2_chair.png", 200, 300);
    picture("Phase_2_bgbtn.png", 104, 104);
    picture("Phase_2_square.png", 60, 60);
    picture("Phase_2_shape1.png", 60, 60);
    picture("Phase_2_rectangle2.png", 90, 56);
    picture("Phase_2_shape2.png", 90, 56);
    picture("Phase_2_oval2.png", 100, 60);
    picture("Phase_2_shape3.png", 100, 60);
    picture("Phase_2_Plate.png", 160, 70);
    picture("Phase_2_cup.png", 126, 180);
    picture("Phase_2_empty_cup.png", 126, 180);
    picture("Phase_2_jug.png", 120, 150);
    picture("Phase_2_hint.png", 100, 100);
    picture("Indication_Hand.png", 60, 80);
    picture("Indication2.png", 90, 90);
    gearPanelPictures(*this);
    // The listed animations are the ones the tests later expect as current: one for idling and one
    // for drinking, under different names for each pet.
    file("Phase_2_dog.json", skeletonFile({"idle_eye_blink", "eating"}));
    file("Phase_2_cat.json", skeletonFile({"cat_idel_eyeblink", "cat_eat"}));
    standInParticles();
  }

  Zq_Phase_2_File* level() const { return runningLayer<Zq_Phase_2_File>(); }

  /// Starts the level as the chooser leaves it when level 2 is the highest unlocked one.
  Zq_Phase_2_File* bootLevel() { return startLevel<Zq_Phase_2_File>(2, 2); }
  /// Boots and waits until the outlines show.
  Zq_Phase_2_File* bootReady() {
    // The outlines appear one second after the start, so 1.1 s gets just past that moment, and
    // past the spoken instruction that comes with them. Tests that need the first second call
    // bootLevel() instead.
    bootLevel();
    advance(1.1);
    return level();
  }
  /// A finger from from to to, in 0.3 s.
  void dragTo(Point from, Point to) { drag({from, to}, 0.3); }
  /// Drags kind's copy from its icon onto target.
  void place(int kind, const Target& target) { dragTo(kIconAt[kind], target.centre()); }
  /// Places every shape, each on its own target.
  void placeAll() {
    // Needs a freshly booted level. Both squares go first, then the rectangle, then the ovals, so
    // the drop on plate 2 is the one that frees the cups.
    for (const Target& t : kTargets) place(t.kind, t);
  }
  /// The star systems shown on the layer so far.
  std::vector<engine::ParticleSystem*> starsShown() const {
    // The pointers still belong to the layer, so use them only while that level runs. The list
    // follows the order of children(), and the test with two stars relies on this when it takes
    // stars[1] as the later burst.
    std::vector<engine::ParticleSystem*> found;
    for (const auto& child : level()->children())
      if (auto* p = dynamic_cast<engine::ParticleSystem*>(child.get())) found.push_back(p);
    return found;
  }
};

// Build -----------------------------------------------------------------------------------

TEST_F(Level2Test, BuildHoldsAnUnseenHintLayerAndShowsTheOutlinesAfterASecond) {
  Zq_Phase_2_File* l = bootLevel();
  ASSERT_NE(l, nullptr);
  HintAnimation* hints = l->hintLayer();
  ASSERT_NE(hints, nullptr);
  EXPECT_EQ(hints->parent(), l);
  EXPECT_EQ(hints->zOrder(), 25);
  for (engine::Sprite* sprite : {hints->hand(), hints->ring()}) {
    EXPECT_EQ(sprite->opacity(), 0);
    EXPECT_GT(sprite->positionX(), 1024) << "off the screen";
  }
  ASSERT_NE(settingBtns1, nullptr);
  EXPECT_EQ(settingBtns1->parent(), l);
  EXPECT_EQ(settingBtns1->zOrder(), 505);
  EXPECT_EQ(l->celebration()->zOrder(), 100);
  EXPECT_TRUE(l->isTouchEnabled());

  engine::Node* background = findByPicture("Phase_2_ipad.png");
  ASSERT_NE(background, nullptr);
  // The tag 100 is also the value selection() has after a drop, when nothing is held.
  // FingerHoldingNothingMovesNothing covers what this could lead to.
  EXPECT_EQ(background->tag(), 100);
  // A full turn looks the same as none, but the check wants the stored value 360, not one folded
  // back to 0.
  EXPECT_EQ(background->rotation(), 360);
  const struct {
    int kind;
    const char* text;
    Point at;
    int z;
  } labels[] = {{1, "2", {72, 680}, 15}, {2, "1", {71, 568}, 15}, {3, "2", {72, 445}, 50}};
  for (const auto& c : labels) {
    engine::Label* label = l->countLabel(c.kind);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->string(), c.text);
    EXPECT_EQ(label->fontName(), "helsinki");
    EXPECT_FLOAT_EQ(label->fontSize(), 30);
    EXPECT_EQ(label->position(), c.at);
    EXPECT_EQ(label->zOrder(), c.z);
  }
  EXPECT_EQ(l->cat()->currentAnimationName(), "cat_idel_eyeblink");
  EXPECT_EQ(l->dog()->currentAnimationName(), "idle_eye_blink");
  EXPECT_FLOAT_EQ(l->dog()->scaleX(), -1) << "the dog is mirrored";
  EXPECT_FLOAT_EQ(l->cat()->scaleX(), 0.7f);
  EXPECT_FLOAT_EQ(l->cat()->timeScale(), 0.3f);
  EXPECT_TRUE(starsShown().empty()) << "the stars wait off the tree";
  engine::Node* hint = l->hintButton();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->position(), (Point{160, 700}));
  EXPECT_EQ(hint->zOrder(), 500);
  EXPECT_EQ(hint->numberOfRunningActions(), 0u) << "no guard at the start";

  // The outlines exist from the start and are merely hidden, so they can be asked for before their
  // second is over.
  for (int t = 0; t < 5; ++t) EXPECT_FALSE(l->outline(t)->isVisible());
  EXPECT_TRUE(soundsSince(0).empty());
  // Looks two frames before the second is over and again when it is. At 60 frames a second, for
  // instance, that would be after 58 and after 60 frames, so a delay that is too short fails as
  // well as one that is too long.
  frames(framesOf(1.0) - 2);
  EXPECT_FALSE(l->outline(0)->isVisible());
  frames(2);
  for (int t = 0; t < 5; ++t) EXPECT_TRUE(l->outline(t)->isVisible());
  EXPECT_EQ(soundsSince(0), std::vector<std::string>{kInstruction});
  // The outlines lie over their objects: the cups' on the layer, the others on the table.
  EXPECT_EQ(l->outline(0)->position(), (Point{973, 266}));
  EXPECT_EQ(l->outline(1)->position(), (Point{553, 286}));
  // These three are children of the table, so their positions count from the table and cannot be
  // compared with screen points as the cups' can.
  for (int t = 2; t < 5; ++t) EXPECT_EQ(l->outline(t)->parent(), l->table());
}

TEST_F(Level2Test, ShapePlacedBeforeTheOutlinesShowKeepsItsOutlineHidden) {
  Zq_Phase_2_File* l = bootLevel();
  // The drag takes 0.3 s, so the square is on its cup well before the timer shows the outlines.
  place(1, kTargets[0]);
  ASSERT_FALSE(l->isTargetFree(0)) << "placed in the first second";
  // With the drag's 0.3 s this makes about 1.3 s since the start, enough for the timer to have
  // fired. The instruction heard once proves that it did, so the hidden outline is not just a late
  // one.
  advance(1.0);
  EXPECT_EQ(played(kInstruction), 1);
  EXPECT_FALSE(l->outline(0)->isVisible()) << "an outline over a cup that takes nothing more";
  for (int t = 1; t < 5; ++t) EXPECT_TRUE(l->outline(t)->isVisible()) << "outline " << t;
}

TEST_F(Level2Test, HintPressStopsTheVoicesAndIsBusyForThreeSeconds) {
  Zq_Phase_2_File* l = bootReady();
  size_t mark = audio().mark();
  tap(160, 700);
  // Reads the raw calls because the order counts: the stop has to come before the instruction, or
  // it would cut off the very voice the press asked for.
  const std::vector<engine::AudioCall> calls = audio().callsSince(mark);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].what, engine::AudioOp::StopAllEffects);
  EXPECT_EQ(calls[1].file, kInstruction);
  // Stops a little short of three seconds, so the next press still falls in the busy time. That
  // press and the one after it lie on either side of its end.
  frames(framesOf(3.0) - 4);
  mark = audio().mark();
  tap(160, 700);
  EXPECT_TRUE(audio().callsSince(mark).empty()) << "busy";
  frames(2);
  tap(160, 700);
  // The mark was set before the ignored press, so this exact list also proves that the ignored
  // press added nothing. soundsSince() writes the stop call as "stop".
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kInstruction}));
  // 0 is the selection of a level in which nothing has been picked yet; after a drop it is 100
  // instead.
  EXPECT_EQ(l->selection(), 0) << "the hint picks nothing";
}

// Shape drops -------------------------------------------------------------------------------

TEST_F(Level2Test, EachTargetTakesItsKindWithAStarAndTheKindsVoice) {
  // Each pass boots a new level, so every target is tried as the first of its kind and the
  // expected count and number of stars are 1 each time.
  for (int t = 0; t < 5; ++t) {
    const Target& target = kTargets[t];
    SCOPED_TRACE(target.name);
    Zq_Phase_2_File* l = bootReady();
    const size_t mark = audio().mark();
    place(target.kind, target);
    // The click belongs to the pick; the star sound and then the kind's voice belong to the
    // accepted drop.
    EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kTap, kPlaced, target.voice}));
    // placedCount() records the first shape of a kind whichever of its targets took it, so cup 2
    // and plate 2 give 1 here too. The second shape is counted by secondCount().
    EXPECT_EQ(l->placedCount(target.kind), 1);
    EXPECT_FALSE(l->isTargetFree(t));
    EXPECT_FALSE(l->outline(t)->isVisible());
    const std::vector<engine::ParticleSystem*> stars = starsShown();
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(stars[0]->textureFileName(), kStarTexture);
    EXPECT_EQ(stars[0]->position(), (Point{target.x, target.y}));
    EXPECT_EQ(stars[0]->zOrder(), 1000);
    engine::Sprite* copy = l->copy(target.kind);
    EXPECT_FALSE(copy->isVisible()) << "the copy goes home, hidden";
    EXPECT_EQ(l->selection(), 100);
  }
}

TEST_F(Level2Test, MissedDropSendsTheCopyHomeHiddenCountingNothingSayingNothing) {
  // The before step runs after the boot and ahead of the readings, so what it places is part of
  // the starting state. Only the last case needs it, to fill cup 1 first.
  const struct {
    const char* name;
    std::function<void(Level2Test&)> before;
    int kind;
    Point to;
  } cases[] = {
      {"a square on the jug", [](Level2Test&) {}, 1, kTargets[2].centre()},
      {"an oval on a cup", [](Level2Test&) {}, 3, kTargets[0].centre()},
      {"a rectangle on a plate", [](Level2Test&) {}, 2, kTargets[3].centre()},
      {"off every target", [](Level2Test&) {}, 1, {500, 600}},
      {"a square on a cup already taken",
       [](Level2Test& t) { t.place(1, kTargets[0]); }, 1, kTargets[0].centre()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Zq_Phase_2_File* l = bootReady();
    c.before(*this);
    // Adds both counters because a wrongly accepted drop could land in either. With cup 1 already
    // taken the sum starts at 1 + 0, and a second square wrongly counted would make it 2.
    const int placed = l->placedCount(c.kind) + l->secondCount(c.kind);
    const size_t stars = starsShown().size();
    const size_t mark = audio().mark();
    dragTo(kIconAt[c.kind], c.to);
    EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kTap}) << "only the pick's click";
    EXPECT_EQ(l->placedCount(c.kind) + l->secondCount(c.kind), placed);
    EXPECT_EQ(starsShown().size(), stars);
    engine::Sprite* copy = l->copy(c.kind);
    EXPECT_FALSE(copy->isVisible());
    // After a miss the copy waits, hidden, on its icon, ready for the next pick. A finished kind's
    // copy is parked far away instead.
    EXPECT_EQ(copy->position(), kIconAt[c.kind]);
    EXPECT_EQ(l->selection(), 100);
  }
}

TEST_F(Level2Test, TwoShapeKindTakesEitherTargetFirstThenOnlyTheOther) {
  const struct {
    const char* name;
    int kind;
    int first, second;  // targets
  } cases[] = {{"squares, cup 1 first", 1, 0, 1}, {"squares, cup 2 first", 1, 1, 0},
               {"ovals, plate 1 first", 3, 3, 4}, {"ovals, plate 2 first", 3, 4, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Zq_Phase_2_File* l = bootReady();
    engine::Label* label = l->countLabel(c.kind);
    EXPECT_EQ(label->string(), "2");
    place(c.kind, kTargets[c.first]);
    EXPECT_EQ(label->string(), "1");
    EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(l->isKindComplete(c.kind));

    size_t mark = audio().mark();
    // Repeating the same target while the other is still free shows that the kind's remaining
    // shape is not spent on an occupied place.
    place(c.kind, kTargets[c.first]);  // taken: the copy goes home
    EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kTap});
    EXPECT_EQ(l->secondCount(c.kind), 0);

    mark = audio().mark();
    place(c.kind, kTargets[c.second]);
    EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kTap, kPlaced, kTargets[c.second].voice}));
    EXPECT_EQ(l->secondCount(c.kind), 1);
    EXPECT_FALSE(l->outline(c.second)->isVisible());
    EXPECT_TRUE(l->isKindComplete(c.kind));
    EXPECT_FALSE(label->isVisible());
    // The dimming marks a finished kind. The play-through relies on it too: iconFor() accepts only
    // icons at full opacity, 255.
    EXPECT_EQ(l->icon(c.kind)->opacity(), 150);
    const std::vector<engine::ParticleSystem*> stars = starsShown();
    ASSERT_EQ(stars.size(), 2u);
    EXPECT_EQ(stars[1]->position(), (Point{kTargets[c.second].x, kTargets[c.second].y}));

    // A finished kind's icon cannot be picked again.
    mark = audio().mark();
    // The missing pick click is the evidence here: an icon that could still be picked would play
    // kTap at the start of this drag.
    dragTo(kIconAt[c.kind], {500, 600});
    EXPECT_TRUE(soundsSince(mark).empty());
    EXPECT_FALSE(l->copy(c.kind)->isVisible());
    EXPECT_EQ(l->copy(c.kind)->position(), (Point{50000, 50000})) << "parked by the next touch end";
  }
}

TEST_F(Level2Test, RectanglesLabelGoesWhenTheRectangleIsPlaced) {
  Zq_Phase_2_File* l = bootReady();
  engine::Label* label = l->countLabel(2);
  EXPECT_EQ(label->string(), "1");
  place(2, kTargets[2]);
  EXPECT_FALSE(label->isVisible());
  // The last shape hides the label without counting down, so the text stays at "1" and never
  // becomes "0". The same holds for a kind with one target and, as to hiding, for the kinds with
  // two.
  EXPECT_EQ(label->string(), "1");
  EXPECT_TRUE(l->isKindComplete(2));
  EXPECT_EQ(l->icon(2)->opacity(), 150);
  EXPECT_FALSE(l->copy(2)->isVisible());
}

TEST_F(Level2Test, FingerHoldingNothingMovesNothing) {
  Zq_Phase_2_File* l = bootReady();
  std::vector<Point> before;
  for (const auto& child : l->children()) before.push_back(child->position());
  // This first drag runs with the selection still 0, the later one with the 100 left by a drop.
  // Both values mean that nothing is held, and both have to leave the nodes alone.
  dragTo({500, 600}, {300, 300});
  place(1, kTargets[0]);  // the selection is now "nothing" (100): the background's tag
  dragTo({500, 600}, {300, 300});
  engine::Node* background = findByPicture("Phase_2_ipad.png");
  // This is the middle of the 1024 x 768 picture, where the background belongs. A move that took
  // 100 for the tag of a held node would have dragged it away.
  EXPECT_EQ(background->position(), (Point{512, 384}));
  EXPECT_EQ(l->cup(1)->position(), kCup1Home);
  EXPECT_EQ(l->cup(2)->position(), kCup2Home);
}

// Cups ----------------------------------------------------------------------------------------

TEST_F(Level2Test, CupsWaitUntilEveryShapeIsPlacedThenThePetsWantToDrink) {
  Zq_Phase_2_File* l = bootReady();
  dragTo(kCup1Home, kDogMouth);
  EXPECT_EQ(l->cup(1)->position(), kCup1Home) << "a cup before its time";
  EXPECT_FALSE(l->dogDrank());
  // Leaves out plate 2, so the state just before the last shape can be checked, and then the
  // change made by that single drop.
  for (int t = 0; t < 4; ++t) place(kTargets[t].kind, kTargets[t]);
  EXPECT_TRUE(l->cupsPhasePending());
  const size_t mark = audio().mark();
  place(kTargets[4].kind, kTargets[4]);
  // Read after the drag has ended, so the waiting time is counted from the drop and not from the
  // pick 0.3 s earlier.
  const double fifth = now();
  EXPECT_FALSE(l->cupsPhasePending());
  EXPECT_TRUE(l->isCupDraggable(1) && l->isCupDraggable(2));
  EXPECT_EQ(l->cup(1)->tag(), 11);
  EXPECT_EQ(l->cup(2)->tag(), 12);
  EXPECT_EQ(played(kThirsty, mark), 0);
  // The voice is due one second after the fifth shape. The two extra frames allow for the timer
  // firing on a frame boundary.
  advanceTo(fifth + 1.0 + 2 * kFrame);
  EXPECT_EQ(played(kThirsty, mark), 1);
}

TEST_F(Level2Test, EachCupServesOnlyItsOwnPetOnce) {
  Zq_Phase_2_File* l = bootReady();
  placeAll();
  // Gets past the voice due one second after the last shape, so that it cannot slip into the exact
  // sound lists below.
  advance(1.5);

  // Cup 1 to the cat, cup 2 to the dog: both go home.
  dragTo(kCup1Home, kCatMouth);
  EXPECT_EQ(l->cup(1)->position(), kCup1Home);
  EXPECT_EQ(l->selection(), 100);
  dragTo(kCup2Home, kDogMouth);
  EXPECT_EQ(l->cup(2)->position(), kCup2Home);
  EXPECT_FALSE(l->dogDrank() || l->catDrank());

  size_t mark = audio().mark();
  dragTo(kCup1Home, kDogMouth);
  const double served = now();
  EXPECT_TRUE(l->dogDrank());
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kTap, kDrink}));
  // An accepted cup does not stay where the finger left it, at (860, 390), but moves to a fixed
  // spot 50 lower. Cup 2 likewise ends at (616, 368) after a drop at (610, 400).
  EXPECT_EQ(l->cup(1)->position(), (Point{860, 340}));
  EXPECT_EQ(l->cup(1)->zOrder(), 51);
  EXPECT_EQ(l->dog()->currentAnimationName(), "eating");
  EXPECT_FALSE(l->dog()->current()->loop);
  EXPECT_FALSE(l->isTouchEnabled()) << "touches rest while the dog drinks";
  // Two steps follow a drink: after 2 s touches return, the dog idles again and the empty cup
  // shows; after 4 s the cup is home. Until the first step no other cup can be picked.
  advanceTo(served + 2.0 + 2 * kFrame);
  EXPECT_TRUE(l->isTouchEnabled());
  EXPECT_EQ(l->dog()->currentAnimationName(), "idle_eye_blink");
  EXPECT_TRUE(l->emptyCup(1)->isVisible());
  advanceTo(served + 4.0 + 2 * kFrame);
  EXPECT_EQ(l->cup(1)->position(), kCup1Home);

  mark = audio().mark();
  dragTo(kCup1Home, kDogMouth);
  EXPECT_TRUE(soundsSince(mark).empty()) << "a cup that has served cannot be picked";
  EXPECT_EQ(l->cup(1)->position(), kCup1Home);

  dragTo(kCup2Home, kCatMouth);
  EXPECT_TRUE(l->catDrank());
  EXPECT_EQ(l->cup(2)->position(), (Point{616, 368}));
  EXPECT_EQ(l->cat()->currentAnimationName(), "cat_eat");
}

TEST_F(Level2Test, SecondDrinkLeadsToTheCelebrationAndTheChooser) {
  bootReady();
  placeAll();
  advance(1.5);
  dragTo(kCup1Home, kDogMouth);
  // Touches rest for 2 s after a drink, so without this wait the second cup could not be picked.
  // Cup 1 is not home yet, which does not hinder cup 2.
  advance(2.1);
  const size_t mark = audio().mark();
  dragTo(kCup2Home, kCatMouth);
  const double served = now();
  // Waits until touches are on again; a tap made earlier would not reach the level and would prove
  // nothing about the waiting end.
  advance(2.1);
  tap(500, 600);  // a touch end while the end waits does not put it off
  // All times count from the second drink: the praise at 5 s, the celebration a moment later and
  // the chooser at 7 s. Two frames early there must be silence, and three frames later the praise
  // has been heard once.
  advanceTo(served + 5.0 - 2 * kFrame);
  EXPECT_EQ(played(kVeryGood, mark), 0);
  frames(3);
  EXPECT_EQ(played(kVeryGood, mark), 1);
  frames(2);
  EXPECT_EQ(played(kDoneSound, mark), 1);
  EXPECT_EQ(doneParticles(), 1);
  EXPECT_EQ(LevelNo1, 2) << "the unlock step comes with the chooser";
  expectChooserAt(served + 7.0, "7.0 s after the second drink");
  expectUnlockStep(2, 2);
}

TEST_F(Level2Test, BackKeyStopsTheVoicesAndShowsTheChooser) {
  bootReady();
  expectBackToTheChooser();
  // Leaving by the back key finishes nothing, so the highest unlocked level stays as it was.
  EXPECT_EQ(LevelNo1, 2);
}


// Play-through ----------------------------------------------------------------------------

/// From the chooser to the chooser with the asset pack, as a child plays: each outline takes
/// the icon of the same size, dragged onto the outline's middle; each cup goes to the pet
/// sitting nearest to it, onto its mouth.
class Level2PlayThrough : public ::testing::TestWithParam<bool>, public LevelDriver {
 protected:
  // With the asset pack the sizes are the real pictures', so this fixture finds its drag points
  // from the nodes on the screen and does not use the constants above.
  Level2PlayThrough() { useThePack(); }

  Zq_Phase_2_File* level() const { return runningLayer<Zq_Phase_2_File>(); }
  /// The outlines still waiting for a shape.
  std::vector<engine::Sprite*> outlines() const {
    std::vector<engine::Sprite*> found;
    // rfind() with start 0 can match only at the very beginning, so it tests for the prefix.
    // Filled outlines are hidden and drop out, which makes the list shrink with each shape placed.
    for (engine::Sprite* s : findAll<engine::Sprite>())
      if (s->isVisible() && s->fileName().rfind("Phase_2_shape", 0) == 0) found.push_back(s);
    return found;
  }
  /// The icon hanging on one of the tree's plates that is as big as outline, or null.
  engine::Sprite* iconFor(const engine::Sprite& outline) const {
    for (engine::Sprite* back : onBoard("Phase_2_bgbtn.png")) {
      const Point at = centreOf(*back);
      for (const auto& child : level()->children()) {
        auto* icon = dynamic_cast<engine::Sprite*>(child.get());
        // The icon and its plate are separate children of the layer, so they are matched by place:
        // their centres may differ by up to 8 points. The plate itself would match too and is
        // skipped.
        if (!icon || !icon->isVisible() || icon == back || (centreOf(*icon) - at).length() > 8) continue;
        // Equal size stands for the same shape, and full opacity leaves out finished kinds, whose
        // icons are dimmed to 150.
        if (icon->contentSize() == outline.contentSize() && icon->opacity() == 255) return icon;
      }
    }
    return nullptr;
  }
  /// Where a pet's mouth is on the screen.
  Point mouthOf(const engine::SkeletonAnimation& pet) const {
    const engine::SkeletonAnimation::BonePose* mouth = pet.findBone("mouth");
    EXPECT_NE(mouth, nullptr) << "a pet without a mouth";
    // The bone's origin is carried into the pet's node and from there to the screen, so the pet's
    // scale and mirroring are taken into account. Without the bone the failure is already
    // recorded, and the pet's position only keeps the test from using null.
    return mouth ? pet.convertToWorldSpace(mouth->toNode.apply(Point{0, 0})) : pet.position();
  }
};

TEST_P(Level2PlayThrough, FromTheChooserThroughTheTableAndThePetsBackToTheChooser) {
  // The level is played once as the highest unlocked one and once with level 3 already open,
  // because the unlock step at the end depends on it.
  const int highest = GetParam() ? 3 : 2;
  ASSERT_NE(startFromChooser<Zq_Phase_2_File>(2, highest), nullptr) << "the level did not start";
  size_t mark = audio().mark();
  advance(1.1);
  EXPECT_EQ(played(kInstruction, mark), 1);
  ASSERT_EQ(outlines().size(), 5u);

  const std::vector<std::string> kindVoices = {"square .mp3", "ractangle .mp3", "ovel .mp3"};
  double lastPlaced = 0;
  for (int n = 0; n < 5; ++n) {
    SCOPED_TRACE("shape " + std::to_string(n + 1));
    ASSERT_FALSE(outlines().empty());
    // Asked for anew on each pass: the outline just filled is hidden, so the front one is always
    // still waiting.
    engine::Sprite* outline = outlines().front();
    engine::Sprite* icon = iconFor(*outline);
    ASSERT_NE(icon, nullptr) << "no icon as big as " << outline->fileName();
    const size_t stars = findAll<engine::ParticleSystem>().size();
    mark = audio().mark();
    drag({centreOf(*icon), centreOf(*outline)}, 0.4);
    lastPlaced = now();
    EXPECT_FALSE(outline->isVisible()) << "the outline stays";
    const std::vector<std::string> sounds = audio().effectsPlayedSince(mark);
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0], kTap);
    EXPECT_EQ(sounds[1], kPlaced);
    // The outline is known here only by its picture, not by its kind, so any of the three voices
    // will do. EachTargetTakesItsKindWithAStarAndTheKindsVoice checks the exact pairing.
    EXPECT_NE(std::find(kindVoices.begin(), kindVoices.end(), sounds[2]), kindVoices.end()) << sounds[2];
    EXPECT_EQ(findAll<engine::ParticleSystem>().size(), stars + 1) << "a star burst";
    advance(0.3);
  }
  EXPECT_TRUE(outlines().empty());
  advanceTo(lastPlaced + 1.0 + 2 * kFrame);
  EXPECT_EQ(played(kThirsty), 1);

  const std::vector<engine::Sprite*> cups = onBoard("Phase_2_cup.png");
  const std::vector<engine::SkeletonAnimation*> pets = findAll<engine::SkeletonAnimation>();
  ASSERT_EQ(cups.size(), 2u);
  ASSERT_EQ(pets.size(), 2u);
  double lastDrink = 0;
  for (engine::Sprite* cup : cups) {
    engine::SkeletonAnimation* pet = pets[0];
    // Only the horizontal distance counts when choosing the nearest pet. On a tie the earlier pet
    // in the list is kept.
    for (engine::SkeletonAnimation* p : pets)
      if (std::fabs(p->positionX() - cup->positionX()) < std::fabs(pet->positionX() - cup->positionX())) pet = p;
    const Point home = cup->position();
    mark = audio().mark();
    drag({centreOf(*cup), mouthOf(*pet)}, 0.4);
    lastDrink = now();
    EXPECT_EQ(played(kDrink, mark), 1) << "the pet did not drink";
    // Longer than both the 2 s without touches and the 4 s until the cup is home, so its return
    // can be checked and the next cup can be picked.
    advance(4.1);
    EXPECT_EQ(cup->position(), home) << "the cup is back";
    for (const auto& child : cup->children()) EXPECT_TRUE(child->isVisible()) << "shown empty";
  }

  // 4.1 s of these five have already passed in the loop, so this moves on by only about 0.9 s.
  advanceTo(lastDrink + 5.0 + 2 * kFrame);
  EXPECT_EQ(played(kVeryGood), 1);
  EXPECT_EQ(played(kDoneSound), 1);
  EXPECT_EQ(LevelNo1, highest);
  expectChooserAt(lastDrink + 7.0, "7.0 s after the last drink");
  expectUnlockStep(2, highest);
  expectNothingMissing();
}

// Bool() supplies false and true, giving two runs: highest level 2 and highest level 3.
INSTANTIATE_TEST_SUITE_P(Level2, Level2PlayThrough, ::testing::Bool(), replayOrFirstFinish);

}  // namespace
