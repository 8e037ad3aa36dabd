// Level 5: joining the numbered dots of nine shapes. The child finds the dots by their
// numbers and the pulsing marker on the screen; the tables here are what the child should
// meet, shape by shape.

#include "tracing/Phase5_JoinTheDots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "GoogleAnalytics.h"
#include "ParticleSetup.h"
#include "SettingPanel.h"
#include "engine/node/label.h"
#include "tracing_kit.h"

namespace tracing_test {
namespace {

using engine::Point;

// The odd spaces before the extension belong to the file names. Recorded sounds are compared as
// whole strings, so tidying a name here makes the comparison fail.
constexpr const char* kInstruction = "connect the dots and learn about the shapes .mp3";
constexpr const char* kHintVoice = "you need to connect the dots.mp3";
constexpr const char* kTapSound = "tap button.mp3";
// The play-through hands this list and kJoints to families_, after which the sound log reports
// "praise" or "joint" in place of the file. That lets the test check the pattern of voices without
// fixing the random draws.
const std::vector<std::string> kPraise = {"fantastic .mp3", "good .mp3", "great .mp3"};
const std::vector<std::string> kJoints = {"circle joint.mp3", "Rectangle joint.mp3", "Square joint.mp3",
                                          "star joint.mp3", "Triangle joint.mp3"};
constexpr float kSmallDot = 44;
constexpr float kLargeDot = 64;
constexpr float kBandWidth = 720;

/// What the child should meet in each shape, in the order they come.
struct ShapeCase {
  const char* word;
  int dots;
  // Font of the shape's name. The numbers on the dots are expected in helsinki whatever stands
  // here, as the square shows with its Calibri name.
  const char* font;
  engine::Color3B band;
  // Whether the triangle popup picture should be present. The build test checks both ways: it must
  // be found when true and absent when false.
  bool popup;
  const char* nameVoice;
  const char* background;
  // The last four rows name one picture for both the dark and the light outline, so a file name
  // does not tell the two sprites apart there.
  const char* dark;
  const char* light;
  // A format whose %d is the side number, counted from 1 up to dots.
  const char* segmentFormat;
  const char* smallDot;
  const char* largeDot;
  // Design coordinates, turned into screen positions with designPoint(). Dot i is at index i - 1,
  // and there must be as many entries as dots says.
  std::vector<Point> dotCentres;
  // Centre of each side's picture, in the same coordinates. Side i runs from dot i to dot i + 1,
  // and the last side runs back to dot 1.
  std::vector<Point> segmentCentres;
};

// Row n - 1 describes shape n, so the row order is the order of play and must follow shapeCounter.
// Some rows share pictures: the heart uses the square's background and the hexagon the star's.
const ShapeCase kShapes[] = {
    {"circle", 8, "helsinki", {209, 151, 47}, false, "circle .mp3", "Phase5_JTD_ipad.png",
     "Phase5_JTD_Line_dark.png", "Phase5_JTD_Line_light.png", "Phase5_JTD_Line_%d.png", "Phase5_JTD_small.png",
     "Phase5_JTD_large.png",
     {{326, 363}, {393, 520}, {533, 562}, {661, 489}, {695, 363}, {631, 251}, {505, 212}, {367, 252}},
     {{357, 440}, {453, 532}, {585, 526}, {671, 435}, {667, 309}, {580, 231}, {452, 231}, {352, 320}}},
    {"rectangle", 4, "helsinki", {118, 179, 52}, false, "ractangle .mp3", "Phase5_JTD_rect_ipad.png",
     "Phase5_JTD_rect_Line_dark.png", "Phase5_JTD_rect_Line_light.png", "Phase5_JTD_rect_Line_%d.png",
     "Phase5_JTD_rect_small.png", "Phase5_JTD_rect_large.png",
     {{182, 216}, {182, 566}, {840, 566}, {840, 216}},
     {{184, 387}, {512, 563}, {841, 387}, {512, 210}}},
    {"square", 4, "Calibri", {213, 46, 82}, true, "square .mp3", "Phase5_JTD_sqr_ipad.png",
     "Phase5_JTD_sqr_Line_dark.png", "Phase5_JTD_sqr_Line_light.png", "Phase5_JTD_sqr_Line_%d.png",
     "Phase5_JTD_sqr_small.png", "Phase5_JTD_sqr_large.png",
     {{390, 265}, {390, 506}, {633, 506}, {633, 265}},
     {{388, 385}, {512, 507}, {634, 382}, {512, 263}}},
    {"star", 10, "helsinki", {246, 196, 15}, false, "star .mp3", "Phase5_JTD_star_ipad.png",
     "Phase5_JTD_star_Line_dark.png", "Phase5_JTD_star_Line_light.png", "Phase5_JTD_star_Line_%d.png",
     "Phase5_JTD_rect_small.png", "Phase5_JTD_rect_large.png",
     {{310, 437}, {454, 438}, {511, 586}, {568, 441}, {716, 438}, {603, 346}, {633, 204}, {515, 278}, {378, 192},
      {416, 340}},
     {{380, 436}, {480, 507}, {542, 508}, {640, 437}, {657, 387}, {618, 275}, {576, 238}, {447, 233}, {397, 267},
      {365, 387}}},
    {"triangle", 3, "helsinki", {74, 3, 166}, true, "triangle .mp3", "Phase5_JTD_Tri_Line_ipad.png",
     "Phase5_JTD_Tri_dark.png", "Phase5_JTD_Tri_light.png", "Phase5_JTD_Tri_%d.png", "Phase5_JTD_Tri_small.png",
     "Phase5_JTD_Tri_large.png",
     {{303, 275}, {511, 491}, {721, 276}},
     {{405, 386}, {618, 387}, {513, 270}}},
    {"heart", 6, "helsinki", {225, 85, 114}, true, "heart .mp3", "Phase5_JTD_sqr_ipad.png",
     "phase5_JTD_heart_dark_shape.png", "phase5_JTD_heart_dark_shape.png", "Phase5_JTD_heart_Line_%d.png",
     "Phase5_JTD_rect_small.png", "Phase5_JTD_rect_large.png",
     {{501, 157}, {297, 311}, {288, 556}, {507, 560}, {740, 540}, {704, 320}},
     {{398, 232}, {274, 431}, {400, 576}, {626, 571}, {737, 424}, {605, 229}}},
    {"hexagon", 6, "helsinki", {246, 196, 15}, false, "hexagone.mp3", "Phase5_JTD_star_ipad.png",
     "Phase5_JTD_hexagon_shape.png", "Phase5_JTD_hexagon_shape.png", "Phase5_JTD_Hexa_Line_%d.png",
     "Phase5_JTD_rect_small.png", "Phase5_JTD_rect_large.png",
     {{198, 393}, {358, 656}, {663, 655}, {822, 386}, {657, 112}, {356, 114}},
     {{278, 522}, {509, 654}, {742, 520}, {740, 246}, {508, 115}, {278, 252}}},
    {"oval", 8, "helsinki", {209, 151, 47}, false, "ovel .mp3", "Phase5_JTD_ipad.png", "Phase5_JTD_oval_shape.png",
     "Phase5_JTD_oval_shape.png", "Phase5_JTD_oval_Line_%d.png", "Phase5_JTD_rect_small.png",
     "Phase5_JTD_rect_large.png",
     {{303, 375}, {376, 586}, {516, 654}, {666, 559}, {715, 371}, {648, 191}, {524, 119}, {362, 198}},
     {{342, 482}, {441, 616}, {594, 610}, {685, 468}, {676, 273}, {593, 164}, {438, 158}, {333, 289}}},
    {"pentagon", 5, "helsinki", {70, 3, 188}, true, "pentagon .mp3", "Phase5_JTD_rect_ipad.png",
     "Phase5_JTD_pentagon_shape.png", "Phase5_JTD_pentagon_shape.png", "Phase5_JTD_penta_Line_%d.png",
     "Phase5_JTD_large.png", "Phase5_JTD_large.png",
     {{391, 200}, {315, 428}, {515, 566}, {717, 426}, {640, 198}},
     {{354, 312}, {411, 501}, {618, 501}, {681, 310}, {516, 198}}},
};

class Level5Test : public TracingTest {
 protected:
  /// pack: plays with the asset pack; else with pictures of chosen sizes.
  explicit Level5Test(bool pack = false) : TracingTest(pack) {
    // With the pack the real pictures supply the sizes, so none are made up.
    if (pack) return;
    for (const ShapeCase& shape : kShapes) {
      picture(shape.background, 759, 569);
      picture(shape.dark, 700, 560);
      picture(shape.light, 700, 560);
      picture(shape.smallDot, kSmallDot, kSmallDot);
      // One picture per side, named as the level asks for it: the circle's format gives
      // Phase5_JTD_Line_1.png to Phase5_JTD_Line_8.png.
      for (int i = 1; i <= shape.dots; ++i) picture(formatted(shape.segmentFormat, i), 120, 120);
    }
    // A second pass, because one file can be small in one row and large in another:
    // Phase5_JTD_large.png is the pentagon's numbered dot and also the circle's marker. Running
    // after the small sizes makes the large size the last one given. A row that uses the same file
    // for both is skipped.
    for (const ShapeCase& shape : kShapes)
      if (std::string(shape.largeDot) != shape.smallDot) picture(shape.largeDot, kLargeDot, kLargeDot);
    picture("Phase5_JTD_triangle_popup.png", 600, 450);
    picture("Phase5_JTD_white_line.png", kBandWidth, 14);
  }

  /// Starts shape n of the level straight away, as the chooser leaves the globals when the
  /// level is the highest unlocked one.
  Phase5_JoinTheDots* bootShape(int n) {
    // Must be set before the level starts, since the layer picks its shape from this global while
    // it is built.
    shapeCounter = n;
    return startLevel<Phase5_JoinTheDots>(5, 5);
  }
  // Looks the layer up afresh on each call. A new shape comes with a new layer, so a pointer kept
  // across the change is stale, and the result is null when another kind of layer is running.
  Phase5_JoinTheDots* level() const { return runningLayer<Phase5_JoinTheDots>(); }

  // What the child sees -------------------------------------------------------------------

  /// The dot that shows number i, or null.
  engine::Sprite* numberedDot(int i) const {
    // Goes from the number to the dot: the label is a child of its dot sprite, so its parent is
    // the picture wanted.
    engine::Label* number = findLabel(std::to_string(i));
    return number ? dynamic_cast<engine::Sprite*>(number->parent()) : nullptr;
  }
  /// The centres of the numbered dots, dot 1 first.
  std::vector<Point> dotCentres() const {
    std::vector<Point> out;
    // Stops at the first number with no dot, so the count comes from the screen and not from the
    // table. A gap in the numbering would show up as too few dots.
    for (int i = 1; engine::Sprite* dot = numberedDot(i); ++i) out.push_back(centreOf(*dot));
    return out;
  }
  /// The marker of the current dot: the dot picture without a number.
  engine::Sprite* marker() const {
    // The file name alone is not enough: the pentagon's numbered dots use a "_large" picture too.
    // Those carry their number label as a child, so the sprite without children is the marker.
    for (engine::Sprite* s : findAll<engine::Sprite>())
      if (s->fileName().find("_large") != std::string::npos && s->children().empty()) return s;
    return nullptr;
  }
  /// The sides shown: the pictures numbered "_<n>.png".
  int sidesShown() const {
    int n = 0;
    for (engine::Sprite* s : findAll<engine::Sprite>()) {
      const std::string& name = s->fileName();
      const size_t bar = name.rfind('_');
      // The length check demands at least one character between the last underscore and ".png";
      // without it an empty range would pass all_of. "Phase5_JTD_Line_3.png" counts, while
      // "Phase5_JTD_Line_dark.png" fails on its letters.
      const bool numbered = bar != std::string::npos && name.size() > bar + 5 &&
                            name.compare(name.size() - 4, 4, ".png") == 0 &&
                            std::all_of(name.begin() + static_cast<long>(bar) + 1, name.end() - 4,
                                        [](char c) { return c >= '0' && c <= '9'; });
      // Side pictures exist from the start but are hidden, so visibility decides whether one
      // counts.
      n += s->isVisible() && numbered;
    }
    return n;
  }

  // What the child does -------------------------------------------------------------------

  /// The finger, down already, moves along the polyline at most step points a frame.
  /// Returns the time of the frame in which the loop closed, or -1 when it did not.
  double moveAlong(const std::vector<Point>& path, float step = 6) {
    double closed = -1;
    for (size_t i = 1; i < path.size(); ++i) {
      const float length = path[i - 1].distance(path[i]);
      // Rounding up keeps a step within the limit: 350 points at step 6 make 59 moves of about
      // 5.9. The minimum of 1 still gives one move when two points coincide, and avoids dividing
      // by zero below.
      const int steps = std::max(1, static_cast<int>(std::ceil(length / step)));
      for (int s = 1; s <= steps; ++s) {
        move(path[i - 1] + (path[i] - path[i - 1]) * (static_cast<float>(s) / steps));
        // Checked after each move so that the first frame in the done state is kept; later moves
        // do not overwrite it. The null check covers a layer that has gone while the finger is
        // still moving.
        if (closed < 0 && level() && level()->dragState() == Phase5_JoinTheDots::kShapeDone) closed = now();
      }
    }
    return closed;
  }
  /// A finger down at path[0], moved along the polyline, lifted at its end (unless
  /// keepDown). Returns what moveAlong() does.
  double stroke(const std::vector<Point>& path, float step = 6, bool keepDown = false) {
    // Only this first point is a press. A path that does not begin on the marker therefore tests a
    // stroke that should join nothing.
    down(path.front());
    const double closed = moveAlong(path, step);
    if (!keepDown) up(path.back());
    return closed;
  }
  /// The whole shape in one stroke: from the marker through every dot in order back to dot 1.
  double joinTheDots() {
    // The path is read off the screen before the finger goes down, then closed by repeating dot 1,
    // because the shape is done only on the return there. The triangle gives 1, 2, 3, 1.
    std::vector<Point> path = dotCentres();
    path.push_back(path.front());
    return stroke(path);
  }
};

// Play-through ----------------------------------------------------------------------------

class Level5PlayThrough : public Level5Test, public ::testing::WithParamInterface<bool> {
 protected:
  Level5PlayThrough() : Level5Test(true) {}
};

// Runs the play-through twice: false is the first finish of level 5, true a replay with later
// levels already unlocked.
INSTANTIATE_TEST_SUITE_P(Level5, Level5PlayThrough, ::testing::Bool(), replayOrFirstFinish);

// One long run through the nine shapes. Each round joins the dots, then checks the timetable
// counted from the frame in which the loop closed: name at 1.0 s, done particles at 4.0 s, next
// shape at 5.0 s. The ninth shape leads to the unlock step and the chooser at 7.0 s instead.
TEST_P(Level5PlayThrough, FromTheChooserThroughNineShapesBackToTheChooser) {
  const bool replay = GetParam();
  // On a first finish level 5 is itself the highest unlocked; on a replay 9 is, which lets
  // expectUnlockStep() tell the two situations apart.
  const int highest = replay ? 9 : 5;
  families_ = {{"praise", kPraise}, {"joint", kJoints}};
  ASSERT_NE(startFromChooser<Phase5_JoinTheDots>(5, highest), nullptr) << "the level did not start";
  size_t mark = tapMark();

  for (int n = 1; n <= 9; ++n) {
    const ShapeCase& shape = kShapes[n - 1];
    SCOPED_TRACE(shape.word);
    ASSERT_NE(level(), nullptr);
    // For the first shape the mark dates from the chooser tap; for later ones it is set again just
    // before the change of shape. An instruction from an earlier shape is therefore not counted.
    EXPECT_EQ(played(kInstruction, mark), 1) << "each shape speaks the instruction once";
    ASSERT_NE(find<GoogleAnalytics>(), nullptr);
    EXPECT_EQ(find<GoogleAnalytics>()->parent(), level()) << "each shape's scene sends its own hit";
    EXPECT_EQ(ph5_settingBtns->parent(), level()) << "the panel global points at the newest panel";
    const std::vector<Point> dots = dotCentres();
    ASSERT_EQ(dots.size(), static_cast<size_t>(shape.dots));
    ASSERT_NE(marker(), nullptr);
    EXPECT_EQ(centreOf(*marker()), dots[0]) << "the marker waits on dot 1";

    advance(0.2);
    // A fresh mark leaves the spoken instruction out of the list of sounds checked after the
    // stroke.
    mark = audio().mark();
    // Both particle counts are taken as a baseline and compared by difference, since they carry
    // over from the shapes before.
    const int burstsBefore = starBursts();
    const int doneBefore = doneParticles();
    const double closed = joinTheDots();
    ASSERT_GT(closed, 0) << "the loop did not close";
    frames(1);
    EXPECT_EQ(sidesShown(), shape.dots);
    EXPECT_EQ(starBursts() - burstsBefore, shape.dots) << "a star burst at every dot reached";
    std::vector<std::string> heard = soundsSince(mark);
    // Star sounds are taken out first, so that the neighbours compared below are voices and stops.
    // Left in, one could separate a praise from the stop that must come right before it.
    heard.erase(std::remove(heard.begin(), heard.end(), std::string(kStarSound)), heard.end());
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), kTapSound);
    int joints = 0;
    for (size_t i = 1; i < heard.size(); ++i) {
      if (heard[i] == "joint") ++joints;
      else if (heard[i] == "praise") EXPECT_EQ(heard[i - 1], "stop") << "praise stops the voices first";
      else EXPECT_EQ(heard[i], "stop") << "unexpected sound " << heard[i];
    }
    // The side that closes the loop is silent, so the circle's 8 dots give 7 joint voices.
    EXPECT_EQ(joints, shape.dots - 1) << "a joint voice for every side but the last";

    mark = audio().mark();
    // Stops one frame short of the due time, expects silence, then steps a single frame and
    // expects the voice. This pins the delay to the frame; the later checks leave a frame or two
    // of slack.
    advanceTo(closed + 1.0 - kFrame);
    EXPECT_EQ(played(shape.nameVoice, mark), 0) << "the name came too early";
    frames(1);
    EXPECT_EQ(played(shape.nameVoice, mark), 1) << "no name 1.0 s after the loop closed";
    EXPECT_EQ(level()->shapeName()->string(), shape.word);
    advanceTo(closed + 4.0 - kFrame);
    EXPECT_EQ(doneParticles(), doneBefore);
    frames(2);
    EXPECT_EQ(doneParticles(), doneBefore + 1) << "no done particles 4.0 s after the loop closed";
    EXPECT_EQ(played(kDoneSound, mark), 1);

    // The old layer must still be running two frames before the change. The three frames stepped
    // next carry the test just past 5.0 s.
    advanceTo(closed + 5.0 - 2 * kFrame);
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->shapeNumber(), n) << "the next shape came too early";
    if (n < 9) {
      // Set before the new shape is built, so that its instruction falls after the mark and the
      // check at the top of the next round can count it.
      mark = audio().mark();
      frames(3);
      ASSERT_NE(level(), nullptr);
      EXPECT_EQ(level()->shapeNumber(), n + 1) << "no next shape 5.0 s after the loop closed";
      // The unlock and chooser checks below apply to the ninth shape alone.
      continue;
    }
    EXPECT_EQ(LevelNo1, highest) << "unlocked too early";
    frames(3);
    expectUnlockStep(5, highest);
    expectChooserAt(closed + 7.0, "7.0 s after the last loop closed");
  }
  EXPECT_EQ(shapeCounter, 10) << "the counter stays past the ninth shape until the chooser resets it";
  expectNothingMissing();
}

// Pictures ---------------------------------------------------------------------------------

class Level5PackTest : public Level5Test {
 protected:
  Level5PackTest() : Level5Test(true) {}
};

TEST_F(Level5PackTest, EachSideIsDrawnFromDotToDotAndTheOutlinesThroughEveryDot) {
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE(n);
    Phase5_JoinTheDots* layer = bootShape(n);
    ASSERT_NE(layer, nullptr);
    const std::vector<Point> dots = dotCentres();
    ASSERT_EQ(static_cast<int>(dots.size()), layer->dotCount());
    const int count = layer->dotCount();
    for (int i = 1; i <= count; ++i) {
      SCOPED_TRACE("side " + std::to_string(i));
      engine::Sprite* side = layer->segment(i);
      const engine::Image picture = packPicture(*side);
      ASSERT_FALSE(picture.empty()) << side->fileName();
      // A drawn part of the side must lie within 2 points of the dot, so a picture or segment
      // centre that is slightly off is caught here.
      EXPECT_TRUE(drawnNear(*side, picture, dots[i - 1], 2)) << "the side does not start at its dot";
      // The remainder wraps the last side round to dot 1: for the triangle, side 3 ends at dots[3
      // % 3], which is dots[0].
      EXPECT_TRUE(drawnNear(*side, picture, dots[i % count], 2)) << "the side does not end at its dot";
    }
    for (engine::Sprite* outline : {layer->lightOutline(), layer->darkOutline()}) {
      const engine::Image picture = packPicture(*outline);
      for (int i = 0; i < count; ++i)
        EXPECT_TRUE(drawnNear(*outline, picture, dots[i], 2)) << outline->fileName() << " misses dot " << i + 1;
    }
  }
}

// Checks the drawn end of the band and not just its scale, so it also covers blank margins in the
// real picture.
TEST_F(Level5PackTest, TheBandEndsAtTheFingerAndAtMostItsReachFromTheDot) {
  Phase5_JoinTheDots* layer = bootShape(2);  // the rectangle: its bottom side is long
  ASSERT_NE(layer, nullptr);
  engine::Sprite* band = layer->rubberBand();
  const Point from = centreOf(*marker());
  const engine::Image picture = packPicture(*band);
  ASSERT_FALSE(picture.empty());
  // The band stops 30 points short of its picture's full width. The last case pulls the finger 100
  // points beyond that and expects the end to stay at the reach.
  const float reach = band->contentSize().width - 30;
  const struct {
    float distance;
    float end;  // how far from the dot the band should end
  } cases[] = {{150, 150}, {300, 300}, {600, 600}, {reach + 100, reach}};
  down(from);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    move(from + Point{c.distance, 0});
    // Each end is bracketed: something must be drawn 3 points before it and nothing 5 points after
    // it, so the end may be out by a few points and no more.
    EXPECT_TRUE(drawnNear(*band, picture, from + Point{c.end - 3, 0}, 1)) << "the band stops short";
    EXPECT_FALSE(drawnNear(*band, picture, from + Point{c.end + 5, 0}, 1)) << "the band runs past its end";
  }
  up(from);
}

// Build -----------------------------------------------------------------------------------

TEST_F(Level5Test, EachShapeIsBuiltFromItsRowAndScaledByTheScreenFactors) {
  // Set before the factors are read and before a layer is built, so that both work from the same
  // screen size.
  My_ScreenSize = {1280, 800};
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  for (int n = 1; n <= 9; ++n) {
    const ShapeCase& shape = kShapes[n - 1];
    SCOPED_TRACE(shape.word);
    Phase5_JoinTheDots* layer = bootShape(n);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->dotCount(), shape.dots);
    auto* background = dynamic_cast<engine::Sprite*>(findByPicture(shape.background));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->position(), designPoint(512, 384));
    EXPECT_FLOAT_EQ(background->scaleX(), 1.35f * sx);
    EXPECT_FLOAT_EQ(background->scaleY(), 1.35f * sy);
    // Compares two booleans, so a popup that appears on the wrong shape fails just as a missing
    // one does.
    EXPECT_EQ(findByPicture("Phase5_JTD_triangle_popup.png") != nullptr, shape.popup);
    EXPECT_EQ(layer->darkOutline()->fileName(), shape.dark);
    EXPECT_EQ(layer->lightOutline()->fileName(), shape.light);
    // The two outlines are hidden in different ways: the dark one is transparent, ready to fade in
    // at the end, while the light one is switched invisible until the loop closes.
    EXPECT_EQ(layer->darkOutline()->opacity(), 0);
    EXPECT_FALSE(layer->lightOutline()->isVisible());
    for (int i = 1; i <= shape.dots; ++i) {
      SCOPED_TRACE(i);
      engine::Sprite* dot = layer->dot(i);
      ASSERT_NE(dot, nullptr);
      EXPECT_EQ(dot->fileName(), shape.smallDot);
      EXPECT_EQ(dot->position(), designPoint(shape.dotCentres[i - 1].x, shape.dotCentres[i - 1].y));
      EXPECT_FLOAT_EQ(dot->scaleX(), sx);
      EXPECT_FLOAT_EQ(dot->scaleY(), sy);
      EXPECT_EQ(layer->dotLabel(i)->string(), std::to_string(i));
      EXPECT_EQ(layer->dotLabel(i)->parent(), dot);
      // A position inside the parent dot, so it is not passed through designPoint(); the label
      // takes its place and scale on the screen from the dot.
      EXPECT_EQ(layer->dotLabel(i)->position(), (Point{-15, 25}));
      EXPECT_EQ(layer->dotLabel(i)->fontName(), "helsinki");
      engine::Sprite* side = layer->segment(i);
      ASSERT_NE(side, nullptr);
      EXPECT_EQ(side->fileName(), formatted(shape.segmentFormat, i));
      EXPECT_EQ(side->position(), designPoint(shape.segmentCentres[i - 1].x, shape.segmentCentres[i - 1].y));
      EXPECT_FALSE(side->isVisible());
    }
    // Asking for a dot past the last one must give null, which also shows that no dots were built
    // beyond the row's count.
    EXPECT_EQ(layer->dot(shape.dots + 1), nullptr);
    engine::Sprite* band = layer->rubberBand();
    EXPECT_EQ(band->position(), layer->dot(1)->position());
    // Anchored at the middle of its left edge, the band grows away from the dot when its x scale
    // rises and turns about the dot when rotated.
    EXPECT_EQ(band->anchorPoint(), (Point{0, 0.5f}));
    EXPECT_FLOAT_EQ(band->scaleX(), 0);
    EXPECT_FLOAT_EQ(band->scaleY(), sy);
    EXPECT_EQ(band->color(), shape.band);
    EXPECT_EQ(layer->largeDot()->fileName(), shape.largeDot);
    EXPECT_EQ(layer->largeDot()->position(), layer->dot(1)->position());
    EXPECT_EQ(layer->largeDot()->numberOfRunningActions(), 1u) << "the marker pulses";
    engine::Label* name = layer->shapeName();
    EXPECT_EQ(name->string(), shape.word);
    EXPECT_EQ(name->fontName(), shape.font);
    EXPECT_FLOAT_EQ(name->fontSize(), 40);
    EXPECT_EQ(name->position(), designPoint(512, 712));
    EXPECT_EQ(name->zOrder(), 10);
    // The name already holds its text but has no width until the shape is done.
    EXPECT_FLOAT_EQ(name->scaleX(), 0);
  }
}

TEST_F(Level5Test, BuildDoesTheFrameDutiesAndSpeaksTheInstruction) {
  // Set before the level starts, as the layer reads it while it is built. 90 should come out as a
  // y scale of 0.9.
  ScalePixels = 90;
  Phase5_JoinTheDots* layer = bootShape(1);
  ASSERT_NE(layer, nullptr);
  // Mark 0 takes in the whole sound log, so the instruction must be the one sound made since the
  // start.
  EXPECT_EQ(soundsSince(0), (std::vector<std::string>{kInstruction}));
  ASSERT_NE(ph5_settingBtns, nullptr);
  EXPECT_EQ(ph5_settingBtns->parent(), layer);
  EXPECT_EQ(ph5_settingBtns->zOrder(), 500);
  ASSERT_NE(layer->celebration(), nullptr);
  EXPECT_EQ(layer->celebration()->zOrder(), 100);
  ASSERT_NE(find<GoogleAnalytics>(), nullptr);
  EXPECT_EQ(find<GoogleAnalytics>()->parent(), layer);
  EXPECT_EQ(bridgeCallsTo("hideMore"), 1);
  EXPECT_TRUE(layer->isTouchEnabled());
  EXPECT_TRUE(layer->isKeypadEnabled());
  EXPECT_FLOAT_EQ(layer->scaleY(), 0.9f) << "the view scale request applies";
  engine::Node* hint = layer->hintButton();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->position(), designPoint(80, 700));
  EXPECT_EQ(hint->zOrder(), 1);
  EXPECT_EQ(dynamic_cast<engine::Sprite*>(hint)->fileName(), kHintPicture);
}

// Strokes ---------------------------------------------------------------------------------

TEST_F(Level5Test, DotsAreJoinedStrictlyInOrder) {
  bootShape(2);  // the rectangle: 1 bottom left, 2 top left, 3 top right, 4 bottom right
  const std::vector<Point> dots = dotCentres();
  const size_t mark = audio().mark();
  // The finger passes over dots 4 and 3 while dot 2 is due, and stays down so that the same stroke
  // can go on below.
  stroke({dots[0], dots[3], dots[2]}, 6, true);  // along the bottom to 4, up to 3
  // The index counts the dots joined after dot 1, so it is 0 at the start and also gives the
  // number of sides shown until the loop closes.
  EXPECT_EQ(level()->currentIndex(), 0) << "dots other than the next one do nothing";
  EXPECT_EQ(sidesShown(), 0);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kTapSound}));
  // No new press happens here. The earlier wrong dots must not have ended or blocked the drag.
  moveAlong({dots[2], dots[1]});
  EXPECT_EQ(level()->currentIndex(), 1) << "the same stroke still joins the next dot";
  EXPECT_EQ(sidesShown(), 1);
  EXPECT_TRUE(level()->segment(1)->isVisible());
}

TEST_F(Level5Test, OneStrokeJoinsSeveralDotsEachWithItsPraiseChanceAndJointVoice) {
  bootShape(1);
  const std::vector<Point> dots = dotCentres();
  // Three sides: praise draw, then joint draw, for each.
  quietParticles();
  // Draws are used in pairs, praise by remainder of 7 and joint by remainder of 5. Side 1 takes 7
  // and 6: praise 0 and joint 1, fantastic and Rectangle. Side 2 takes 3 and 3: no praise, star
  // joint. Side 3 takes 9 and 0: praise 2, great, and the circle joint.
  engine::Director::instance().random().script({7, 6, 3, 3, 9, 0});
  const size_t mark = audio().mark();
  stroke({dots[0], dots[1], dots[2], dots[3]});
  EXPECT_EQ(level()->currentIndex(), 3);
  std::vector<std::string> heard = soundsSince(mark);
  heard.erase(std::remove(heard.begin(), heard.end(), std::string(kStarSound)), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{kTapSound, "stop", "fantastic .mp3", "Rectangle joint.mp3",
                                             "star joint.mp3", "stop", "great .mp3", "circle joint.mp3"}));
  EXPECT_EQ(starBursts(), 3);
}

// Remainders 0, 1 and 2 choose a praise and 3 to 6 choose none. 8 leaves 1, so "good"; 13 leaves
// 6, so silence.
TEST_F(Level5Test, PraiseFollowsTheDrawsRemainderBySeven) {
  const struct {
    int draw;
    const char* praise;  // null: none
  } cases[] = {{0, "fantastic .mp3"}, {8, "good .mp3"}, {2, "great .mp3"}, {3, nullptr}, {13, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    quietParticles();
    bootShape(5);
    const std::vector<Point> dots = dotCentres();
    // The first number is the praise draw under test; the 4 fixes the joint voice as the Triangle
    // one, so the expected list differs between cases by the praise alone.
    engine::Director::instance().random().script({c.draw, 4});
    const size_t mark = audio().mark();
    stroke({dots[0], dots[1]});
    std::vector<std::string> expected{kTapSound};
    // A praise brings its own stop. Without one the joint voice follows the tap sound directly.
    if (c.praise) expected.insert(expected.end(), {"stop", c.praise});
    expected.push_back("Triangle joint.mp3");
    expected.push_back(kStarSound);
    EXPECT_EQ(soundsSince(mark), expected);
  }
}

TEST_F(Level5Test, ALiftKeepsTheSidesAndTheMarkerWaitsPulsingOnTheLastDotReached) {
  bootShape(3);
  const std::vector<Point> dots = dotCentres();
  // Ends with a lift on dot 3, two sides in, so index 2 and dot 3 belong together in the checks
  // below.
  stroke({dots[0], dots[1], dots[2]});
  Phase5_JoinTheDots* layer = level();
  EXPECT_EQ(layer->dragState(), Phase5_JoinTheDots::kIdle);
  EXPECT_EQ(layer->currentIndex(), 2);
  EXPECT_EQ(sidesShown(), 2);
  EXPECT_FLOAT_EQ(layer->rubberBand()->scaleX(), 0) << "the band collapses";
  EXPECT_EQ(centreOf(*marker()), dots[2]);
  EXPECT_EQ(layer->rubberBand()->position(), layer->dot(3)->position());
  // Gives the marker time to settle before its pulse is looked for again.
  advance(0.6);
  EXPECT_EQ(layer->largeDot()->numberOfRunningActions(), 1u) << "the marker pulses again";

  const size_t mark = audio().mark();
  // Starts on a dot already joined and ends on dot 4, the next one due. Since the press was not on
  // the marker, reaching dot 4 must join nothing, and not even the tap sound plays.
  stroke({dots[0], dots[3]}, 6, true);  // from dot 1, not from the marker
  EXPECT_FLOAT_EQ(layer->rubberBand()->scaleX(), 0) << "a stroke off the marker stretches nothing";
  EXPECT_EQ(layer->currentIndex(), 2);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{});
  up(dots[3]);
  stroke({dots[2], dots[3]});
  EXPECT_EQ(layer->currentIndex(), 3) << "a stroke from the marker goes on";
}

// The x scale is the finger's distance divided by the reach, capped at 1: 69 points give 69 / 690
// = 0.1, and 800 points give 1.
TEST_F(Level5Test, TheBandStretchesToTheFingerTurnedTowardsItAndNoLongerThanItsPicture) {
  bootShape(2);
  Phase5_JoinTheDots* layer = level();
  const Point from = layer->dot(1)->position();
  down(from);
  const float reach = kBandWidth - 30;
  // The rotations follow one formula, atan2(dx, dy) in degrees plus 270. Right is 90 + 270 = 360,
  // up 270, left 180 and down 450. The values are compared as they are, without wrapping at 360,
  // so an equal angle such as 0 for 360 would fail.
  const struct {
    Point delta;
    float scaleX;
    float rotation;
  } cases[] = {
      {{69, 0}, 69 / reach, 360},
      {{0, 100}, 100 / reach, 270},
      {{-50, 0}, 50 / reach, 180},
      {{0, -80}, 80 / reach, 450},
      {{300, 400}, 500 / reach, std::atan2(300.0f, 400.0f) * 57.29578f + 270},
      {{800, 0}, 1.0f, 360},
  };
  for (const auto& c : cases) {
    move(from + c.delta);
    EXPECT_NEAR(layer->rubberBand()->scaleX(), c.scaleX, 1e-4);
    EXPECT_NEAR(layer->rubberBand()->rotation(), c.rotation, 1e-3);
  }
  up(from);
}

TEST_F(Level5Test, TheLoopClosesOnlyAtDotOneAndOnlyAfterTheLastDot) {
  bootShape(5);  // the triangle
  const std::vector<Point> dots = dotCentres();
  // Returns to dot 1 with dot 3 still missing. The drag must survive this, because the next moves
  // continue it.
  stroke({dots[0], dots[1], dots[0]}, 6, true);
  EXPECT_EQ(level()->currentIndex(), 1) << "back at dot 1 before dot 3: nothing";
  EXPECT_EQ(level()->dragState(), Phase5_JoinTheDots::kDragging);
  const size_t mark = audio().mark();
  const int bursts = starBursts();
  // Runs over dots 1 and 2 again on the way, which must have no effect, then joins dot 3 and
  // closes at dot 1.
  const double closed = moveAlong({dots[0], dots[1], dots[2], dots[0]});
  ASSERT_GT(closed, 0);
  Phase5_JoinTheDots* layer = level();
  // A closed loop leaves the index equal to the dot count, one more than the last dot's own index.
  EXPECT_EQ(layer->currentIndex(), 3);
  EXPECT_FALSE(layer->largeDot()->isVisible());
  EXPECT_TRUE(layer->segment(3)->isVisible());
  EXPECT_TRUE(layer->lightOutline()->isVisible());
  EXPECT_FLOAT_EQ(layer->rubberBand()->scaleX(), 0);
  frames(1);
  // Two new bursts: one for dot 3 and one for closing at dot 1.
  EXPECT_EQ(starBursts(), bursts + 2);
  EXPECT_EQ(layer->celebration()->burstPoint(), layer->dot(1)->position()) << "the last burst is at dot 1";
  int joints = 0;
  for (const std::string& file : soundsSince(mark))
    joints += heardAs(file, {{"joint", kJoints}}) == "joint";
  EXPECT_EQ(joints, 1) << "no joint voice for the side that closes the loop";
  up(dots[0]);
}

TEST_F(Level5Test, OnceTheShapeIsDoneOnlyTheHintAnswers) {
  bootShape(5);
  const std::vector<Point> dots = dotCentres();
  const double closed = joinTheDots();
  ASSERT_GT(closed, 0);
  size_t mark = audio().mark();
  // Steps of 60 in place of 6 get the finger round two sides in about a tenth of the moves. The
  // stroke has to end before the name is spoken, or that voice would land in the list; the next
  // check confirms the time.
  stroke({dots[0], dots[1], dots[2]}, 60);  // quick: before the name is spoken
  EXPECT_LT(now(), closed + 1.0);
  EXPECT_EQ(level()->dragState(), Phase5_JoinTheDots::kShapeDone);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{});
  // Between the name at 1.0 s and the done sound at 4.0 s, so the hint voice is the one sound
  // expected after the new mark.
  advanceTo(closed + 2.0);
  mark = audio().mark();
  tap(level()->hintButton());
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kHintVoice}));
}

TEST_F(Level5Test, ViewCompleteShowsTheNameFadesTheDotsAndBouncesTheDarkOutlineIn) {
  bootShape(9);
  const double closed = joinTheDots();
  ASSERT_GT(closed, 0);
  // 1.0 s until the name appears and 2.0 s more for the fades and the bounce to finish, still
  // ahead of the next step at 5.0 s or the end of the level.
  advanceTo(closed + 1.0 + 2.0);
  Phase5_JoinTheDots* layer = level();
  for (int i = 1; i <= layer->dotCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(layer->dot(i)->opacity(), 0);
    EXPECT_EQ(layer->dotLabel(i)->opacity(), 0);
    EXPECT_EQ(layer->segment(i)->opacity(), 0);
  }
  EXPECT_EQ(layer->darkOutline()->opacity(), 255);
  EXPECT_FLOAT_EQ(layer->darkOutline()->scaleX(), 1);
  EXPECT_FLOAT_EQ(layer->shapeName()->scaleX(), 1);
  // The counter has moved on already while the ninth shape is still on the screen.
  EXPECT_EQ(shapeCounter, 10);
}

TEST_F(Level5Test, HintIgnoresPressesWhileItsStartOrPressGuardRuns) {
  bootShape(1);
  engine::Node* hint = level()->hintButton();
  size_t mark = audio().mark();
  // The taps fall on both sides of each guard: 2.8 s and then 3.1 s after the start, and 1.8 s and
  // then 2.1 s after the accepted press. The ignored tap at 2.8 s must not restart the guard, or
  // the one at 3.1 s would fail.
  advance(2.8);
  tap(hint);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{}) << "the 3.0 s start guard";
  advance(0.3);
  tap(hint);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kHintVoice})) << "no stop before the hint voice";
  EXPECT_EQ(hint->numberOfRunningActions(), 2u) << "the guard and the jelly press";
  advance(1.8);
  tap(hint);
  EXPECT_EQ(played(kHintVoice, mark), 1) << "the 2.0 s press guard";
  advance(0.3);
  tap(hint);
  EXPECT_EQ(played(kHintVoice, mark), 2);
}

// The chooser must be running right after the key, with no frames stepped in between, and the stop
// must be the sole entry in the log.
TEST_F(Level5Test, BackKeyStopsTheVoicesAndShowsTheChooserAtOnce) {
  bootShape(4);
  const size_t mark = audio().mark();
  back();
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{"stop"});
  EXPECT_TRUE(chooserRunning());
}

// 10 is a value that really occurs, as the counter stands there after the ninth shape. The level
// must fall back to the circle with its 8 dots and log the bad value, not read past its table.
TEST_F(Level5Test, ACounterOutsideTheNineShapesShowsTheFirstShape) {
  Phase5_JoinTheDots* layer = bootShape(10);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->shapeNumber(), 1);
  EXPECT_EQ(layer->dotCount(), 8);
  EXPECT_TRUE(logContains("shapeCounter 10 is not a shape"));
}

}  // namespace
}  // namespace tracing_test
