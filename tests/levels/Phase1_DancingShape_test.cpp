// Level 1, the dancing shapes: six shapes with eyes tapped out of a board into a walled,
// zero-gravity physics world, flung and dragged around with soap bubbles.

#include "action/Phase1_DancingShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "GB2ShapeCache.h"
#include "GoogleAnalytics.h"
#include "SettingPanel.h"
#include "engine/node/particle_system.h"
#include "engine/node/primitives.h"
#include "engine/node/renderer.h"
#include "puzzle_kit.h"

namespace puzzle_test {
namespace {

using engine::Point;
using engine::Sprite;

// These names are compared character for character with the recorded sounds, so the spelling, the
// capitals and the blank before ".mp3" in the shape names have to stay exactly as the level plays
// them.
constexpr const char* kGreeting = "hello friends let's play with the shapes.mp3";
constexpr const char* kHintVoice = "TAP ON THE BOARD.mp3";
constexpr const char* kGrabSound = "shape drag.mp3";
// One index means one shape in this array, in the eye pictures and in the body names: 0 circle, 1
// oval, 2 pentagon, 3 rectangle, 4 square, 5 triangle. It is also the order in which the level
// brings the shapes out, so the arrays can only be reordered together.
constexpr const char* kNames[6] = {"circle .mp3", "ovel .mp3", "pentagon .mp3", "ractangle .mp3", "square .mp3",
                                   "triangle .mp3"};
constexpr const char* kOpenEyes[6] = {"phase1_DS_Circle_Eye_Open.png", "phase1_DS_ovel_Open_Eye.png",
                                      "phase1_DS_penta_Open_Eye.png",  "phase1_DS_Rectangle_Open_Eyes.png",
                                      "phase1_DS_Square_Open_Eyes.png", "phase1_DS_tri_Open_Eyes.png"};
constexpr const char* kClosedEyes[6] = {"phase1_DS_Circle_Eye_Close.png", "phase1_DS_ovel_Close_Eye.png",
                                        "phase1_DS_penta_Close_Eye.png",  "phase1_DS_RectAngle_Close_Eyes.png",
                                        "phase1_DS_Square_Close_Eyes.png", "phase1_DS_tri_Close_Eyes.png"};
// Keys of the shapes in the physics file. Each one is the open-eye picture's name without its
// extension.
constexpr const char* kBodyNames[6] = {"phase1_DS_Circle_Eye_Open", "phase1_DS_ovel_Open_Eye",
                                       "phase1_DS_penta_Open_Eye",  "phase1_DS_Rectangle_Open_Eyes",
                                       "phase1_DS_Square_Open_Eyes", "phase1_DS_tri_Open_Eyes"};
// With a 72-point picture the hint covers x 44 to 116 and y 664 to 736, which lies outside the tap
// area, so pressing it brings out no shape.
constexpr Point kHintAt{80, 700};
constexpr float kShapeSize = 120;
// Landed at (512, 384), a board of 880 by 586 covers x 72 to 952 and y 91 to 677. The tap area is
// the same picture at 0.8, so it covers x 160 to 864 and y 149.6 to 618.4. Many points in the
// tests are chosen to lie between these two rectangles.
constexpr float kBoardWidth = 880;
constexpr float kBoardHeight = 586;
/// Six places on the board far enough apart that no shape covers another's.
constexpr Point kSpots[6] = {{250, 220}, {512, 220}, {770, 220}, {250, 540}, {512, 540}, {770, 540}};

/// A shape file of 120-point shapes: the circle a circle, the oval two halves, the rest
/// squares, all of density 1.
std::string shapeFile() {
  // Builds one fixture entry. The type string has to agree with the geometry passed as shape:
  // CIRCLE goes with a radius and position, POLYGON with a list of vertex lists.
  auto fixture = [](const std::string& type, const std::string& shape) {
    return "<dict><key>filter_categoryBits</key><integer>1</integer><key>filter_maskBits</key><integer>65535</integer>"
           "<key>filter_groupIndex</key><integer>0</integer><key>friction</key><real>0.3</real>"
           "<key>density</key><real>1</real><key>restitution</key><real>0.5</real><key>isSensor</key><integer>0</integer>"
           "<key>fixture_type</key><string>" + type + "</string>" + shape + "</dict>";
  };
  // Corners are in points around the body's centre and run counter-clockwise. At 32 points a metre
  // a corner at 60 becomes 1.875 m.
  const std::string square = "<key>polygons</key><array><array><string>{-60,-60}</string><string>{60,-60}</string>"
                             "<string>{60,60}</string><string>{-60,60}</string></array></array>";
  // Two 60 by 120 halves that meet at x = 0. Together they have the outline of the square but give
  // the oval two fixtures, which shows that more than one polygon of a body gets loaded.
  const std::string halves = "<key>polygons</key><array><array><string>{-60,-60}</string><string>{0,-60}</string>"
                             "<string>{0,60}</string><string>{-60,60}</string></array><array><string>{0,-60}</string>"
                             "<string>{60,-60}</string><string>{60,60}</string><string>{0,60}</string></array></array>";
  const std::string circle = "<key>circle</key><dict><key>radius</key><real>60</real><key>position</key>"
                             "<string>{0,0}</string></dict>";
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>bodies</key><dict>";
  for (int i = 0; i < 6; ++i) {
    const std::string f = i == 0 ? fixture("CIRCLE", circle) : fixture("POLYGON", i == 1 ? halves : square);
    xml += std::string("<key>") + kBodyNames[i] + "</key><dict><key>anchorpoint</key><string>{0.5,0.5}</string>"
           "<key>fixtures</key><array>" + f + "</array></dict>";
  }
  // The ratio of 32 has to agree with the 32 points a metre that the tests use when they turn body
  // positions into points.
  return xml + "</dict><key>metadata</key><dict><key>format</key><integer>1</integer><key>ptm_ratio</key>"
               "<real>32</real></dict></dict></plist>\n";
}

/// A child's view of level 1: the board, the shapes that are out (tag 1, shown), tapping
/// them out and dragging them.
class DancingShapeDriver : public PuzzleDriver {
 public:
  /// pack: play with the asset pack; else with pictures of known sizes, the shape file
  /// above and a short bubble puff that removes itself.
  explicit DancingShapeDriver(bool pack = false) : PuzzleDriver(pack) {
    // With the asset pack nothing below may be registered, since the play-through tests check the
    // pack's own pictures, outlines and bubbles.
    if (pack) return;
    for (const char* name : {"phase1_DS_ipad.png", "phase1_DS_bg.png"}) picture(name, 1024, 768);
    picture("phase1_DS_popup.png", kBoardWidth, kBoardHeight);
    picture("Phase_2_hint.png", 72, 72);
    for (int i = 0; i < 6; ++i) {
      picture(kOpenEyes[i], kShapeSize, kShapeSize);
      picture(kClosedEyes[i], kShapeSize, kShapeSize);
    }
    // Registered before any level starts, because the level reads its outlines while it is being
    // built. A test that wants another shape file replaces this one before booting.
    file("Phase1_dsBody.plist", shapeFile());
    picture("bubble.png", 8, 8);
    // A puff emits for 0.05 s and its particles live 0.3 s, so it is over after roughly 0.35 s.
    // Tests that wait a full second can therefore expect no puff to be left.
    file("SOAP_PARTICLE.plist",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxParticles</key><real>10</real>"
         "<key>duration</key><real>0.05</real><key>particleLifespan</key><real>0.3</real>"
         "<key>speed</key><real>20</real><key>startParticleSize</key><real>8</real>"
         "<key>autoRemoveOnFinish</key><real>1</real><key>textureFileName</key><string>bubble.png</string>"
         "</dict></plist>");
  }

  Phase1_DancingShape* level() const { return runningLayer<Phase1_DancingShape>(); }

  /// Starts the level straight away, with level 1 the highest unlocked unless told otherwise.
  Phase1_DancingShape* bootLevel(int highest = 1) { return startLevel<Phase1_DancingShape>(1, highest); }
  /// Starts the level and waits until the board has landed.
  Phase1_DancingShape* playLevel(int highest = 1) {
    Phase1_DancingShape* layer = bootLevel(highest);
    // The drop starts after 1 s and ends at 2 s; the extra 0.05 s is three frames of margin.
    // Tapping earlier would be ignored, because the board takes no taps while it moves.
    advance(2.05);
    return layer;
  }

  /// The board the child sees (the tap area is the same picture, hidden).
  Sprite* board() const {
    // Returns the first match, or null when no such picture is on the board, so callers check the
    // result before using it.
    for (Sprite* s : onBoard("phase1_DS_popup.png")) return s;
    return nullptr;
  }
  /// The shapes that are out, in the order they came out (z and tag of a shape, shown).
  std::vector<Sprite*> shapesOut() const {
    // Shapes still waiting have the same tag and z as those that are out, so visibility is what
    // tells them apart.
    return sprites([](const Sprite& s) { return s.tag() == 1 && s.zOrder() == 14 && s.isVisible(); });
  }
  /// The shape whose box holds at, or null.
  Sprite* shapeAt(Point at) const {
    // This tests the box and not the outline, so a corner beside the round circle counts as a hit.
    // Where boxes overlap, the shape that comes first in the list wins.
    for (Sprite* s : shapesOut())
      if (s->boundingBox().containsPoint(at)) return s;
    return nullptr;
  }
  /// Taps out shapes at the first n spots, waiting out the tap lock after each.
  void tapOut(int n) {
    // Needs a landed board and an n of at most 6, the number of spots. The spots are used from the
    // first one on, so a second call in the same test would tap shapes that are already out.
    for (int i = 0; i < n; ++i) {
      tap(kSpots[i]);
      // The tap lock lasts 1.5 s; the 0.05 s more keeps the next tap clear of its last frame.
      advance(1.55);
    }
  }
  /// The bubble systems now in the level.
  int bubbles() const {
    int n = 0;
    // Adds 1 for each system that hangs directly on the level and 0 for the others, so particles
    // elsewhere in the scene do not count.
    for (engine::ParticleSystem* s : findAll<engine::ParticleSystem>()) n += s->parent() == level();
    return n;
  }
};

// Runs with the made pictures and the made shape file, so box sizes, masses and wall distances are
// known numbers. Tests that need the real assets use the play-through fixture instead.
class DancingShapeTest : public ::testing::Test, public DancingShapeDriver {};

// Play-through --------------------------------------------------------------------------------

class DancingShapePlayThrough : public ::testing::Test, public DancingShapeDriver {
 public:
  DancingShapePlayThrough() : DancingShapeDriver(true) {}
};

// Walks through a whole visit in order: chooser, landing, six shapes, panel and unlock, a fling, a
// slow drag. The later steps rely on the earlier ones, since the flung and dragged shapes are
// looked up at the spots where they came out.
TEST_F(DancingShapePlayThrough, FromTheChooserSixShapesFlungAndDraggedAndTheLevelStaysOpen) {
  ASSERT_NE(startFromChooser<Phase1_DancingShape>(1, 1), nullptr) << "the level did not start";
  size_t mark = tapMark();
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kGreeting});
  advance(2.05);
  ASSERT_NE(board(), nullptr);
  EXPECT_EQ(board()->position(), (Point{512, 384})) << "the board has landed";

  std::vector<std::string> names;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE("shape " + std::to_string(i + 1));
    mark = audio().mark();
    tap(kSpots[i]);
    const std::vector<std::string> now = soundsSince(mark);
    ASSERT_EQ(now.size(), i == 5 ? 2u : 1u) << "a name (and the panel's click at the end)";
    names.push_back(now.front());
    ASSERT_EQ(static_cast<int>(shapesOut().size()), i + 1);
    // The shape is still growing at this moment, so its box is small, but it is centred on the
    // finger and therefore holds the spot.
    Sprite* shape = shapeAt(kSpots[i]);
    ASSERT_NE(shape, nullptr) << "the shape comes out under the finger";
    if (i < 5) {
      EXPECT_EQ(LevelNo1, 1) << "unlocked too early";
      EXPECT_EQ(Menu_Open_Close, kPanelFolded);
    }
    advance(1.55);
  }
  EXPECT_EQ(names, std::vector<std::string>(std::begin(kNames), std::end(kNames)));
  EXPECT_EQ(Menu_Open_Close, kPanelUnfolded) << "the sixth shape opens the panel";
  expectUnlockStep(1, 1);
  ASSERT_NE(ph1_settingBtns, nullptr);
  engine::Node* menuButton = ph1_settingBtns->menuItem();
  // Both start values lie outside the expected range of 1.0 to 1.1 on the wrong side, so the first
  // sampled frame replaces them. The 120 frames have to span a whole pulse for both ends to be
  // seen.
  float smallest = 10, largest = 0;
  for (int f = 0; f < 120; ++f) {
    frames(1);
    smallest = std::min(smallest, menuButton->scaleX());
    largest = std::max(largest, menuButton->scaleX());
  }
  EXPECT_NEAR(smallest, 1.0f, 0.02f) << "the menu button pulses";
  EXPECT_NEAR(largest, 1.1f, 0.02f);

  // Fling the pentagon: a quick pull, let go; it flies on by itself, then slows down.
  Sprite* flung = shapeAt(kSpots[2]);
  ASSERT_NE(flung, nullptr);
  mark = audio().mark();
  // The finger covers about 216 points in 0.15 s, roughly 1440 points a second, so the shape still
  // has speed when it is let go.
  drag({centreOf(*flung), centreOf(*flung) + Point{180, 120}}, 0.15);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kGrabSound, kNames[2]}));
  // Measured after the release, when no joint pulls any more, so the distance found ten frames
  // later comes from the shape's own speed.
  const Point letGo = centreOf(*flung);
  frames(10);
  const float flown = centreOf(*flung).distance(letGo);
  EXPECT_GT(flown, 5) << "a flung shape keeps its speed";
  // With a linear damping of 2 a second, four seconds leave about e to the power -8 of the speed,
  // less than a thousandth. The next half second can then be held to under one point.
  advance(4);
  const Point resting = centreOf(*flung);
  frames(30);
  EXPECT_LT(centreOf(*flung).distance(resting), 1) << "the damping takes the speed away";

  // Drag the circle across the board: it follows the finger with bubbles.
  advance(1.6);
  Sprite* dragged = shapeAt(kSpots[0]);
  ASSERT_NE(dragged, nullptr);
  const Point to{700, 400};
  down(centreOf(*dragged));
  // Counted after the touch and before the first move, so that a rise can only come from dragging.
  const int before = bubbles();
  // Each move aims one thirtieth of the remaining way ahead of where the shape is now, not of
  // where the finger was. From (250, 220) the first target is (265, 226). The finger thus stays
  // close to the shape, and the moves at the end point close the rest.
  for (int step = 1; step <= 90; ++step) move(centreOf(*dragged) + (to - centreOf(*dragged)) * (1.0f / 30));
  for (int step = 0; step < 30; ++step) move(to);
  EXPECT_LT(centreOf(*dragged).distance(to), 10) << "the shape follows the finger";
  EXPECT_GT(bubbles(), before) << "dragging trails bubbles";
  up(to);

  advance(10);
  EXPECT_NE(level(), nullptr) << "the level stays open";
  EXPECT_FALSE(chooserRunning());
  mark = audio().mark();
  tap(kSpots[1] + Point{0, 100});
  EXPECT_EQ(static_cast<int>(shapesOut().size()), 6) << "no seventh shape";
  expectNothingMissing();
}

// Guards against a leak: a puff starts with every move, so puffs that did not free themselves
// would grow in number with the length of the drag.
TEST_F(DancingShapePlayThrough, AMinuteOfDraggingKeepsTheBubblesFromPilingUp) {
  Phase1_DancingShape* layer = playLevel();
  tap(kSpots[4]);
  advance(1.55);
  Sprite* shape = shapeAt(kSpots[4]);
  ASSERT_NE(shape, nullptr);
  down(centreOf(*shape));
  std::vector<int> counts;
  const int frames60s = 60 * 60;
  for (int f = 0; f < frames60s; ++f) {
    const double t = f / 60.0;
    // The finger runs round an ellipse from x 262 to 762 and y 234 to 534, which stays on the
    // board, so no move is ignored for being off it.
    move(Point{static_cast<float>(512 + 250 * std::cos(t)), static_cast<float>(384 + 150 * std::sin(t))});
    // Samples after every 600 moves, at f = 599, 1199 and so on up to 3599, which gives the six
    // counts expected below.
    if (f % 600 == 599) counts.push_back(bubbles());
  }
  up(512, 384);
  ASSERT_EQ(counts.size(), 6u);
  for (int c : counts) {
    EXPECT_GT(c, 0);
    // The first sample serves as the steady level. If puffs were kept, 600 more would be there at
    // each later sample, so an allowance of 5 covers ordinary variation without hiding a leak.
    EXPECT_LE(c, counts.front() + 5) << "the bubble systems of a minute of dragging pile up";
  }
  advance(3);
  EXPECT_EQ(bubbles(), 0) << "every puff ends and frees itself";
  EXPECT_EQ(layer->shapesShown(), 1);
  expectNothingMissing();
}

// Compares the pack's outlines with its pictures, so that a shape's visible edge is where it
// collides. The level only has to be built for this; no board or touch is involved.
TEST_F(DancingShapePlayThrough, EachShapesOutlineFillsItsPicture) {
  Phase1_DancingShape* layer = bootLevel();
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(kBodyNames[i]);
    b2Body* body = layer->shapeBody(i);
    ASSERT_NE(body->GetFixtureList(), nullptr) << "no outline in the shape file";
    b2AABB box;
    // The box starts inside out, with its lower bound above its upper one, so the first Combine
    // takes over that fixture's bounds unchanged. Starting from zeros would force the origin into
    // the result.
    box.lowerBound.Set(1e9f, 1e9f);
    box.upperBound.Set(-1e9f, -1e9f);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      b2AABB part;
      // The identity transform keeps the bounds in the body's own metres, free of its position and
      // angle. Child 0 is enough because circles and polygons have a single child.
      f->GetShape()->ComputeAABB(&part, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
      box.Combine(part);
    }
    const engine::Size picture = layer->shapeSprite(i)->contentSize();
    // Box2D keeps a polygon's skin of 2 slops (0.32 points) around it.
    EXPECT_NEAR((box.upperBound.x - box.lowerBound.x) * 32, picture.width, 2);
    EXPECT_NEAR((box.upperBound.y - box.lowerBound.y) * 32, picture.height, 2);
    // Half the sum of the bounds is the centre, and times 32 it is in points, hence the 16. Bounds
    // of -1.875 and 1.9375 would give a centre 1 point off.
    EXPECT_NEAR((box.upperBound.x + box.lowerBound.x) * 16, 0, 2) << "centred on the picture";
  }
  expectNothingMissing();
}

// Build ----------------------------------------------------------------------------------------

TEST_F(DancingShapeTest, BuildFollowsTheFrameAndShowsTheBackdropBoardHintAndHiddenShapes) {
  // Taken before the level starts, so the greeting played during the build is included.
  const size_t mark = audio().mark();
  Phase1_DancingShape* layer = bootLevel();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->isTouchEnabled());
  EXPECT_TRUE(layer->isKeypadEnabled());
  ASSERT_NE(ph1_settingBtns, nullptr);
  EXPECT_EQ(ph1_settingBtns->parent(), layer);
  EXPECT_EQ(ph1_settingBtns->zOrder(), 500);
  EXPECT_EQ(layer->celebration(), nullptr) << "no celebration layer";
  EXPECT_EQ(findAll<GoogleAnalytics>().size(), 1u);
  EXPECT_EQ(bridgeCallsTo("hideMore"), 1);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kGreeting});

  for (const char* name : {"phase1_DS_ipad.png", "phase1_DS_bg.png"}) {
    Sprite* s = static_cast<Sprite*>(findByPicture(name));
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->position(), (Point{512, 384}));
    EXPECT_EQ(s->zOrder(), 1);
  }
  EXPECT_FLOAT_EQ(findByPicture("phase1_DS_bg.png")->scaleX(), 1.2f);
  EXPECT_FLOAT_EQ(findByPicture("phase1_DS_bg.png")->scaleY(), 1.0f);
  EXPECT_EQ(layer->board()->position(), (Point{512, 1500})) << "the board waits above the screen";
  // The tap area sits at the landing place from the start while the visible board is still above
  // the screen. Its position alone therefore does not keep early taps out; the level has to refuse
  // them while the board is moving.
  EXPECT_EQ(layer->tapArea()->position(), (Point{512, 384}));
  EXPECT_FALSE(layer->tapArea()->isVisible());
  EXPECT_FLOAT_EQ(layer->tapArea()->scaleX(), 0.8f);
  EXPECT_FLOAT_EQ(layer->tapArea()->scaleY(), 0.8f);
  engine::Node* hint = layer->hintButton();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(static_cast<Sprite*>(hint)->fileName(), "Phase_2_hint.png");
  EXPECT_EQ(hint->position(), kHintAt);
  EXPECT_EQ(hint->zOrder(), 1);
  EXPECT_TRUE(shapesOut().empty());
  for (int i = 0; i < 6; ++i) {
    Sprite* s = layer->shapeSprite(i);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->fileName(), kOpenEyes[i]);
    EXPECT_EQ(s->position(), (Point{512, 384}));
    EXPECT_EQ(s->tag(), 1);
    EXPECT_EQ(s->zOrder(), 14);
    EXPECT_FALSE(s->isVisible());
  }
}

TEST_F(DancingShapeTest, TheBoardDropsInAfterOneSecondAndLandsAtTwo) {
  Phase1_DancingShape* layer = bootLevel();
  // Two frames before the delay ends the board must not have moved, and two frames after the
  // planned landing it must be exactly in place. The margins absorb rounding of times to frames.
  advanceTo(1.0 - 2 * kFrame);
  EXPECT_EQ(layer->board()->position(), (Point{512, 1500}));
  advanceTo(1.5);
  EXPECT_LT(layer->board()->positionY(), 1500);
  advanceTo(2.0 + 2 * kFrame);
  EXPECT_EQ(layer->board()->position(), (Point{512, 384}));
  // An idle board matters beyond the drop: running actions on it are what mark it as busy, as the
  // grab test also checks.
  EXPECT_EQ(layer->board()->numberOfRunningActions(), 0u);
}

TEST_F(DancingShapeTest, TheWorldHasNoGravityFourWallsAndSixDisabledBodiesWithTheirOutlines) {
  Phase1_DancingShape* layer = bootLevel();
  b2World* world = layer->world();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->GetGravity(), b2Vec2(0, 0));
  EXPECT_TRUE(world->GetAllowSleeping());
  EXPECT_TRUE(world->GetContinuousPhysics());
  ASSERT_NE(layer->debugDraw(), nullptr);
  // 0x1F sets five bits, which are all of Box2D's drawing flags: shapes, joints, bounding boxes,
  // pairs and centres of mass.
  EXPECT_EQ(layer->debugDraw()->GetFlags(), 0x1Fu);
  EXPECT_FLOAT_EQ(layer->debugDraw()->ratio(), 32);

  b2Body* ground = layer->groundBody();
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->GetType(), b2_staticBody);
  // The ground body sits one point right of and above the origin. The wall vertices are relative
  // to it, so in the world the walls stand one point further than their own numbers: the left one
  // at x 71, the bottom one at y 91.
  EXPECT_FLOAT_EQ(ground->GetPosition().x, 1.0f / 32);
  EXPECT_FLOAT_EQ(ground->GetPosition().y, 1.0f / 32);
  std::vector<std::vector<float>> walls;
  for (b2Fixture* f = ground->GetFixtureList(); f; f = f->GetNext()) {
    ASSERT_EQ(f->GetType(), b2Shape::e_edge);
    // The cast is valid only because the fixture's type was asserted to be an edge just before.
    const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
    EXPECT_FALSE(edge->m_oneSided);
    // Inserting at the front turns Box2D's newest-first list back into making order. The
    // comparison can be exact, because dividing whole points by 32 and multiplying again loses
    // nothing in a float.
    walls.insert(walls.begin(), {edge->m_vertex1.x * 32, edge->m_vertex1.y * 32, edge->m_vertex2.x * 32,
                                 edge->m_vertex2.y * 32});
  }
  // Box2D lists a body's newest fixture first; in making order: bottom, left, right, top.
  const std::vector<std::vector<float>> made{{70, 90, 950, 90}, {70, 90, 70, 675}, {950, 90, 950, 675}, {70, 675, 950, 675}};
  EXPECT_EQ(walls, made);

  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(kBodyNames[i]);
    b2Body* body = layer->shapeBody(i);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_FALSE(body->IsEnabled());
    EXPECT_EQ(body->GetPosition(), b2Vec2(16, 12)) << "(512, 384) at 32 points a metre";
    EXPECT_FLOAT_EQ(body->GetLinearDamping(), 2);
    EXPECT_FLOAT_EQ(body->GetAngularDamping(), 2);
    EXPECT_FALSE(body->IsFixedRotation());
    // The body carries a pointer to its sprite, so the sprite must live at least as long as
    // anything that reads the pointer.
    EXPECT_EQ(body->GetUserData().pointer, reinterpret_cast<uintptr_t>(layer->shapeSprite(i)));
    int fixtures = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
    EXPECT_EQ(fixtures, i == 1 ? 2 : 1) << "the outline of its body name";
    EXPECT_EQ(body->GetFixtureList()->GetType(), i == 0 ? b2Shape::e_circle : b2Shape::e_polygon);
  }
}

TEST_F(DancingShapeTest, AMissingShapeFileIsALogLineAndNothingBreaks) {
  GB2ShapeCache::sharedGB2ShapeCache()->reset();  // nothing left from an earlier level
  // Replaces the shape file from the constructor with an empty one, and has to happen before the
  // level starts and loads it.
  file("Phase1_dsBody.plist", "");
  Phase1_DancingShape* layer = playLevel();
  EXPECT_TRUE(logContains("Assert failed: plist file empty or not existing"));
  EXPECT_EQ(layer->shapeBody(0)->GetFixtureList(), nullptr);
  tap(kSpots[0]);
  EXPECT_EQ(shapesOut().size(), 1u);
  advance(1.55);
  // A body without an outline has no mass: the joint's spring is 0 and nothing moves.
  drag({kSpots[0], kSpots[0] + Point{100, 0}}, 0.5);
  EXPECT_EQ(layer->heldShape(), Phase1_DancingShape::kNoShape);
  EXPECT_EQ(layer->world()->GetJointCount(), 0);
}

// Blinking ----------------------------------------------------------------------------------------

TEST_F(DancingShapeTest, EachShapeBlinksTwiceAfterItsOwnRandomDelayAndAgainAndAgain) {
  const int max = engine::Random::max();
  // Scripts one random value per shape, in shape order. The delay is 3 s plus 2 s times the
  // fraction drawn: 0 gives 3 s, half of the maximum about 4 s, and the maximum just under 5 s,
  // because the divisor is the maximum plus one.
  engine::Director::instance().random().script({0, max / 2, max, 0, 0, 0});
  Phase1_DancingShape* layer = bootLevel();
  const double fraction = static_cast<double>(max) / (static_cast<double>(max) + 1);
  EXPECT_FLOAT_EQ(layer->blinkDelay(0), 3.0f);
  EXPECT_NEAR(layer->blinkDelay(1), 4.0, 1e-3);
  EXPECT_FLOAT_EQ(layer->blinkDelay(2), static_cast<float>(3 + 2 * fraction));
  Sprite* circle = layer->shapeSprite(0);
  const double start = now() - kFrame;  // the actions started during the build
  // Frames of a blink, from the end of the delay: closed, open, closed, open, 0.1 s each.
  const struct {
    double at;
    const char* picture;
  } looks[] = {{2.95, kOpenEyes[0]},   {3.05, kClosedEyes[0]}, {3.15, kOpenEyes[0]}, {3.25, kClosedEyes[0]},
               {3.35, kOpenEyes[0]},   {6.35, kOpenEyes[0]},   {6.45, kClosedEyes[0]}, {6.55, kOpenEyes[0]}};
  for (const auto& look : looks) {
    advanceTo(start + look.at);
    EXPECT_EQ(circle->fileName(), look.picture) << "at " << look.at << " s, hidden as it is";
  }
  EXPECT_FALSE(circle->isVisible());
}

// Bringing shapes out -------------------------------------------------------------------------

TEST_F(DancingShapeTest, EachTapOnTheBoardBringsOutTheNextShapeUnderTheFingerWithItsName) {
  // Level 5 is already unlocked here, so the check at the end can show that bringing out all six
  // shapes never lowers or raises that value.
  Phase1_DancingShape* layer = playLevel(5);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE("shape " + std::to_string(i));
    const size_t mark = audio().mark();
    // The finger is pressed and not yet lifted, so the held shape and its joint can be inspected;
    // both are gone as soon as it lifts.
    down(kSpots[i]);
    EXPECT_EQ(layer->shapesShown(), i + 1);
    EXPECT_EQ(layer->heldShape(), i);
    Sprite* sprite = layer->shapeSprite(i);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_TRUE(layer->shapeBody(i)->IsEnabled());
    EXPECT_NEAR(layer->shapeBody(i)->GetPosition().x * 32, kSpots[i].x, 0.5);
    EXPECT_NEAR(layer->shapeBody(i)->GetPosition().y * 32, kSpots[i].y, 0.5);
    EXPECT_LT(sprite->scaleX(), 0.5f) << "it pops up from nothing";
    ASSERT_NE(layer->mouseJoint(), nullptr);
    EXPECT_EQ(layer->mouseJoint()->GetBodyB(), layer->shapeBody(i));
    up(kSpots[i]);
    EXPECT_EQ(layer->mouseJoint(), nullptr);
    EXPECT_EQ(layer->heldShape(), Phase1_DancingShape::kNoShape);
    advance(0.45);
    EXPECT_FLOAT_EQ(sprite->scaleX(), 1.0f);
    EXPECT_NEAR(centreOf(*sprite).distance(kSpots[i]), 0, 2);
    const std::vector<std::string> sounds = soundsSince(mark);
    ASSERT_FALSE(sounds.empty());
    // Only the first sound is checked, since the sixth shape is followed by the panel's click.
    EXPECT_EQ(sounds.front(), kNames[i]);
    // Together with the 0.45 s above this makes 1.55 s, just past the tap lock.
    advance(1.1);
  }
  EXPECT_EQ(LevelNo1, 5) << "replaying level 1 unlocks nothing";
}

TEST_F(DancingShapeTest, TheBoardTakesNoTapWhileItDropsNorWithinOneAndAHalfSecondsOfTheLast) {
  Phase1_DancingShape* layer = bootLevel();
  advanceTo(1.95);
  tap(kSpots[0]);
  EXPECT_EQ(layer->shapesShown(), 0) << "the board is still dropping";
  advanceTo(2.05);
  tap(kSpots[0]);
  EXPECT_EQ(layer->shapesShown(), 1);
  const double out = now();
  // Four frames before the lock ends a tap must fail, and one frame after its end the lock must be
  // off. As the refused tap lies in between, this also shows that a refused tap does not start the
  // 1.5 s again.
  advanceTo(out + 1.5 - 4 * kFrame);
  tap(kSpots[1]);
  EXPECT_EQ(layer->shapesShown(), 1) << "the tap lock";
  EXPECT_TRUE(layer->isTapLocked());
  advanceTo(out + 1.5 + kFrame);
  EXPECT_FALSE(layer->isTapLocked());
  tap(kSpots[1]);
  EXPECT_EQ(layer->shapesShown(), 2);
}

TEST_F(DancingShapeTest, ATapOutsideTheTapAreaBringsNothingOut) {
  Phase1_DancingShape* layer = playLevel();
  // The first three points lie on the board's picture but outside its 0.8 tap area, for example x
  // 120 against a left edge of 160. The last one, at y 720, is above the board altogether.
  for (Point outside : {Point{120, 384}, Point{512, 120}, Point{900, 600}, Point{512, 720}}) {
    tap(outside);
    EXPECT_EQ(layer->shapesShown(), 0) << outside.x << ", " << outside.y;
  }
  tap(Point{512, 384});  // where the hidden shapes wait: a tap on the board
  EXPECT_EQ(layer->shapesShown(), 1);
}

TEST_F(DancingShapeTest, ATapOnAShapeThatIsOutGrabsItInsteadOfBringingOutANewOne) {
  Phase1_DancingShape* layer = playLevel();
  tapOut(2);
  const size_t mark = audio().mark();
  // Uses where the sprite is now and not the spot, since the body may have shifted a little after
  // the release.
  const Point onOval = centreOf(*shapeAt(kSpots[1]));
  down(onOval);
  EXPECT_EQ(layer->shapesShown(), 2) << "no new shape";
  EXPECT_EQ(layer->heldShape(), 1);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kGrabSound, kNames[1]}));
  EXPECT_TRUE(layer->isTapLocked());
  EXPECT_GT(layer->board()->numberOfRunningActions(), 0u) << "a grab keeps the board busy";
  ASSERT_NE(layer->mouseJoint(), nullptr);
  EXPECT_EQ(layer->mouseJoint()->GetBodyB(), layer->shapeBody(1));
  up(onOval);
  // After one second the board is idle again but the tap lock still holds, so the refused tap that
  // follows proves the two are separate conditions. Half a second later both are over.
  advance(1.0);
  EXPECT_EQ(layer->board()->numberOfRunningActions(), 0u);
  tap(kSpots[2]);
  EXPECT_EQ(layer->shapesShown(), 2) << "the tap lock of a grab lasts 1.5 s";
  advance(0.5);
  tap(kSpots[2]);
  EXPECT_EQ(layer->shapesShown(), 3);
}

/// The joint's spring as Box2D 2.2's frequency and damping ratio gave it.
struct JointCase {
  const char* name;
  // True grabs a shape that is already out, false brings out a new one; the two paths use
  // different spring frequencies.
  bool grab;
  float frequencyHz;
};

class DancingShapeJointTest : public DancingShapeTest, public ::testing::WithParamInterface<JointCase> {};

// The first touch differs by case, but the joint is checked in one way: same ground, same shape,
// same force limit, and a spring computed from the shape's mass.
TEST_P(DancingShapeJointTest, TiesTheShapeToTheGroundWithTheSpringOfItsFrequency) {
  Phase1_DancingShape* layer = playLevel();
  if (GetParam().grab) {
    tapOut(1);
    down(centreOf(*shapeAt(kSpots[0])));
  } else {
    down(kSpots[0]);
  }
  b2MouseJoint* joint = layer->mouseJoint();
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->GetBodyA(), layer->groundBody());
  EXPECT_EQ(joint->GetBodyB(), layer->shapeBody(0));
  EXPECT_TRUE(joint->GetCollideConnected());
  // Limits what the very stiff spring can exert, so the pull on a far-off shape stays bounded
  // whatever the stiffness.
  EXPECT_FLOAT_EQ(joint->GetMaxForce(), 20000);
  const float mass = layer->shapeBody(0)->GetMass();
  // Turns the frequency into radians a second: 2500 Hz gives about 15708. Stiffness is mass times
  // omega squared, and damping is twice the mass times the ratio 0.7 times omega. The circle of
  // radius 1.875 m and density 1 has a mass of about 11, so its stiffness is near 2.7 billion.
  const float omega = 2 * b2_pi * GetParam().frequencyHz;
  EXPECT_FLOAT_EQ(joint->GetStiffness(), mass * omega * omega);
  EXPECT_FLOAT_EQ(joint->GetDamping(), 2 * mass * 0.7f * omega);
  const Point at = layer->touchPoint();
  // The target is the stored touch point in metres. A target left in points would lie 32 times too
  // far from the origin.
  EXPECT_FLOAT_EQ(joint->GetTarget().x, at.x / 32);
  EXPECT_FLOAT_EQ(joint->GetTarget().y, at.y / 32);
  up(at);
}

INSTANTIATE_TEST_SUITE_P(Joints, DancingShapeJointTest,
                         ::testing::Values(JointCase{"NewShape", false, 2500}, JointCase{"Grab", true, 25000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DancingShapeTest, ASecondFingerBringingOutAShapeLeavesNoJointPullingTheFirst) {
  Phase1_DancingShape* layer = playLevel();
  tapOut(1);
  down(centreOf(*shapeAt(kSpots[0])), 0);
  // Grabbing with the first finger starts the tap lock as well, so it has to run out, with that
  // finger still down, before the second finger can bring out a shape.
  advance(1.55);
  down(kSpots[1], 1);
  EXPECT_EQ(layer->shapesShown(), 2);
  EXPECT_EQ(layer->world()->GetJointCount(), 1) << "the first shape's joint is gone";
  EXPECT_EQ(layer->mouseJoint()->GetBodyB(), layer->shapeBody(1));
  up(kSpots[1], 1);
  // The first finger lifts when its joint has long been replaced and the second joint destroyed.
  // This must leave the world with no joint and must not destroy one twice.
  up(kSpots[0], 0);
  EXPECT_EQ(layer->world()->GetJointCount(), 0);
}

// The end ------------------------------------------------------------------------------------

TEST_F(DancingShapeTest, TheSixthShapeOpensThePanelUnlocksOnceAndPulsesTheMenuButton) {
  Phase1_DancingShape* layer = playLevel();
  tapOut(5);
  EXPECT_EQ(LevelNo1, 1);
  const size_t mark = audio().mark();
  tap(kSpots[5]);
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kNames[5], SettingPanel::kClickSound}));
  EXPECT_EQ(Menu_Open_Close, kPanelUnfolded);
  EXPECT_EQ(LevelNo1, 2);
  EXPECT_EQ(settings().getInt("LevelNo", -1), 2);
  int writes = 0;
  // Counts the writes of the key and not just its final value, as a repeated write of 2 would
  // otherwise go unnoticed.
  for (const engine::SettingsEvent& e : settingsWrites()) writes += e.key == "LevelNo";
  EXPECT_EQ(writes, 1);
  advance(1.6);
  // The point (512, 330) lies on the tap area, 50 above the oval's top edge at 280 and 150 below
  // the square's bottom edge at 480. The tap thus meets the bare board, and only the count of six
  // can refuse it.
  tap(kSpots[1] + Point{0, 110});
  EXPECT_EQ(layer->shapesShown(), 6) << "with six out, the board takes no tap";
  EXPECT_EQ(LevelNo1, 2) << "the unlock happens once";
  advance(30);
  EXPECT_EQ(level(), layer) << "the level never leaves by itself";
  EXPECT_GT(ph1_settingBtns->menuItem()->numberOfRunningActions(), 0u) << "the menu button keeps pulsing";
}

TEST_F(DancingShapeTest, AnOpenPanelStaysOpenWhenTheSixthShapeComesOut) {
  playLevel();
  tapOut(5);
  ph1_settingBtns->Setting();
  ASSERT_EQ(Menu_Open_Close, kPanelUnfolded);
  // Marked after the panel was opened by hand, so that click is not counted. Were the panel
  // toggled by the sixth shape, it would fold and a second click would show up here.
  const size_t mark = audio().mark();
  tap(kSpots[5]);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kNames[5]}) << "no click: the panel is not touched";
  EXPECT_EQ(Menu_Open_Close, kPanelUnfolded);
}

// Dragging -----------------------------------------------------------------------------------

TEST_F(DancingShapeTest, AMoveOnTheBoardPullsTheShapeAndStartsOneBubblePuffAtIt) {
  Phase1_DancingShape* layer = playLevel();
  tapOut(1);
  const Point from = centreOf(*shapeAt(kSpots[0]));
  down(from);
  // Taken with the shape already held, so the difference counts move events alone.
  const int before = bubbles();
  move(from + Point{30, 0});
  EXPECT_EQ(bubbles(), before + 1);
  EXPECT_FLOAT_EQ(layer->mouseJoint()->GetTarget().x, (from.x + 30) / 32);
  engine::ParticleSystem* puff = nullptr;
  for (engine::ParticleSystem* s : findAll<engine::ParticleSystem>()) puff = s;
  ASSERT_NE(puff, nullptr);
  EXPECT_EQ(puff->zOrder(), 1);
  EXPECT_FLOAT_EQ(puff->scaleX(), 1);
  EXPECT_LT(puff->position().distance(from), 31) << "at the shape, not at the finger";
  move(from + Point{60, 0});
  move(from + Point{90, 0});
  EXPECT_EQ(bubbles(), before + 3) << "one puff per move event";
  up(from + Point{90, 0});
  advance(1.0);
  EXPECT_EQ(bubbles(), 0) << "finished puffs free themselves";
}

TEST_F(DancingShapeTest, DraggingOffTheBoardLeavesTheShapePulledToTheLastPointOnIt) {
  Phase1_DancingShape* layer = playLevel();
  tapOut(1);
  const Point from = centreOf(*shapeAt(kSpots[0]));
  // This point is on the board, whose lower edge is y 91, but below the tap area, which starts at
  // 149.6. A drag may therefore go on outside the area where taps bring out shapes.
  const Point lastOnBoard{300, 120};
  down(from);
  move(lastOnBoard);
  const int puffs = bubbles();
  // All three points are below the board's lower edge, so they neither start puffs nor move the
  // joint's target, which stays at the last point on the board.
  for (Point off : {Point{300, 60}, Point{300, 20}, Point{20, 20}}) move(off);
  EXPECT_EQ(bubbles(), puffs) << "no bubbles off the board";
  EXPECT_FLOAT_EQ(layer->mouseJoint()->GetTarget().x, lastOnBoard.x / 32);
  EXPECT_FLOAT_EQ(layer->mouseJoint()->GetTarget().y, lastOnBoard.y / 32);
  advance(1.0);
  Sprite* shape = layer->shapeSprite(0);
  EXPECT_LT(std::fabs(shape->positionX() - lastOnBoard.x), 10);
  // The joint pulls towards y 120, but the circle's radius of 60 on the wall at 90 keeps its
  // centre near 150. The 2 points allow for slight overlap in the contact.
  EXPECT_GE(shape->positionY(), 90 + 60 - 2) << "the bottom wall holds it";
  up(20, 20);
  EXPECT_EQ(layer->mouseJoint(), nullptr);
  EXPECT_TRUE(logContains("POSX*20,POSY*20"));
}

TEST_F(DancingShapeTest, AMoveWithoutAShapeHeldDoesNothing) {
  Phase1_DancingShape* layer = playLevel();
  tapOut(1);
  drag({Point{900, 600}, Point{880, 500}}, 0.3);  // on the board, outside its tap area
  EXPECT_EQ(bubbles(), 0);
  EXPECT_EQ(layer->heldShape(), Phase1_DancingShape::kNoShape);
}

TEST_F(DancingShapeTest, TheWallsKeepAFlungShapeInsideTheBoard) {
  Phase1_DancingShape* layer = playLevel();
  tapOut(1);
  Sprite* shape = shapeAt(kSpots[0]);
  // The end point is on the board but out of reach for the shape's centre, which the walls stop
  // near x 890 and y 615. The shape is thus thrown hard into the top-right corner.
  drag({centreOf(*shape), Point{920, 640}}, 0.1);
  // Checks every frame of the flight, because a shape that slipped through a wall for a moment
  // could be missed by looking only at the end.
  for (int f = 0; f < 600; ++f) {
    frames(1);
    ASSERT_GE(shape->positionX(), 70 + 60 - 3);
    ASSERT_LE(shape->positionX(), 950 - 60 + 3);
    ASSERT_GE(shape->positionY(), 90 + 60 - 3);
    ASSERT_LE(shape->positionY(), 675 - 60 + 3);
  }
  EXPECT_EQ(layer->shapesShown(), 1);
}

// Physics and sprites ------------------------------------------------------------------------

TEST_F(DancingShapeTest, EverySpriteFollowsItsBodyAtThirtyTwoPointsAMetre) {
  Phase1_DancingShape* layer = playLevel();
  tapOut(1);
  b2Body* body = layer->shapeBody(0);
  // Sets the body to (320, 256) in points by hand. The speeds are cleared afterwards so that the
  // next step does not move it before the sprite copies it.
  body->SetTransform(b2Vec2(10, 8), 0.5f);
  body->SetLinearVelocity(b2Vec2(0, 0));
  body->SetAngularVelocity(0);
  frames(1);
  Sprite* sprite = layer->shapeSprite(0);
  EXPECT_FLOAT_EQ(sprite->positionX(), body->GetPosition().x * 32);
  EXPECT_FLOAT_EQ(sprite->positionY(), body->GetPosition().y * 32);
  // Box2D angles are radians and grow counter-clockwise, while sprite rotation is in degrees and
  // grows clockwise, hence the minus. Half a radian becomes about -28.65 degrees.
  EXPECT_FLOAT_EQ(sprite->rotation(), -body->GetAngle() * 57.29578f);
  EXPECT_NEAR(sprite->rotation(), -28.6479f, 0.01f) << "turned the other way, in degrees";
}

/// Where the six shapes stand after a scripted minute of play.
std::vector<float> scriptedRun() {
  // The driver is local, so each run builds its own level and drops it on return. Nothing may
  // carry over, or the two runs would differ.
  DancingShapeDriver driver;
  Phase1_DancingShape* layer = driver.playLevel();
  for (int i = 0; i < 6; ++i) {
    // Drags from a spot to the one above or below it in the other row, such as (512, 220) to (512,
    // 540) for i = 1 and back again for i = 4.
    driver.drag({kSpots[i], kSpots[(i + 3) % 6]}, 0.2);
    driver.advance(1.6);
  }
  driver.drag({driver.centreOf(*layer->shapeSprite(4)), Point{400, 380}}, 0.1);
  driver.advance(3);
  std::vector<float> out;
  for (int i = 0; i < 6; ++i) {
    const b2Body* b = layer->shapeBody(i);
    // Three floats a body, x, y and angle, so six bodies give the 18 values and every third one is
    // an x.
    out.insert(out.end(), {b->GetPosition().x, b->GetPosition().y, b->GetAngle()});
  }
  return out;
}

// A plain test without a fixture, because the run creates its own driver.
TEST(DancingShapePhysics, TwoScriptedRunsGiveTheSamePositions) {
  const std::vector<float> first = scriptedRun();
  const std::vector<float> second = scriptedRun();
  ASSERT_EQ(first.size(), 18u);
  // Exact equality of floats is intended: the same steps and touches must give the same bits. A
  // tolerance would let a dependence on real time or leftover state pass.
  EXPECT_EQ(first, second);
  std::vector<float> xs;
  for (size_t i = 0; i < first.size(); i += 3) xs.push_back(first[i]);
  std::sort(xs.begin(), xs.end());
  // All bodies start at x 16, so a spread of more than 1 m, which is 32 points, rules out two runs
  // that are equal merely because nothing happened.
  EXPECT_LT(xs.front() + 1, xs.back()) << "the shapes did move";
}

TEST_F(DancingShapeTest, TheWorldsDebugDataIsDrawnInTheLayersTransformBeneathItsChildren) {
  Phase1_DancingShape* layer = playLevel();
  tapOut(1);
  engine::PrimitiveDrawing& gl = engine::PrimitiveDrawing::instance();
  gl.beginFrame();
  engine::Renderer nothing;
  // Calls the layer's own drawing directly, so the recorded primitives are those of the debug data
  // and not of the sprites.
  layer->draw(nothing, layer->nodeToWorldTransform());
  int walls = 0;
  bool circle = false;
  for (const engine::PrimitiveDraw& d : gl.draws()) {
    // A wall is an axis-parallel line longer than 500 points: the four are 880 or 585 long, while
    // the lines drawn for a 120-point shape stay far shorter.
    walls += d.mode == engine::PrimitiveMode::Lines && d.vertices.size() == 2 &&
             (d.vertices[0].y == d.vertices[1].y || d.vertices[0].x == d.vertices[1].x) &&
             d.vertices[0].distance(d.vertices[1]) > 500;
    if (d.mode == engine::PrimitiveMode::TriangleFan && d.vertices.size() == 16) {
      circle = true;
      // The fan's first vertex is at angle 0, one radius right of the centre, so x is 250 + 60 =
      // 310. In metres it would be below 10, which shows that the scaling by 32 was applied.
      EXPECT_NEAR(d.vertices[0].x, kSpots[0].x + 60, 2) << "the circle in points";
    }
  }
  EXPECT_EQ(walls, 4);
  EXPECT_TRUE(circle);
  EXPECT_EQ(gl.error(), engine::DrawError::None);
}

// Hint and back key ------------------------------------------------------------------------------

TEST_F(DancingShapeTest, TheHintSpeaksOnlyAfterItsStartGuardAndThenEveryTwoSeconds) {
  Phase1_DancingShape* layer = playLevel();
  size_t mark = audio().mark();
  tap(kHintAt);
  EXPECT_TRUE(soundsSince(mark).empty()) << "busy for 3 s from the build";
  advanceTo(3.05);
  tap(kHintAt);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kHintVoice}) << "no effects stopped first";
  EXPECT_GT(layer->hintButton()->numberOfRunningActions(), 0u);
  // 1.8 s after the accepted tap the hint is still busy, and 0.3 s later it is free. The refused
  // tap in between does not lengthen the wait.
  advance(1.8);
  mark = audio().mark();
  tap(kHintAt);
  EXPECT_TRUE(soundsSince(mark).empty());
  advance(0.3);
  tap(kHintAt);
  EXPECT_EQ(soundsSince(mark), std::vector<std::string>{kHintVoice});
  EXPECT_EQ(layer->shapesShown(), 0);
}

TEST_F(DancingShapeTest, OneTouchCanPressTheHintAndGrabAShapeUnderIt) {
  Phase1_DancingShape* layer = playLevel();
  tapOut(1);
  // Near the top-left corner, short of the walls, held there until it rests.
  const Point corner{140, 612};
  down(centreOf(*shapeAt(kSpots[0])));
  // Moves the finger in thirty small steps, so the shape is led to the corner instead of being
  // thrown there and bouncing away.
  for (int i = 1; i <= 30; ++i) move(kSpots[0] + (corner - kSpots[0]) * (i / 30.0f));
  advance(1.5);
  up(corner);
  advance(0.2);
  Sprite* shape = layer->shapeSprite(0);
  // Resting at about (140, 612), the circle's box covers x 80 to 200 and y 552 to 672, so it
  // shares a strip of x 80 to 116 and y 664 to 672 with the hint. This point is about 69 from the
  // centre, beyond the radius of 60, so the grab goes by the box and not the round outline.
  const Point both{100, 668};
  ASSERT_TRUE(shape->boundingBox().containsPoint(both)) << shape->positionX() << ", " << shape->positionY();
  ASSERT_TRUE(layer->hitsHint(both));
  const size_t mark = audio().mark();
  down(both);
  // The order matters: the hint is handled first and does not swallow the touch, which then goes
  // on to grab the shape.
  EXPECT_EQ(soundsSince(mark), (std::vector<std::string>{kHintVoice, kGrabSound, kNames[0]}));
  EXPECT_EQ(layer->heldShape(), 0);
  up(both);
}

TEST_F(DancingShapeTest, BackKeyStopsTheVoicesAndOpensTheChooser) {
  playLevel();
  // Leaves the level with a shape out and its name just played, so the back key has a voice to
  // stop; one shape must not count as finishing the level.
  tap(kSpots[0]);
  expectBackToTheChooser();
  EXPECT_EQ(LevelNo1, 1);
}

}  // namespace
}  // namespace puzzle_test
