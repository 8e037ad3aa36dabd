// Level 11, the sand picture: twelve rounds of pieces dragged onto their shadows.

#include "puzzles/DozeduMathShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "GoogleAnalytics.h"
#include "ParticleSetup.h"
#include "ScreenFactors.h"
#include "SettingPanel.h"
#include "drag_level_kit.h"
#include "engine/node/label.h"
#include "engine/time/director.h"
#include "support/http_test_server.h"

namespace drag_test {
namespace {

using engine::Point;
using engine::Sprite;

// The round table's globals outlive scenes; each test starts with them as a new process has.
const bool kSandGlobalsReset = (engine::test::GameDriver::addGlobalReset([] {
                                  // The round table test expects zeros for shapes that no round
                                  // has written yet, so values left by an earlier test would break
                                  // it.
                                  Zorder = {};
                                  pos = {};
                                }),
                                true);

// The sound names must match what the level plays letter for letter; in some of the names below,
// the space before .mp3 is part of the name.
inline constexpr const char* kInstruction = "drag the shapes to the shadows.mp3";
inline constexpr const char* kPickSound = "tap button.mp3";
inline constexpr const char* kSnapSound = "joint tap.mp3";
inline constexpr const char* kFallSound = "shapes fall down.mp3";
inline constexpr const char* kRoundDoneSound = "Partical.mp3";
// The level picks one of these by a random draw, so the expected sound lists give the family's
// name in place of a file.
inline const VoiceFamily kSnapPraise{"praise", {"fantastic .mp3", "nice.mp3", "great job .mp3"}};
inline const VoiceFamily kRoundPraise{"round praise",
                                      {"fantastic.mp3", "great job .mp3", "hmm nice 1 .mp3", "completed .mp3"}};
// Side of the hint marker's picture. The snap test measures its distances in this unit.
inline constexpr float kMarkerSize = 40;
inline constexpr float kShapeSize = 150;

/// The number in a shadow's or a piece's picture name, or 0.
int shapeNumberOf(const Sprite& sprite) {
  // Reads the leading digits, then the rest of the name: "4SandyMath.png" gives 4 and
  // "SandyMath.png". A decoration such as "4SandyDecoration_1.png" also scans, but its tail is
  // neither of the two accepted, so it gives 0. The width 63 leaves room in rest for the
  // terminator.
  int n = 0;
  char rest[64] = {};
  if (std::sscanf(sprite.fileName().c_str(), "%d%63s", &n, rest) != 2) return 0;
  const std::string tail = rest;
  return tail == "SandyMath.png" || tail == "SandyDecoration_Shape.png" ? n : 0;
}

// Base of the level's tests. With its own pictures, sizes are fixed and round, so positions and
// touching edges can be checked exactly; a derived test can pass false and use the asset pack's
// pictures instead.
class SandTest : public DragLevelTest {
 protected:
  explicit SandTest(bool withPictures = true) : DragLevelTest(withPictures) {
    // The families are set before the early return because the play-through with the pack needs
    // them too.
    families_ = {kSnapPraise, kRoundPraise};
    if (!withPictures) return;
    picture("Sandy_Ipad.png", 1024, 768);
    picture("sand_shadow.png", 900, 220);
    picture("SandyShell.png", 90, 90);
    picture("SandyDone.png", 70, 70);
    picture("Zq_hint.png", kMarkerSize, kMarkerSize);
    // Shape 9 gets pictures although no round uses it: the level still builds its sprites, and its
    // marker serves as the probe under the finger.
    for (int s = 1; s <= 9; ++s) {
      picture(formatted("%dSandyMath.png", s), kShapeSize, kShapeSize);
      picture(formatted("%dSandyDecoration_Shape.png", s), kShapeSize, kShapeSize);
    }
  }

  /// Starts a new layer straight away, with the globals as the chooser leaves them when the
  /// level is the highest unlocked one.
  DozeduMathShapes* bootLevel() { return startLevel<DozeduMathShapes>(11, 11); }
  // Asks for the running layer each time, so it turns null once the chooser has replaced the
  // level.
  DozeduMathShapes* level() const { return runningLayer<DozeduMathShapes>(); }

  // What the child sees ----------------------------------------------------------------------

  /// The pieces on the board: the shape pictures that are not parked.
  std::vector<Sprite*> piecesInPlay() const {
    // The full ending matters: decorations riding on the pieces have names such as
    // "1SandyDecoration_1.png" and must not count as pieces.
    return onBoard([](const Sprite& s) { return endsWith(s.fileName(), "SandyDecoration_Shape.png"); });
  }
  /// The shadow in the sand that has piece's form, or null.
  Sprite* shadowOf(const Sprite& piece) const {
    // Pairs a piece with its shadow by the number in both picture names. Anything other than
    // exactly one match gives null.
    const int n = shapeNumberOf(piece);
    std::vector<Sprite*> found = onBoard(formatted("%dSandyMath.png", n));
    return found.size() == 1 ? found[0] : nullptr;
  }
  /// The pieces whose shadows still wait for them.
  std::vector<Sprite*> piecesToPlace() const {
    // A snap hides the shadow, and that takes its piece off this list, so the list must be asked
    // for again after each placement.
    std::vector<Sprite*> out;
    for (Sprite* piece : piecesInPlay())
      if (shadowOf(*piece)) out.push_back(piece);
    return out;
  }
  /// The shells' badges shown.
  int badgesShown() const {
    int n = 0;
    for (Sprite* s : findAll<Sprite>()) n += s->fileName() == "SandyDone.png" && s->isVisible();
    return n;
  }

  // What the child does ----------------------------------------------------------------------

  /// A finger on piece slides towards shadow a little each frame, as a child drags, until
  /// the piece snaps (its shadow hides) or the finger is on the shadow. Returns the time of
  /// the snap, or -1. The finger stays down.
  double slideOnto(const Sprite& piece, const Sprite& shadow) {
    // Both ends are read before the finger goes down, because the piece follows the finger from
    // then on and its centre would move.
    const Point from = centreOf(piece);
    const Point to = centreOf(shadow);
    down(from);
    constexpr int kSteps = 24;
    for (int i = 1; i <= kSteps; ++i) {
      // Moves along the straight line in 24 equal parts; at i = 24 the finger is exactly on the
      // shadow's centre. It is kept in finger_ so that the caller can lift it where the slide
      // stopped.
      finger_ = from + (to - from) * (static_cast<float>(i) / kSteps);
      move(finger_);
      if (!shadow.isVisible()) return now();
    }
    return -1;
  }
  /// Drags piece onto its shadow and lifts the finger; the time of the snap, or -1.
  double place(Sprite* piece) {
    // A null piece or a missing shadow fails the test and returns before any touch is sent.
    Sprite* shadow = piece ? shadowOf(*piece) : nullptr;
    EXPECT_NE(shadow, nullptr) << "no shadow for " << (piece ? piece->fileName() : "no piece");
    if (!shadow) return -1;
    const double snapped = slideOnto(*piece, *shadow);
    up(finger_);
    return snapped;
  }
  /// Places every piece of the round in play; the time of the last snap.
  double playRound() {
    double last = -1;
    // A round has at most four pieces. The bound ends the loop even when a piece refuses to snap,
    // and the expectation below then reports it.
    for (int k = 0; k < 4 && !piecesToPlace().empty(); ++k) last = place(piecesToPlace().front());
    EXPECT_TRUE(piecesToPlace().empty()) << "the round is not done";
    return last;
  }

  // Where the last slide stopped. A snap ends the slide early, so this is often short of the
  // shadow's centre.
  Point finger_;
};

/// The round table as the Part gives it: round, shape, target point, home point, resting z.
struct RoundRow {
  // Points are in design coordinates of 1024 x 768; the tests pass them through designPoint to get
  // places on the actual screen.
  int round;
  int shape;
  Point target;
  Point home;
  int z;
};
// Rows of one round stand in the order of that round's entries in arr, because the layout test
// compares them index by index. Round 1 lists shape 4 before shape 1, as arr[1] does.
const RoundRow kRoundTable[] = {
    {1, 4, {495, 591}, {765, 239}, 10},  {1, 1, {492, 416}, {298, 223}, 7},
    {2, 4, {300, 440}, {710, 220}, 10},  {2, 3, {290, 625}, {470, 210}, 12},
    {2, 6, {502, 436}, {270, 210}, 7},   {3, 5, {700, 500}, {710, 220}, 10},
    {3, 7, {694, 613}, {470, 210}, 12},  {3, 2, {502, 436}, {270, 210}, 7},
    {4, 5, {500, 450}, {766, 225}, 10},  {4, 8, {510, 600}, {514, 222}, 12},
    {4, 3, {700, 490}, {260, 226}, 7},   {5, 4, {500, 450}, {766, 225}, 10},
    {5, 8, {510, 600}, {514, 222}, 12},  {5, 2, {700, 490}, {260, 226}, 7},
    {6, 7, {568, 410}, {766, 225}, 10},  {6, 1, {330, 452}, {514, 222}, 7},
    {6, 6, {282, 585}, {260, 226}, 12},  {7, 8, {577, 472}, {766, 225}, 7},
    {7, 1, {330, 452}, {514, 222}, 10},  {7, 3, {344, 594}, {260, 226}, 12},
    {8, 1, {502, 596}, {766, 225}, 10},  {8, 4, {514, 385}, {246, 483}, 7},
    {8, 3, {516, 607}, {260, 226}, 12},  {9, 2, {602, 560}, {766, 225}, 12},
    {9, 5, {440, 547}, {796, 514}, 10},  {9, 1, {501, 379}, {260, 226}, 7},
    {10, 2, {285, 412}, {809, 349}, 10}, {10, 6, {456, 381}, {623, 246}, 7},
    {10, 7, {296, 599}, {413, 226}, 12}, {10, 3, {475, 565}, {785, 599}, 15},
    {11, 8, {281, 605}, {792, 613}, 10}, {11, 2, {584, 500}, {800, 341}, 7},
    {11, 6, {415, 400}, {217, 401}, 12}, {11, 1, {528, 619}, {335, 207}, 15},
    {12, 4, {457, 564}, {623, 201}, 10}, {12, 1, {344, 396}, {749, 621}, 7},
    {12, 2, {286, 577}, {803, 377}, 12}, {12, 3, {590, 428}, {412, 204}, 15},
};

// Keeps the table's order, and gives an empty list for a round that has no rows.
std::vector<RoundRow> rowsOf(int round) {
  std::vector<RoundRow> rows;
  for (const RoundRow& r : kRoundTable)
    if (r.round == round) rows.push_back(r);
  return rows;
}

// Play-through --------------------------------------------------------------------------------

/// Plays with the asset pack; the parameter: a replay of a level below the highest.
class SandPlayThroughTest : public SandTest, public ::testing::WithParamInterface<bool> {
 protected:
  SandPlayThroughTest() : SandTest(false) {}
};

// Plays all twelve rounds with drags, checking sounds, particles, badges and the timing of each
// change. Times are measured from the last snap, since the level's delays start there.
TEST_P(SandPlayThroughTest, FromTheChooserThroughTwelveRoundsBackToTheChooser) {
  const bool replay = GetParam();
  // With 12 already unlocked, level 11 is a replay; with 11 it is the highest, and finishing it is
  // a first finish.
  const int highest = replay ? 12 : 11;
  ASSERT_TRUE(playWithThePack("Sandy_Ipad.png"));
  DozeduMathShapes* sand = startFromChooser<DozeduMathShapes>(11, highest);
  ASSERT_NE(sand, nullptr) << "the level did not start";
  const double started = now();
  size_t mark = audio().mark();
  EXPECT_TRUE(sand->isTouchEnabled()) << "round 1 can be played before touches are turned on again";
  EXPECT_EQ(badgesShown(), 0);
  // The child listens to the instruction first.
  ASSERT_TRUE(framesUntil([&] { return played(kInstruction, mark) == 1; }, 60));
  // The moment is seen at frame steps, so it may be off by about a frame.
  EXPECT_NEAR(now() - started, 0.6, 1.5 * kFrame);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kInstruction}));

  int snaps = 0;
  double lastSnap = 0;
  for (int round = 1; round <= 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<Sprite*> pieces = piecesToPlace();
    ASSERT_GE(pieces.size(), 2u);
    ASSERT_LE(pieces.size(), 4u);
    // Taken before the first drag, because piecesToPlace() shrinks with every snap.
    const size_t inRound = pieces.size();
    for (size_t k = 0; k < inRound; ++k) {
      SCOPED_TRACE("piece " + std::to_string(k));
      const bool last = k + 1 == inRound;
      Sprite* piece = piecesToPlace().front();
      Sprite* shadow = shadowOf(*piece);
      ASSERT_NE(shadow, nullptr);
      // Read before the drag, so that the piece and the star burst are compared with the place the
      // shadow had while it was waiting.
      const Point target = shadow->position();
      mark = audio().mark();
      const int stars = particlesShown(kStarTexture);
      const int done = particlesShown(kDoneTexture);
      lastSnap = place(piece);
      ASSERT_GT(lastSnap, 0) << piece->fileName() << " did not snap onto its shadow";
      ++snaps;
      EXPECT_EQ(piece->position(), target) << "the piece lies on its shadow";
      EXPECT_FLOAT_EQ(piece->scaleX(), 1.0f);
      EXPECT_FALSE(shadow->isVisible());
      // Each voice is preceded by a stop. The last piece of a round adds the round's own praise
      // and sound straight after the snap praise, with two stops between them.
      std::vector<std::string> expected{kPickSound, kSnapSound, "stop", "praise"};
      if (last) expected.insert(expected.end(), {"stop", "stop", "round praise", kRoundDoneSound});
      EXPECT_EQ(soundsSince(mark), expected) << joined(soundsSince(mark));

      // The particles come 0.1 s after the snap; two more frames allow for the step at which the
      // timer fires.
      advanceTo(lastSnap + 0.1 + 2 * kFrame);
      if (last) {
        // The round's done particles take the place of the last piece's star burst.
        EXPECT_EQ(particlesShown(kStarTexture), stars);
        EXPECT_EQ(particlesShown(kDoneTexture), done + 1);
        EXPECT_EQ(played(kDoneSound, mark), 1);
        EXPECT_EQ(badgesShown(), round);
      } else {
        EXPECT_EQ(particlesShown(kStarTexture), stars + 1);
        ASSERT_FALSE(particles(kStarTexture).empty());
        EXPECT_EQ(particles(kStarTexture).back()->position(), target) << "the star burst is on the shadow";
        EXPECT_EQ(played(kStarSound, mark), 1);
        EXPECT_EQ(badgesShown(), round - 1);
      }
    }
    if (round < 12) {
      // Stops two frames before the 1.5 s mark to show that the board is still empty, then three
      // frames cross it. The same pattern brackets other delays in these tests.
      advanceTo(lastSnap + 1.5 - 2 * kFrame);
      EXPECT_TRUE(piecesToPlace().empty()) << "the next round came too early";
      frames(3);
      EXPECT_GE(piecesToPlace().size(), 2u) << "the next round is not there 1.5 s after the last snap";
    }
  }
  EXPECT_EQ(badgesShown(), 12);
  // Round 1 has 2 pieces, rounds 2 to 9 have 3 each and rounds 10 to 12 have 4 each: 2 + 24 + 12 =
  // 38.
  EXPECT_EQ(snaps, 38);

  expectUnlockStep(11, highest);

  // Nothing can be dragged any more; the board empties at 1.5 s; the chooser comes at 2.0 s.
  mark = audio().mark();
  // A tap that picked a piece would be heard as the pick sound, so silence shows that dragging is
  // off.
  tap(Point{400, 300});
  EXPECT_TRUE(soundsSince(mark).empty());
  advanceTo(lastSnap + 1.5 + 2 * kFrame);
  EXPECT_TRUE(piecesInPlay().empty());
  EXPECT_EQ(badgesShown(), 12);
  advanceTo(lastSnap + 2.0 - 2 * kFrame);
  EXPECT_NE(level(), nullptr) << "the chooser came too early";
  expectChooserAt(lastSnap + 2.0, "2.0 s after the last snap");
  expectNothingMissing();
}

INSTANTIATE_TEST_SUITE_P(Level11, SandPlayThroughTest, ::testing::Bool(), replayOrFirstFinish);

// Follows two timers that both run from the build of the layer: the instruction and the switch
// that enables touches.
TEST_F(SandTest, InstructionPlaysAfterSixTenthsAndTouchesAreTurnedOnAgainAtThreeSeconds) {
  const size_t mark = audio().mark();
  DozeduMathShapes* sand = bootLevel();
  const double built = now();
  EXPECT_TRUE(soundsSince(mark).empty());
  ASSERT_TRUE(framesUntil([&] { return played(kInstruction, mark) == 1; }, 60));
  EXPECT_NEAR(now() - built, 0.6, 1.5 * kFrame);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kInstruction}));
  // Touches are on from the start; the 3.0 s switch turns them on, also after a round took
  // them off.
  EXPECT_TRUE(sand->isTouchEnabled());
  // Touches are on already, so the switch could not be seen at work unless they are turned off
  // here first.
  sand->setTouchEnabled(false);
  advanceTo(built + 3.0 - 2 * kFrame);
  EXPECT_FALSE(sand->isTouchEnabled());
  frames(3);
  EXPECT_TRUE(sand->isTouchEnabled());
}

// Build and layout ----------------------------------------------------------------------------

TEST_F(SandTest, BuildLaysOutTheSandShellsAndHintByTheScreenFactors) {
  // Set before the layer is built, since the layout is worked out then. The shape of this screen
  // differs from the 1024 x 768 design, so mixing up the horizontal and vertical factors would
  // show.
  My_ScreenSize = {1280, 800};
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  const float mean = screenFactorMean();
  DozeduMathShapes* sand = bootLevel();
  ASSERT_NE(sand, nullptr);

  const struct {
    const char* picture;
    Point at;
  } backdrops[] = {{"Sandy_Ipad.png", {640, 400}}, {"sand_shadow.png", designPoint(479, 214)}};
  for (const auto& b : backdrops) {
    SCOPED_TRACE(b.picture);
    engine::Node* backdrop = findByPicture(b.picture);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->parent(), sand);
    EXPECT_EQ(backdrop->zOrder(), 2);
    EXPECT_EQ(backdrop->position(), b.at);
    EXPECT_FLOAT_EQ(backdrop->scaleX(), mean);
    EXPECT_FLOAT_EQ(backdrop->scaleY(), mean);
  }

  // Six heights serve two columns: shells 1 to 6 on the left, 7 to 12 on the right. Shell 8 takes
  // index (8 - 1) % 6 = 1, so it sits at x 949, height 545.
  const float heights[] = {645, 545, 445, 345, 245, 145};
  for (int j = 1; j <= 12; ++j) {
    SCOPED_TRACE("shell " + std::to_string(j));
    Sprite* shell = sand->shell(j);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->fileName(), "SandyShell.png");
    EXPECT_EQ(shell->zOrder(), 15);
    EXPECT_EQ(shell->position(), designPoint(j <= 6 ? 75 : 949, heights[(j - 1) % 6]));
    EXPECT_EQ(shell->numberOfRunningActions(), 1u) << "it pulses";
    Sprite* badge = sand->badge(j);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->parent(), shell);
    EXPECT_EQ(badge->fileName(), "SandyDone.png");
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(badge->zOrder(), 17);
    // The middle of the 90 x 90 shell picture, in the shell's own coordinates and so free of the
    // screen factors.
    EXPECT_EQ(badge->position(), (Point{45, 45}));
    EXPECT_EQ(badge->numberOfRunningActions(), 1u);
    engine::Label* number = nullptr;
    for (const auto& child : shell->children())
      if (auto* label = dynamic_cast<engine::Label*>(child.get())) number = label;
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->string(), std::to_string(j));
    EXPECT_EQ(number->fontName(), "2");
    EXPECT_FLOAT_EQ(number->fontSize(), 40);
    EXPECT_EQ(number->color(), engine::Color3B::black());
    EXPECT_EQ(number->zOrder(), 16);
    EXPECT_EQ(number->position(), (Point{45, 45}));
  }

  // The shells pulse from (sx, sy) to sy in sx seconds, then to 1.1 sy in 1.1 sx seconds;
  // the badges from 1.0 to 1.1 likewise on their own clock of 1.0 and 1.1 s.
  const double built = now() - kFrame;  // the pulse has run the boot's frame
  EXPECT_NEAR(sand->shell(1)->scaleX(), sx, 4e-3) << "it starts from the screen factors";
  EXPECT_NEAR(sand->shell(1)->scaleY(), sy, 4e-3);
  // The checks below alternate between two clocks in order of time, because advanceTo moves
  // forward.
  advanceTo(built + 1.0);
  EXPECT_NEAR(sand->badge(1)->scaleX(), 1.0f, 2e-3);
  advanceTo(built + sx);
  EXPECT_NEAR(sand->shell(1)->scaleX(), sy, 4e-3);
  EXPECT_NEAR(sand->shell(1)->scaleY(), sy, 4e-3);
  // End of the badge's second stretch: 1.0 s plus 1.1 s.
  advanceTo(built + 2.1);
  EXPECT_NEAR(sand->badge(1)->scaleX(), 1.1f, 2e-3);
  // End of the shell's second stretch: sx + 1.1 sx = 2.1 sx seconds.
  advanceTo(built + 2.1 * sx);
  EXPECT_NEAR(sand->shell(1)->scaleX(), 1.1f * sy, 4e-3);

  // All nine shapes are built once, with the same resting z of 5; the rounds then place and show
  // these same sprites.
  for (int s = 1; s <= 9; ++s) {
    SCOPED_TRACE("shape " + std::to_string(s));
    ASSERT_TRUE(sand->shadow(s) && sand->piece(s) && sand->marker(s));
    EXPECT_EQ(sand->shadow(s)->fileName(), formatted("%dSandyMath.png", s));
    EXPECT_EQ(sand->piece(s)->fileName(), formatted("%dSandyDecoration_Shape.png", s));
    EXPECT_EQ(sand->piece(s)->tag(), s);
    EXPECT_EQ(sand->marker(s)->fileName(), "Zq_hint.png");
    EXPECT_FALSE(sand->marker(s)->isVisible());
    EXPECT_FLOAT_EQ(sand->marker(s)->scaleX(), sx);
    EXPECT_FLOAT_EQ(sand->marker(s)->scaleY(), sy);
    for (Sprite* sprite : {sand->shadow(s), sand->piece(s), sand->marker(s)}) EXPECT_EQ(sprite->zOrder(), 5);
  }

  auto* hint = dynamic_cast<Sprite*>(sand->hintButton());
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->fileName(), kHintPicture);
  EXPECT_EQ(hint->position(), designPoint(80, 700));
  EXPECT_EQ(hint->zOrder(), 500);
  EXPECT_FLOAT_EQ(hint->scaleX(), sx);
  EXPECT_FLOAT_EQ(hint->scaleY(), sy);
}

// The points lie in each piece's own space, so a wide screen must leave them and the scale of 1
// unchanged.
TEST_F(SandTest, DecorationsRideOnTheirPiecesUnscaledAtTheirOwnPoints) {
  const struct {
    int piece;
    const char* picture;
    Point at;
  } decorations[] = {
      {1, "1SandyDecoration_1.png", {122, 96}}, {1, "1SandyDecoration_2.png", {112, 57}},
      {2, "2SandyDecoration_1.png", {83, 141}}, {4, "4SandyDecoration_1.png", {94, 128}},
      {4, "4SandyDecoration_2.png", {94, 128}}, {5, "5SandyDecoration_1.png", {81, 122}},
      {6, "6SandyDecoration_1.png", {80, 94}},  {7, "7SandyDecoration_1.png", {137, 109}},
      {8, "8SandyDecoration_1.png", {151, 66}},
  };
  My_ScreenSize = {1280, 800};
  DozeduMathShapes* sand = bootLevel();
  // Counting all children first rules out extra ones; finding each of the nine by picture then
  // rules out a wrong one.
  size_t total = 0;
  for (int s = 1; s <= 9; ++s) total += sand->piece(s)->childrenCount();
  EXPECT_EQ(total, std::size(decorations)) << "pieces 3 and 9 have none";
  for (const auto& d : decorations) {
    SCOPED_TRACE(d.picture);
    Sprite* found = nullptr;
    for (const auto& child : sand->piece(d.piece)->children())
      if (auto* sprite = dynamic_cast<Sprite*>(child.get()); sprite && sprite->fileName() == d.picture) found = sprite;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->position(), d.at);
    EXPECT_EQ(found->zOrder(), 5);
    EXPECT_FLOAT_EQ(found->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(found->scaleY(), 1.0f);
  }
}

// The round table -------------------------------------------------------------------------------

TEST_F(SandTest, EachRoundLaysOutItsShadowsPiecesAndGlobalsByTheRoundTable) {
  My_ScreenSize = {1280, 800};
  // A piece waiting at home is shown smaller than its shadow, by a factor of 1.2. Snapping brings
  // it to full size.
  const float homeScale = static_cast<float>(static_cast<double>(screenFactorMean()) / 1.2);
  DozeduMathShapes* sand = bootLevel();
  for (int round = 1; round <= 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::vector<RoundRow> rows = rowsOf(round);
    ASSERT_EQ(sand->round(), round);
    EXPECT_EQ(sand->lastIndex(), static_cast<int>(rows.size()) - 1);
    // Unused entries of a row are 0, so round 1 must read 4, 1, 0, 0.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(arr[round][i], i < rows.size() ? rows[i].shape : 0);
    // Ten entries, so that shape numbers 1 to 9 index it directly.
    std::vector<bool> inRound(10, false);
    for (const RoundRow& r : rows) {
      SCOPED_TRACE("shape " + std::to_string(r.shape));
      inRound[r.shape] = true;
      EXPECT_EQ(sand->shadow(r.shape)->position(), designPoint(r.target.x, r.target.y));
      EXPECT_TRUE(sand->shadow(r.shape)->isVisible());
      EXPECT_EQ(sand->marker(r.shape)->position(), designPoint(r.target.x, r.target.y));
      EXPECT_EQ(sand->piece(r.shape)->position(), designPoint(r.home.x, r.home.y));
      EXPECT_FLOAT_EQ(sand->piece(r.shape)->scaleX(), homeScale);
      EXPECT_FLOAT_EQ(sand->piece(r.shape)->scaleY(), homeScale);
      EXPECT_EQ(Zorder[r.shape][0], r.z);
      EXPECT_EQ(Zorder[r.shape][1], 0);
      // The globals hold the home point in design units, unlike the piece's position, which is
      // scaled to the screen.
      EXPECT_EQ(pos[r.shape][0], static_cast<int>(r.home.x));
      EXPECT_EQ(pos[r.shape][1], static_cast<int>(r.home.y));
    }
    for (int s = 1; s <= 9; ++s) {
      if (inRound[s]) continue;
      for (Sprite* sprite : {sand->shadow(s), sand->piece(s), sand->marker(s)}) EXPECT_EQ(sprite->position(), kParkingPoint);
    }
    if (round == 1) {  // only the round's pairs are written; the rest are as a new process has them
      for (int s : {0, 2, 3, 5, 6, 7, 8, 9}) {
        EXPECT_EQ(Zorder[s][0], 0);
        EXPECT_EQ(pos[s][0], 0);
        EXPECT_EQ(pos[s][1], 0);
      }
    }
    if (round == 5) {  // shape 3 kept what round 4 stored
      // Round 4 gives shape 3 the home (260, 226) and z 7. Round 5 uses shapes 4, 8 and 2, so
      // these entries are not overwritten.
      EXPECT_EQ(Zorder[3][0], 7);
      EXPECT_EQ(pos[3][0], 260);
      EXPECT_EQ(pos[3][1], 226);
    }
    playRound();
    // Just past the 1.5 s after which the next round is loaded, so the next pass sees a finished
    // layout.
    advance(1.6);
  }
  // The counter goes one beyond the last round, which is how the level shows that nothing is left
  // to load.
  EXPECT_EQ(sand->round(), 13);
}

TEST_F(SandTest, RoundRowsAreTheExportedTableAndRowZeroAndShapeNineAreUnused) {
  // Written out separately from kRoundTable, as this test covers the whole array with its zero row
  // and its unused entries.
  const int rows[13][4] = {{0, 0, 0, 0}, {4, 1, 0, 0}, {4, 3, 6, 0}, {5, 7, 2, 0}, {5, 8, 3, 0},
                           {4, 8, 2, 0}, {7, 1, 6, 0}, {8, 1, 3, 0}, {1, 4, 3, 0}, {2, 5, 1, 0},
                           {2, 6, 7, 3}, {8, 2, 6, 1}, {4, 1, 2, 3}};
  for (int r = 0; r <= 12; ++r)
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(arr[r][i], rows[r][i]) << "row " << r << " entry " << i;
      EXPECT_NE(arr[r][i], 9);
    }
}

// Picking, dragging, snapping, dropping ---------------------------------------------------------

TEST_F(SandTest, PiecesDroppedAwayFallHomeAndSnappedOnesStayFullSizeOnTheirShadows) {
  // Follows shape 4 through a drop, a snap and a second attempt to pick it, on the design screen,
  // where the mean factor is 1 and the home scale is 1 / 1.2.
  DozeduMathShapes* sand = bootLevel();
  const float homeScale = static_cast<float>(1.0 / 1.2);
  Sprite* square = sand->piece(4);
  const Point home = square->position();

  // Picked and dropped away from its shadow.
  size_t mark = audio().mark();
  down(centreOf(*square));
  EXPECT_EQ(sand->dragState(), DozeduMathShapes::DragState::Dragging);
  EXPECT_EQ(sand->selectedShape(), 4);
  move(600, 300);
  move(620, 320);
  EXPECT_EQ(square->position(), (Point{620, 320}));
  // While dragged, the piece lies above all other pieces, with its own shadow directly beneath it.
  EXPECT_EQ(square->zOrder(), 200);
  EXPECT_EQ(sand->shadow(4)->zOrder(), 199);
  // Shape 9 belongs to no round, so its hidden marker is free to mark the finger for the snap
  // check.
  EXPECT_EQ(sand->marker(9)->position(), (Point{620, 320})) << "the probe follows the finger";
  up(620, 320);
  // The pick sound and the fall sound, with no praise: a drop elsewhere counts as no placement.
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kPickSound, kFallSound}));
  EXPECT_EQ(square->position(), home);
  EXPECT_FLOAT_EQ(square->scaleX(), homeScale);
  EXPECT_EQ(square->zOrder(), 10) << "its resting z in round 1";
  EXPECT_EQ(sand->shadow(4)->zOrder(), 5);
  EXPECT_EQ(sand->dragState(), DozeduMathShapes::DragState::Idle);
  EXPECT_EQ(sand->placedCount(), 0);

  // Snapped while moving: further moves of that touch move nothing, the release drops nothing.
  Sprite* shadow = sand->shadow(4);
  // The same piece is dragged again from home, which also shows that a fall leaves it ready to be
  // picked.
  const double snapped = slideOnto(*square, *shadow);
  ASSERT_GT(snapped, 0);
  EXPECT_EQ(sand->dragState(), DozeduMathShapes::DragState::Idle);
  EXPECT_TRUE(sand->isShapePlaced(4));
  EXPECT_EQ(square->position(), shadow->position());
  EXPECT_FLOAT_EQ(square->scaleX(), 1.0f);
  EXPECT_GT(square->numberOfRunningActions(), 0u) << "it wiggles";
  mark = audio().mark();
  // The finger from slideOnto is still down, so this belongs to the touch that made the snap.
  move(100, 100);
  EXPECT_EQ(square->position(), shadow->position());
  up(100, 100);
  EXPECT_TRUE(soundsSince(mark).empty()) << "no fall";
  EXPECT_EQ(square->zOrder(), 10);
  advance(0.31);
  EXPECT_FLOAT_EQ(square->rotation(), 0.0f) << "the wiggle ends upright";

  // A placed piece cannot be picked again.
  mark = audio().mark();
  // The piece now lies full size on the shadow's place, so a touch at its centre would pick it if
  // the placed flag did not prevent that.
  down(centreOf(*square));
  EXPECT_EQ(sand->dragState(), DozeduMathShapes::DragState::Idle);
  EXPECT_TRUE(soundsSince(mark).empty());
  up(centreOf(*square));
  EXPECT_EQ(square->position(), shadow->position()) << "it stays until the next round parks it";
  EXPECT_FLOAT_EQ(square->scaleX(), 1.0f);
}

TEST_F(SandTest, WiggleTurnsFiveDegreesAndBackThreeTimes) {
  DozeduMathShapes* sand = bootLevel();
  Sprite* square = sand->piece(4);
  ASSERT_GT(slideOnto(*square, *sand->shadow(4)), 0);
  const double snapped = now();
  std::vector<float> peaks;
  // Samples the rotation once a frame, long enough for the wiggle to end, then looks at the
  // largest angle and at the last one.
  for (int i = 0; i < 24; ++i) {
    frames(1);
    peaks.push_back(square->rotation());
  }
  float highest = 0;
  for (float r : peaks) highest = std::max(highest, r);
  EXPECT_NEAR(highest, 5.0f, 0.01f);
  EXPECT_FLOAT_EQ(peaks.back(), 0.0f);
  EXPECT_EQ(square->numberOfRunningActions(), 0u) << "done after 0.3 s";
  (void)snapped;
}

TEST_F(SandTest, TouchEndGivesTheLastPickedPieceItsRestingZOnlyAfterAPick) {
  DozeduMathShapes* sand = bootLevel();
  // Round 1 gives the pieces resting z values of 10 and 7, yet they keep the 5 they were built
  // with until a pick.
  tap(Point{500, 150});  // on the sand, before any pick
  for (int s : {4, 1}) {
    EXPECT_EQ(sand->piece(s)->zOrder(), 5);
    EXPECT_EQ(sand->shadow(s)->zOrder(), 5);
  }
  // Picked and let go without a move.
  Sprite* circle = sand->piece(1);
  // Shape 1 rests at z 7 in round 1.
  tap(centreOf(*circle));
  EXPECT_EQ(circle->zOrder(), 7);
  EXPECT_EQ(sand->shadow(1)->zOrder(), 5);
  // Every later touch end sets the last picked piece's z again, even without a pick.
  sand->reorderChild(circle, 42);
  tap(Point{500, 150});
  EXPECT_EQ(circle->zOrder(), 7);
  EXPECT_EQ(sand->piece(4)->zOrder(), 5);
}

// The snap compares two boxes of marker size, the target's marker and the probe under the finger.
// On the design screen a full marker width apart still touches: with the target at x 492, a finger
// at 532 makes boxes 472..512 and 512..552. At 1.05 widths the finger is at 534, leaving a gap of
// 2.
TEST_F(SandTest, SnapComesWithinOneMarkerOfTheTargetEdgesIncluded) {
  struct Case {
    const char* name;
    Point offset;  // from the target, in marker sizes at the screen factors
    bool snaps;
  };
  // Edges that touch count; exact on the design screen, where every box edge is whole.
  const Case designScreen[] = {
      {"on the target", {0, 0}, true},          {"a marker width to the right", {1, 0}, true},
      {"a marker height below", {0, -1}, true},  {"corner to corner", {-1, 1}, true},
      {"just beyond the width", {1.05f, 0}, false}, {"just beyond the height", {0, 1.05f}, false},
  };
  // On this screen the scaled box edges need not be whole numbers, so these cases stay 5 % of a
  // marker away from the edge.
  const Case wideScreen[] = {
      {"within the width", {0.95f, 0}, true},    {"within the height", {0, -0.95f}, true},
      {"beyond the width", {-1.05f, 0}, false},  {"beyond the height", {0, 1.05f}, false},
  };
  const struct {
    engine::Size screen;
    std::vector<Case> cases;
  } screens[] = {{{1024, 768}, {std::begin(designScreen), std::end(designScreen)}},
                 {{1280, 800}, {std::begin(wideScreen), std::end(wideScreen)}}};
  for (const auto& screen : screens) {
    for (const Case& c : screen.cases) {
      SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(static_cast<int>(screen.screen.width)));
      My_ScreenSize = screen.screen;
      // A fresh layer for each case, so a snap in one leaves no placed flag for the next.
      DozeduMathShapes* sand = bootLevel();
      Sprite* circle = sand->piece(1);
      const Point target = sand->marker(1)->position();
      const Point finger = target + Point{c.offset.x * kMarkerSize * screenFactorX(),
                                          c.offset.y * kMarkerSize * screenFactorY()};
      down(centreOf(*circle));
      // One jump straight to the test point; sliding there could pass through the snapping range
      // on the way.
      move(finger);
      EXPECT_EQ(sand->isShapePlaced(1), c.snaps);
      EXPECT_EQ(circle->position(), c.snaps ? target : finger);
      up(finger);
    }
  }
}

// A single press lands on the hint button and on two pieces at once, to show that the button does
// not keep the touch from the pieces.
TEST_F(SandTest, OverlappingPiecesGiveTheFirstInRowOrderAndAHintPressPicksToo) {
  // Registered before the layer is built, in place of the fixture's 150 x 150 pictures.
  picture("4SandyDecoration_Shape.png", 2000, 2000);  // round 1: shape 4, then 1, both
  picture("1SandyDecoration_Shape.png", 2000, 2000);  // covering the whole screen
  DozeduMathShapes* sand = bootLevel();
  // The instruction that the level plays by itself must be over the mark's edge, or it would be
  // mistaken for the one from the hint.
  frames(40);  // past the instruction
  const size_t mark = audio().mark();
  down(kHintAt);
  EXPECT_EQ(sand->selectedShape(), 4);
  EXPECT_EQ(sand->dragState(), DozeduMathShapes::DragState::Dragging);
  // The order shows that the hint answers first and the piece is picked after it.
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kInstruction, kPickSound}));
  EXPECT_EQ(sand->hintButton()->numberOfRunningActions(), 2u) << "busy guard and jelly press";
  EXPECT_EQ(sand->piece(4)->position(), sand->convertToNodeSpace(kHintAt));
  up(kHintAt);

  // The hint ignores presses for 2.0 s.
  const size_t again = audio().mark();
  down(kHintAt);
  EXPECT_EQ(played(kInstruction, again), 0);
  up(kHintAt);
  // Waits out the button's guard, after which a press plays the instruction again.
  advance(2.0);
  const size_t later = audio().mark();
  down(kHintAt);
  EXPECT_EQ(played(kInstruction, later), 1);
  up(kHintAt);
}

TEST_F(SandTest, AFinishedRoundsPlacesPickNothingOnceTheNextRoundIsLoaded) {
  DozeduMathShapes* sand = bootLevel();
  // Noted before the round is played, since the next round moves the shadows.
  std::vector<Point> placedAt;
  for (int s : {4, 1}) placedAt.push_back(sand->shadow(s)->position());
  const double last = playRound();
  ASSERT_GT(last, 0);
  advanceTo(last + 1.6);
  ASSERT_EQ(sand->round(), 2);
  // Round 2's pieces wait at heights 210 to 220 and are about 125 high, while these points are at
  // 591 and 416. A pick here could come only from something left over from round 1.
  for (Point p : placedAt) {
    const size_t mark = audio().mark();
    tap(p);
    EXPECT_TRUE(soundsSince(mark).empty());
    EXPECT_EQ(sand->dragState(), DozeduMathShapes::DragState::Idle);
  }
  for (int s : {4, 1}) EXPECT_FALSE(sand->isShapePlaced(s)) << "the flags are cleared";
  EXPECT_EQ(sand->placedCount(), 0);
}

// Touches go off with the last snap and come back with the next round, so a child cannot drag
// pieces that are about to be parked.
TEST_F(SandTest, TouchesAreOffBetweenRoundsAndTheLoaderTurnsThemOn) {
  DozeduMathShapes* sand = bootLevel();
  const double last = playRound();
  EXPECT_FALSE(sand->isTouchEnabled());
  advanceTo(last + 1.5 - 2 * kFrame);
  EXPECT_FALSE(sand->isTouchEnabled());
  frames(3);
  EXPECT_TRUE(sand->isTouchEnabled());
}

TEST_F(SandTest, AfterTheLastRoundTheLoaderParksEverythingAndReadsNoRow) {
  DozeduMathShapes* sand = bootLevel();
  double last = 0;
  for (int round = 1; round <= 12; ++round) {
    last = playRound();
    // The last round is left without the wait, so the checks below see the state before the loader
    // runs.
    if (round < 12) advanceTo(last + 1.6);
  }
  EXPECT_EQ(sand->round(), 13);
  // The next level is unlocked together with the last snap, not when the chooser appears.
  EXPECT_EQ(LevelNo1, 12);
  advanceTo(last + 1.6);
  EXPECT_FALSE(sand->isTouchEnabled());
  // The loader also shows the shadows again, although snaps had hidden them; parked, they are off
  // the board.
  for (int s = 1; s <= 9; ++s) {
    EXPECT_EQ(sand->piece(s)->position(), kParkingPoint);
    EXPECT_EQ(sand->shadow(s)->position(), kParkingPoint);
    EXPECT_TRUE(sand->shadow(s)->isVisible());
  }
  // A loader run beyond the rounds keeps everything parked and touches as they are.
  sand->Level_Complete();
  EXPECT_FALSE(sand->isTouchEnabled());
  EXPECT_TRUE(piecesInPlay().empty());
}

// Voices, back key -----------------------------------------------------------------------------

TEST_F(SandTest, VoicePicksFollowTheDrawsRemainder) {
  const struct {
    int draw;
    const char* snap;   // remainder by 3
    const char* round;  // remainder by 4
  } cases[] = {{0, "fantastic .mp3", "fantastic.mp3"},
               {1, "nice.mp3", "great job .mp3"},
               {2, "great job .mp3", "hmm nice 1 .mp3"},
               {3, "fantastic .mp3", "completed .mp3"},
               {7, "nice.mp3", "completed .mp3"},
               {2147483647, "nice.mp3", "completed .mp3"}};
  DozeduMathShapes* sand = bootLevel();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    for (bool snap : {true, false})
      EXPECT_EQ(soundsOfPick(c.draw, [&] { snap ? sand->Vocal() : sand->Appriciation(); }),
                (std::vector<std::string>{"stop", snap ? c.snap : c.round}));
  }
}

TEST_F(SandTest, BackKeyStopsTheVoicesAndShowsTheChooserAtOnce) {
  bootLevel();
  // Past the 0.6 s at which the instruction starts, so that the back key has a voice to stop.
  advance(0.7);
  expectBackToTheChooser();
  EXPECT_EQ(LevelNo1, 11) << "leaving unlocks nothing";
}

TEST_F(SandTest, BuildDoesTheFrameDutiesAndSendsNoAnalyticsHit) {
  // Set before the layer is built. The host points at a closed local port, so a hit sent by
  // mistake would stay on this machine.
  setAnalyticsHost("127.0.0.1:" + std::to_string(engine::test::HttpTestServer::closedPort()));
  DozeduMathShapes* sand = bootLevel();
  ASSERT_NE(sand, nullptr);
  ASSERT_NE(ph11_settingBtns, nullptr);
  EXPECT_EQ(ph11_settingBtns->parent(), sand);
  EXPECT_EQ(ph11_settingBtns->zOrder(), 505);
  ASSERT_NE(sand->celebration(), nullptr);
  EXPECT_EQ(sand->celebration()->zOrder(), 100);
  EXPECT_TRUE(sand->isKeypadEnabled());
  EXPECT_EQ(bridgeCallsTo("hideMore"), 1);
  // Gives a hit that was sent late or from another thread time to show up before the list is
  // checked.
  advance(0.5);
  EXPECT_TRUE(httpRequests().empty());
}

}  // namespace
}  // namespace drag_test
