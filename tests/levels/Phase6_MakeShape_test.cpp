// Level 6: tracing nine shapes part by part with the leaf. The child finds the leaf on the
// screen and follows the outline (the checkpoints the scene holds, in their order); the
// tables here are what the child should meet, shape by shape.

#include "tracing/Phase6_MakeShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GoogleAnalytics.h"
#include "ParticleSetup.h"
#include "SettingPanel.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/node/label.h"
#include "engine/node/render_texture.h"
#include "tracing_kit.h"

namespace tracing_test {
namespace {

using engine::Point;

constexpr const char* kInstruction = "phase6_tap on the leaf and see what happens .mp3";
constexpr const char* kFirstTouchVoice = "phase6_draw it on the shadow .mp3";
constexpr const char* kHintVoice = "draw on the shadow .mp3";
constexpr const char* kLeaf = "ph6_single_leaf.png";
constexpr const char* kCircle = "ph6_white_circle.png";
constexpr float kLeafSize = 70;
constexpr float kCircleSize = 40;

/// What the child should meet in each shape, in the order they come.
struct ShapeCase {
  const char* word;
  // Parts are numbered from 1 in the picture names but from 0 in the arrays. The set holds ten
  // slots, and the slots past this count must stay null.
  int parts;
  // The checkpoint tags run from 0 to this count less one, so the last circle checkpoint carries
  // tag 50.
  int checkpoints;
  Point leafStart;
  int leafZ;
  // Tells whether the leaf runs an action as soon as the shape is built. The hexagon is the one
  // shape where it does not; its breathing begins when the first touch ends.
  bool breathes;
  // Multiplied by the screen factors to give the tip's scale, so the hexagon's 2 on a screen with
  // factor 1.25 gives 2.5.
  float tipFactor;
  Point labelAt;
  const char* nameVoice;
  // The value phs6_shapeNo must hold as soon as this shape is done, well before the next scene is
  // built.
  int next;
  // Seconds counted from the frame in which the whole shape shows in colour. For the ninth shape
  // no further shape follows, and the unlocking step happens at this time instead.
  double nextSceneAfter;
  // Both formats take the part number, starting at 1. The highlight and the coloured part of the
  // same number share one entry of partPoints.
  const char* highlightFormat;
  const char* partFormat;
  const char* full;
  std::vector<Point> partPoints;
  // Where the leaf glides when a touch ends while part 1 is unfinished. It may differ from
  // leafStart: the rectangle's leaf starts at (309, 384) but goes back to (241, 540).
  Point firstRestart;
  Point firstCheckpoint;
  Point lastCheckpoint;
};

// Indexed by shape number less one, so the order of the rows is the order of play. Positions are
// design points, before the screen factors and the layer's scale. File names and clips are
// compared exactly, blanks before the extension included, so their spelling has to stay as it is.
const ShapeCase kShapes[] = {
    {"circle", 2, 51, {309, 384}, 0, true, 5, {512, 384}, "circle .mp3", 2, 10.0, "ph6_circle_part%d copy.png",
     "ph6_circle_part%d.png", "ph6_circle_full.png", {{512, 488}, {512, 283}}, {309, 384}, {312, 417.77f},
     {276.94f, 356.73f}},
    {"heart", 2, 58, {513, 560}, 0, true, 2, {512, 384}, "heart .mp3", 3, 7.0, "ph6_heart_part%d_White.png",
     "ph6_heart_part%d.png", "ph6_heart_full.png", {{383, 382}, {642, 384}}, {513, 560}, {505.51f, 561.92f},
     {513.3f, 565.82f}},
    {"hexagon", 6, 61, {260, 387}, 0, false, 2, {512, 384}, "hexagone.mp3", 4, 7.0, "ph6_hexagon_part%d_white.png",
     "ph6_hexagon_part%d.png", "ph6_hexagon_full.png",
     {{321, 502}, {519, 615}, {704, 497}, {704, 267}, {512, 153}, {320, 267}}, {262, 388}, {266.55f, 400.88f},
     {263.95f, 381.4f}},
    {"oval", 2, 36, {509, 150}, 0, true, 2.5f, {512, 384}, "ovel .mp3", 5, 7.0, "ph6_ovel_part%d_white.png",
     "ph6_ovel_part%d.png", "ph6_ovel_full.png", {{417, 384}, {605, 384}}, {500, 150}, {497.71f, 147.64f},
     {527.58f, 146.34f}},
    {"pentagon", 5, 25, {305, 428}, 0, true, 3, {512, 384}, "pentagon .mp3", 6, 7.0, "ph6_pentagon_part%d_white.png",
     "ph6_pentagon_part%d.png", "ph6_pentagon_full.png",
     {{405, 509}, {619, 509}, {683, 313}, {518, 189}, {342, 306}}, {305, 428}, {308.1f, 434.65f}, {312, 402.84f}},
    {"rectangle", 4, 31, {309, 384}, 10, true, 3.5f, {512, 384}, "ractangle .mp3", 7, 7.0, "ph6_rect_part%d_white.png",
     "ph6_rect_part%d.png", "ph6_rect_full.png", {{517, 533}, {785, 380}, {511, 235}, {239, 385}}, {241, 540},
     {308.1f, 376.21f}, {239.27f, 471.01f}},
    {"square", 4, 30, {345, 553}, 5, true, 2.1f, {512, 384}, "square .mp3", 8, 7.0, "ph6_square_part%d_white.png",
     "ph6_square_part%d.png", "ph6_square_full.png", {{517, 553}, {679, 385}, {506, 216}, {344, 386}}, {345, 553},
     {357.45f, 555.43f}, {345, 530}},
    {"star", 10, 41, {282, 435}, 0, true, 3, {512, 384}, "star .mp3", 9, 7.0, "ph6_star_part%d_white.png",
     "ph6_star_part%d.png", "ph6_star_full.png",
     {{373, 435}, {481, 519}, {541, 519}, {654, 435}, {669, 384}, {625, 262}, {584, 220}, {446, 227}, {396, 252},
      {354, 385}},
     {282, 435}, {282, 435}, {296.42f, 426.86f}},
    {"triangle", 3, 22, {515, 569}, 0, true, 3, {512, 350}, "triangle .mp3", 10, 7.0, "ph6_triangle_part%d_white.png",
     "ph6_triangle_part%d.png", "ph6_triangle_full.png", {{622, 387}, {510, 200}, {402.91f, 389.19f}}, {515, 564},
     {515, 569}, {483.43f, 521.66f}},
};

/// A node's box in world points.
engine::Rect worldBox(const engine::Node& node) {
  // A bounding box is given in the parent's coordinates, so it is the parent's transform that
  // carries it to the world. A node without a parent has no such transform, and its box is
  // returned unchanged.
  return node.parent() ? node.parent()->nodeToWorldTransform().apply(node.boundingBox()) : node.boundingBox();
}

class Level6Test : public TracingTest {
 protected:
  /// pack: plays with the asset pack; else with pictures of chosen sizes.
  explicit Level6Test(bool pack = false) : TracingTest(pack) {
    // With the pack the real pictures are loaded, and registering the plain ones as well would
    // replace the artwork that the pack tests look at.
    if (pack) return;
    for (const char* name : {"ph6_ipad_bg.png", "ph6_Blocking_bg.png"}) picture(name, 759, 569);
    picture("ph6_popup.png", 900, 650);
    // Pictures of all nine shapes are registered up front, since a test may boot any shape and
    // some tests boot every one in turn.
    for (const ShapeCase& shape : kShapes) {
      for (int k = 1; k <= shape.parts; ++k) {
        picture(formatted(shape.highlightFormat, k), 200, 200);
        picture(formatted(shape.partFormat, k), 200, 200);
      }
      picture(shape.full, 500, 500);
    }
    picture("ph6_circle_full copy.png", 500, 500);
    picture(kLeaf, kLeafSize, kLeafSize);
    picture(kCircle, kCircleSize, kCircleSize);
  }
  // The collision test installs a render target factory that outlives its own test. Clearing it
  // here for the whole fixture keeps the next test from drawing into real targets.
  ~Level6Test() override { engine::RenderTexture::setTargetFactory({}); }

  /// Starts shape n straight away, as the chooser leaves the globals when the level is the
  /// highest unlocked one; with ready, waits until the shape is there and takes touches.
  Phase6_MakeShape* bootShape(int n, bool ready = true) {
    // The layer takes its shape from this global when it is built, so the global has to be set
    // before the level starts. Setting it later would only affect the scene after.
    phs6_shapeNo = n;
    startLevel<Phase6_MakeShape>(6, 6);
    // The shape appears at 1.5 s and the layer takes touches from 2.0 s; the extra 0.05 s makes
    // sure that the frame which enables them has passed.
    if (ready) advance(2.05);
    return level();
  }
  // Looked up afresh at each call, because every new shape comes with a new scene and a pointer
  // kept from before the change would name the old layer.
  Phase6_MakeShape* level() const { return runningLayer<Phase6_MakeShape>(); }
  const Phase6_MakeShape::ShapeSet& shown() const { return level()->currentSet(); }

  // What the child sees -------------------------------------------------------------------

  engine::Sprite* leaf() const { return dynamic_cast<engine::Sprite*>(findByPicture(kLeaf)); }
  Point leafAt() const { return centreOf(*leaf()); }
  /// The outline the child follows: the checkpoints of the shape, in the order of their
  /// tags, in world points.
  std::vector<Point> outline() const {
    // The colour check leaves out the tip, which is tinted yellow, and the tag check leaves out
    // sprites that carry no checkpoint number. The order in which nodes are found is not relied
    // on; sorting by tag restores the order in which the child meets them.
    std::vector<std::pair<int, Point>> tagged;
    for (engine::Sprite* s : findAll<engine::Sprite>())
      if (s->fileName() == kCircle && s->color() == engine::Color3B{255, 255, 255} && s->tag() >= 0)
        tagged.push_back({s->tag(), centreOf(*s)});
    std::sort(tagged.begin(), tagged.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Point> points;
    for (const auto& [tag, at] : tagged) points.push_back(at);
    return points;
  }
  /// Parts shown in colour.
  int litParts() const {
    int n = 0;
    // Parts start at opacity 0 and count only at full opacity. Unused slots are null and add
    // nothing, so the count is right for shapes with fewer than ten parts.
    for (engine::Sprite* part : shown().parts) n += part && part->opacity() == 255;
    return n;
  }
  // False also while the shape is not there yet, as the picture's pointer is then null.
  bool shapeShown() const { return shown().full && shown().full->opacity() == 255; }
  /// World point of design point p of the level (the layer is shown at 77 %).
  Point world(Point p) const { return level()->convertToWorldSpace(designPoint(p.x, p.y)); }

  // What the child does -------------------------------------------------------------------

  /// The finger, down already, moves along the polyline at most step points a frame.
  void moveAlong(const std::vector<Point>& path, float step = 5) {
    // The finger must already be at path[0], for no move is sent to it. Each stretch is cut into
    // equal steps no longer than step: 12 points at step 5 become three moves of 4. A stretch of
    // length zero still sends one move, which avoids a division by zero.
    for (size_t i = 1; i < path.size(); ++i) {
      const float length = path[i - 1].distance(path[i]);
      const int steps = std::max(1, static_cast<int>(std::ceil(length / step)));
      for (int s = 1; s <= steps; ++s) move(path[i - 1] + (path[i] - path[i - 1]) * (static_cast<float>(s) / steps));
    }
  }
  /// Traces the shape as a child does: puts a finger on the leaf and follows the outline
  /// from where the leaf is; when the leaf stops following, lifts, waits for the leaf to
  /// settle and goes on from there. Returns the time of the frame in which the whole shape
  /// showed in colour, or -1 when it never did.
  double traceShape() { return traceShape(outline()); }
  /// As traceShape(), following only points.
  double traceShape(const std::vector<Point>& points) {
    // The index of the first point not followed yet. A stroke may begin up to three points earlier
    // and be lost at once, so this can even move back; the limit of 12 strokes then ends the loop
    // and the result is -1. Twelve leaves room for the star, whose ten parts might each need a
    // stroke.
    size_t next = 0;
    for (int strokes = 0; strokes < 12 && next < points.size(); ++strokes) {
      // The child goes on near where the last stroke was followed.
      const Point start = leafAt();
      size_t from = next;
      // Only points from three before next to seven after it are candidates. The outline closes on
      // itself, so a search over all of it could jump to the end: the hexagon's leaf starts at
      // (260, 387), about 7 design points from the last checkpoint but about 15 from the first.
      // With next at 0 only checkpoints 0 to 7 are compared, and the first stroke starts at the
      // beginning.
      for (size_t j = next >= 3 ? next - 3 : 0; j < std::min(points.size(), next + 8); ++j)
        if (points[j].distance(start) < points[from].distance(start)) from = j;
      down(start);
      Point finger = start;
      size_t followed = from;
      for (size_t j = from; j < points.size(); ++j) {
        const float length = finger.distance(points[j]);
        // Moves of at most 5 points keep the finger from leaping over checkpoints, as a real
        // finger sends many small moves.
        const int steps = std::max(1, static_cast<int>(std::ceil(length / 5)));
        const Point was = finger;
        bool lost = false;
        for (int s = 1; s <= steps && !lost; ++s) {
          finger = was + (points[j] - was) * (static_cast<float>(s) / steps);
          move(finger);
          // Looked at after every move, so that the returned time is that of the completing frame.
          // The timing checks in the tests count from it, and a later time would shift them all.
          if (shapeShown()) {
            up(finger);
            return now();
          }
          // The leaf sits on the checkpoint it reached last, so it always trails a little. Only a
          // gap of more than 60 world points means that it has stopped following, as it does when
          // a part of the circle is finished.
          lost = leafAt().distance(finger) > 60;
        }
        if (lost) break;
        followed = j;
      }
      up(finger);
      // A point counts as followed only when the finger arrived there without losing the leaf, so
      // the next stroke takes up the point at which this one broke off.
      next = followed + 1;
      // The leaf needs 0.5 s to glide to its restart point. Reading its position sooner would put
      // the next finger where the leaf is no longer standing.
      advance(0.6);
      if (shapeShown()) return now();
    }
    return -1;
  }
};

// Play-through ----------------------------------------------------------------------------

class Level6PlayThrough : public Level6Test, public ::testing::WithParamInterface<bool> {
 protected:
  Level6PlayThrough() : Level6Test(true) {}
};

// Runs the whole play-through twice: once as a first finish, with level 6 the highest unlocked,
// and once as a replay, with level 8 already open.
INSTANTIATE_TEST_SUITE_P(Level6, Level6PlayThrough, ::testing::Bool(), replayOrFirstFinish);

TEST_P(Level6PlayThrough, FromTheChooserThroughNineShapesBackToTheChooser) {
  const bool replay = GetParam();
  const int highest = replay ? 8 : 6;
  ASSERT_NE(startFromChooser<Phase6_MakeShape>(6, highest), nullptr) << "the level did not start";

  for (int n = 1; n <= 9; ++n) {
    const ShapeCase& shape = kShapes[n - 1];
    SCOPED_TRACE(shape.word);
    // Each pass begins in the frame in which a new scene is first seen, so the times within one
    // shape are measured from here and not from the start of the test.
    const double built = now();
    size_t mark = audio().mark();
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->shapeNumber(), n);
    ASSERT_NE(find<GoogleAnalytics>(), nullptr);
    EXPECT_EQ(find<GoogleAnalytics>()->parent(), level()) << "each shape's scene sends its own hit";
    EXPECT_EQ(settingBtns6->parent(), level()) << "the panel global points at the newest panel";
    // The instruction is pinned from both sides: still silent two frames before 1.5 s, spoken two
    // frames after. The small margin allows for rounding to whole frames.
    advanceTo(built + 1.5 - 2 * kFrame);
    EXPECT_EQ(soundsSince(mark), std::vector<std::string>{});
    advanceTo(built + 1.5 + 2 * kFrame);
    EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kInstruction}));
    advanceTo(built + 2.0 + kFrame);
    ASSERT_NE(leaf(), nullptr);

    mark = audio().mark();
    // Only the increase is compared, so bursts from earlier shapes do not disturb the count.
    const int burstsBefore = starBursts();
    const double done = traceShape();
    ASSERT_GT(done, 0) << "the shape could not be traced";
    EXPECT_EQ(litParts(), shape.parts);
    EXPECT_EQ(played(kFirstTouchVoice, mark), 1) << "the first touch on the leaf speaks, once";
    EXPECT_EQ(played(shape.nameVoice, mark), 1) << "the name is spoken when the shape is done";
    frames(1);
    EXPECT_EQ(starBursts(), burstsBefore + 1);
    EXPECT_EQ(played(kStarSound, mark), 1);
    EXPECT_EQ(phs6_shapeNo, shape.next);

    // The old scene must still be running two frames before the change is due, and the new one has
    // to appear within the three frames that follow the check. Together they bound the delay on
    // both sides.
    advanceTo(done + shape.nextSceneAfter - 2 * kFrame);
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->shapeNumber(), n) << "the next scene came too early";
    if (n < 9) {
      EXPECT_TRUE(framesUntil([&] { return level() && level()->shapeNumber() == n + 1; }, 3))
          << "no next shape " << shape.nextSceneAfter << " s after";
      continue;
    }
    // Reached for the triangle alone, just before 7.0 s. The highest level must still be unchanged
    // here; the three frames below take the clock past that time, and the chooser follows at 12.0
    // s, five seconds after the celebration.
    EXPECT_EQ(LevelNo1, highest) << "unlocked too early";
    mark = audio().mark();
    const int doneBefore = doneParticles();
    frames(3);
    expectUnlockStep(6, highest);
    EXPECT_EQ(doneParticles(), doneBefore + 1) << "the whole screen celebrates at the end";
    EXPECT_EQ(played(kDoneSound, mark), 1);
    expectChooserAt(done + 12.0, "12.0 s after the last shape");
  }
  EXPECT_EQ(phs6_shapeNo, 10) << "the counter stays past the ninth shape until the chooser resets it";
  expectNothingMissing();
}

// Pictures ---------------------------------------------------------------------------------

class Level6PackTest : public Level6Test {
 protected:
  Level6PackTest() : Level6Test(true) {}
};

// Guards the match between artwork and numbers: a part ends at its threshold checkpoint, so if the
// drawn outline passed too far from it, a child tracing exactly on the line could never finish.
TEST_F(Level6PackTest, AFingerOnTheDrawnOutlineReachesEveryCheckpointThatEndsAPart) {
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE(n);
    Phase6_MakeShape* layer = bootShape(n);
    ASSERT_NE(layer, nullptr);
    const Phase6_MakeShape::ShapeSet& set = layer->currentSet();
    for (int k = 0; k < kPhase6Shapes[n - 1].parts; ++k) {
      SCOPED_TRACE("part " + std::to_string(k + 1));
      const Phase6PartRange range = kPhase6PartRanges[n - 1][static_cast<size_t>(k)];
      engine::Sprite* checkpoint = set.checkpoints[static_cast<size_t>(range.threshold)];
      // The circle's finger must be on the checkpoint's picture; elsewhere the tip reaches.
      const engine::Sprite& reacher = n == 1 ? *checkpoint : *set.tip;
      // World boxes already include the layer's scale. For the circle the finger itself must be on
      // the checkpoint, so half the checkpoint's width is the limit. Elsewhere the tip only has to
      // overlap it, so half the tip's width is added: a checkpoint 30 wide and a tip 60 wide would
      // give 45, against 15 for the circle.
      const float reach = (n == 1 ? 0.0f : worldBox(*checkpoint).size.width / 2) + worldBox(reacher).size.width / 2;
      const Point at = centreOf(*checkpoint);
      for (engine::Sprite* picture : {set.parts[static_cast<size_t>(k)], set.highlights[static_cast<size_t>(k)]})
        EXPECT_TRUE(drawnNear(*picture, packPicture(*picture), at, reach))
            << picture->fileName() << " is not drawn within " << reach << " of checkpoint " << range.threshold;
      EXPECT_TRUE(drawnNear(*set.full, packPicture(*set.full), at, reach));
    }
  }
}

// Build -----------------------------------------------------------------------------------

TEST_F(Level6Test, EachShapeIsBuiltFromItsRowsAndScaledByTheScreenFactors) {
  // Set before the factors are read, and chosen with proportions other than those of the 1024 by
  // 768 design. The two factors then differ, and a position or scale that uses the wrong one, or
  // none, shows up.
  My_ScreenSize = {1280, 800};
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  for (int n = 1; n <= 9; ++n) {
    const ShapeCase& shape = kShapes[n - 1];
    SCOPED_TRACE(shape.word);
    Phase6_MakeShape* layer = bootShape(n);
    ASSERT_NE(layer, nullptr);
    const Phase6_MakeShape::ShapeSet& set = layer->currentSet();
    ASSERT_TRUE(set.filled);
    for (int other = 1; other <= 9; ++other)
      EXPECT_EQ(layer->shapeSet(other).filled, other == n) << "only the current shape's set is filled";
    for (int k = 0; k < 10; ++k) {
      SCOPED_TRACE(k + 1);
      if (k >= shape.parts) {
        EXPECT_EQ(set.parts[k], nullptr);
        continue;
      }
      const Point at = designPoint(shape.partPoints[k].x, shape.partPoints[k].y);
      ASSERT_NE(set.highlights[k], nullptr);
      EXPECT_EQ(set.highlights[k]->fileName(), formatted(shape.highlightFormat, k + 1));
      EXPECT_EQ(set.highlights[k]->position(), at);
      // Highlights and parts are hidden in different ways: a highlight by its visible flag,
      // keeping opacity 100, and a part by opacity 0 alone. Code that shows either must change the
      // matching property.
      EXPECT_FALSE(set.highlights[k]->isVisible());
      EXPECT_EQ(set.highlights[k]->opacity(), 100);
      ASSERT_NE(set.parts[k], nullptr);
      EXPECT_EQ(set.parts[k]->fileName(), formatted(shape.partFormat, k + 1));
      EXPECT_EQ(set.parts[k]->position(), at);
      EXPECT_FLOAT_EQ(set.parts[k]->scaleX(), sx);
      EXPECT_FLOAT_EQ(set.parts[k]->scaleY(), sy);
      EXPECT_EQ(set.parts[k]->opacity(), 0);
    }
    EXPECT_EQ(set.full->fileName(), shape.full);
    EXPECT_EQ(set.full->position(), designPoint(512, 384));
    EXPECT_EQ(set.full->opacity(), 0);
    EXPECT_EQ(findByPicture("ph6_circle_full copy.png") != nullptr, n == 1);

    EXPECT_EQ(set.leaf->position(), designPoint(shape.leafStart.x, shape.leafStart.y));
    EXPECT_EQ(set.leaf->zOrder(), shape.leafZ);
    EXPECT_EQ(set.leaf->numberOfRunningActions(), shape.breathes ? 1u : 0u);
    // The scene builds one tip for the circle whatever shape is current. The other shapes bring
    // their own, which starts on the leaf; testing the wrong one would follow a sprite that never
    // moves.
    if (n == 1) {
      EXPECT_EQ(set.tip, layer->circleTip()) << "the circle uses the scene's tip";
    } else {
      EXPECT_NE(set.tip, layer->circleTip());
      EXPECT_EQ(set.tip->position(), set.leaf->position());
    }
    EXPECT_FLOAT_EQ(set.tip->scaleX(), shape.tipFactor * sx);
    EXPECT_FLOAT_EQ(set.tip->scaleY(), shape.tipFactor * sy);
    EXPECT_EQ(set.tip->color(), (engine::Color3B{255, 255, 0}));
    // Almost invisible, yet not fully transparent: the tip is there to meet the checkpoints, not
    // to be seen.
    EXPECT_EQ(set.tip->opacity(), 2);

    const std::vector<Point> points = outline();
    ASSERT_EQ(points.size(), static_cast<size_t>(shape.checkpoints));
    EXPECT_EQ(set.checkpoints[0]->position(), designPoint(shape.firstCheckpoint.x, shape.firstCheckpoint.y));
    engine::Sprite* last = set.checkpoints[static_cast<size_t>(shape.checkpoints - 1)];
    EXPECT_EQ(last->position(), designPoint(shape.lastCheckpoint.x, shape.lastCheckpoint.y));
    EXPECT_EQ(last->tag(), shape.checkpoints - 1);
    EXPECT_EQ(last->opacity(), 0);
    EXPECT_FLOAT_EQ(last->scaleX(), sx);

    EXPECT_EQ(set.name->string(), shape.word);
    EXPECT_EQ(set.name->fontName(), "Cars");
    EXPECT_FLOAT_EQ(set.name->fontSize(), 40);
    EXPECT_EQ(set.name->position(), designPoint(shape.labelAt.x, shape.labelAt.y));
    EXPECT_FLOAT_EQ(set.name->scaleX(), 0);

    // A touch that misses the leaf still sends it to the restart point of part 1.
    tap(20, 20);
    // Longer than the 0.5 s glide, so the exact restart position can be compared. The tip has to
    // arrive with the leaf, or the next stroke would reach checkpoints from the wrong place.
    advance(0.6);
    EXPECT_EQ(set.leaf->position(), designPoint(shape.firstRestart.x, shape.firstRestart.y));
    EXPECT_EQ(set.tip->position(), set.leaf->position());
  }
}

TEST_F(Level6Test, BuildDoesTheFrameDutiesShrinksTheLayerAndWaitsBeforeTheShape) {
  // A view scale other than the default, so that the checks below would notice if the level
  // multiplied it into its own 0.77.
  ScalePixels = 90;
  const size_t mark = audio().mark();
  Phase6_MakeShape* layer = bootShape(4, false);
  ASSERT_NE(layer, nullptr);
  EXPECT_FLOAT_EQ(layer->scaleX(), 0.77f);
  EXPECT_FLOAT_EQ(layer->scaleY(), 0.77f) << "level 6 takes no view scale";
  ASSERT_NE(settingBtns6, nullptr);
  EXPECT_EQ(settingBtns6->parent(), layer);
  EXPECT_EQ(settingBtns6->zOrder(), 505);
  ASSERT_NE(layer->celebration(), nullptr);
  EXPECT_EQ(layer->celebration()->zOrder(), 1000);
  ASSERT_NE(find<GoogleAnalytics>(), nullptr);
  EXPECT_EQ(bridgeCallsTo("hideMore"), 1);
  EXPECT_TRUE(layer->isKeypadEnabled());
  EXPECT_FALSE(layer->isTouchEnabled());
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{"stop"});

  for (const char* name : {"ph6_ipad_bg.png", "ph6_Blocking_bg.png"}) {
    engine::Node* background = findByPicture(name);
    ASSERT_NE(background, nullptr);
    // The 759 by 569 picture at 1.35 measures about 1024.7 by 768.2, just enough to cover the
    // design area before the layer shrinks.
    EXPECT_FLOAT_EQ(background->scaleX(), 1.35f);
    EXPECT_EQ(background->zOrder(), 0);
  }
  engine::Node* popup = findByPicture("ph6_popup.png");
  ASSERT_NE(popup, nullptr);
  EXPECT_LT(popup->scaleX(), 0.05f) << "the popup starts from nothing";
  engine::RenderTexture* target = layer->renderTexture();
  ASSERT_NE(target, nullptr);
  EXPECT_FALSE(target->isVisible());
  EXPECT_EQ(target->pixelWidth(), 1024);
  EXPECT_EQ(target->position(), (Point{512, 384}));
  engine::Sprite* tip = layer->circleTip();
  EXPECT_EQ(tip->position(), designPoint(309, 384));
  // The scene's tip has the circle's position and factor even though the oval was asked for.
  EXPECT_FLOAT_EQ(tip->scaleX(), 5);
  engine::Node* hint = layer->hintButton();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->position(), designPoint(80, 700));
  EXPECT_EQ(hint->zOrder(), 1);
  EXPECT_EQ(leaf(), nullptr) << "the shape comes 1.5 s later";

  advance(0.75);
  EXPECT_FLOAT_EQ(popup->scaleX(), 1) << "the popup opens in 0.75 s";
  advanceTo(1.5 - kFrame);
  EXPECT_EQ(leaf(), nullptr);
  frames(2);
  EXPECT_NE(leaf(), nullptr);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", "stop", kInstruction}));
  EXPECT_FALSE(layer->isTouchEnabled());
  advanceTo(2.0 + kFrame);
  EXPECT_TRUE(layer->isTouchEnabled());

  receiveViewScaleRequest("49");
  advance(1.0);
  EXPECT_FLOAT_EQ(layer->scaleY(), 0.77f) << "a request while the level runs is not applied";
}

// Touches ---------------------------------------------------------------------------------

TEST_F(Level6Test, TouchesDuringTheFirstTwoSecondsAreIgnoredTheHintsIncluded) {
  Phase6_MakeShape* layer = bootShape(2, false);
  // The moment lies between 1.5 s, when the leaf appears, and 2.0 s, when touches are taken. The
  // leaf can therefore be aimed at, and it is the layer that must ignore the finger.
  advance(1.7);
  const size_t mark = audio().mark();
  const Point start = leafAt();
  down(start);
  moveAlong({start, start + Point{0, 40}});
  up(start + Point{0, 40});
  tap(layer->hintButton());
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{});
  EXPECT_FALSE(layer->firstTouchSpoken());
  EXPECT_EQ(leafAt(), start);
}

TEST_F(Level6Test, ATouchOffTheLeafTracesNothingButItsEndSendsTheLeafBackAndItBreathes) {
  bootShape(6);  // the rectangle: its leaf starts beside checkpoint 0, away from its restart point
  engine::Sprite* theLeaf = leaf();
  const std::vector<Point> points = outline();
  // The finger lands on checkpoints while leaf and tip are elsewhere. Nothing may light up,
  // because tracing needs a touch that began on the leaf.
  down(points[5]);
  moveAlong({points[5], points[9]});
  EXPECT_EQ(litParts(), 0);
  up(points[9]);
  EXPECT_EQ(theLeaf->position(), designPoint(309, 384)) << "the leaf glides, it does not jump";
  advance(0.5);
  EXPECT_EQ(theLeaf->position(), designPoint(241, 540));
  EXPECT_EQ(shown().tip->position(), designPoint(241, 540));
  EXPECT_NE(theLeaf->actionByTag(Phase6_MakeShape::kBreathingTag), nullptr);
  // The second tap comes while the first glide is still running. Without replacing the tagged
  // loop, each touch would add another one and the leaf's scale would be driven by several at
  // once.
  tap(20, 20);
  tap(30, 20);
  advance(0.6);
  EXPECT_EQ(theLeaf->numberOfRunningActions(), 1u) << "a new breathing loop replaces the running one";
}

TEST_F(Level6Test, OnlyTheFirstUnfinishedPartIsTracedAndItsThresholdCompletesIt) {
  bootShape(1);  // the circle: the finger itself must be on a checkpoint
  const std::vector<Point> points = outline();
  const Point start = leafAt();
  down(start);
  move(points[40]);  // a checkpoint of part 2
  EXPECT_EQ(leafAt(), start) << "part 2 is not traced before part 1";
  // Going straight from the leaf to checkpoint 24 finishes the part: reaching the threshold is
  // what counts, not having passed the checkpoints before it.
  move(points[24]);  // part 1's threshold, checkpoints before it skipped
  EXPECT_EQ(litParts(), 1);
  EXPECT_EQ(shown().parts[0]->opacity(), 255);
  EXPECT_LT(leafAt().distance(points[24]), 0.01f) << "the leaf sits on the checkpoint reached";
  move(points[26]);
  EXPECT_LT(leafAt().distance(points[24]), 0.01f) << "a finished part ends the circle's stroke";
  up(points[26]);
  advance(0.6);
  EXPECT_EQ(shown().leaf->position(), designPoint(720, 392)) << "back to where part 2 starts";
}

TEST_F(Level6Test, CircleCheckpointTwentyFiveCountsForNoPartAndFortyEightEndsPartTwo) {
  // Replaces the 40-point picture before the shape is built. At the usual size neighbouring
  // checkpoints overlap, and a finger on 25 could also be on one that belongs to a part.
  picture(kCircle, 10, 10);  // small checkpoints tell neighbours apart
  bootShape(1);
  const std::vector<Point> points = outline();
  down(leafAt());
  move(points[24]);
  up(points[24]);
  advance(0.6);
  down(leafAt());
  move(points[25]);
  EXPECT_GT(leafAt().distance(points[25]), 1) << "checkpoint 25 is in no part";
  move(points[47]);
  EXPECT_LT(leafAt().distance(points[47]), 0.01f);
  EXPECT_EQ(litParts(), 1);
  move(points[48]);
  EXPECT_EQ(litParts(), 2) << "part 2 is done at 48, before its last checkpoint";
  up(points[48]);
}

class Level6SmallCheckpointTest : public Level6Test {
 protected:
  // Only about 3 world points wide once the layer is scaled, so that a move touches the intended
  // checkpoint and not its neighbours as well.
  Level6SmallCheckpointTest() { picture(kCircle, 4, 4); }
  /// Moves the finger onto each checkpoint from..to in turn, one move each.
  void stepThrough(const std::vector<Point>& points, int from, int to) {
    for (int i = from; i <= to; ++i) move(points[static_cast<size_t>(i)]);
  }
};

TEST_F(Level6Test, HexagonsSixthPartIsDoneBeforeItsLastCheckpoint) {
  bootShape(3);
  std::vector<Point> points = outline();
  ASSERT_EQ(points.size(), 61u);
  // The remaining points are 0 to 59. If part 6 waited for its last checkpoint, tracing would use
  // up its strokes and return -1.
  points.pop_back();  // the finger never reaches checkpoint 60
  EXPECT_GT(traceShape(points), 0);
  EXPECT_EQ(litParts(), 6);
}

TEST_F(Level6SmallCheckpointTest, PentagonPartsShareTheirEndCheckpointsWithTheNextPart) {
  bootShape(5);
  const std::vector<Point> points = outline();
  down(leafAt());
  stepThrough(points, 0, 9);
  EXPECT_EQ(litParts(), 1);
  // Checkpoint 10 belongs to two parts, closing the second and opening the third. Were it only in
  // the second, the tip would lose its hold there and the leaf would not follow to 11.
  move(points[10]);
  EXPECT_EQ(litParts(), 2) << "checkpoint 10 ends part 2";
  move(points[11]);
  EXPECT_LT(leafAt().distance(points[11]), 0.01f) << "and starts part 3: the tip on it follows the finger on";
  stepThrough(points, 12, 15);
  EXPECT_EQ(litParts(), 3);
  up(points[15]);
}

TEST_F(Level6Test, AHighlightShowsThePartBeingTracedUntilTheFingerLifts) {
  bootShape(7);  // the square: one stroke traces part after part
  const std::vector<Point> points = outline();
  const Phase6_MakeShape::ShapeSet& set = shown();
  down(leafAt());
  EXPECT_TRUE(set.highlights[0]->isVisible());
  EXPECT_FALSE(set.highlights[1]->isVisible());
  // One unbroken stroke runs past the end of part 1 into part 2. The highlight is picked when the
  // finger goes down, so it keeps showing part 1 although tracing has moved on.
  moveAlong({leafAt(), points[0], points[7], points[12]});
  EXPECT_EQ(litParts(), 1);
  EXPECT_TRUE(set.highlights[0]->isVisible()) << "still shown while the finger is down";
  EXPECT_FALSE(set.highlights[1]->isVisible()) << "the next part's shows at the next touch";
  up(points[12]);
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(set.highlights[k]->isVisible());
  advance(0.6);
  down(leafAt());
  EXPECT_TRUE(set.highlights[1]->isVisible());
  up(leafAt());
}

TEST_F(Level6Test, TheHexagonsLeafBreathesOnlyOnceTheFirstTouchEnded) {
  bootShape(3);
  EXPECT_EQ(leaf()->numberOfRunningActions(), 0u);
  // This touch misses the leaf on purpose: the loop is started by the end of a touch, wherever
  // that touch was.
  down(20, 20);
  EXPECT_EQ(leaf()->numberOfRunningActions(), 0u);
  up(20, 20);
  EXPECT_NE(leaf()->actionByTag(Phase6_MakeShape::kBreathingTag), nullptr);
}

TEST_F(Level6Test, TheFirstTouchOnTheLeafSpeaksOnceAndStopsTheBreathing) {
  bootShape(8);
  const size_t mark = audio().mark();
  down(leafAt());
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kFirstTouchVoice}));
  EXPECT_EQ(leaf()->numberOfRunningActions(), 0u);
  // Stopping the loop halfway would leave the leaf at some in-between size, so the touch must also
  // put its scale back to 1.
  EXPECT_FLOAT_EQ(leaf()->scaleX(), 1);
  up(leafAt());
  advance(0.6);
  down(leafAt());
  up(leafAt());
  EXPECT_EQ(played(kFirstTouchVoice, mark), 1);
}

TEST_F(Level6Test, HintIgnoresPressesWhileItsStartOrPressGuardRuns) {
  Phase6_MakeShape* layer = bootShape(9, false);
  engine::Node* hint = layer->hintButton();
  // At 2.6 s the layer already takes touches, so only the button's own guard of 3.0 s can keep
  // this press silent. The next press falls at about 3.1 s and speaks. Its 2.0 s guard lasts until
  // about 5.1 s, so the press at 4.9 s is ignored and the one at 5.2 s is heard.
  advance(2.6);
  size_t mark = audio().mark();
  tap(hint);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{}) << "the 3.0 s start guard";
  advance(0.5);
  tap(hint);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", kHintVoice}));
  EXPECT_EQ(hint->numberOfRunningActions(), 2u) << "the guard and the jelly press";
  advance(1.8);
  tap(hint);
  EXPECT_EQ(played(kHintVoice, mark), 1) << "the 2.0 s press guard";
  advance(0.3);
  tap(hint);
  EXPECT_EQ(played(kHintVoice, mark), 2);
}

// The end of a shape ----------------------------------------------------------------------

TEST_F(Level6Test, AFinishedShapeBlinksTheLeafFliesOffAndTheNamePops) {
  Phase6_MakeShape* layer = bootShape(8);
  const size_t mark = audio().mark();
  const double done = traceShape();
  ASSERT_GT(done, 0);
  EXPECT_EQ(phs6_shapeNo, 9);
  const Phase6_MakeShape::ShapeSet& set = shown();
  const Point leafWas = set.leaf->position();
  EXPECT_EQ(played("star .mp3", mark), 1);
  frames(1);
  EXPECT_EQ(layer->celebration()->burstPoint(), designPoint(512, 384));

  // The end runs on a fixed timetable from the completing frame: blinking from 1.0 to 2.0 s, the
  // leaf to the middle by 3.0 s and off the screen by 4.0 s, the name growing from 4.2 s and
  // settled by 5.0 s. It has to be over before the next scene comes at 7.0 s.
  advanceTo(done + 1.0 - 2 * kFrame);
  EXPECT_TRUE(set.full->isVisible());
  advanceTo(done + 1.0 + 0.1);
  EXPECT_FALSE(set.full->isVisible()) << "the shape blinks from 1.0 s";
  EXPECT_FALSE(set.parts[0]->isVisible());
  advanceTo(done + 2.0 - kFrame);
  EXPECT_EQ(set.leaf->position(), leafWas) << "the leaf waits 2.0 s";
  advanceTo(done + 2.0 + 2 * kFrame);
  EXPECT_TRUE(set.full->isVisible()) << "the blinking is over and the shape stays";
  advanceTo(done + 3.0 + kFrame);
  EXPECT_NEAR(set.leaf->positionX(), 506, 1);
  EXPECT_NEAR(set.leaf->positionY(), 377, 1);
  advanceTo(done + 4.0 + kFrame);
  EXPECT_EQ(set.leaf->position(), (Point{2000, 5000}));
  EXPECT_FLOAT_EQ(set.leaf->scaleX(), 0);
  advanceTo(done + 4.2 - 2 * kFrame);
  EXPECT_FLOAT_EQ(set.name->scaleX(), 0);
  advanceTo(done + 4.4 + kFrame);
  EXPECT_NEAR(set.name->scaleX(), 1.3f, 0.03) << "the name pops to 1.3 by 4.4 s";
  advanceTo(done + 5.0);
  EXPECT_FLOAT_EQ(set.name->scaleX(), 1);
}

TEST_F(Level6Test, AFinishedShapesLeafTakesNoTouchSoTheEndPlaysOnce) {
  bootShape(9);
  const size_t mark = audio().mark();
  const double done = traceShape();
  ASSERT_GT(done, 0);
  // The leaf waits 2.0 s before it flies off, so at 0.5 s it is still where a finger can land. A
  // touch accepted now would finish the shape again, and voice, burst and counter would all run
  // twice.
  advanceTo(done + 0.5);
  const Point at = leafAt();
  down(at);
  moveAlong({at, at + Point{30, 0}});
  up(at + Point{30, 0});
  advance(0.2);
  EXPECT_EQ(played("triangle .mp3", mark), 1);
  EXPECT_EQ(starBursts(), 1);
  EXPECT_FALSE(shown().dragging);
}

TEST_F(Level6Test, BackKeyStopsTheVoicesAndShowsTheChooserAtOnce) {
  bootShape(2);
  const size_t mark = audio().mark();
  back();
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{"stop"});
  EXPECT_TRUE(chooserRunning());
}

TEST_F(Level6Test, ACounterOutsideTheNineShapesShowsTheFirstShape) {
  // The counter can really be out of range, as it stands at 10 after the ninth shape until the
  // chooser resets it. Falling back to shape 1 keeps the tables from being read outside their
  // rows.
  Phase6_MakeShape* layer = bootShape(0);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->shapeNumber(), 1);
  EXPECT_TRUE(layer->currentSet().filled);
  EXPECT_TRUE(logContains("phs6_shapeNo 0 is not a shape"));
}

// The collision test ----------------------------------------------------------------------

/// A square picture of side pixels holding an opaque disc, its corners transparent.
std::vector<std::uint8_t> discPicture(int side) {
  engine::Image image;
  image.width = image.height = side;
  image.rgba.assign(static_cast<size_t>(side * side * 4), 0);
  const float r = side / 2.0f;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Distances are taken from pixel centres, hence the half. With side 100 the radius is 50,
      // and the corner pixel lies 49.5 off on both axes: 4900.5 is more than 2500, so it stays
      // transparent.
      const float dx = x + 0.5f - r, dy = y + 0.5f - r;
      if (dx * dx + dy * dy > r * r) continue;
      std::uint8_t* p = &image.rgba[static_cast<size_t>((y * side + x) * 4)];
      p[0] = 40, p[1] = 90, p[2] = 200, p[3] = 255;
    }
  return engine::encodePng(image);
}

TEST_F(Level6Test, CollisionTestReadsThePixelsOfBothSpritesBack) {
  // The answer comes from pixels that were actually drawn, so this test needs render targets that
  // really draw. They must be installed before the layer is built, because it creates its target
  // then.
  engine::installSdlRenderTextures();
  file("disc.png", discPicture(100));
  Phase6_MakeShape* layer = bootShape(1);
  auto add = [&](Point at) {
    engine::RefPtr<engine::Sprite> s = engine::Sprite::create("disc.png");
    s->setPosition(at);
    layer->addChild(s);
    // The raw pointer stays valid after the local reference ends, since the layer holds the sprite
    // as its child.
    return s.get();
  };
  engine::Sprite* a = add({300, 300});
  // The offset of 80 both ways leaves the boxes sharing a 20 by 20 corner, while the centres are
  // about 113 apart, more than the 100 at which two discs of radius 50 touch. The next sprite is
  // 80 away on one axis, so its disc does overlap.
  engine::Sprite* cornerOnly = add({380, 380});  // boxes overlap, discs do not touch
  engine::Sprite* touching = add({380, 300});
  engine::Sprite* far = add({700, 300});
  touching->setVisible(false);
  touching->setOpacity(2);
  engine::Random& random = engine::Director::instance().random();

  EXPECT_FALSE(layer->isCollisionBetweenSpriteA(a, far, true));
  EXPECT_EQ(random.scriptedLeft(), 0u);
  EXPECT_TRUE(layer->isCollisionBetweenSpriteA(a, cornerOnly, false)) << "boxes alone";
  random.script({3});
  EXPECT_FALSE(layer->isCollisionBetweenSpriteA(a, touching, true)) << "a draw other than 2 answers 3 / 5 = 0";
  // 7 and 12 both leave 2 when divided by 5, the draw that goes on to compare pixels; 3 does not,
  // and gives no collision even for discs that overlap.
  random.script({7});
  EXPECT_FALSE(layer->isCollisionBetweenSpriteA(a, cornerOnly, true)) << "corners are transparent";
  random.script({12});
  EXPECT_TRUE(layer->isCollisionBetweenSpriteA(a, touching, true)) << "hidden and faint sprites count";
  // The sprite has to be shown at full strength to be read back, so its former visibility and
  // opacity must be restored. Otherwise the hidden tip would appear on the screen after a test.
  EXPECT_FALSE(touching->isVisible());
  EXPECT_EQ(touching->opacity(), 2);
  EXPECT_EQ(random.scriptedLeft(), 0u);
}

TEST_F(Level6Test, PraiseAndTryAgainClipsAreOfferedByTheDraw) {
  Phase6_MakeShape* layer = bootShape(1);
  // The draws cover each remainder from 0 to 5 once, three of them by way of larger or equal
  // values: 7 leaves 1 and 10 leaves 4 when divided by six, the number of clips.
  const struct {
    int draw;
    const char* clip;
  } cases[] = {{0, "phase6_amazing .mp3"}, {7, "phase6_correct .mp3"}, {2, "phase6_good 1.mp3"},
               {3, "phase6_good job .mp3"}, {10, "phase6_great 1.mp3"}, {5, "phase6_intelligent .mp3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    EXPECT_EQ(soundsOfPick(c.draw, [&] { layer->appreciate_sound(); }), (std::vector<std::string>{"stop", c.clip}));
  }
  const size_t mark = audio().mark();
  layer->wrong_appreciation();
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{"stop", "phase6_aww try again .mp3"}));
}

}  // namespace
}  // namespace tracing_test
