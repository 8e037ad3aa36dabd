// The physics-shape loader: fixture definitions in metres from a shape file of polygons and
// circles, attached to a body by name, and a clear line (never a crash) for a bad file.

#include "GB2ShapeCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/game_driver.h"

namespace {

using engine::Point;

/// Values of one fixture entry; the file always carries every key but the callback value.
struct Props {
  // Values are kept as text and pasted into the XML as they are, so a case can give numbers that
  // are negative, zero or too large for their field. The default mask 65533 is all sixteen bits
  // except the one of value 2, which is the default category.
  std::string friction = "0.4";
  std::string density = "2";
  std::string restitution = "0.6";
  std::string category = "2";
  std::string mask = "65533";
  std::string group = "-3";
  std::string sensor = "0";
  // Left unset, the key is not written at all, which is how the circle test gets its callbackData
  // of 0.
  std::optional<std::string> callback;
};

// The keys that polygon, circle and unknown fixtures share. The result is a fragment that the
// callers place inside their own dict.
std::string common(const Props& p) {
  std::string xml = "<key>filter_categoryBits</key><integer>" + p.category + "</integer>"
                    "<key>filter_maskBits</key><integer>" + p.mask + "</integer>"
                    "<key>filter_groupIndex</key><integer>" + p.group + "</integer>"
                    "<key>friction</key><real>" + p.friction + "</real>"
                    "<key>density</key><real>" + p.density + "</real>"
                    "<key>restitution</key><real>" + p.restitution + "</real>"
                    "<key>isSensor</key><integer>" + p.sensor + "</integer>";
  if (p.callback) xml += "<key>userdataCbValue</key><integer>" + *p.callback + "</integer>";
  return xml;
}

// Writes one fixture entry whose polygons are arrays of "{x,y}" strings in points. Neither the
// number of points nor their form is checked, so the bad-file cases can use it too.
std::string polygonFixture(const std::vector<std::vector<std::string>>& polygons, const Props& p = {}) {
  std::string xml = "<dict>" + common(p) + "<key>fixture_type</key><string>POLYGON</string><key>polygons</key><array>";
  for (const auto& polygon : polygons) {
    xml += "<array>";
    for (const std::string& point : polygon) xml += "<string>" + point + "</string>";
    xml += "</array>";
  }
  return xml + "</array></dict>";
}

// Radius and position are in points and go in untouched, so "0" or "middle" gives a circle entry
// that is well-formed XML with unusable values.
std::string circleFixture(const std::string& radius, const std::string& position, const Props& p = {}) {
  return "<dict>" + common(p) + "<key>fixture_type</key><string>CIRCLE</string><key>circle</key><dict>"
         "<key>radius</key><real>" + radius + "</real><key>position</key><string>" + position +
         "</string></dict></dict>";
}

// An entry that names a type but carries no geometry, for types the loader does not know.
std::string otherFixture(const std::string& type, const Props& p = {}) {
  return "<dict>" + common(p) + "<key>fixture_type</key><string>" + type + "</string></dict>";
}

// One named body with its fixtures in the given order. That order matters, since the loader must
// keep it when it attaches them.
std::string body(const std::string& name, const std::vector<std::string>& fixtures,
                 const std::string& anchor = "{0.5,0.5}") {
  std::string xml = "<key>" + name + "</key><dict><key>anchorpoint</key><string>" + anchor +
                    "</string><key>fixtures</key><array>";
  for (const std::string& f : fixtures) xml += f;
  return xml + "</array></dict>";
}

// Wraps the bodies in a complete property list with its metadata. The defaults are the format the
// loader accepts without complaint and 32 points to a metre; a case overrides them to test the
// metadata itself.
std::string shapeFile(const std::vector<std::string>& bodies, const std::string& format = "1",
                      const std::string& ptm = "32") {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>bodies</key><dict>";
  for (const std::string& b : bodies) xml += b;
  return xml + "</dict><key>metadata</key><dict><key>format</key><integer>" + format +
         "</integer><key>ptm_ratio</key><real>" + ptm + "</real></dict></dict></plist>\n";
}

// A square with sides of 64 points around the origin. At 32 points to a metre its corners lie at
// plus or minus 1 metre.
const std::vector<std::string> kSquare{"{-32,-32}", "{32,-32}", "{32,32}", "{-32,32}"};
const std::vector<std::string> kTriangle{"{0,0}", "{64,0}", "{0,64}"};

// Follows the next links of a body's definitions into a vector, in chain order. An unknown name
// gives an empty vector, the same as a body without fixtures. The pointers still belong to the
// cache, so they must not be used after a reset or after the body is loaded again.
std::vector<const GB2ShapeCache::FixtureDef*> fixturesOf(const GB2ShapeCache& cache, const std::string& name) {
  std::vector<const GB2ShapeCache::FixtureDef*> out;
  const GB2ShapeCache::BodyDef* def = cache.bodyDef(name);
  for (const GB2ShapeCache::FixtureDef* f = def ? def->fixtures.get() : nullptr; f; f = f->next.get()) out.push_back(f);
  return out;
}

// The cache is one shared object that outlives a test, so it is emptied before and after each one;
// otherwise bodies would leak into the counts and lookups of the next test.
class ShapeCacheTest : public engine::test::DriverTest {
 protected:
  void SetUp() override { cache().reset(); }
  void TearDown() override { cache().reset(); }

  static GB2ShapeCache& cache() { return *GB2ShapeCache::sharedGB2ShapeCache(); }
  // Puts the text in place under the given name and loads it at once. Successive loads in a test
  // add to the same cache, since nothing is reset in between.
  void load(const std::string& text, const std::string& name = "shapes.plist") {
    file(name, text);
    cache().addShapesWithFile(name);
  }
  // Counts matching log lines instead of only finding one, so that a message logged twice is
  // noticed.
  int linesWith(const std::string& text) const {
    int n = 0;
    for (const std::string& line : logLines()) n += line.find(text) != std::string::npos;
    return n;
  }

  // Box2D copies a shape when a fixture is created, so bodies in this world do not depend on the
  // cache's shapes and the cache may be reset while the world still exists.
  b2World world_{b2Vec2(0, 0)};
};

TEST_F(ShapeCacheTest, TheSharedCacheIsOneObject) {
  EXPECT_EQ(GB2ShapeCache::sharedGB2ShapeCache(), GB2ShapeCache::sharedGB2ShapeCache());
}

// One file entry with three polygons becomes three chained definitions, since a Box2D fixture
// holds a single shape. Friction, filter, sensor flag and callback value must be repeated on each
// of them.
TEST_F(ShapeCacheTest, APolygonFixtureGivesOneDefinitionPerPolygonWithTheSameValues) {
  Props p;
  p.sensor = "1";
  p.callback = "7";
  load(shapeFile({body("three", {polygonFixture({kSquare, kTriangle, kSquare}, p)}, "{0.25,0.75}")}));
  EXPECT_TRUE(logContains("ptmRatio = 32.000000"));
  EXPECT_FLOAT_EQ(cache().ptmRatio(), 32);
  EXPECT_EQ(cache().anchorPointForShape("three"), (Point{0.25f, 0.75f}));
  const auto fixtures = fixturesOf(cache(), "three");
  ASSERT_EQ(fixtures.size(), 3u);
  for (const GB2ShapeCache::FixtureDef* f : fixtures) {
    ASSERT_NE(f->shape, nullptr);
    // The Box2D definition must point at the shape that the same cache entry owns, not at another
    // polygon's.
    EXPECT_EQ(f->fixture.shape, f->shape.get());
    EXPECT_EQ(f->shape->GetType(), b2Shape::e_polygon);
    EXPECT_FLOAT_EQ(f->fixture.friction, 0.4f);
    EXPECT_FLOAT_EQ(f->fixture.density, 2);
    EXPECT_FLOAT_EQ(f->fixture.restitution, 0.6f);
    EXPECT_EQ(f->fixture.filter.categoryBits, 2);
    EXPECT_EQ(f->fixture.filter.maskBits, 65533);
    EXPECT_EQ(f->fixture.filter.groupIndex, -3);
    EXPECT_TRUE(f->fixture.isSensor);
    // The callback value stays in the cache's own callbackData; Box2D's user data is left at zero.
    EXPECT_EQ(f->fixture.userData.pointer, 0u);
    EXPECT_EQ(f->callbackData, 7);
  }
  const auto* square = static_cast<const b2PolygonShape*>(fixtures[0]->shape.get());
  ASSERT_EQ(square->m_count, 4);
  // Only distances from the axes are compared, because Box2D may reorder the vertices when it
  // builds the polygon. Each corner must be 32 / 32 = 1 metre away from both axes.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(std::fabs(square->m_vertices[i].x), 1) << "32 points are a metre";
    EXPECT_FLOAT_EQ(std::fabs(square->m_vertices[i].y), 1);
  }
  EXPECT_EQ(static_cast<const b2PolygonShape*>(fixtures[1]->shape.get())->m_count, 3);
}

// Both radius and centre are divided by the ratio: 32 / 32 = 1 metre and 16 / 32 = 0.5 metres.
TEST_F(ShapeCacheTest, ACircleIsMeasuredInMetresByThePtmRatio) {
  load(shapeFile({body("ball", {circleFixture("32", "{16,0}")})}));
  const auto fixtures = fixturesOf(cache(), "ball");
  ASSERT_EQ(fixtures.size(), 1u);
  ASSERT_EQ(fixtures[0]->shape->GetType(), b2Shape::e_circle);
  const auto* circle = static_cast<const b2CircleShape*>(fixtures[0]->shape.get());
  EXPECT_FLOAT_EQ(circle->m_radius, 1);
  EXPECT_FLOAT_EQ(circle->m_p.x, 0.5f);
  EXPECT_FLOAT_EQ(circle->m_p.y, 0);
  EXPECT_EQ(fixtures[0]->callbackData, 0) << "no userdataCbValue";
}

// The values lose what lies above bit 15: 65537 is 0x10001 and becomes 1, 131071 is 0x1FFFF and
// becomes 0xFFFF. The group is signed, so 32769, which is 0x8001, becomes 32769 - 65536 = -32767.
TEST_F(ShapeCacheTest, FilterValuesAreKeptToSixteenBits) {
  Props p;
  p.category = "65537";
  p.mask = "131071";
  p.group = "32769";
  load(shapeFile({body("bits", {circleFixture("8", "{0,0}", p)})}));
  const auto fixtures = fixturesOf(cache(), "bits");
  ASSERT_EQ(fixtures.size(), 1u);
  EXPECT_EQ(fixtures[0]->fixture.filter.categoryBits, 1);
  EXPECT_EQ(fixtures[0]->fixture.filter.maskBits, 0xFFFF);
  EXPECT_EQ(fixtures[0]->fixture.filter.groupIndex, -32767);
}

TEST_F(ShapeCacheTest, FixturesAreAttachedToABodyInFileOrder) {
  // A circle first and then two polygons, so a reversed order would be visible in the body's
  // fixture list.
  load(shapeFile({body("mixed", {circleFixture("16", "{0,0}"), polygonFixture({kSquare, kTriangle})})}));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body* b = world_.CreateBody(&def);
  cache().addFixturesToBody(b, "mixed");
  std::vector<b2Shape::Type> types;
  for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
    types.push_back(f->GetType());
    EXPECT_FLOAT_EQ(f->GetDensity(), 2);
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.4f);
    EXPECT_FLOAT_EQ(f->GetRestitution(), 0.6f);
  }
  // Box2D puts each new fixture at the head of its list.
  EXPECT_EQ(types, (std::vector<b2Shape::Type>{b2Shape::e_polygon, b2Shape::e_polygon, b2Shape::e_circle}));
  // A dynamic body gets its mass from the fixtures' densities, so this also shows that the density
  // arrived before the mass was computed.
  EXPECT_GT(b->GetMass(), 0);

  b2Body* other = world_.CreateBody(&def);
  // A name the cache does not know leaves the body without fixtures.
  cache().addFixturesToBody(other, "never loaded");
  EXPECT_EQ(other->GetFixtureList(), nullptr);
}

TEST_F(ShapeCacheTest, LoadingAgainReplacesEachBodyWithTheLaterDefinition) {
  // The second file holds only "a", so "a" must change from one circle to two polygons while "b"
  // keeps its circle. The count stays at two because bodies are keyed by name.
  load(shapeFile({body("a", {circleFixture("16", "{0,0}")}), body("b", {circleFixture("16", "{0,0}")})}), "one.plist");
  load(shapeFile({body("a", {polygonFixture({kSquare, kSquare})})}), "two.plist");
  EXPECT_EQ(cache().bodyCount(), 2u);
  EXPECT_EQ(fixturesOf(cache(), "a").size(), 2u);
  EXPECT_EQ(fixturesOf(cache(), "a")[0]->shape->GetType(), b2Shape::e_polygon);
  EXPECT_EQ(fixturesOf(cache(), "b").size(), 1u);
  load(shapeFile({body("a", {polygonFixture({kSquare, kSquare})})}), "two.plist");
  EXPECT_EQ(fixturesOf(cache(), "a").size(), 2u) << "the same file twice: one definition per name";
  cache().reset();
  EXPECT_EQ(cache().bodyCount(), 0u);
  EXPECT_EQ(cache().bodyDef("a"), nullptr);
}

TEST_F(ShapeCacheTest, ALongFixtureChainIsFreedWithoutRecursion) {
  // Each definition owns the one after it, so this one body becomes a chain of 50000 links;
  // destroying it through nested destructors would take a stack frame or more per link.
  std::vector<std::vector<std::string>> polygons(50000, kTriangle);
  load(shapeFile({body("long", {polygonFixture(polygons)})}));
  EXPECT_EQ(fixturesOf(cache(), "long").size(), 50000u);
  cache().reset();  // a recursive chain would overflow the stack here
  EXPECT_EQ(cache().bodyCount(), 0u);
}

// Bad files --------------------------------------------------------------------------------

struct BadFileCase {
  // Becomes the last part of the test's name, so it has to be unique and made of letters and
  // digits.
  const char* name;
  std::string text;           // empty: no file at all
  const char* line;           // what the log must say
  size_t fixturesOfGood;      // fixtures of body "good" afterwards (0: no such body)
};

// Runs each bad file through the same checks: what is logged, what survives of the body "good",
// and whether Box2D can work with the result.
class BadShapeFileTest : public ShapeCacheTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadShapeFileTest, IsOneClearLineAndKeepsWhatCanBeUsed) {
  const BadFileCase& c = GetParam();
  if (c.text.empty()) {
    cache().addShapesWithFile("nowhere.plist");
  } else {
    load(c.text);
  }
  // Exactly one matching line: silence would hide the fault, and repeats would mean that one fault
  // was reported several times.
  EXPECT_EQ(linesWith(c.line), 1) << "no line \"" << c.line << "\"";
  EXPECT_EQ(fixturesOf(cache(), "good").size(), c.fixturesOfGood);
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body* b = world_.CreateBody(&def);
  // Both names are attached in all cases, also where the cache has no such body or kept no fixture
  // of it; the body then simply stays empty and must still survive the step.
  cache().addFixturesToBody(b, "good");
  cache().addFixturesToBody(b, "bad");
  world_.Step(1.0f / 60, 8, 3);  // Box2D takes whatever was kept
}

const std::string kGood = body("good", {circleFixture("16", "{0,0}")});

// Props has default values for its members, so a row that differs in one of them takes it from a
// small function like this.
Props negativeDensity() {
  Props p;
  p.density = "-1";
  return p;
}

// Rows that expect 0 are faults of the whole file: missing, empty, unreadable or without a usable
// ratio. In the others the fault sits in one fixture or in the format number, and "good" must keep
// its one fixture. A wrong format is logged, yet the bodies are still read.
std::vector<BadFileCase> badFileCases() {
  // OnePointThreeTimes has three points, so it passes a plain count; but 0.01 points are about
  // 0.0003 metres at ratio 32, so close that Box2D would weld them into one vertex. PointsOnALine
  // has four distinct points that enclose nothing. NinePoints goes one over Box2D's usual limit of
  // 8 vertices per polygon.
  return {
      {"NoFile", "", "Assert failed: Shape-file not found", 0},
      {"EmptyRoot", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>",
       "Assert failed: plist file empty or not existing", 0},
      {"NotAPropertyList", "this is not xml", "Assert failed: plist file empty or not existing", 0},
      {"OtherFormatIsStillRead", shapeFile({kGood}, "2"), "Assert failed: Format not supported", 1},
      {"UnknownTypeIsSkipped",
       shapeFile({body("good", {otherFixture("EDGE"), circleFixture("16", "{0,0}")})}),
       "Assert failed: Unknown fixtureType", 1},
      {"NoPtmRatio", shapeFile({kGood}, "1", "0"), "no usable ptm_ratio", 0},
      {"TwoPoints", shapeFile({kGood, body("bad", {polygonFixture({{"{0,0}", "{10,0}"}})})}), "fewer than 3 points", 1},
      {"NinePoints",
       shapeFile({kGood, body("bad", {polygonFixture({{"{0,0}", "{10,0}", "{20,5}", "{25,15}", "{25,25}", "{20,35}",
                                                        "{10,40}", "{0,40}", "{-5,20}"}})})}),
       "more than 8 points", 1},
      {"PointsOnALine", shapeFile({kGood, body("bad", {polygonFixture({{"{0,0}", "{10,10}", "{20,20}", "{30,30}"}})})}),
       "no area", 1},
      {"OnePointThreeTimes", shapeFile({kGood, body("bad", {polygonFixture({{"{5,5}", "{5,5}", "{5.01,5}"}})})}),
       "fewer than 3 distinct points", 1},
      {"PointThatIsNotAPoint", shapeFile({kGood, body("bad", {polygonFixture({{"{0,0}", "{10,0}", "ten"}})})}),
       "not \"{x,y}\"", 1},
      {"PointOutOfReach", shapeFile({kGood, body("bad", {polygonFixture({{"{0,0}", "{1e30,0}", "{0,10}"}})})}),
       "out of reach", 1},
      {"CircleWithoutRadius", shapeFile({kGood, body("bad", {circleFixture("0", "{0,0}")})}),
       "without a usable radius", 1},
      {"CircleWithoutPosition", shapeFile({kGood, body("bad", {circleFixture("10", "middle")})}),
       "without a usable radius or position", 1},
      {"NegativeDensity",
       shapeFile({kGood, body("bad", {circleFixture("10", "{0,0}", negativeDensity())})}),
       "not a usable number", 1},
  };
}

// Uses the row's name in place of GoogleTest's running number, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Cases, BadShapeFileTest, ::testing::ValuesIn(badFileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The two-point polygon in the middle drops out alone. The vertex counts 4 and 3 show that its
// neighbours remain, in their order, with the chain closed over the gap.
TEST_F(ShapeCacheTest, ABadPolygonIsSkippedAndTheRestOfItsFixtureKept) {
  load(shapeFile({body("some", {polygonFixture({kSquare, {"{0,0}", "{1,1}"}, kTriangle})})}));
  const auto fixtures = fixturesOf(cache(), "some");
  ASSERT_EQ(fixtures.size(), 2u);
  EXPECT_EQ(static_cast<const b2PolygonShape*>(fixtures[0]->shape.get())->m_count, 4);
  EXPECT_EQ(static_cast<const b2PolygonShape*>(fixtures[1]->shape.get())->m_count, 3);
}

}  // namespace
