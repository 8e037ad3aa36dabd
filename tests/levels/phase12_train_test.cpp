// Level 12, the train sceneries: shapes dragged from the icon column onto their outlines in
// three views.

#include "action/phase12_train.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

using engine::Label;
using engine::Point;
using engine::Sprite;

// Sound names are compared as whole strings, so the spaces in them, even the one before the
// extension in the praise clips, are part of the name.
inline constexpr const char* kInstruction = "drag the shapes on their objects.mp3";
inline constexpr const char* kTap = "Phase_2_tap button.mp3";
// The name "praise" stands in for whichever of the three clips was drawn, so tests can expect
// "praise" in a sound list without fixing the random draw.
// PraisePickFollowsTheDrawsRemainderByThree checks the clips by their real names.
inline const VoiceFamily kPraise{"praise", {"amazing .mp3", "nice 1 .mp3", "doing good .mp3"}};
inline constexpr float kColumnX = 973;
// Design y of the icon rows, 100 apart from the top down. Rows are numbered from 1, so index 0 is
// filler and must not be used as a row.
inline constexpr float kRowY[5] = {0, 594, 494, 394, 294};
// Indexed by view from 1, like the other view tables; entry 0 is a placeholder.
inline constexpr const char* kViewBackgrounds[4] = {"", "phase12_bgipad.png", "phase12_view2_ipad.png",
                                                    "phase12_view3_ipad.png"};

/// What each outline shows, as the child sees it: the form of the shape that goes there,
/// named by the icon that carries it.
struct Form {
  // The key of the table. An outline picture may stand in more than one view (the four hearts
  // stand in all three), so it needs one entry here and must ask for the same icon wherever it
  // appears.
  const char* outline;
  const char* icon;
};
// Several outlines can share one icon, but an outline appears once, because formOf() stops at the
// first match. An outline missing here is not seen as waiting, so playView() would leave it
// unfilled and believe the view finished.
const Form kForms[] = {
    {"phase12_circle1.png", "circle.png"},          {"phase12_circle2.png", "oval.png"},
    {"phase12_square1.png", "rectangle.png"},       {"phase12_square2.png", "rectangle.png"},
    {"phase12_heart1.png", "phase12_heart.png"},    {"phase12_heart2.png", "phase12_heart.png"},
    {"phase12_heart3.png", "phase12_heart.png"},    {"phase12_heart4.png", "phase12_heart.png"},
    {"phase12_view2_circle.png", "oval2.png"},      {"phase12_view2_square1.png", "trainphase12_square.png"},
    {"phase12_view2_square2.png", "trainphase12_square.png"}, {"phase12_view3_square1.png", "rectangle.png"},
    {"phase12_view3_square2.png", "rectangle.png"}, {"phase12_view3_cricle2.png", "circle.png"},
};

const char* formOf(const std::string& outline) {
  for (const Form& f : kForms)
    if (outline == f.outline) return f.icon;
  // Null also means "not an outline". outlinesWaiting() relies on this to pass over icons, copies
  // and scenery, whose pictures are not in the outline column of kForms.
  return nullptr;
}

// Fixture for the train level. Helpers below find sprites by picture and place, as a child would,
// and drive the level by touches under virtual time. Release times returned by the drag helpers
// are the zero point for the delays the tests check.
class TrainTest : public DragLevelTest {
 protected:
  explicit TrainTest(bool withPictures = true) : DragLevelTest(withPictures) {
    // This must come before the early return, since the play-through runs without made-up pictures
    // and still expects praise clips to be reported under the family name.
    families_ = {kPraise};
    if (!withPictures) return;
    for (const char* name : {"phase12_bgipad.png", "phase12_view2_ipad.png", "phase12_view3_ipad.png"})
      picture(name, 1024, 768);
    // Tests look these up by name and place and not by size, so one size serves for the whole
    // group.
    for (const char* name :
         {"phase12_tree1.png", "phase12_tree2.png", "phase12_house.png", "phase12_sun.png", "phase12_bug_nest.png",
          "phase12_view2_tree2.png", "phase12_view2_tree1.png", "phase12_view2_lake.png", "phase12_view2_tree.png",
          "phase12_view2_tree_hole_large.png", "phase12_view2_tree_hole_small.png", "phase12_view3_trees.png",
          "phase12_view3_string1.png", "phase12_view3_string2.png", "phase12_view3_string3.png",
          "phase12_view3_bow_arrow.png", "phase12_view3_house.png"})
      picture(name, 120, 120);
    for (int n = 1; n <= 4; ++n) picture(formatted("phase12_leaf%d.png", n), 56, 56);
    // The picture of the target zones. The level scales it by 0.3, so at a screen factor of 1 a
    // zone is a box of 72 * 0.3 = 21.6 on a side.
    picture("phase15_1Icon-72.png", 72, 72);
    picture("1.png", 90, 90);
    shapePicture("circle.png", 70, 70);
    shapePicture("rectangle.png", 80, 50);
    // The width keeps a heart to one zone. Half a heart and half a zone make 26 + 10.8 = 36.8,
    // while the closest wrong heart zone to a heart outline is 55 away in x (view 3, outline at
    // 283, zone at 338). A much wider picture would fill two zones at once, as
    // ACopyOverTwoZonesOfItsKindFillsBoth does on purpose.
    shapePicture("phase12_heart.png", 52, 48);
    shapePicture("oval.png", 52, 68);
    shapePicture("oval2.png", 56, 72);
    shapePicture("trainphase12_square.png", 60, 60);
  }
  /// A shape's picture and the pictures of the outlines that show its form, of one size.
  void shapePicture(const std::string& icon, float w, float h) {
    picture(icon, w, h);
    // The level shows the rectangle icon turned by 90 degrees, so its outlines get width and
    // height swapped: an 80 by 50 icon gives outlines of 50 by 80. Other forms keep the icon's
    // size.
    for (const Form& f : kForms)
      if (icon == f.icon) picture(f.outline, f.icon == std::string("rectangle.png") ? h : w,
                                  f.icon == std::string("rectangle.png") ? w : h);
  }

  phase12_train* bootLevel() { return startLevel<phase12_train>(12, 12); }
  // Looks up the running layer afresh on each call. The result is null once the level has given
  // way to the chooser, so callers that run across the end must test it.
  phase12_train* level() const { return runningLayer<phase12_train>(); }

  // What the child sees ----------------------------------------------------------------------

  /// The outlines on the scenery still waiting for a shape.
  std::vector<Sprite*> outlinesWaiting() const {
    return onBoard([](const Sprite& s) { return formOf(s.fileName()) != nullptr; });
  }
  /// The icon in the column that carries the form outline shows, or null.
  Sprite* iconFor(const Sprite& outline) const {
    // The form is null for a picture that is not in kForms; the lambda then rejects each sprite
    // and the result is null.
    const char* form = formOf(outline.fileName());
    std::vector<Sprite*> found = onBoard([&](const Sprite& s) {
      // Icon and resting copy share picture and place, so either may be returned; both have the
      // same centre to drag from. The scale test leaves out a used-up copy, which the level
      // shrinks to 0. The x is compared unscaled, so this helper fits a screen where design and
      // screen x coincide.
      return form && s.fileName() == form && s.positionX() == kColumnX && s.scaleX() > 0;
    });
    return found.empty() ? nullptr : found.front();
  }
  /// The count shown at point, or -1 when no count is shown there.
  int countShownAt(Point at) const {
    for (Label* label : findAll<Label>())
      if (label->isVisible() && label->position() == at) return std::atoi(label->string().c_str());
    return -1;
  }
  /// The sprite on board whose picture is name standing at the design point, or null.
  Sprite* onBoardAt(const std::string& name, Point at) const {
    for (Sprite* s : onBoard(name))
      if (s->position() == designPoint(at.x, at.y)) return s;
    return nullptr;
  }

  // What the child does ----------------------------------------------------------------------

  /// Drags from one point to another over 0.4 s; the time of the release.
  double dragFromTo(Point from, Point to) {
    drag({from, to}, 0.4);
    return now();
  }
  /// Drags the shape of outline's form from its icon onto outline; the time of the release.
  double placeOn(const Sprite& outline) {
    Sprite* icon = iconFor(outline);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. The failure is recorded and -1 is returned in place of a time.
    EXPECT_NE(icon, nullptr) << "no icon for " << outline.fileName();
    if (!icon) return -1;
    return dragFromTo(centreOf(*icon), centreOf(outline));
  }
  /// The picture of the scenery's background.
  std::string sceneryShown() const {
    for (Sprite* s : findAll<Sprite>())
      if (endsWith(s->fileName(), "ipad.png")) return s->fileName();
    return {};
  }
  /// True while the scenery is the one that showed scenery and outlines wait on it.
  bool viewGoesOn(const std::string& scenery) const {
    return sceneryShown() == scenery && !outlinesWaiting().empty();
  }
  /// Fills every outline of the scenery in play, a placement every 1.1 s; the time of the
  /// last release, and the number of placements in placed.
  double playView(int& placed) {
    double last = -1;
    placed = 0;
    // Remembered before the loop, so that the loop ends when the scenery changes and does not
    // start filling the next one.
    const std::string scenery = sceneryShown();
    // The limit of 10 lies above the largest view, which has 9 outlines. It ends the loop when a
    // placement fails to fill its outline and the same one would be tried again and again.
    while (viewGoesOn(scenery) && placed < 10) {
      last = placeOn(*outlinesWaiting().front());
      ++placed;
      // The wait lets the praise (0.1 s) and the stars (0.5 s) of this placement come out before
      // the next drag starts.
      advanceTo(last + 1.1);
    }
    return last;
  }
  /// From now on, watchTo() notes the first frame whose scenery is not scenery.
  void watch(const std::string& scenery) {
    watched_ = scenery;
    // touchAtSwitch_ needs no reset: watchTo() writes it together with switchedAt_, so it has
    // meaning only once switchedAt_ is positive.
    switchedAt_ = touchBackAt_ = -1;
  }
  /// Runs the frames up to the virtual time t one by one, noting a change of scenery, whether
  /// touches were on then, and when they came on after it.
  void watchTo(double t) {
    // The half frame absorbs rounding in the summed frame times. Without it a clock a hair below t
    // would run one frame too many, and the checks here work to within one or two frames.
    while (now() + kFrame / 2 < t) {
      frames(1);
      // The level may be gone during the watched time, so a missing layer counts as touches off.
      const bool touch = level() && level()->isTouchEnabled();
      if (switchedAt_ < 0 && sceneryShown() != watched_) {
        switchedAt_ = now();
        touchAtSwitch_ = touch;
      } else if (switchedAt_ > 0 && touchBackAt_ < 0 && touch) {
        touchBackAt_ = now();
      }
    }
  }
  // The scenery that was up when watch() was called; a different background counts as the switch.
  std::string watched_;
  // Virtual time of the first frame with another scenery, or -1 while none has been seen.
  double switchedAt_ = -1;
  bool touchAtSwitch_ = false;
  // Virtual time at which touches were first seen on after the switch, or -1.
  double touchBackAt_ = -1;

  /// Waits until the next scenery shows outlines (at most 6 s); the time they came, or -1.
  double waitForNextView(const std::string& scenery) {
    // The argument is the scenery being left, not the one expected. Outlines are required as well
    // as the new background, so the caller can start placing when this returns. The 360 frames
    // cover the 5.1 s that a switch can take after the last placement.
    if (!framesUntil([&] { return sceneryShown() != scenery && !outlinesWaiting().empty(); }, 360)) return -1;
    return now();
  }
};

// Play-through ----------------------------------------------------------------------------------

/// Plays with the asset pack; the parameter: a replay of a level below the highest.
class TrainPlayThroughTest : public TrainTest, public ::testing::WithParamInterface<bool> {
 protected:
  TrainPlayThroughTest() : TrainTest(false) {}
};

// Plays the whole level through touches alone and checks sounds, counts, stars and touch state
// around each release. Timed checks look two frames before the due moment, where nothing may have
// happened, and again one or two frames after it.
TEST_P(TrainPlayThroughTest, FromTheChooserThroughThreeSceneriesBackToTheChooser) {
  const bool replay = GetParam();
  // With 13 as the highest level, level 12 has been finished before; with 12 this is its first
  // finish.
  const int highest = replay ? 13 : 12;
  ASSERT_TRUE(playWithThePack("phase12_bgipad.png"));
  phase12_train* train = startFromChooser<phase12_train>(12, highest);
  ASSERT_NE(train, nullptr) << "the level did not start";
  {
    // The record from mark 0 also holds what sounded before the level opened, so only the last two
    // entries are compared.
    const std::vector<std::string> sounds = soundsSince(0);
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(sounds.end() - 2, sounds.end()),
              (std::vector<std::string>{"stop", kInstruction}))
        << "the level speaks its instruction as it opens";
  }
  EXPECT_TRUE(train->isTouchEnabled()) << "touches are on from the start";

  // Placements per view, 24 together. The running total therefore stands at 8 after view 1 and at
  // 15 after view 2, the two milestones tested below.
  const int expectedPlacements[] = {8, 7, 9};
  int total = 0;
  double last = 0;
  for (int view = 1; view <= 3; ++view) {
    SCOPED_TRACE("view " + std::to_string(view));
    int placed = 0;
    const std::string scenery = sceneryShown();
    watch(scenery);
    // Taken before the view is played and after its own instruction has sounded, so the single
    // instruction counted at the end of the view belongs to the next scenery.
    size_t viewMark = audio().mark();
    while (viewGoesOn(scenery) && placed < 10) {
      Sprite* outline = outlinesWaiting().front();
      SCOPED_TRACE(outline->fileName());
      Sprite* icon = iconFor(*outline);
      ASSERT_NE(icon, nullptr);
      // Place and count are read before the drag. The sprite found may be the copy itself, which
      // moves with the finger, so its position afterwards would be no sure guide to the row.
      const Point iconAt = icon->position();
      const int before = countShownAt(iconAt);
      ASSERT_GT(before, 0) << "the icon's row shows how many are left";
      const Point target = outline->position();
      // Particle checks compare with the number shown before this placement, so bursts from
      // earlier placements do not disturb them.
      const int stars = particlesShown(kStarTexture);
      const int done = particlesShown(kDoneTexture);

      size_t mark = audio().mark();
      last = placeOn(*outline);
      ++placed;
      ++total;
      EXPECT_FALSE(outline->isVisible()) << "the outline is filled";
      // Taking the copy clicks (twice on view 2's row 2, whose hidden rectangle is taken
      // too), and so does the drop.
      const std::vector<std::string> clicks = soundsSince(mark);
      EXPECT_GE(clicks.size(), 2u);
      // The number of taps equals the number of sounds, so nothing but clicks was heard during the
      // drag and the drop.
      EXPECT_EQ(static_cast<size_t>(played(kTap, mark)), clicks.size()) << joined(clicks);
      // A count that falls from 1 to 0 is hidden, and countShownAt() reports that as -1.
      EXPECT_EQ(countShownAt(iconAt), before == 1 ? -1 : before - 1);

      mark = audio().mark();
      // watchTo() and not advanceTo(), since a switch armed by an earlier placement may fall
      // inside these waits and must be noted.
      watchTo(last + 0.1 - 2 * kFrame);
      EXPECT_EQ(played(kPraise.clips[0], mark) + played(kPraise.clips[1], mark) + played(kPraise.clips[2], mark), 0);
      watchTo(last + 0.1 + kFrame);
      const std::vector<std::string> praise = soundsSince(mark);
      ASSERT_GE(praise.size(), 2u);
      EXPECT_EQ(std::vector<std::string>(praise.begin(), praise.begin() + 2),
                (std::vector<std::string>{"stop", "praise"}));
      watchTo(last + 0.5 - 2 * kFrame);
      EXPECT_EQ(particlesShown(kStarTexture), stars);
      watchTo(last + 0.5 + kFrame);
      EXPECT_EQ(particlesShown(kStarTexture), stars + 1);
      // The star point need not be the outline's own point: for the circle in view 1 they are
      // (468, 692) and (465, 692), 3 apart, which the tolerance of 5 admits.
      EXPECT_LE(particles(kStarTexture).back()->position().distance(target), 5.0f) << "the stars are on the outline";
      EXPECT_EQ(played(kStarSound, mark), 1);

      // The done particles 0.1 s after the stage check, a second after the placement.
      const bool milestone = total == 8 || total == 15;
      watchTo(last + 1.1 + 2 * kFrame);
      // The total of 24 is not a milestone here. After the last placement no done particles may
      // show at this time; they are checked at 1.5 s below the loop.
      EXPECT_EQ(particlesShown(kDoneTexture), done + (milestone ? 1 : 0));
      if (total == 24) break;
    }
    EXPECT_EQ(placed, expectedPlacements[view - 1]);
    if (view == 3) break;

    // 5.0 s at most until the old scenery is left and 0.1 s until the new one is built, plus two
    // frames of tolerance. The switch may come sooner, when the check that was pending had been
    // armed by an earlier placement.
    watchTo(last + 5.1 + 2 * kFrame);
    ASSERT_GT(switchedAt_, 0) << "the next scenery never came";
    EXPECT_LE(switchedAt_ - last, 5.1 + 2 * kFrame) << "the next scenery comes at most 5 s after the last placement";
    EXPECT_EQ(played(kInstruction, viewMark), 1) << "each new scenery speaks the instruction";
    // Touches are off from leaving the old scenery (0.1 s before the new one shows) for 1.0 s.
    EXPECT_FALSE(touchAtSwitch_);
    // 1.0 s without touches less the 0.1 s already gone when the new scenery shows leaves 0.9 s.
    // The return of touches must fall inside the frames watched above, otherwise touchBackAt_ is
    // still -1 and this fails.
    EXPECT_NEAR(touchBackAt_ - switchedAt_, 0.9, 1.5 * kFrame);
  }
  EXPECT_EQ(total, 24);

  // The end: the unlock step and the done particles with the stage check 1.0 s after the
  // last placement, the chooser 2.0 s after that.
  expectUnlockStep(12, highest);
  const int done = particlesShown(kDoneTexture);
  // Stops two frames short of 1.5 s after the last release; the three frames that follow end one
  // frame past it. The burst is thus pinned to that narrow window.
  advanceTo(last + 1.5 - 2 * kFrame);
  EXPECT_EQ(particlesShown(kDoneTexture), done);
  frames(3);
  EXPECT_EQ(particlesShown(kDoneTexture), done + 1);
  EXPECT_TRUE(train->isTouchEnabled()) << "touches stay on to the end";
  advanceTo(last + 3.0 - 2 * kFrame);
  EXPECT_NE(level(), nullptr) << "the chooser came too early";
  expectChooserAt(last + 3.0, "3.0 s after the last placement");
  expectNothingMissing();
}

// Bool() yields false and true, so the level is played once as a first finish (highest 12) and
// once as a replay (highest 13).
INSTANTIATE_TEST_SUITE_P(Level12, TrainPlayThroughTest, ::testing::Bool(), replayOrFirstFinish);

// Build ----------------------------------------------------------------------------------------

TEST_F(TrainTest, BuildDoesTheFrameDutiesAndSendsTheTrainViewHit) {
  // A local port on which nothing listens: the hit goes nowhere and the test needs no network,
  // while the requested URL can still be read.
  setAnalyticsHost("127.0.0.1:" + std::to_string(engine::test::HttpTestServer::closedPort()));
  phase12_train* train = bootLevel();
  ASSERT_NE(train, nullptr);
  EXPECT_NE(ph12_settingBtns, nullptr);
  EXPECT_EQ(ph12_settingBtns->parent(), train);
  // 505 lies above the hint button at 500, the count labels at 55 and a dragged copy at 100.
  EXPECT_EQ(ph12_settingBtns->zOrder(), 505);
  ASSERT_NE(train->celebration(), nullptr);
  EXPECT_EQ(train->celebration()->zOrder(), 100);
  EXPECT_TRUE(train->isKeypadEnabled());
  EXPECT_TRUE(train->isTouchEnabled());
  EXPECT_EQ(bridgeCallsTo("hideMore"), 1);
  const std::vector<std::string> urls = httpRequests();
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_NE(urls[0].find("&cd=Tovimarel_TrainView&qt="), std::string::npos) << urls[0];
  finishHttp();
}

TEST_F(TrainTest, BuildLaysOutViewOneAndTheIconColumnByTheScreenFactors) {
  // Set before the factors are read and the level is built, as both depend on it. The shape
  // differs from the 1024 by 768 design, so the x and y factors differ and a mix-up of the two
  // would show.
  My_ScreenSize = {1280, 800};
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  phase12_train* train = bootLevel();
  ASSERT_NE(train, nullptr);

  Sprite* background = dynamic_cast<Sprite*>(findByPicture("phase12_bgipad.png"));
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->position(), designPoint(512, 384));
  EXPECT_FLOAT_EQ(background->scaleX(), sx);
  EXPECT_FLOAT_EQ(background->scaleY(), sy);
  EXPECT_EQ(background->zOrder(), 0);

  // Ten zones exist from the start although view 1 uses eight; zones 9 and 10 wait at the origin.
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE("zone " + std::to_string(n));
    Sprite* zone = train->zone(n);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->fileName(), "phase15_1Icon-72.png");
    EXPECT_EQ(zone->zOrder(), -2) << "under the background";
    EXPECT_FLOAT_EQ(zone->scaleX(), 0.3f * sx);
    EXPECT_FLOAT_EQ(zone->scaleY(), 0.3f * sy);
  }

  const struct {
    int row;
    TrainCopy copy;
    const char* picture;
    float rotation;
    int copyZ;
    const char* count;
  } rows[] = {{1, TrainCopy::Circle, "circle.png", 0, 20, "1"},
              {2, TrainCopy::Rectangle, "rectangle.png", 90, 0, "2"},
              {3, TrainCopy::Heart, "phase12_heart.png", 0, 0, "4"},
              {4, TrainCopy::Oval, "oval.png", 0, 20, "1"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.picture);
    const Point at = designPoint(kColumnX, kRowY[r.row]);
    std::vector<Sprite*> here;
    // Backing, icon and copy of a row stand on exactly the same point, so position alone gathers
    // them.
    for (Sprite* s : findAll<Sprite>())
      if (s->position() == at) here.push_back(s);
    ASSERT_EQ(here.size(), 3u) << "backing, icon and copy";
    int backings = 0;
    int shapes = 0;
    for (Sprite* s : here) {
      // Icon and copy have the same picture, so the copy is told apart by its pointer. Its own
      // z-order varies by shape, while backing and icon are at 20.
      EXPECT_EQ(s->zOrder(), s == train->copy(r.copy) ? r.copyZ : 20);
      EXPECT_FLOAT_EQ(s->scaleX(), sx);
      EXPECT_FLOAT_EQ(s->scaleY(), sy);
      if (s->fileName() == "1.png") {
        ++backings;
        continue;
      }
      ++shapes;
      EXPECT_EQ(s->fileName(), r.picture);
      EXPECT_FLOAT_EQ(s->rotation(), r.rotation);
    }
    EXPECT_EQ(backings, 1);
    EXPECT_EQ(shapes, 2);
    EXPECT_EQ(train->icon(r.copy)->position(), at);
    Label* label = nullptr;
    for (Label* l : findAll<Label>())
      if (l->position() == at) label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->string(), r.count);
    EXPECT_EQ(label->fontName(), "helsinki");
    EXPECT_FLOAT_EQ(label->fontSize(), 35);
    EXPECT_EQ(label->zOrder(), 55);
    EXPECT_EQ(label->color(), engine::Color3B::white());
    EXPECT_FLOAT_EQ(label->scaleX(), sx);
    EXPECT_FLOAT_EQ(label->scaleY(), sy);
  }
  const struct {
    TrainCopy copy;
    int z;
  } copies[] = {{TrainCopy::Circle, 20}, {TrainCopy::Rectangle, 0}, {TrainCopy::Heart, 0}, {TrainCopy::Oval, 20}};
  for (const auto& c : copies) {
    SCOPED_TRACE(static_cast<int>(c.copy));
    ASSERT_NE(train->copy(c.copy), nullptr);
    // The tag runs from 0 (not yet touched) to 1 when the circle copy is armed, and to 10 once it
    // has gone back.
    EXPECT_EQ(train->copy(c.copy)->tag(), 0) << "untagged until armed";
    EXPECT_EQ(train->copy(c.copy)->zOrder(), c.z);
    EXPECT_FALSE(train->isArmed(c.copy));
  }
  for (int n = 1; n <= 4; ++n) {
    // The cast counts up from Heart1, so the four heart values must stay consecutive in the enum.
    // For n = 3 it gives Heart3, with picture phase12_heart3.png and tag 23.
    Sprite* heart = train->outline(static_cast<TrainOutline>(static_cast<int>(TrainOutline::Heart1) + n - 1));
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(heart->fileName(), formatted("phase12_heart%d.png", n));
    EXPECT_EQ(heart->tag(), 20 + n);
  }
  auto* hint = dynamic_cast<Sprite*>(train->hintButton());
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->fileName(), kHintPicture);
  EXPECT_EQ(hint->position(), designPoint(80, 700));
  EXPECT_EQ(hint->zOrder(), 500);
}

// The view tables --------------------------------------------------------------------------------

/// One zone block as the Part gives it, with the icon that carries its copy.
struct BlockRow {
  const char* icon;
  // Row in the column, 1 to 4, used as an index into kRowY; countRow below is used the same way.
  int iconRow;
  // Number handed to zone(). It does not follow the number in the outline's name: in view 1 zone 5
  // fills phase12_heart2.png and zone 8 fills phase12_heart1.png.
  int zone;
  const char* outline;
  Point outlineAt;
  int countRow;
  // Design point of the star burst. It equals outlineAt except for the circle in view 1.
  Point particle;
};
// Listed in the order in which the test plays them. Rows of one view must use different zones,
// because a filled zone is parked and cannot be dropped on again.
const std::vector<BlockRow> kViewBlocks[4] = {
    {},
    {{"circle.png", 1, 3, "phase12_circle1.png", {465, 692}, 1, {468, 692}},
     {"oval.png", 4, 4, "phase12_circle2.png", {776, 514}, 4, {776, 514}},
     {"rectangle.png", 2, 1, "phase12_square1.png", {443, 410}, 2, {443, 410}},
     {"rectangle.png", 2, 2, "phase12_square2.png", {494, 262}, 2, {494, 262}},
     {"phase12_heart.png", 3, 5, "phase12_heart2.png", {634, 223}, 3, {634, 223}},
     {"phase12_heart.png", 3, 6, "phase12_heart3.png", {818, 192}, 3, {818, 192}},
     {"phase12_heart.png", 3, 7, "phase12_heart4.png", {863, 190}, 3, {863, 190}},
     {"phase12_heart.png", 3, 8, "phase12_heart1.png", {681, 223}, 3, {681, 223}}},
    {{"trainphase12_square.png", 2, 1, "phase12_view2_square2.png", {53, 569}, 2, {53, 569}},
     {"trainphase12_square.png", 2, 2, "phase12_view2_square1.png", {56, 385}, 2, {56, 385}},
     {"oval2.png", 1, 3, "phase12_view2_circle.png", {614, 275}, 1, {614, 275}},
     {"phase12_heart.png", 3, 4, "phase12_heart2.png", {384, 300}, 3, {384, 300}},
     {"phase12_heart.png", 3, 5, "phase12_heart1.png", {430, 300}, 3, {430, 300}},
     {"phase12_heart.png", 3, 6, "phase12_heart3.png", {804, 298}, 3, {804, 298}},
     {"phase12_heart.png", 3, 7, "phase12_heart4.png", {846, 298}, 3, {846, 298}}},
    {{"circle.png", 1, 1, "phase12_circle1.png", {514, 616}, 1, {514, 616}},
     {"circle.png", 1, 2, "phase12_view3_cricle2.png", {669, 571}, 1, {669, 571}},
     {"oval2.png", 4, 3, "phase12_view2_circle.png", {871, 241}, 4, {871, 241}},
     {"rectangle.png", 2, 4, "phase12_view3_square2.png", {696, 255}, 2, {696, 255}},
     {"rectangle.png", 2, 5, "phase12_view3_square1.png", {651, 428}, 2, {651, 428}},
     {"phase12_heart.png", 3, 6, "phase12_heart1.png", {322, 139}, 3, {322, 139}},
     {"phase12_heart.png", 3, 7, "phase12_heart2.png", {283, 139}, 3, {283, 139}},
     {"phase12_heart.png", 3, 8, "phase12_heart4.png", {117, 243}, 3, {117, 243}},
     {"phase12_heart.png", 3, 9, "phase12_heart3.png", {70, 243}, 3, {70, 243}}},
};

/// Zone points by view (index 0 unused); (0, 0): the origin; {-1, -1}: parked.
const Point kZonePoints[4][11] = {
    {},
    {{}, {435, 413}, {487, 278}, {462, 695}, {777, 516}, {615, 231}, {793, 184}, {891, 196}, {706, 221}, {0, 0}, {0, 0}},
    {{}, {53, 566}, {54, 379}, {609, 276}, {360, 308}, {453, 295}, {781, 293}, {876, 304}, {-1, -1}, {0, 0}, {0, 0}},
    {{}, {515, 612}, {668, 570}, {875, 241}, {700, 281}, {652, 424}, {338, 128}, {253, 145}, {133, 249}, {50, 241}, {0, 0}},
};

// Drops on the centre of the zone and not on the outline, so it proves which zone belongs to which
// outline, count and star point. The total of waiting outlines shows that no second outline went
// with it.
TEST_F(TrainTest, EachViewsBlocksFillTheirOutlineCountAndStarPointInTableOrder) {
  phase12_train* train = bootLevel();
  for (int view = 1; view <= 3; ++view) {
    SCOPED_TRACE("view " + std::to_string(view));
    ASSERT_EQ(train->viewInPlay(), view);
    for (int n = 1; n <= 10; ++n) {
      const Point p = kZonePoints[view][n];
      // A negative x in the table marks a parked zone, which stands at kParkingPoint and is not
      // scaled by designPoint().
      EXPECT_EQ(train->zone(n)->position(), p.x < 0 ? kParkingPoint : designPoint(p.x, p.y)) << "zone " << n;
    }
    for (const BlockRow& b : kViewBlocks[view]) {
      SCOPED_TRACE(b.outline);
      Sprite* outline = onBoardAt(b.outline, b.outlineAt);
      ASSERT_NE(outline, nullptr) << "the outline waits at its point";
      Sprite* icon = onBoardAt(b.icon, {kColumnX, kRowY[b.iconRow]});
      ASSERT_NE(icon, nullptr);
      const Point countAt = designPoint(kColumnX, kRowY[b.countRow]);
      const int before = countShownAt(countAt);
      const size_t waiting = outlinesWaiting().size();
      const int stars = particlesShown(kStarTexture);
      const int total = train->totalPlaced();

      const double released = dragFromTo(centreOf(*icon), centreOf(*train->zone(b.zone)));
      EXPECT_FALSE(outline->isVisible());
      EXPECT_EQ(outlinesWaiting().size(), waiting - 1) << "only its own outline is filled";
      EXPECT_EQ(countShownAt(countAt), before - 1 == 0 ? -1 : before - 1);
      EXPECT_EQ(train->totalPlaced(), total + 1);
      // The zone is moved off the board at the release itself, before praise or stars.
      EXPECT_EQ(train->zone(b.zone)->position(), kParkingPoint);
      advanceTo(released + 0.5 + 2 * kFrame);
      ASSERT_EQ(particlesShown(kStarTexture), stars + 1);
      EXPECT_EQ(particles(kStarTexture).back()->position(), designPoint(b.particle.x, b.particle.y));
      advanceTo(released + 0.6);
    }
    if (view < 3) {
      ASSERT_GT(waitForNextView(kViewBackgrounds[view]), 0);
    }
    // Touches stay off for about 0.9 s after a new scenery shows; drags begun earlier would be
    // ignored.
    advance(1.0);
  }
  EXPECT_EQ(train->totalPlaced(), 24);
}

// Checks presence and absence together: each expected picture is found at its point, and the
// number of scenery sprites on board equals the number expected, so a leftover from an earlier
// view raises the sum and fails.
TEST_F(TrainTest, EachViewShowsItsSceneryAndParksThePreviousOnes) {
  struct Shown {
    const char* picture;
    Point at;
  };
  const std::vector<Shown> views[4] = {
      {},
      {{"phase12_bgipad.png", {512, 384}}, {"phase12_tree1.png", {167, 496}}, {"phase12_tree2.png", {860, 560}},
       {"phase12_house.png", {377, 325}}, {"phase12_leaf1.png", {679, 225}}, {"phase12_leaf2.png", {634, 223}},
       {"phase12_leaf3.png", {818, 192}}, {"phase12_leaf4.png", {863, 190}}, {"phase12_sun.png", {465, 693}},
       {"phase12_bug_nest.png", {776, 543}}},
      // The background and the first tree keep their sprites and change their pictures.
      {{"phase12_view2_ipad.png", {512, 384}}, {"phase12_view2_tree2.png", {167, 496}},
       {"phase12_view2_tree1.png", {860, 560}}, {"phase12_view2_lake.png", {260, 145}},
       {"phase12_view2_tree.png", {602, 230}}, {"phase12_view2_tree_hole_large.png", {53, 385}},
       {"phase12_view2_tree_hole_small.png", {53, 569}}, {"phase12_leaf1.png", {430, 300}},
       {"phase12_leaf2.png", {384, 300}}, {"phase12_leaf3.png", {804, 298}}, {"phase12_leaf4.png", {846, 298}}},
      {{"phase12_view3_ipad.png", {512, 384}}, {"phase12_view3_trees.png", {504, 570}},
       {"phase12_view3_string1.png", {250, 634}}, {"phase12_view3_string2.png", {544, 631}},
       {"phase12_view3_string3.png", {840, 646}}, {"phase12_view3_bow_arrow.png", {669, 571}},
       {"phase12_view3_house.png", {578, 346}}, {"phase12_sun.png", {514, 616}},
       {"phase12_view2_tree.png", {860, 200}}, {"phase12_leaf1.png", {322, 139}}, {"phase12_leaf2.png", {283, 139}},
       {"phase12_leaf3.png", {70, 243}}, {"phase12_leaf4.png", {117, 243}}},
  };
  // What the column shows: the icon of each row and its count (none: nothing on that row).
  const char* icons[4][5] = {{},
                             {"", "circle.png", "rectangle.png", "phase12_heart.png", "oval.png"},
                             {"", "oval2.png", "trainphase12_square.png", "phase12_heart.png", nullptr},
                             {"", "circle.png", "rectangle.png", "phase12_heart.png", "oval2.png"}};
  // Same order as icons. -1 is what countShownAt() gives for a row without a count, here row 4 of
  // view 2. Without it the rows add up to the placements per view: 8, 7 and 9.
  const int counts[4][5] = {{}, {0, 1, 2, 4, 1}, {0, 1, 2, 4, -1}, {0, 2, 2, 4, 1}};
  // Must name the scenery pictures of all three views, since a picture left out here could stay on
  // board from an earlier view unnoticed.
  const std::vector<std::string> scenery = {
      "phase12_bgipad.png", "phase12_tree1.png", "phase12_tree2.png", "phase12_house.png", "phase12_sun.png",
      "phase12_bug_nest.png", "phase12_view2_ipad.png", "phase12_view2_tree2.png", "phase12_view2_tree1.png",
      "phase12_view2_lake.png", "phase12_view2_tree.png", "phase12_view2_tree_hole_large.png",
      "phase12_view2_tree_hole_small.png", "phase12_view3_ipad.png", "phase12_view3_trees.png",
      "phase12_view3_string1.png", "phase12_view3_string2.png", "phase12_view3_string3.png",
      "phase12_view3_bow_arrow.png", "phase12_view3_house.png", "phase12_leaf1.png", "phase12_leaf2.png",
      "phase12_leaf3.png", "phase12_leaf4.png"};

  phase12_train* train = bootLevel();
  for (int view = 1; view <= 3; ++view) {
    SCOPED_TRACE("view " + std::to_string(view));
    size_t expected = 0;
    for (const Shown& s : views[view]) {
      EXPECT_NE(onBoardAt(s.picture, s.at), nullptr) << s.picture;
      ++expected;
    }
    size_t onScreen = 0;
    // View 1 must come to 10 sprites, view 2 to 11 and view 3 to 13.
    for (const std::string& name : scenery) onScreen += onBoard(name).size();
    EXPECT_EQ(onScreen, expected) << "the scenery of earlier views is parked";
    for (int row = 1; row <= 4; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      const Point at{kColumnX, kRowY[row]};
      const bool backed = onBoardAt("1.png", at) != nullptr;
      EXPECT_EQ(backed, icons[view][row] != nullptr);
      if (icons[view][row]) {
        EXPECT_NE(onBoardAt(icons[view][row], at), nullptr);
      }
      EXPECT_EQ(countShownAt(designPoint(at.x, at.y)), counts[view][row]);
    }
    int placed = 0;
    const std::string scenery = sceneryShown();
    playView(placed);
    if (view < 3) {
      ASSERT_GT(waitForNextView(scenery), 0);
    }
    advance(1.0);
  }
  (void)train;
}

// Arming, dragging, judging ------------------------------------------------------------------------

TEST_F(TrainTest, ACopyDroppedAwayFromItsZonesGoesBackBelowItsIconWithoutASound) {
  phase12_train* train = bootLevel();
  advance(0.2);
  Sprite* circle = train->copy(TrainCopy::Circle);
  const Point icon = circle->position();
  size_t mark = audio().mark();
  down(icon);
  EXPECT_TRUE(train->isArmed(TrainCopy::Circle));
  EXPECT_EQ(circle->tag(), 1);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kTap});
  move(600, 500);
  EXPECT_EQ(circle->position(), (Point{600, 500}));
  // A dragged copy is lifted to 100, above the icons at 20 and the count labels at 55, and sinks
  // to 1 when it goes back.
  EXPECT_EQ(circle->zOrder(), 100);
  mark = audio().mark();
  up(600, 500);
  EXPECT_EQ(circle->position(), icon);
  EXPECT_EQ(circle->tag(), 10);
  EXPECT_EQ(circle->zOrder(), 1) << "below its icon";
  EXPECT_FALSE(train->isArmed(TrainCopy::Circle));
  // Long enough for a praise due at 0.1 s or stars due at 0.5 s to have sounded, so silence means
  // that none was requested.
  advance(1.0);
  EXPECT_TRUE(soundsSince(mark).empty());
  EXPECT_EQ(train->totalPlaced(), 0);
  EXPECT_EQ(train->count(TrainCount::Row1), 1);
}

// Zone 3 is the circle's zone in view 1 and row 1 starts at 1, so one drop uses the row up. The
// label's text still goes to "0" although it is hidden.
TEST_F(TrainTest, TheLastShapeOfARowShrinksItsCopyHidesItsCountAndItsIconStopsArming) {
  phase12_train* train = bootLevel();
  Sprite* circle = train->copy(TrainCopy::Circle);
  Sprite* icon = train->icon(TrainCopy::Circle);
  const Point iconAt = icon->position();
  dragFromTo(iconAt, centreOf(*train->zone(3)));
  EXPECT_EQ(train->count(TrainCount::Row1), 0);
  EXPECT_FLOAT_EQ(circle->scaleX(), 0.0f);
  EXPECT_FLOAT_EQ(circle->scaleY(), 0.0f);
  EXPECT_FALSE(train->countLabel(TrainCount::Row1)->isVisible());
  EXPECT_EQ(train->countLabel(TrainCount::Row1)->string(), "0");
  EXPECT_EQ(circle->position(), iconAt) << "the shrunk copy stood at the finger, so it went back";
  // Lets the praise and the star sound of the drop pass, so that the mark below starts from
  // silence.
  advance(1.0);
  const size_t mark = audio().mark();
  tap(iconAt);
  EXPECT_TRUE(soundsSince(mark).empty());
  EXPECT_FALSE(train->isArmed(TrainCopy::Circle));
}

TEST_F(TrainTest, ACopyOverTwoZonesOfItsKindFillsBoth) {
  // Set before bootLevel() so the level builds its heart with this size. Half a heart plus half a
  // zone is 70 + 10.8 = 80.8 in x. From the midpoint at 660.5, zones 5 and 8 are 45.5 away and are
  // reached; zone 6 is 132.5 away and is not.
  picture("phase12_heart.png", 140, 60);  // wide enough for zones 5 and 8 at once
  phase12_train* train = bootLevel();
  const Point between = (centreOf(*train->zone(5)) + centreOf(*train->zone(8))) / 2;
  const size_t mark = audio().mark();
  const double released = dragFromTo(centreOf(*train->icon(TrainCopy::Heart)), between);
  EXPECT_FALSE(train->outline(TrainOutline::Heart2)->isVisible());
  EXPECT_FALSE(train->outline(TrainOutline::Heart1)->isVisible());
  EXPECT_TRUE(train->outline(TrainOutline::Heart3)->isVisible());
  // Both fillings are counted although there was one drag: 4 - 2 = 2.
  EXPECT_EQ(train->count(TrainCount::Row3), 2);
  EXPECT_EQ(train->countLabel(TrainCount::Row3)->string(), "2");
  EXPECT_EQ(train->totalPlaced(), 2);
  EXPECT_EQ(train->zone(5)->position(), kParkingPoint);
  EXPECT_EQ(train->zone(8)->position(), kParkingPoint);
  advanceTo(released + 0.6);
  // Two clicks; one praise and, by the celebration layer's one pending request, one star
  // burst at the later block's point.
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kTap, kTap, kTap, "stop", "praise", kStarSound}));
  ASSERT_EQ(particlesShown(kStarTexture), 1);
  EXPECT_EQ(particles(kStarTexture).back()->position(), designPoint(681, 223));
}

TEST_F(TrainTest, AFilledZoneIsParkedSoTheSamePlaceFillsNothingAgain) {
  phase12_train* train = bootLevel();
  Sprite* heartIcon = train->icon(TrainCopy::Heart);
  // Saved now, because the first drop moves the zone to the parking point and its centre could not
  // be asked for later.
  const Point zone5 = centreOf(*train->zone(5));
  dragFromTo(centreOf(*heartIcon), zone5);
  EXPECT_EQ(train->count(TrainCount::Row3), 3);
  advance(1.2);
  const size_t mark = audio().mark();
  dragFromTo(centreOf(*heartIcon), zone5);
  advance(1.2);
  EXPECT_EQ(train->count(TrainCount::Row3), 3);
  EXPECT_EQ(train->totalPlaced(), 1);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kTap}) << "only the click of taking the copy";
  EXPECT_EQ(train->copy(TrainCopy::Heart)->position(), heartIcon->position());
}

// Press and release on the icon happen with the resting copy under the finger, so the release
// sends it back at once. The parked heart copy in the next test shows what happens when the copy
// is elsewhere.
TEST_F(TrainTest, ATapOnAnIconArmsItsCopyAndTheReleaseOverItDisarmsIt) {
  phase12_train* train = bootLevel();
  const Point rectangle = train->icon(TrainCopy::Rectangle)->position();
  tap(rectangle);
  EXPECT_FALSE(train->isArmed(TrainCopy::Rectangle));
  EXPECT_EQ(train->copy(TrainCopy::Rectangle)->tag(), 10);
  EXPECT_EQ(train->copy(TrainCopy::Rectangle)->zOrder(), 1);
  // A copy at rest no longer follows the finger.
  down(500, 500);
  move(520, 520);
  EXPECT_EQ(train->copy(TrainCopy::Rectangle)->position(), rectangle);
  up(520, 520);
}

// Shows that arming depends on the icon being pressed, while disarming needs the copy under the
// finger at the release. A copy that stands elsewhere therefore stays armed after a tap and
// follows the next touch that moves.
TEST_F(TrainTest, InViewTwoAParkedHeartCopyStaysArmedAndTheHiddenRectangleFollowsUnseen) {
  phase12_train* train = bootLevel();
  int placed = 0;
  playView(placed);
  ASSERT_EQ(placed, 8);
  ASSERT_GT(waitForNextView("phase12_bgipad.png"), 0);
  advance(1.0);
  ASSERT_TRUE(train->isTouchEnabled());

  Sprite* heart = train->copy(TrainCopy::Heart);
  EXPECT_EQ(heart->position(), kParkingPoint);
  // The heart copy now has one mean factor for both axes, unlike view 1, where x and y had their
  // own.
  EXPECT_FLOAT_EQ(heart->scaleX(), screenFactorMean());
  tap(train->icon(TrainCopy::Heart)->position());
  EXPECT_TRUE(train->isArmed(TrainCopy::Heart)) << "the parked copy was not under the finger";
  down(500, 650);
  move(520, 640);
  EXPECT_EQ(heart->position(), (Point{520, 640})) << "the next touch that moves drags it";
  up(520, 640);
  EXPECT_FALSE(train->isArmed(TrainCopy::Heart));
  EXPECT_EQ(heart->position(), train->icon(TrainCopy::Heart)->position());

  // Row 2 holds the hidden rectangle icon under the square one: both copies are taken.
  Sprite* rectangle = train->copy(TrainCopy::Rectangle);
  Sprite* square = train->copy(TrainCopy::Square);
  ASSERT_NE(square, nullptr);
  EXPECT_FALSE(rectangle->isVisible());
  const size_t mark = audio().mark();
  down(train->icon(TrainCopy::Square)->position());
  // One press on row 2 arms two copies, and each makes its own click.
  EXPECT_EQ(played(kTap, mark), 2);
  EXPECT_TRUE(train->isArmed(TrainCopy::Rectangle));
  move(300, 600);
  EXPECT_EQ(rectangle->position(), (Point{300, 600}));
  EXPECT_EQ(square->position(), (Point{300, 600}));
  up(300, 600);
  EXPECT_EQ(rectangle->position(), train->icon(TrainCopy::Rectangle)->position());
  EXPECT_FALSE(rectangle->isVisible());
  // The drop was away from the zones, so neither copy may change the count or the total, which
  // still holds the 8 of view 1.
  EXPECT_EQ(train->count(TrainCount::Row2), 2);
  EXPECT_EQ(train->totalPlaced(), 8);
}

// Zone 8 was parked when view 1 filled it, and view 2 has seven outlines and leaves it there. Zone
// 9 has stood at the origin since the start. View 3 uses nine zones and gives both a place; zone
// 10 stays at the origin.
TEST_F(TrainTest, ZoneEightStaysParkedThroughViewTwoAndTheOtherZonesMove) {
  phase12_train* train = bootLevel();
  int placed = 0;
  playView(placed);
  ASSERT_GT(waitForNextView("phase12_bgipad.png"), 0);
  EXPECT_EQ(train->zone(8)->position(), kParkingPoint);
  EXPECT_EQ(train->zone(9)->position(), (Point{0, 0}));
  advance(1.0);
  playView(placed);
  ASSERT_GT(waitForNextView("phase12_view2_ipad.png"), 0);
  EXPECT_EQ(train->zone(8)->position(), designPoint(133, 249));
  EXPECT_EQ(train->zone(9)->position(), designPoint(50, 241));
  EXPECT_EQ(train->zone(10)->position(), (Point{0, 0}));
}

TEST_F(TrainTest, TheViewSwitchComesFiveSecondsAfterTheFirstStillPendingPlacement) {
  // Eight placements within five seconds of the first: the switch armed by the first runs.
  phase12_train* train = bootLevel();
  // No waits between the drops: at 0.4 s a drag the eighth release comes about 7 * 0.4 = 2.8 s
  // after the first, well inside the five seconds.
  const std::vector<std::pair<TrainCopy, int>> drops = {
      {TrainCopy::Circle, 3}, {TrainCopy::Oval, 4},  {TrainCopy::Rectangle, 1}, {TrainCopy::Rectangle, 2},
      {TrainCopy::Heart, 5},  {TrainCopy::Heart, 6}, {TrainCopy::Heart, 7},     {TrainCopy::Heart, 8}};
  double first = -1;
  double last = -1;
  for (const auto& [copy, zone] : drops) {
    last = dragFromTo(train->icon(copy)->position(), centreOf(*train->zone(zone)));
    if (first < 0) first = last;
  }
  ASSERT_EQ(train->totalPlaced(), 8);
  ASSERT_LT(last - first, 5.0);
  advanceTo(first + 5.0 - 2 * kFrame);
  // All eight outlines are filled by now, yet the view is not done: the switch waits for the time
  // set by the first placement.
  EXPECT_FALSE(train->view1Done());
  frames(3);
  EXPECT_TRUE(train->view1Done());
  EXPECT_TRUE(train->view2On());
  // Touches go off with the switch itself, 0.1 s before view 2 is built.
  EXPECT_FALSE(train->isTouchEnabled());
  advanceTo(first + 5.1 + 2 * kFrame);
  EXPECT_NE(findByPicture("trainphase12_square.png"), nullptr) << "view 2 is built 0.1 s later";
}

TEST_F(TrainTest, PraiseFollowsTheClickAfterATenthAndTheStarsAfterHalfASecond) {
  phase12_train* train = bootLevel();
  advance(0.1);
  const size_t mark = audio().mark();
  const double released = dragFromTo(train->icon(TrainCopy::Heart)->position(), centreOf(*train->zone(6)));
  // A second mark after the drop separates the two clicks of the drag from what the timers play
  // later.
  const size_t afterDrop = audio().mark();
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kTap, kTap}));
  advanceTo(released + 0.1 - 2 * kFrame);
  EXPECT_TRUE(soundsSince(afterDrop).empty());
  frames(3);
  EXPECT_EQ(soundsSince(afterDrop), (std::vector<std::string>{"stop", "praise"})) << "the praise cuts the click";
  advanceTo(released + 0.5 - 2 * kFrame);
  EXPECT_EQ(particlesShown(kStarTexture), 0);
  frames(3);
  EXPECT_EQ(particlesShown(kStarTexture), 1);
  EXPECT_EQ(soundsSince(afterDrop), (std::vector<std::string>{"stop", "praise", kStarSound}));
}

// The heart outlines carry the tags 21 to 24, so touching the third must log 23 and must not log
// the tag of the first.
TEST_F(TrainTest, HeartOutlineTagsAreLoggedWhenATouchBeginsOnThem) {
  phase12_train* train = bootLevel();
  tap(train->outline(TrainOutline::Heart3)->position());
  EXPECT_TRUE(logContains("tag 23"));
  EXPECT_FALSE(logContains("tag 21"));
}

// Voices, hint, back key -------------------------------------------------------------------------

TEST_F(TrainTest, PraisePickFollowsTheDrawsRemainderByThree) {
  // The clip is the draw modulo 3: 5 leaves 2 and gives the third clip. The largest 32-bit int,
  // 2147483647, leaves 1 and gives the second, so the top of the range is covered too.
  const struct {
    int draw;
    const char* voice;
  } cases[] = {{0, "amazing .mp3"}, {1, "nice 1 .mp3"}, {2, "doing good .mp3"}, {5, "doing good .mp3"},
               {2147483647, "nice 1 .mp3"}};
  phase12_train* train = bootLevel();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    EXPECT_EQ(soundsOfPick(c.draw, [&] { train->sound(); }), (std::vector<std::string>{"stop", c.voice}));
  }
}

// The third tap comes about 2.1 s after the first but only 0.2 s after the second. That it is
// answered shows that an ignored tap does not start the two seconds again.
TEST_F(TrainTest, HintReplaysTheInstructionWithTheJellyPressOnceEveryTwoSeconds) {
  phase12_train* train = bootLevel();
  size_t mark = audio().mark();
  tap(kHintAt);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kInstruction}));
  EXPECT_EQ(train->hintButton()->numberOfRunningActions(), 2u);
  advance(1.9);
  // The mark is kept for the third tap as well; since the second tap adds nothing, the final list
  // holds one replay.
  mark = audio().mark();
  tap(kHintAt);
  EXPECT_TRUE(soundsSince(mark).empty());
  advance(0.2);
  tap(kHintAt);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kInstruction}));
}

TEST_F(TrainTest, BackKeyStopsTheVoicesAndShowsTheChooserAtOnce) {
  bootLevel();
  expectBackToTheChooser();
  // The level was started with 12 as the highest, and leaving by the back key must keep that
  // number, unlike a finish.
  EXPECT_EQ(LevelNo1, 12) << "leaving unlocks nothing";
}

}  // namespace
}  // namespace drag_test
