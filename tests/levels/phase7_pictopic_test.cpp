// Level 7, and the quiz rules level 13 shares with it: these tests are written once over a
// QuizLevel and run for level 7 here; phase13_alphatopic_test.cpp runs them for level 13.

#include "matching/phase7_pictopic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "matching_quiz_kit.h"

namespace matching_test {
namespace {

using engine::Director;
using engine::Point;

// Play-through ----------------------------------------------------------------------------

TEST_P(PlayThroughTest, FromTheChooserThroughFiveRoundsBackToTheChooser) {
  // A replay starts with the level after this one already open, a first finish with this one as
  // the highest, so the unlock check at the end runs from both starting points.
  const bool replay = std::get<1>(GetParam());
  const int level = level_->level;
  const int highest = replay ? level + 1 : level;
  ASSERT_NE(startFromChooser<MatchingQuiz>(level, highest), nullptr) << "the level did not start";
  size_t mark = tapMark();
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", level_->instruction}));

  // Every delay after a match is measured from here: the next round's arrival, the board's settled
  // state and the return to the chooser. It has to be the time that playPair returns, not the time
  // after the extra 0.25 s.
  double lastMatch = 0;
  int milestones = 0;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    // Each pair takes two frames, one for its object and one for its partner, so a round of 4
    // slots has 2 objects.
    ASSERT_EQ(framesInPlay().size(), static_cast<size_t>(kRoundSlots[round]));
    ASSERT_EQ(objectsInPlay().size(), static_cast<size_t>(kRoundSlots[round] / 2));
    EXPECT_FALSE(quiz()->isHintLocked()) << "a round's voice must not lock the hint";
    for (int k = 0; k < kRoundSlots[round] / 2; ++k) {
      ASSERT_FALSE(objectsInPlay().empty());
      mark = audio().mark();
      // A found pair leaves play, so the front of the list is a new object on each pass. The
      // second argument makes the partner the first tap on odd k, so both tap orders are played in
      // the same round.
      lastMatch = playPair(objectsInPlay().front(), k % 2);  // in either order
      advance(0.25);
      const int pairs = quiz()->pairsFound();
      SCOPED_TRACE("pairs " + std::to_string(pairs));
      bool milestone = false;
      // The comparison binds tighter than the assignment, so this turns true once the pair count
      // equals one of the listed totals. The next line then adds it as 0 or 1.
      for (int m : kDoneAfterPairs) milestone |= m == pairs;
      milestones += milestone;
      // The order of the list matters: both taps, the level's own pair sound if it has one, then
      // the stop that comes before the praise, and the done sound last. The word praise stands in
      // for whichever voice was drawn.
      std::vector<std::string> expected{kTapSound, kTapSound};
      if (level_->pairSound) expected.push_back(kPairSound);
      expected.insert(expected.end(), {"stop", "praise"});
      if (milestone) expected.push_back(kDoneSound);
      EXPECT_EQ(soundsSince(mark), expected);
      // The bursts are counted over the whole play-through, so those of earlier milestones must
      // still be there when a new one appears.
      EXPECT_EQ(particlesShown(kDoneTexture), milestones);
    }
    ASSERT_TRUE(objectsInPlay().empty()) << "the board is not cleared after its pairs";
    // The fifth round has no successor. What follows it is the end of the level, checked after the
    // loop.
    if (round < 4) {
      mark = audio().mark();
      if (round > 0) {  // round 2's time is the one-pending-run rule's (a test of its own)
        // This is a window around the due time: two frames before it the board must still be
        // empty, and three frames later, one frame past it, the next round must stand. A delay
        // that is off by a few frames either way fails.
        advanceTo(lastMatch + kLaterRoundDelay - 2 * kFrame);
        EXPECT_TRUE(framesInPlay().empty()) << "the next round came too early";
        frames(3);
        EXPECT_EQ(framesInPlay().size(), static_cast<size_t>(kRoundSlots[round + 1]))
            << "the next round is not there " << kLaterRoundDelay << " s after the last match";
      }
      advanceTo(lastMatch + kNextRoundWait);
      // The mark was set after the last match's sounds had been read, so just the new round's
      // instruction may appear, once and with no stop before it.
      EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{level_->instruction}));
    }
  }
  EXPECT_EQ(quiz()->pairsFound(), kQuizPairs);
  EXPECT_EQ(milestones, 5);

  expectUnlockStep(level, highest);

  // Same window as for the rounds: the quiz layer must still be running two frames before the end
  // is due.
  advanceTo(lastMatch + level_->endSeconds - 2 * kFrame);
  EXPECT_NE(quiz(), nullptr) << "the chooser came too early";
  expectChooserAt(lastMatch + level_->endSeconds,
                  ::testing::PrintToString(level_->endSeconds) + " s after the last match");
}

// Build and layout ------------------------------------------------------------------------

TEST_P(QuizRulesTest, BuildShowsTheBackdropsAndTheHintButtonByTheScreenFactors) {
  // The size must be set before the factors are read and the level is built. This screen has
  // another shape than the 1024 by 768 design area, so a mix-up of the x and y factors would show.
  My_ScreenSize = {1280, 800};
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  bootLevel();
  // The first two backdrops take a scale that depends on the level under test; the popup is drawn
  // at the plain screen factors in both levels.
  const struct {
    const char* picture;
    float factor;
  } backdrops[] = {{"phase7_ipad.png", level_->backdropScale},
                   {"phase7_bg.png", level_->backdropScale},
                   {"phase7_popup.png", 1.0f}};
  for (const auto& b : backdrops) {
    SCOPED_TRACE(b.picture);
    engine::Node* backdrop = findByPicture(b.picture);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->parent(), quiz());
    EXPECT_EQ(backdrop->zOrder(), 0);
    EXPECT_EQ(backdrop->position(), designPoint(512, 384));
    EXPECT_FLOAT_EQ(backdrop->scaleX(), b.factor * sx);
    EXPECT_FLOAT_EQ(backdrop->scaleY(), b.factor * sy);
  }
  // The cast is needed to read the file name, and it gives null both for a missing button and for
  // one that is not a sprite. The assertion below covers both.
  auto* hint = dynamic_cast<engine::Sprite*>(quiz()->hintButton());
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->fileName(), level_->hintPicture);
  EXPECT_EQ(hint->position(), designPoint(80, 700));
  EXPECT_FLOAT_EQ(hint->scaleX(), sx);
  EXPECT_FLOAT_EQ(hint->scaleY(), sy);
}

// One round's expected board for a fixed list of random draws. In each row object k stands at
// frame k and partner k at frame n/2 + k, so with 6 slots partner 0 shares the place of frame 3.
struct LayoutCase {
  const char* name;
  void (MatchingQuiz::*builder)(float);  // null: the layer's own build
  // One draw for each swap, so a round of n slots lists n - 1 of them: 3, 5 and 7 here.
  std::vector<int> draws;
  QuizLayout layout;
  // Worked for round 1: starting from 0 1 2 3, draw 5 mod 4 = 1 swaps places 3 and 1, draw 7 mod 3
  // = 1 swaps 2 and 1, draw 2 mod 2 = 0 swaps 1 and 0. That leaves 2 0 3 1, and adding 1 gives 3 1
  // 4 2.
  std::vector<int> slotOrder;
  // In each row this equals slotOrder[k + 1], counted from 0: round 1's order 3 1 4 2 gives its
  // two pairs the pictures 1 and 4.
  std::vector<int> numbers;       // picture number of pair k
  std::vector<Point> objects;     // where object k stands
  std::vector<Point> partners;    // where partner k stands
  std::vector<Point> frames;      // where frame i stands
};

TEST_P(QuizRulesTest, LaysEachRoundOutByTheShuffleDraws) {
  // Slot order: for i = n-1 down to 1 swap i and (draw mod (i + 1)), then add 1.
  const LayoutCase cases[] = {
      {"round 1 at build", nullptr, {5, 7, 2}, QuizLayout::Grid2x2, {3, 1, 4, 2}, {1, 4},
       {{379, 290}, {379, 480}}, {{660, 290}, {660, 480}},
       {{379, 290}, {379, 480}, {660, 290}, {660, 480}}},
      {"stage3", &MatchingQuiz::stage3, {4, 9, 2, 5, 1}, QuizLayout::Grid3x2, {1, 2, 4, 3, 6, 5},
       {2, 4, 3}, {{300, 480}, {500, 480}, {300, 290}}, {{700, 480}, {700, 290}, {500, 290}},
       {{300, 480}, {500, 480}, {300, 290}, {700, 480}, {700, 290}, {500, 290}}},
      {"stage4", &MatchingQuiz::stage4, {11, 3, 20, 6, 2, 7, 1}, QuizLayout::Grid4x2,
       {1, 7, 5, 6, 2, 3, 8, 4}, {7, 5, 6, 2},
       {{220, 480}, {620, 290}, {220, 290}, {420, 290}},
       {{420, 480}, {620, 480}, {800, 290}, {800, 480}},
       {{220, 480}, {620, 290}, {220, 290}, {420, 290}, {420, 480}, {620, 480}, {800, 290}, {800, 480}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Random& random = Director::instance().random();
    size_t mark = audio().mark();
    // Round 1 is built while the level boots, so its draws must be scripted beforehand. The later
    // rounds are built by a direct call, and scripting before the boot would let round 1 use up
    // their draws.
    if (!c.builder) {
      for (int d : c.draws) random.script(d);
      bootLevel();
    } else {
      bootLevel();
      for (int d : c.draws) random.script(d);
      // Taking the mark again leaves the boot's own stop and instruction out of the comparison.
      mark = audio().mark();
      (quiz()->*c.builder)(0);
    }
    // Each case boots a new layer, so the pointer has to be fetched again here.
    MatchingQuiz* q = quiz();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(random.scriptedLeft(), 0u) << "one draw per swap";
    EXPECT_EQ(q->layout(), c.layout);
    const int n = static_cast<int>(c.slotOrder.size());
    ASSERT_EQ(q->slotCount(), n);
    std::vector<int> order;
    // The order is read from index 0, while objects, partners and frames below are asked for from
    // 1.
    for (int i = 0; i < n; ++i) order.push_back(q->slotOrder(i));
    EXPECT_EQ(order, c.slotOrder);
    // The build stops whatever played before; a new round's voice does not.
    const std::vector<std::string> sounds =
        c.builder ? std::vector<std::string>{level_->instruction}
                  : std::vector<std::string>{"stop", level_->instruction};
    EXPECT_EQ(soundsSince(mark), sounds);

    // The round that comes with the level stands still at first; a round built later turns in,
    // with one action on each item and frame.
    const bool spins = c.builder != nullptr;
    for (int k = 0; k < n / 2; ++k) {
      SCOPED_TRACE("pair " + std::to_string(k));
      engine::Sprite* object = q->object(k + 1);
      engine::Node* partner = q->partner(k + 1);
      ASSERT_NE(object, nullptr);
      ASSERT_NE(partner, nullptr);
      EXPECT_EQ(object->tag(), k + 1);
      // Object and partner of a pair carry the same tag, and this is what a match is judged by.
      EXPECT_EQ(partner->tag(), k + 1);
      EXPECT_EQ(object->fileName(), formatted("phase7_obj%d.png", c.numbers[k]));
      // What a partner shows differs between the two levels that share these tests, so both sides
      // go through helpers instead of naming a picture.
      EXPECT_EQ(showing(partner), partnerShowing(c.numbers[k]));
      EXPECT_EQ(object->position(), designPoint(c.objects[k].x, c.objects[k].y));
      EXPECT_EQ(partner->position(), designPoint(c.partners[k].x, c.partners[k].y));
      EXPECT_TRUE(object->isVisible() && partner->isVisible());
      EXPECT_EQ(object->numberOfRunningActions(), spins ? 1u : 0u);
      EXPECT_EQ(partner->numberOfRunningActions(), spins ? 1u : 0u);
    }
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      engine::Sprite* frame = q->frame(i + 1);
      ASSERT_NE(frame, nullptr);
      // Frame tags run from 1 to n and so repeat the tags of objects and partners. A tag by itself
      // does not tell a frame from an item.
      EXPECT_EQ(frame->tag(), i + 1);
      EXPECT_EQ(frame->fileName(), kFramePicture);
      EXPECT_EQ(frame->position(), designPoint(c.frames[i].x, c.frames[i].y));
      EXPECT_EQ(frame->numberOfRunningActions(), spins ? 1u : 0u);
    }
    if (spins) {  // a whole turn in a second: it ends where it began
      advance(1.0 + 2 * kFrame);
      EXPECT_EQ(q->object(1)->numberOfRunningActions(), 0u);
      // A finished turn may be left at 0 or at 360 degrees; the remainder is 0 for both.
      EXPECT_EQ(std::fmod(q->object(1)->rotation(), 360.0f), 0.0f);
      EXPECT_EQ(std::fmod(q->frame(1)->rotation(), 360.0f), 0.0f);
    }
  }
}

// Judging ---------------------------------------------------------------------------------

struct WrongCase {
  const char* name;
  // False makes the first tap a partner too. No object is then selected, so the check must fail
  // even for equal tags.
  bool firstIsObject;
  int firstPair;
  // With the same index as firstPair and a partner first, both taps land on one and the same node,
  // and firstFrame and secondFrame are one frame.
  int secondPair;  // the second tap is always a partner
};

TEST_P(QuizRulesTest, WrongPairFlashesBothTouchedFramesUntilTheyTurnPlainAgain) {
  const WrongCase cases[] = {
      {"object then another's partner", true, 0, 1},
      {"two partners", false, 0, 1},
      {"the same partner twice", false, 0, 0},
  };
  for (const WrongCase& c : cases) {
    SCOPED_TRACE(c.name);
    bootLevel();
    const std::vector<engine::Sprite*> objects = objectsInPlay();
    ASSERT_EQ(objects.size(), 2u);
    // Both branches of the conditional need a common pointer type, so the sprite is cast to its
    // base.
    engine::Node* first = c.firstIsObject ? static_cast<engine::Node*>(objects[c.firstPair])
                                          : partnerOf(*objects[c.firstPair]);
    engine::Node* second = partnerOf(*objects[c.secondPair]);
    ASSERT_TRUE(first && second);
    engine::Sprite* firstFrame = frameOf(*first);
    engine::Sprite* secondFrame = frameOf(*second);
    ASSERT_TRUE(firstFrame && secondFrame);

    size_t mark = audio().mark();
    tapItem(first);
    EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kTapSound});
    // The first tap already puts the right-looking frame on, before anything is judged. It marks
    // the selection, and a wrong second tap has to replace it.
    EXPECT_EQ(firstFrame->fileName(), kFrameRightPicture);
    EXPECT_GT(first->numberOfRunningActions(), 0u) << "the item bounces";
    EXPECT_GT(firstFrame->numberOfRunningActions(), 0u) << "its frame bounces";
    EXPECT_EQ(quiz()->tapCount(), 1);

    mark = audio().mark();
    tap(second);
    // The check runs a little after the tap, so the test steps frame by frame and stops on the
    // frame where the flash begins. The flash length counted below starts from that frame.
    ASSERT_TRUE(framesUntil([&] { return secondFrame->fileName() == kFrameWrongPicture; }, 10));
    EXPECT_EQ(firstFrame->fileName(), kFrameWrongPicture);
    EXPECT_EQ(quiz()->pairsFound(), 0);
    // A wrong pair clears the whole selection, so the next tap counts as a first one again.
    EXPECT_EQ(quiz()->tapCount(), 0);
    EXPECT_EQ(quiz()->objectTag(), 0);
    EXPECT_EQ(quiz()->partnerTag(), 0);
    EXPECT_FALSE(quiz()->objectSelected());
    EXPECT_EQ(objectsInPlay().size(), 2u);
    EXPECT_EQ(framesInPlay().size(), 4u);

    // Rounding is needed because the division can end just under a whole number; 29.999 cut to an
    // int would give 29 frames instead of 30.
    const int flashFrames = static_cast<int>(std::lround(level_->wrongFlashSeconds / kFrame));
    // Two frames before the end both frames still flash; three frames on, one past the end, they
    // are plain.
    frames(flashFrames - 2);
    EXPECT_EQ(firstFrame->fileName(), kFrameWrongPicture);
    EXPECT_EQ(secondFrame->fileName(), kFrameWrongPicture);
    frames(3);
    for (engine::Sprite* frame : framesInPlay()) EXPECT_EQ(frame->fileName(), kFramePicture);
    EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kTapSound, "stop", "try again"}));
  }
}

TEST_P(QuizRulesTest, SecondObjectTapIsIgnoredOnlyInLevel7sRoundOneElseJudgedWrong) {
  for (int round : {1, 2}) {
    const bool ignored = level_->roundOneIgnoresSecondObject && round == 1;
    SCOPED_TRACE("round " + std::to_string(round) + (ignored ? ", ignored" : ", judged"));
    bootLevel();
    // Playing round one to its end brings up round two, where level 7 judges a second object like
    // level 13 does.
    if (round == 2) playRound();
    const std::vector<engine::Sprite*> objects = objectsInPlay();
    ASSERT_GE(objects.size(), 2u);
    engine::Sprite* firstFrame = frameOf(*objects[0]);
    engine::Sprite* secondFrame = frameOf(*objects[1]);
    ASSERT_TRUE(firstFrame && secondFrame);
    tapItem(objects[0]);
    // The wait also outlasts the 0.1 s check delay of the first tap. A second tap inside it would
    // share that check and not be counted by itself.
    advance(0.2);  // the bounce is over

    const size_t mark = audio().mark();
    tap(objects[1]);
    if (ignored) {
      EXPECT_EQ(objects[1]->numberOfRunningActions(), 0u) << "no bounce";
      EXPECT_EQ(secondFrame->numberOfRunningActions(), 0u) << "no bounce";
      // Long enough for a check to have run if the ignored tap had armed one.
      advance(0.3);
      EXPECT_TRUE(soundsSince(mark).empty());
      EXPECT_EQ(secondFrame->fileName(), kFramePicture);
      EXPECT_EQ(firstFrame->fileName(), kFrameRightPicture);
      EXPECT_EQ(quiz()->tapCount(), 1) << "no check";
      EXPECT_EQ(quiz()->objectTag(), objects[0]->tag());
      // The first object is still the one selected: its partner makes the pair.
      tapItem(partnerOf(*objects[0]));
      EXPECT_EQ(quiz()->pairsFound(), 1);
    } else {
      // Read at once, before the check resets the tags: the second object has replaced the first
      // one, and a partner tag of 0 means none is selected.
      EXPECT_EQ(quiz()->objectTag(), objects[1]->tag());
      EXPECT_EQ(quiz()->partnerTag(), 0);
      advance(0.2);
      EXPECT_EQ(firstFrame->fileName(), kFrameWrongPicture);
      EXPECT_EQ(secondFrame->fileName(), kFrameWrongPicture);
      EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kTapSound, "stop", "try again"}));
      EXPECT_EQ(quiz()->tapCount(), 0);
      // The pair count runs on across rounds, so in round two the 2 pairs of round one are still
      // in it.
      EXPECT_EQ(quiz()->pairsFound(), round == 1 ? 0 : 2);
    }
  }
}

TEST_P(QuizRulesTest, TouchOnAFrameOutsideItsPictureJudgesNothing) {
  bootLevel();
  engine::Sprite* object = objectsInPlay().front();
  engine::Sprite* frame = frameOf(*object);
  ASSERT_NE(frame, nullptr);
  const size_t mark = audio().mark();
  // The offset of 62 lies between half the picture, 50, and half the frame, 75, so the point is on
  // the frame alone.
  tap(centreOf(*frame) + Point{0, 62});  // inside the 150-point frame, off the 100-point picture
  advance(0.3);
  EXPECT_TRUE(soundsSince(mark).empty());
  EXPECT_EQ(quiz()->tapCount(), 0);
  EXPECT_FALSE(quiz()->objectSelected());
  EXPECT_EQ(object->numberOfRunningActions(), 0u);
  EXPECT_EQ(frame->numberOfRunningActions(), 0u);
  for (engine::Sprite* f : framesInPlay()) EXPECT_EQ(f->fileName(), kFramePicture);
  // Nothing was selected by it: the pair still plays as usual.
  playPair(object);
  EXPECT_EQ(quiz()->pairsFound(), 1);
}

TEST_P(QuizRulesTest, FoundPairPopsAndItsHiddenItemsCannotBeTouchedAgain) {
  for (bool partnerFirst : {false, true}) {
    SCOPED_TRACE(partnerFirst ? "partner first" : "object first");
    bootLevel();
    engine::Sprite* object = objectsInPlay().front();
    engine::Node* partner = partnerOf(*object);
    ASSERT_NE(partner, nullptr);
    engine::Sprite* objectFrame = frameOf(*object);
    engine::Sprite* partnerFrame = frameOf(*partner);
    ASSERT_TRUE(objectFrame && partnerFrame);
    // The centres are saved before the pair is played, because a found pair is moved to the
    // parking point and its old place could not be read afterwards.
    const Point objectAt = centreOf(*object);
    const Point partnerAt = centreOf(*partner);
    // The pop belongs to the second tap: with the partner first, that is the object's frame. Its
    // position must be saved here for the same reason.
    const Point lastTouchedFrameAt = (partnerFirst ? objectFrame : partnerFrame)->position();

    playPair(object, partnerFirst);
    for (const engine::Node* gone : {static_cast<engine::Node*>(object), partner,
                                     static_cast<engine::Node*>(objectFrame),
                                     static_cast<engine::Node*>(partnerFrame)}) {
      EXPECT_FALSE(gone->isVisible());
      EXPECT_EQ(gone->position(), kParkingPoint);
    }
    engine::ParticleSystem* pop = quiz()->popParticles();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->textureFileName(), kPopTexture);
    EXPECT_EQ(pop->parent(), quiz());
    EXPECT_EQ(pop->zOrder(), 50);
    EXPECT_EQ(pop->position(), lastTouchedFrameAt) << "at the frame touched last";

    advance(0.5);
    const size_t mark = audio().mark();
    tap(objectAt);
    frames(2);
    tap(partnerAt);
    advance(0.3);
    EXPECT_TRUE(soundsSince(mark).empty());
    EXPECT_EQ(quiz()->tapCount(), 0);
    EXPECT_EQ(quiz()->pairsFound(), 1);
    EXPECT_EQ(objectsInPlay().size(), 1u);
    EXPECT_EQ(framesInPlay().size(), 2u);
  }
}

// One pending run per timer ---------------------------------------------------------------

TEST_P(QuizRulesTest, TwoTapsWithinTheCheckDelayAreCheckedOnce) {
  // The tap count goes up in the delayed check, not in the touch itself. Both taps fall before one
  // check, which leaves the count at 1, so the pair is not judged although both halves were
  // touched.
  bootLevel();
  engine::Sprite* object = objectsInPlay().front();
  engine::Node* partner = partnerOf(*object);
  tap(object);
  tap(partner);  // 2 frames later, inside the first tap's 0.1 s
  advance(0.5);
  EXPECT_EQ(quiz()->tapCount(), 1);
  EXPECT_EQ(quiz()->pairsFound(), 0);
  EXPECT_TRUE(object->isVisible());
  EXPECT_TRUE(partner->isVisible());
}

TEST_P(QuizRulesTest, RoundTwoIsBuiltOnceWhenTheFirstStillPendingRunIsDue) {
  const struct {
    const char* name;
    double pause;           // between the two matches of round 1, besides the taps
    bool fromFirstMatch;    // the first match's run was still pending at the second match
  } cases[] = {{"quick matches", 0.0, true}, {"slow matches", 1.5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bootLevel();
    const std::vector<engine::Sprite*> objects = objectsInPlay();
    ASSERT_EQ(objects.size(), 2u);
    const double first = playPair(objects[0]);
    advance(c.pause);
    const size_t mark = audio().mark();
    const double second = playPair(objects[1]);
    // Quick matches: the second match finds the first one's run pending and arms no other, so
    // round 2 comes 1.0 s after the first. With a pause of 1.5 s that run has already passed with
    // a pair still on the board, and the second match arms its own.
    const double due = (c.fromFirstMatch ? first : second) + 1.0;

    advanceTo(due - 2 * kFrame);
    EXPECT_TRUE(framesInPlay().empty()) << "round 2 came too early";
    frames(3);
    EXPECT_EQ(framesInPlay().size(), 6u) << "round 2 not there 1.0 s after its run was armed";
    // Enough time for a second run to build the round again, if one were pending.
    advance(2.5);
    EXPECT_EQ(framesInPlay().size(), 6u);
    EXPECT_EQ(objectsInPlay().size(), 3u);
    int allFrames = 0;
    // The shared prefix finds frames in any of their looks, and the hidden ones of round 1 as
    // well: 4 + 6 = 10. A second build of round 2 would make it 16.
    for (engine::Sprite* s : findAll<engine::Sprite>())
      allFrames += startsWith(s->fileName(), "phase7_button");
    EXPECT_EQ(allFrames, 4 + 6) << "round 2 built more than once";
    EXPECT_EQ(played(level_->instruction, mark), 1);
  }
}

// Hint, voices, back key ------------------------------------------------------------------

TEST_P(QuizRulesTest, HintPlaysTheInstructionAndIgnoresPressesWhileLocked) {
  MatchingQuiz* q = bootLevel();
  const Point hintAt{80, 700};
  EXPECT_FALSE(q->isHintLocked()) << "the opening voice does not lock the hint";
  // Whether the hint cuts off running effects first depends on the level; the tap sound comes
  // before that stop.
  const std::vector<std::string> press =
      level_->hintStopsEffects ? std::vector<std::string>{kTapSound, "stop", level_->instruction}
                               : std::vector<std::string>{kTapSound, level_->instruction};

  size_t mark = audio().mark();
  down(hintAt);
  EXPECT_EQ(soundsSince(mark), press);
  EXPECT_TRUE(q->isHintLocked());
  EXPECT_EQ(q->hintButton()->numberOfRunningActions(), 0u) << "no jelly press";
  up(hintAt);

  const int lockFrames = static_cast<int>(std::lround(level_->hintLockSeconds / kFrame));
  // One 2 stands for the frames already used by the press and its release, the other puts the next
  // press two frames before the lock ends.
  frames(lockFrames - 2 - 2);
  mark = audio().mark();
  down(hintAt);  // two frames before the lock ends
  EXPECT_TRUE(soundsSince(mark).empty());
  up(hintAt);
  frames(2);
  EXPECT_FALSE(q->isHintLocked());
  down(hintAt);
  // The mark is older than the ignored press, so this also shows that the ignored press made no
  // sound at any time.
  EXPECT_EQ(soundsSince(mark), press);
  EXPECT_EQ(q->tapCount(), 0);
}

// The last draw is the largest 32-bit int, 2147483647, which leaves 1 and so picks the same voices
// as draw 1; draw 3 wraps round to the voices of draw 0.
TEST_P(QuizRulesTest, VoicePickFollowsTheDrawsRemainderByThree) {
  const struct {
    int draw;
    const char* praise;
    const char* tryAgain;
  } cases[] = {{0, "fantastic .mp3", "no that's wrong .mp3"},
               {1, "nice.mp3", "no no no .mp3"},
               {2, "great job .mp3", "try again .mp3"},
               {3, "fantastic .mp3", "no that's wrong .mp3"},
               {2147483647, "nice.mp3", "no no no .mp3"}};
  // One layer serves all the cases, as these voices may be repeated: draws 0 and 3 must play the
  // same files.
  MatchingQuiz* q = bootLevel();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    for (bool right : {true, false})
      EXPECT_EQ(soundsOfPick(c.draw, [&] { right ? q->right_sound() : q->wrong_sound(); }),
                (std::vector<std::string>{"stop", right ? c.praise : c.tryAgain}));
  }
}

TEST_P(QuizRulesTest, BackKeyStopsTheVoicesAndShowsTheChooserAtOnce) {
  bootLevel();
  // A selected item with its voice and pending check makes this a departure in the middle of play.
  tapItem(objectsInPlay().front());
  expectBackToTheChooser();
  EXPECT_FALSE(Director::instance().isInTransition());
  EXPECT_EQ(LevelNo1, level_->level) << "leaving unlocks nothing";
}

// The name generator returns a constant, which works for a single value. A second value here would
// need a name of its own, since test names must be unique within a suite.
INSTANTIATE_TEST_SUITE_P(Level7, QuizRulesTest, ::testing::Values(&kPictureQuiz),
                         [](const auto&) { return std::string("PictureQuiz"); });
// Combining one quiz with both booleans gives two runs, first finish and replay.
INSTANTIATE_TEST_SUITE_P(Level7, PlayThroughTest,
                         ::testing::Combine(::testing::Values(&kPictureQuiz), ::testing::Bool()),
                         playThroughName);

}  // namespace
}  // namespace matching_test
