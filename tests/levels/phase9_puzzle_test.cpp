// Level 9, the shadow puzzle: three rounds of dragging shapes from their buttons onto their
// shadows, each round a fresh scene.

#include "puzzles/phase9_puzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "SettingPanel.h"
#include "puzzle_kit.h"

namespace puzzle_test {
namespace {

using engine::Point;
using engine::Sprite;

constexpr const char* kStartVoice = "phase9_let's play some puzzle game .mp3";
constexpr const char* kInstruction = "phase9_drag the shapes on their shadows.mp3";
// The hint plays this unprefixed file, while the instruction the level plays by itself is the
// phase9_ one above. The checks compare whole strings, so a swap of the two or a lost space before
// .mp3 fails a test.
constexpr const char* kHintVoice = "drag the shapes on their shadows.mp3";
constexpr const char* kTapSound = "tap button.mp3";
constexpr const char* kBottomTapSound = "phase3_tap button .mp3";
constexpr const char* kFillSound = "phase9_shape put tap.mp3";
// The order matters: the praise test expects entry draw % 6, so moving a name here changes which
// draw is expected to play it.
constexpr const char* kPraise[] = {"phase9_correct 1 .mp3", "phase9_doing good .mp3", "phase9_fantastic .mp3",
                                   "phase9_great job .mp3", "phase9_nice .mp3",       "phase9_so clever .mp3"};
constexpr Point kHintAt{155, 700};
// The drop tests' points are worked out for this size: a copy centred on x covers x - 45 to x +
// 45. Changing it shifts which slots a drop overlaps.
constexpr float kShapeSize = 90;

/// The shape a button, shadow or shape picture shows: its file name without the "phase9_"
/// prefixes and the kind suffix ("phase9_phase9_circle_btn.png" -> "circle").
std::string shapeOf(const std::string& file) {
  std::string name = file;
  // The longer tails must come first. Every one of these names also ends with .png, so trying that
  // first would turn phase9_star_btn.png into star_btn and no shadow would match its button. At
  // most one tail is cut.
  for (const char* tail : {"_btn.png", "_dark.png", ".png"}) {
    if (PuzzleDriver::endsWith(name, tail)) {
      name.resize(name.size() - std::string(tail).size());
      break;
    }
  }
  while (PuzzleDriver::startsWith(name, "phase9_")) name.erase(0, 7);
  return name;
}

/// The round table as the level should show it: per round, per shape, its files and points.
struct ShapeCase {
  const char* button;
  const char* shadow;
  const char* picture;
  // Entry k - 1 belongs to slot k, in the order top left, top right, bottom left, bottom right,
  // with y growing upwards. The level tries slots in this order, so the order decides which one
  // takes a drop that overlaps two.
  std::array<Point, 4> shadows;
  // Where the coloured shape appears once its slot is filled. Some points are a little off the
  // shadow, the square's first by (2, 2), which is why covered() compares with a tolerance.
  std::array<Point, 4> filled;
};
// Indexed [round - 1][shape - 1]. Round 1's shadow points do double duty as the corners of the
// drop targets in all three rounds, so editing them changes what the later rounds are expected to
// accept.
const ShapeCase kRounds[3][3] = {
    {{"phase9_star_btn.png", "phase9_star_dark.png", "phase9_star.png",
      {{{247, 552}, {363, 552}, {247, 445}, {363, 445}}}, {{{246, 550}, {361, 550}, {246, 443}, {361, 443}}}},
     {"phase9_heart_btn.png", "heart_dark.png", "phase9_heart.png",
      {{{613, 552}, {741, 552}, {613, 445}, {741, 445}}}, {{{613, 552}, {741, 552}, {613, 445}, {741, 445}}}},
     {"phase9_oval_btn.png", "phase9_oval_dark.png", "phase9_oval.png",
      {{{446, 320}, {540, 320}, {446, 205}, {540, 205}}}, {{{445, 320}, {539, 320}, {445, 205}, {539, 205}}}}},
    {{"phase9_hexagon_btn.png", "phase9_hexagon_dark.png", "phase9_hexagon.png",
      {{{247, 552}, {380, 552}, {247, 435}, {380, 435}}}, {{{247, 552}, {380, 552}, {247, 435}, {380, 435}}}},
     {"phase9_pentagon_btn.png", "phase9_pentagon_dark.png", "phase9_pentagon.png",
      {{{613, 552}, {741, 552}, {613, 435}, {741, 435}}}, {{{613, 552}, {741, 552}, {613, 435}, {741, 435}}}},
     {"phase9_phase9_circle_btn.png", "phase9_circle_dark.png", "phase9_circle.png",
      {{{446, 320}, {560, 320}, {446, 205}, {560, 205}}}, {{{445, 319}, {559, 319}, {445, 204}, {559, 204}}}}},
    {{"phase9_square_btn.png", "phase9_square_dark.png", "phase9_square.png",
      {{{247, 552}, {363, 552}, {247, 445}, {363, 445}}}, {{{245, 550}, {362, 550}, {245, 443}, {362, 443}}}},
     {"phase9_rectangle_btn.png", "phase9_rectangle_dark.png", "phase9_rectangle.png",
      {{{613, 552}, {741, 552}, {613, 445}, {741, 445}}}, {{{611, 552}, {739, 552}, {611, 445}, {739, 445}}}},
     {"phase9_triangle_btn.png", "phase9_triangle_dark.png", "phase9_triangle.png",
      {{{446, 320}, {560, 320}, {446, 205}, {560, 205}}}, {{{444, 319}, {558, 319}, {444, 204}, {558, 204}}}}},
};
// Plate s - 1 carries the button of shape s. The y values fall from top to bottom, which matches
// the order that buttons() returns.
constexpr Point kPlates[3] = {{65, 682}, {65, 564}, {65, 446}};

/// A child's view of level 9: the buttons on the plates, the shadows on the board, the
/// coloured shapes that cover them, dragging a shape from its button to a point.
class ShadowPuzzleDriver : public PuzzleDriver {
 public:
  /// pack: play with the asset pack; else with small pictures of known sizes.
  explicit ShadowPuzzleDriver(bool pack = false) : PuzzleDriver(pack) {
    // Lets a sound check expect the single word "praise" whichever of the six files the level
    // picked.
    families_ = {{"praise", {std::begin(kPraise), std::end(kPraise)}}};
    if (pack) return;
    for (const char* name : {"phase9_ipad.png", "phase9_bg.png"}) picture(name, 1024, 768);
    picture("phase9_popup.png", 640, 520);
    picture("phase9_button.png", 110, 110);
    picture("Phase_2_hint.png", 80, 80);
    // Registers every button, shadow and shape picture of all rounds at one size, so bounding
    // boxes, and with them the overlaps the drop tests count on, are known in advance.
    for (const auto& round : kRounds) {
      for (const ShapeCase& shape : round) {
        for (const char* name : {shape.button, shape.shadow, shape.picture}) picture(name, kShapeSize, kShapeSize);
      }
    }
  }

  // Looks the layer up anew on each call. After a round change it gives the new scene's layer, so
  // a pointer kept from before must not be used for the next round.
  phase9_puzzle* level() const { return runningLayer<phase9_puzzle>(); }

  /// Builds round straight away, with level 9 the highest unlocked unless told otherwise.
  phase9_puzzle* bootRound(int round, int highest = 9) {
    // Must be set before the level starts, because the layer takes its round from this global when
    // it is built.
    phs9_level = round;
    return startLevel<phase9_puzzle>(9, highest);
  }
  /// Builds round and waits until its buttons take touches.
  phase9_puzzle* playRound(int round, int highest = 9) {
    phase9_puzzle* layer = bootRound(round, highest);
    // The buttons appear 1.0 s after the build and touches come on at 2.0 s; the extra 0.05 s
    // steps safely past the second timer.
    advance(2.05);
    return layer;
  }

  /// The shape buttons, top to bottom.
  std::vector<Sprite*> buttons() const {
    std::vector<Sprite*> found = sprites([](const Sprite& s) { return endsWith(s.fileName(), "_btn.png"); });
    // Higher y first, so index 0 is shape 1 on the top plate and index 2 is shape 3 on the bottom
    // one.
    std::sort(found.begin(), found.end(), [](Sprite* a, Sprite* b) { return a->positionY() > b->positionY(); });
    return found;
  }
  /// The shadows of the shape that button shows.
  std::vector<Sprite*> shadowsOf(const Sprite& button) const {
    // Compares the shape's bare name, since the files are not named alike: phase9_heart_btn.png
    // goes with heart_dark.png, and phase9_phase9_circle_btn.png with phase9_circle_dark.png.
    const std::string shape = shapeOf(button.fileName());
    return sprites([&](const Sprite& s) { return endsWith(s.fileName(), "_dark.png") && shapeOf(s.fileName()) == shape; });
  }
  /// The coloured shapes shown on the board (not the one under the finger).
  std::vector<Sprite*> fills() const {
    const phase9_puzzle* layer = level();
    // Drag copies and filled copies use the same pictures and the same z order. A filled copy
    // counts once it is visible, and the parking test leaves out a drag copy that is at rest.
    return sprites([layer](const Sprite& s) {
      return s.isVisible() && !isParked(s) && s.zOrder() == phase9_puzzle::kCopyZ && s.parent() == layer &&
             !endsWith(s.fileName(), "_btn.png") && !endsWith(s.fileName(), "_dark.png");
    });
  }
  /// True when a coloured shape stands on shadow.
  bool covered(const Sprite& shadow) const {
    // In the round table a filled shape stands at most about 2.8 points from its shadow, as with
    // the square at (245, 550) over (247, 552), while shadows stand at least 94 points apart. A
    // limit of 5 therefore accepts the right shadow and no neighbour.
    for (Sprite* fill : fills())
      if (shapeOf(fill->fileName()) == shapeOf(shadow.fileName()) && centreOf(*fill).distance(centreOf(shadow)) < 5)
        return true;
    return false;
  }
  /// The first shadow of button's shape that no coloured shape covers yet, or null.
  Sprite* freeShadowOf(const Sprite& button) const {
    // Coverage is read from the screen, not from the level's own counters, so the play-through
    // notices a fill that was counted but not shown. Null means all shadows of the shape are
    // covered.
    for (Sprite* shadow : shadowsOf(button))
      if (!covered(*shadow)) return shadow;
    return nullptr;
  }
  /// Drags the shape of button to `to` and lets go.
  void dropShape(const Sprite* button, Point to) {
    // A failed ASSERT in a helper leaves only the helper. The test goes on after a null button,
    // with the failure recorded and no drag made.
    ASSERT_NE(button, nullptr);
    drag({centreOf(*button), to}, 0.3);
  }
};

// Uses the driver's default constructor, so these tests run on the small pictures of known size
// rather than on the asset pack.
class ShadowPuzzleTest : public ::testing::Test, public ShadowPuzzleDriver {};

// Play-through ----------------------------------------------------------------------------

class ShadowPuzzlePlayThrough : public ::testing::TestWithParam<bool>, public ShadowPuzzleDriver {
 public:
  ShadowPuzzlePlayThrough() : ShadowPuzzleDriver(true) {}
};

// Plays all twelve fills of each round with the asset pack, once as a first finish and once as a
// replay. After each drop it checks the sounds and particles, then the change of scene, and after
// round 3 the unlock and the return to the chooser.
TEST_P(ShadowPuzzlePlayThrough, FromTheChooserThroughThreeRoundsBackToTheChooser) {
  const bool replay = GetParam();
  const int highest = replay ? 10 : 9;
  phs9_level = 3;  // left over from an earlier visit: the chooser starts the level anew
  ASSERT_NE(startFromChooser<phase9_puzzle>(9, highest), nullptr) << "the level did not start";
  size_t mark = tapMark();

  // Time of the latest fill. The praise, the next round, the unlock and the return to the chooser
  // are all measured from it.
  double lastFill = 0;
  const phase9_puzzle* previous = nullptr;
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    phase9_puzzle* layer = level();
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(layer, previous) << "each round is a fresh scene";
    previous = layer;
    EXPECT_EQ(layer->roundNumber(), round);
    // From round 2 on, mark was taken two frames before the scene change, so this list holds just
    // what the new scene played while being built.
    EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kStartVoice}));
    EXPECT_TRUE(buttons().empty()) << "the buttons come 1.0 s after the build";
    mark = audio().mark();
    advance(2.05);
    EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kInstruction}));
    ASSERT_EQ(buttons().size(), 3u);

    int fillsSoFar = 0;
    for (int b = 0; b < 3; ++b) {
      Sprite* button = buttons()[b];
      SCOPED_TRACE(button->fileName());
      ASSERT_EQ(shadowsOf(*button).size(), 4u);
      for (int k = 0; k < 4; ++k) {
        Sprite* shadow = freeShadowOf(*button);
        ASSERT_NE(shadow, nullptr) << "no free shadow left for a shape with " << k << " fills";
        // The counts are taken before the drop, because the checks below look at the increase and
        // not at a total.
        const int stars = starBursts();
        const int done = doneParticles();
        mark = audio().mark();
        dropShape(button, centreOf(*shadow));
        // Read right after the release and before any further advance, or every deadline below
        // would be measured from too late a moment.
        lastFill = now();
        ++fillsSoFar;
        ASSERT_EQ(static_cast<int>(fills().size()), fillsSoFar) << "the drop filled no shadow";
        EXPECT_EQ(soundsSince(mark),
                  (std::vector<std::string>{b == 2 ? kBottomTapSound : kTapSound, kFillSound}));
        // Praise and star sound come half a second after the fill. Waiting for them before the
        // next drop also matters because a drop inside that half second can cancel a pending
        // praise.
        advanceTo(lastFill + 0.5 + 2 * kFrame);
        // Three shapes with four slots each make twelve fills; the twelfth ends the round and
        // swaps the star sound for the done sound.
        const bool last = fillsSoFar == 12;
        EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{b == 2 ? kBottomTapSound : kTapSound, kFillSound,
                                                                         "stop", "praise", last ? kDoneSound : kStarSound}));
        // The round's last request replaces the pending star burst: the done particles show.
        EXPECT_EQ(starBursts(), last ? stars : stars + 1);
        EXPECT_EQ(doneParticles(), last ? done + 1 : done);
      }
      EXPECT_EQ(button->opacity(), 100) << "a full shape's button is dimmed";
    }
    if (round < 3) {
      // Stops two frames short of the deadline; the three frames that follow end one frame past
      // it. This pins the change of scene to 1.5 s after the twelfth fill from both sides.
      advanceTo(lastFill + 1.5 - 2 * kFrame);
      EXPECT_EQ(level(), layer) << "the next round came too early";
      mark = audio().mark();
      frames(3);
      EXPECT_NE(level(), layer) << "no next round 1.5 s after the twelfth fill";
      EXPECT_FALSE(engine::Director::instance().isInTransition());
    }
  }

  // Round 3 has no successor. At the same 1.5 s the level number is unlocked instead, and the
  // chooser follows two seconds later.
  advanceTo(lastFill + 1.5 - 2 * kFrame);
  EXPECT_EQ(LevelNo1, highest) << "unlocked too early";
  advanceTo(lastFill + 1.5 + 2 * kFrame);
  expectUnlockStep(9, highest);
  expectChooserAt(lastFill + 3.5, "3.5 s after the last fill");
  expectNothingMissing();
}

INSTANTIATE_TEST_SUITE_P(Level9, ShadowPuzzlePlayThrough, ::testing::Bool(), replayOrFirstFinish);

// Build and round data --------------------------------------------------------------------

TEST_F(ShadowPuzzleTest, BuildShowsTheBoardAndPlatesGrowingAndTheHintByTheScreenFactors) {
  // Set before the level is built, since the layout is scaled at that time. The screen's
  // proportions differ from the 1024 by 768 background's, so mixing up the x, y and mean factors
  // would show.
  My_ScreenSize = {1280, 800};
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  const float mean = screenFactorMean();
  const size_t mark = audio().mark();
  phase9_puzzle* layer = bootRound(1);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kStartVoice}));
  EXPECT_FALSE(layer->isTouchEnabled());
  ASSERT_NE(ph9_settingBtns, nullptr);
  EXPECT_EQ(ph9_settingBtns->parent(), layer);
  EXPECT_EQ(ph9_settingBtns->zOrder(), 505);
  ASSERT_NE(layer->celebration(), nullptr);
  EXPECT_EQ(layer->celebration()->zOrder(), 200);

  engine::Node* frame = findByPicture("phase9_ipad.png");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->tag(), 100);
  // Looks the same as 0 on screen, but the check is on the stored value, so resetting it to 0
  // fails here.
  EXPECT_EQ(frame->rotation(), 360);
  EXPECT_EQ(frame->zOrder(), 0);
  engine::Node* background = findByPicture("phase9_bg.png");
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->zOrder(), 0);
  for (engine::Node* full : {frame, background}) {
    EXPECT_EQ(full->position(), designPoint(512, 384));
    EXPECT_FLOAT_EQ(full->scaleX(), sx);
    EXPECT_FLOAT_EQ(full->scaleY(), sy);
  }
  std::vector<Sprite*> growing = sprites([](const Sprite& s) {
    return s.fileName() == "phase9_popup.png" || s.fileName() == "phase9_button.png";
  });
  // The popup and the three button plates. The position list below is compared in order, popup
  // first and then the plates from top to bottom.
  ASSERT_EQ(growing.size(), 4u);
  std::vector<Point> at;
  for (Sprite* s : growing) {
    at.push_back(s->position());
    EXPECT_EQ(s->zOrder(), 3);
    EXPECT_LT(s->scaleX(), 0.05f) << s->fileName() << " starts at scale 0 (one frame has run)";
  }
  EXPECT_EQ(at, (std::vector<Point>{designPoint(512, 384), designPoint(65, 682), designPoint(65, 564),
                                    designPoint(65, 446)}));
  engine::Node* hint = layer->hintButton();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(static_cast<Sprite*>(hint)->fileName(), "Phase_2_hint.png");
  EXPECT_EQ(hint->position(), designPoint(155, 700));
  EXPECT_EQ(hint->zOrder(), 500);
  EXPECT_FLOAT_EQ(hint->scaleX(), sx);
  EXPECT_FLOAT_EQ(hint->scaleY(), sy);
  // Drop targets: the corners scale, the sides do not.
  EXPECT_EQ(layer->slotRect(2, 3), engine::Rect(613 * sx, 445 * sy, 100, 100));
  EXPECT_EQ(layer->slotRect(3, 4), engine::Rect(540 * sx, 205 * sy, 50, 50));

  // The growth ends at 0.75 s. These four end on the mean factor in both directions and keep their
  // proportions, unlike the frame and background, which are stretched by sx and sy.
  advance(0.75 + 2 * kFrame);
  for (Sprite* s : growing) {
    EXPECT_FLOAT_EQ(s->scaleX(), mean);
    EXPECT_FLOAT_EQ(s->scaleY(), mean);
  }
}

// Two timers run one after the other: at 1.0 s the round's buttons are built with touches still
// off, and at 2.0 s touches come on. Each moment is checked two frames before and two frames
// after.
TEST_F(ShadowPuzzleTest, TouchesComeOnOnlyOneSecondAfterTheRoundIsBuilt) {
  phase9_puzzle* layer = bootRound(1);
  advanceTo(1.0 - 2 * kFrame);
  EXPECT_FALSE(layer->isTouchEnabled());
  EXPECT_EQ(layer->button(1), nullptr);
  advanceTo(1.0 + 2 * kFrame);
  EXPECT_NE(layer->button(1), nullptr);
  EXPECT_FALSE(layer->isTouchEnabled()) << "the round builder turns touches off again";
  advanceTo(2.0 - 2 * kFrame);
  EXPECT_FALSE(layer->isTouchEnabled());
  advanceTo(2.0 + 2 * kFrame);
  EXPECT_TRUE(layer->isTouchEnabled());
}

TEST_F(ShadowPuzzleTest, EachRoundShowsItsButtonsShadowsAndShapesWhereTheRoundTableSays) {
  const float mean = screenFactorMean();
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    phase9_puzzle* layer = bootRound(round);
    // Just past the round builder at 1.0 s. Touches are still off here, which does not matter
    // because this test only looks.
    advance(1.05);
    ASSERT_EQ(layer->roundNumber(), round);
    for (int s = 1; s <= 3; ++s) {
      SCOPED_TRACE("shape " + std::to_string(s));
      const ShapeCase& c = kRounds[round - 1][s - 1];
      Sprite* button = layer->button(s);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->fileName(), c.button);
      EXPECT_EQ(button->tag(), s);
      EXPECT_EQ(button->zOrder(), 5);
      EXPECT_EQ(button->position(), designPoint(kPlates[s - 1].x, kPlates[s - 1].y));
      EXPECT_FLOAT_EQ(button->scaleX(), mean);
      EXPECT_EQ(button->opacity(), 255);
      Sprite* copy = layer->dragCopy(s);
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(copy->fileName(), c.picture);
      EXPECT_EQ(copy->zOrder(), 7);
      EXPECT_EQ(copy->position(), kParkingPoint);
      for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("slot " + std::to_string(k));
        Sprite* shadow = layer->shadow(s, k);
        Sprite* filled = layer->filledCopy(s, k);
        ASSERT_TRUE(shadow && filled);
        EXPECT_EQ(shadow->fileName(), c.shadow);
        EXPECT_EQ(shadow->position(), designPoint(c.shadows[k - 1].x, c.shadows[k - 1].y));
        EXPECT_EQ(shadow->zOrder(), 5);
        EXPECT_TRUE(shadow->isVisible());
        EXPECT_EQ(filled->fileName(), c.picture);
        EXPECT_EQ(filled->position(), designPoint(c.filled[k - 1].x, c.filled[k - 1].y));
        EXPECT_EQ(filled->zOrder(), 7);
        // The filled copies exist from the start of the round and are hidden; a fill makes the
        // slot's copy visible at its fixed point.
        EXPECT_FALSE(filled->isVisible());
        EXPECT_FLOAT_EQ(filled->scaleX(), mean);
        // The drop targets are round 1's shadows in every round.
        const Point corner = kRounds[0][s - 1].shadows[k - 1];
        // The same numbers are the centre of round 1's shadow and the lower left corner of the
        // target. Slot 1 of shape 1 thus covers 247 to 297 across and 552 to 602 up, reaching
        // right and up from the shadow's centre.
        EXPECT_EQ(layer->slotRect(s, k).origin, designPoint(corner.x, corner.y));
        EXPECT_EQ(layer->slotRect(s, k).size.width, s == 2 && k == 3 ? 100 : 50);
      }
    }
  }
}

TEST_F(ShadowPuzzleTest, ARoundNumberOutsideOneToThreeBuildsNoRound) {
  phase9_puzzle* layer = bootRound(4);
  // Longer than both start timers, so a round built late would be seen too.
  advance(2.5);
  EXPECT_TRUE(buttons().empty());
  EXPECT_EQ(layer->button(1), nullptr);
  tap(kPlates[0]);  // nothing to pick, nothing breaks
  EXPECT_EQ(layer->selectedShape(), phase9_puzzle::kNoShape);
}

// Picking and dropping --------------------------------------------------------------------

TEST_F(ShadowPuzzleTest, DropOverTwoFreeSlotsFillsTheFirstAndOverAFilledAndAFreeOneTheFree) {
  phase9_puzzle* layer = playRound(1);
  Sprite* top = buttons()[0];
  const Point between{330, 560};  // a 90-point copy here overlaps slots 1 and 2 of shape 1
  ASSERT_TRUE(layer->dragCopy(1)->boundingBox().size.width == kShapeSize);
  // The copy covers 285 to 375 across and 515 to 605 up. Slot 1 ends at 297 and slot 2 begins at
  // 363, so both are hit and the lower number wins.
  dropShape(top, between);
  EXPECT_TRUE(layer->slotFilled(1, 1));
  EXPECT_FALSE(layer->slotFilled(1, 2));
  EXPECT_EQ(layer->placed(1), 1);
  EXPECT_TRUE(layer->filledCopy(1, 1)->isVisible());
  EXPECT_FALSE(layer->filledCopy(1, 2)->isVisible());
  // The same drop again: slot 1 still overlaps but is taken, so the search has to go on to slot 2
  // instead of calling it a miss.
  dropShape(top, between);
  EXPECT_TRUE(layer->slotFilled(1, 2));
  EXPECT_EQ(layer->placed(1), 2);
  EXPECT_EQ(layer->totalPlaced(), 2);
  EXPECT_TRUE(layer->filledCopy(1, 2)->isVisible());
}

TEST_F(ShadowPuzzleTest, AShapeOnAnotherShapesShadowIsAMissAndGoesBackUnseen) {
  phase9_puzzle* layer = playRound(1);
  const size_t mark = audio().mark();
  // Only the dragged shape's own slots count. Shape 1's slots end at 413 across, and a copy
  // centred on a heart shadow begins no further left than 568.
  dropShape(buttons()[0], centreOf(*shadowsOf(*buttons()[1])[0]));  // star on a heart shadow
  EXPECT_EQ(layer->totalPlaced(), 0);
  EXPECT_TRUE(fills().empty());
  EXPECT_EQ(layer->dragCopy(1)->position(), kParkingPoint);
  EXPECT_FALSE(layer->dragCopy(1)->isVisible());
  EXPECT_EQ(layer->selectedShape(), phase9_puzzle::kNoShape);
  // Outlasts the 0.5 s delay of a fill's praise, so a praise wrongly started by the miss would be
  // heard.
  advance(1.0);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kTapSound}) << "a miss plays nothing";
  EXPECT_EQ(starBursts(), 0);
  // The shape is not lost: it still fills its own shadow.
  dropShape(buttons()[0], centreOf(*shadowsOf(*buttons()[0])[0]));
  EXPECT_EQ(layer->placed(1), 1);
}

// Slot 3 of shape 2 is 100 by 100 and covers 613 to 713 across. A copy centred on the fourth
// shadow at (741, 445) starts at 696 and so touches it, and slot 3 is tried before slot 4. At the
// usual width of 50 it would end at 663 and be missed.
TEST_F(ShadowPuzzleTest, ShapeTwosThirdSlotReachesAHundredPointsRightAndUp) {
  phase9_puzzle* layer = playRound(1);
  Sprite* middle = buttons()[1];
  const Point fourthShadow = centreOf(*layer->shadow(2, 4));
  dropShape(middle, fourthShadow);
  EXPECT_TRUE(layer->slotFilled(2, 3)) << "released on the fourth shadow, the third slot takes it";
  EXPECT_FALSE(layer->slotFilled(2, 4));
  EXPECT_TRUE(layer->filledCopy(2, 3)->isVisible());
  dropShape(middle, fourthShadow);
  EXPECT_TRUE(layer->slotFilled(2, 4));
}

TEST_F(ShadowPuzzleTest, LaterRoundsJudgeDropsByTheFixedSlotsNotByTheShiftedShadows) {
  phase9_puzzle* layer = playRound(2);
  // Hexagon shadow 4 stands at (380, 435); its slot's corner is (363, 445).
  const Point onShadowBelowSlot{380, 398};
  ASSERT_TRUE(layer->shadow(1, 4)->boundingBox().containsPoint(onShadowBelowSlot));
  // The copy reaches up to 398 + 45 = 443, two points below the slot's lower edge at 445, although
  // the release point lies on the shadow.
  dropShape(buttons()[0], onShadowBelowSlot);
  EXPECT_EQ(layer->placed(1), 0) << "on the shadow but below the slot: a miss";
  // Now the copy reaches up to 465 and overlaps the slot. The shape then appears at this round's
  // own point, not at the slot's corner.
  dropShape(buttons()[0], Point{380, 420});
  EXPECT_TRUE(layer->slotFilled(1, 4));
  EXPECT_TRUE(layer->filledCopy(1, 4)->isVisible());
  EXPECT_EQ(layer->filledCopy(1, 4)->position(), designPoint(380, 435));
}

TEST_F(ShadowPuzzleTest, TouchingAButtonAndLettingGoWithoutMovingIsAMiss) {
  phase9_puzzle* layer = playRound(1);
  const size_t mark = audio().mark();
  // Without a move the drag copy never leaves its parking point, so the release finds no slot
  // under it even though the button was picked.
  tap(buttons()[0]);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kTapSound});
  EXPECT_EQ(layer->totalPlaced(), 0);
  EXPECT_EQ(layer->selectedShape(), phase9_puzzle::kNoShape);
  EXPECT_EQ(layer->dragCopy(1)->position(), kParkingPoint);
}

TEST_F(ShadowPuzzleTest, TheDragCopyShowsUnderTheFingerFromTheFirstMove) {
  phase9_puzzle* layer = playRound(1);
  const Point from = centreOf(*buttons()[2]);
  // The touch alone only selects the shape; the copy stays hidden and parked until the first move
  // brings it to the finger.
  down(from);
  EXPECT_EQ(layer->selectedShape(), 3);
  EXPECT_FALSE(layer->dragCopy(3)->isVisible());
  EXPECT_EQ(layer->dragCopy(3)->position(), kParkingPoint);
  move(from + Point{10, 0});
  EXPECT_TRUE(layer->dragCopy(3)->isVisible());
  EXPECT_EQ(layer->dragCopy(3)->position(), (from + Point{10, 0}));
  // Ends the touch so that the test does not finish in the middle of a drag.
  up(from + Point{10, 0});
}

TEST_F(ShadowPuzzleTest, AShapeWithFourFillsIsDimmedAndRefused) {
  phase9_puzzle* layer = playRound(1);
  Sprite* bottom = buttons()[2];
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(bottom->opacity(), 255);
    // There is a free shadow for each of the four drops. A fifth call would give null, so this
    // line must not run more often than there are slots.
    dropShape(bottom, centreOf(*freeShadowOf(*bottom)));
  }
  EXPECT_EQ(layer->placed(3), 4);
  EXPECT_EQ(bottom->opacity(), 100);
  EXPECT_EQ(buttons()[0]->opacity(), 255);
  // Lets the fourth fill's praise and star sound play out first; otherwise they would land after
  // the mark and break the check for silence.
  advance(1.0);
  const size_t mark = audio().mark();
  dropShape(bottom, centreOf(*shadowsOf(*bottom)[0]));
  EXPECT_TRUE(soundsSince(mark).empty()) << "no click";
  EXPECT_EQ(layer->selectedShape(), phase9_puzzle::kNoShape);
  EXPECT_EQ(layer->dragCopy(3)->position(), kParkingPoint) << "no drag";
  EXPECT_EQ(layer->placed(3), 4);
}

// Timers cancelled by a drop --------------------------------------------------------------

TEST_F(ShadowPuzzleTest, AMissWithShapeThreeKeepsAPendingPraiseAMissWithShapeOneOrTwoCancelsIt) {
  const struct {
    int missWith;  // button 1..3
    bool praised;
  } cases[] = {{1, false}, {2, false}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("miss with shape " + std::to_string(c.missWith));
    phase9_puzzle* layer = playRound(1);
    const size_t mark = audio().mark();
    // The fill starts a praise timer of 0.5 s. No advance stands between this release and the tap
    // that follows, so the miss arrives while the praise is still pending.
    down(centreOf(*buttons()[0]));
    move(centreOf(*layer->shadow(1, 1)));
    up(centreOf(*layer->shadow(1, 1)));
    ASSERT_EQ(layer->placed(1), 1);
    // Within the fill's 0.5 s: a touch on another button let go at once is a miss.
    tap(buttons()[c.missWith - 1]);
    advance(1.0);
    const std::vector<std::string> sounds = soundsSince(mark);
    // Counts the praise instead of comparing the whole list, because the click differs between the
    // bottom button and the other two.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "praise"), c.praised ? 1 : 0);
    EXPECT_EQ(starBursts(), 1) << "the star burst is the celebration layer's and always shows";
  }
}

// A view scale request is normally applied while the round runs. A fill, or a miss with shape 1 or
// 2, stops that for the current scene, yet the request is kept and applied when the next scene is
// built.
TEST_F(ShadowPuzzleTest, AfterAFillOrAMissWithShapeOneOrTwoTheViewScaleWaitsForTheNextRound) {
  const struct {
    const char* name;
    int button;    // 0: no drop
    bool fill;
    bool served;
  } cases[] = {{"no drop", 0, false, true},
               {"a fill", 1, true, false},
               {"a miss with shape 2", 2, false, false},
               {"a miss with shape 3", 3, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset before each scene is built. A scene applies whatever is pending at that time, so a
    // request left over from the case before would change the starting scale.
    ScalePixels = 100;
    phase9_puzzle* layer = playRound(1);
    if (c.button) {
      Sprite* button = buttons()[c.button - 1];
      // The point (900, 100) misses for every shape: the copy covers 855 to 945 across and 55 to
      // 145 up, while the slots end at 791 across and begin at 205 up.
      dropShape(button, c.fill ? centreOf(*shadowsOf(*button)[0]) : Point{900, 100});
      ASSERT_EQ(layer->totalPlaced(), c.fill ? 1 : 0);
    }
    receiveViewScaleRequest("79");
    advance(0.6);
    EXPECT_FLOAT_EQ(layer->scaleY(), c.served ? 0.8f : 1.0f);
  }
  // The next round's scene applies what is pending when it is built.
  ScalePixels = 100;
  phase9_puzzle* layer = playRound(1);
  dropShape(buttons()[0], centreOf(*layer->shadow(1, 1)));
  receiveViewScaleRequest("79");
  advance(0.6);
  EXPECT_FLOAT_EQ(layer->scaleY(), 1.0f);
  // No time passes for the layer before the check, so the scale must come from building the scene
  // and not from a later timer.
  phase9_puzzle* next = bootRound(2);
  EXPECT_FLOAT_EQ(next->scaleY(), 0.8f);
}

// Voices and hint -------------------------------------------------------------------------

TEST_F(ShadowPuzzleTest, PraisePickFollowsTheDrawsRemainderBySix) {
  phase9_puzzle* layer = playRound(1);
  // 0 to 5 reach each phrase once, 6 wraps round to the first, 11 gives the last, and 2147483647,
  // the largest 32-bit signed value, leaves remainder 1.
  for (int draw : {0, 1, 2, 3, 4, 5, 6, 11, 2147483647}) {
    SCOPED_TRACE(draw);
    EXPECT_EQ(soundsOfPick(draw, [&] { layer->appreciate_sound(); }),
              (std::vector<std::string>{"stop", kPraise[draw % 6]}));
  }
}

TEST_F(ShadowPuzzleTest, HintReplaysTheInstructionOnlyWhenItsBusyGuardHasRunOut) {
  phase9_puzzle* layer = playRound(1);
  const std::vector<std::string> press{"stop", kHintVoice};
  size_t mark = audio().mark();
  tap(kHintAt);
  EXPECT_EQ(soundsSince(mark), press);
  EXPECT_GT(layer->hintButton()->numberOfRunningActions(), 0u);
  // Stays a few frames inside the 2 s guard, leaving room for the tap itself.
  advance(2.0 - 6 * kFrame);
  mark = audio().mark();
  tap(kHintAt);
  EXPECT_TRUE(soundsSince(mark).empty()) << "busy";
  advance(0.1);
  tap(kHintAt);
  // The mark still dates from before the ignored tap, so exactly one replay may appear. It also
  // shows that a tap during the guard does not start the guard anew.
  EXPECT_EQ(soundsSince(mark), press);
  EXPECT_EQ(layer->selectedShape(), phase9_puzzle::kNoShape);
}

TEST_F(ShadowPuzzleTest, BackKeyStopsTheVoicesAndLeavesTheRoundCounterAsItIs) {
  phase9_puzzle* layer = playRound(2);
  // Leaves a fill's praise pending, so the back key is pressed while the level still has timers
  // running.
  dropShape(buttons()[0], centreOf(*layer->shadow(1, 1)));
  expectBackToTheChooser();
  // Leaving does not reset the counter; starting from the chooser does, as the play-through checks
  // by beginning with a leftover 3.
  EXPECT_EQ(phs9_level, 2);
  EXPECT_EQ(LevelNo1, 9);
}

}  // namespace
}  // namespace puzzle_test
