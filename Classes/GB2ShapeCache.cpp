/*
 * Turns property lists of traced outlines into Box2D fixture definitions and stores them by body
 * name until a body asks for them. Loading runs from addShapesWithFile() through readBody() to
 * readFixture(), which converts points to metres with ptmRatio_, tests each shape and links the
 * good ones into the body's chain. The ratio has to be set before any fixture is read, and a name
 * has to be loaded before addFixturesToBody() or anchorPointForShape() can find it. Shapes already
 * stored keep their size in metres when a later file brings another ratio.
 */
#include "GB2ShapeCache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/base/log.h"
#include "engine/services/file_system.h"
#include "engine/services/plist.h"
#include "engine/time/director.h"

namespace {

// Box2D's own checks are assertions that end the process; whatever would trip one is
// refused here first, with a line that says why.
constexpr float kMaxReachMetres = 1000;
// Box2D welds points closer than half its linear slop; a hull needs at least this area.
constexpr float kWeldDistance = 0.5f * b2_linearSlop;
// In square metres: a square with sides of 1 cm.
constexpr double kMinPolygonArea = 1e-4;

// Despite its name it only logs and returns, so a caller that cannot go on has to leave by itself.
void logAssert(const char* message) { engine::log("Assert failed: %s", message); }

// Exactly 1000 m still passes, on either side of zero; NaN and the infinities do not.
bool usableNumber(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxReachMetres; }

// Twice the signed area of the convex hull of points (monotone chain), or 0 when the hull
// has fewer than three corners.
double hullArea(std::vector<b2Vec2> points) {
  // The chain needs its points from left to right, ties from bottom to top: the walk forward then
  // gives the lower edge of the hull and the walk back the upper one.
  std::sort(points.begin(), points.end(),
            [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Positive when the path from o over a to b turns left, 0 when the three lie on a line. Doubles
  // keep the small differences that float products would round away.
  auto cross = [](const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
  };
  // Room for both walks: the first adds at most n points, the second at most n - 1.
  std::vector<b2Vec2> hull(points.size() * 2);
  size_t k = 0;
  // A point that makes no strict left turn is dropped again, so points in the middle of a straight
  // edge never count as corners.
  for (const b2Vec2& p : points) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  // The last point already ends the lower edge, so the walk back starts one before it: with 4
  // points, at index 2. The bound lower keeps it from removing corners of the lower edge. At least
  // one point is needed, or size() - 1 would wrap around; polygonFault() passes three or more.
  for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  if (k < 4) return 0;  // the first corner closes the loop, so three corners give k = 4
  // The shoelace sum: a square with sides of 1 gives 2, which is why the caller halves it. The
  // hull runs counter-clockwise, so the result is not negative.
  double area = 0;
  for (size_t i = 0; i + 1 < k; ++i)
    area += static_cast<double>(hull[i].x) * hull[i + 1].y - static_cast<double>(hull[i + 1].x) * hull[i].y;
  return area;
}

// Why Box2D could not build a polygon of these vertices, or null when it can.
const char* polygonFault(const std::vector<b2Vec2>& vertices) {
  if (vertices.size() < 3) return "fewer than 3 points";
  if (vertices.size() > static_cast<size_t>(b2_maxPolygonVertices)) return "more than 8 points";
  for (const b2Vec2& v : vertices)
    if (!usableNumber(v.x) || !usableNumber(v.y)) return "a point out of reach or not a number";
  // Welds as Box2D does, keeping the first of points that nearly coincide. Four points of which
  // two coincide leave three and can still pass; three of which two coincide cannot. NaN had to be
  // refused earlier, since it compares as far from everything.
  std::vector<b2Vec2> welded;
  for (const b2Vec2& v : vertices) {
    const bool unique = std::none_of(welded.begin(), welded.end(), [&](const b2Vec2& w) {
      return b2DistanceSquared(v, w) < kWeldDistance * kWeldDistance;
    });
    if (unique) welded.push_back(v);
  }
  if (welded.size() < 3) return "fewer than 3 distinct points";
  if (hullArea(welded) / 2 < kMinPolygonArea) return "no area (its points lie on a line)";
  return nullptr;
}

// With ptm = 32 the text "{64,16}" becomes (2, 0.5). The ratio must not be 0, which
// addShapesWithFile() makes sure of before reading any body.
std::optional<b2Vec2> metres(const engine::PlistValue& pointText, float ptm) {
  const std::optional<engine::Point> p = engine::pointFromString(pointText.asString());
  if (!p) return std::nullopt;
  return b2Vec2(p->x / ptm, p->y / ptm);
}

}  // namespace

// FixtureDef ---------------------------------------------------------------------------------

GB2ShapeCache::FixtureDef::FixtureDef() {
  // readFixture() overwrites each of these values, so they last only in a definition made some
  // other way.
  fixture.friction = 0.2f;
  fixture.restitution = 0;
  fixture.density = 0;
  fixture.isSensor = false;
  fixture.filter.categoryBits = 0x0001;
  fixture.filter.maskBits = 0xFFFF;
  fixture.filter.groupIndex = 0;
  fixture.shape = nullptr;
}

GB2ShapeCache::FixtureDef::~FixtureDef() {
  // The assignment empties a link's next before that link is deleted, so each destructor finds
  // nothing left to follow and the calls do not nest along the chain.
  std::unique_ptr<FixtureDef> rest = std::move(next);
  while (rest) rest = std::move(rest->next);
}

// GB2ShapeCache ------------------------------------------------------------------------------

GB2ShapeCache* GB2ShapeCache::sharedGB2ShapeCache() {
  static GB2ShapeCache* cache = [] {
    auto* made = new GB2ShapeCache();
    made->init();
    return made;
  }();
  return cache;
}

void GB2ShapeCache::addShapesWithFile(const std::string& file) {
  const std::optional<std::string> text = engine::Director::instance().fileSystem().readText(file);
  if (!text) {
    logAssert("Shape-file not found");
    return;
  }
  const engine::PlistValue root = engine::parsePlist(*text, file);
  if (!root.isDictionary() || root.size() == 0) {
    logAssert("plist file empty or not existing");
    return;
  }
  const engine::PlistValue& metadata = root["metadata"];
  if (metadata["format"].asInt() != kSupportedFormat) logAssert("Format not supported");
  const float ptm = metadata["ptm_ratio"].asFloat();
  ptmRatio_ = ptm;
  engine::log("ptmRatio = %f", ptm);
  // Written as a negated comparison so that NaN is refused along with 0 and negative ratios. Every
  // coordinate and radius is divided by this number.
  if (!(ptm > 0) || !std::isfinite(ptm)) {
    engine::log("GB2ShapeCache: \"%s\" has no usable ptm_ratio (points per metre); nothing added",
                file.c_str());
    return;
  }

  const engine::PlistValue& bodies = root["bodies"];
  // The two lists run in parallel: entry i of keys() names the body held in entry i of items().
  for (size_t i = 0; i < bodies.keys().size(); ++i) readBody(bodies.keys()[i], bodies.items()[i]);
}

void GB2ShapeCache::readBody(const std::string& name, const engine::PlistValue& body) {
  auto def = std::make_unique<BodyDef>();
  const std::string anchor = body["anchorpoint"].asString();
  if (std::optional<engine::Point> p = engine::pointFromString(anchor)) {
    def->anchorPoint = *p;
  } else {
    engine::log("GB2ShapeCache: body \"%s\" has no anchor point; (0, 0) kept", name.c_str());
  }

  // Points at the empty link that takes the next definition: first the head of the chain, later
  // the next of the last one added. This keeps file order without walking the chain.
  std::unique_ptr<FixtureDef>* tail = &def->fixtures;
  const engine::PlistValue& fixtures = body["fixtures"];
  for (size_t i = 0; i < fixtures.size(); ++i) {
    const engine::PlistValue& entry = fixtures[i];
    if (!entry.isDictionary()) break;  // an empty slot ends the list
    readFixture(name, static_cast<int>(i), entry, tail);
  }
  // Stored even when every fixture was skipped, so the anchor point can still be found. For a name
  // loaded before, this destroys the old definition, and pointers from bodyDef() to it end here.
  bodies_[name] = std::move(def);
}

void GB2ShapeCache::readFixture(const std::string& body, int index, const engine::PlistValue& entry,
                                std::unique_ptr<FixtureDef>*& tail) {
  // The casts keep the low 16 bits, so 65535 and -1 both give a mask of 0xFFFF, which accepts
  // every category.
  const auto categoryBits = static_cast<std::uint16_t>(entry["filter_categoryBits"].asInt());
  const auto maskBits = static_cast<std::uint16_t>(entry["filter_maskBits"].asInt());
  const auto groupIndex = static_cast<std::int16_t>(entry["filter_groupIndex"].asInt());
  const float friction = entry["friction"].asFloat();
  const float density = entry["density"].asFloat();
  const float restitution = entry["restitution"].asFloat();
  const bool isSensor = entry["isSensor"].asInt() != 0;
  const int callbackData = entry.contains("userdataCbValue") ? entry["userdataCbValue"].asInt() : 0;

  auto skip = [&](const char* why) {
    engine::log("GB2ShapeCache: body \"%s\", fixture %d: %s; skipped", body.c_str(), index, why);
  };
  // These numbers apply to all shapes of the entry, so a bad one drops the whole entry, whereas a
  // bad polygon drops only itself.
  if (!std::isfinite(friction) || !std::isfinite(restitution) || !std::isfinite(density) || density < 0) {
    skip("friction, density or restitution is not a usable number");
    return;
  }

  // Called once for each shape: an entry with three polygons becomes three definitions with equal
  // settings.
  auto append = [&](std::unique_ptr<b2Shape> shape) {
    auto def = std::make_unique<FixtureDef>();
    def->fixture.filter.categoryBits = categoryBits;
    def->fixture.filter.maskBits = maskBits;
    def->fixture.filter.groupIndex = groupIndex;
    def->fixture.friction = friction;
    def->fixture.density = density;
    def->fixture.restitution = restitution;
    def->fixture.isSensor = isSensor;
    def->callbackData = callbackData;
    def->shape = std::move(shape);
    // Taken from the new owner, since the parameter is empty after the move. The shape stays at
    // its address when def moves into the chain, so the pointer holds.
    def->fixture.shape = def->shape.get();
    *tail = std::move(def);
    // def is empty by now, so the new link is reached through the chain. tail refers to
    // readBody()'s pointer, and the next entry carries on from here.
    tail = &(*tail)->next;
  };

  const std::string type = entry["fixture_type"].asString();
  if (type == "POLYGON") {
    const engine::PlistValue& polygons = entry["polygons"];
    for (size_t p = 0; p < polygons.size(); ++p) {
      const engine::PlistValue& points = polygons[p];
      std::vector<b2Vec2> vertices;
      bool readable = true;
      // One unreadable point refuses the whole polygon; leaving it out would quietly change the
      // outline.
      for (size_t v = 0; v < points.size() && readable; ++v) {
        const std::optional<b2Vec2> m = metres(points[v], ptmRatio_);
        if (m) vertices.push_back(*m);
        readable = m.has_value();
      }
      const char* fault = readable ? polygonFault(vertices) : "a point that is not \"{x,y}\"";
      if (fault) {
        engine::log("GB2ShapeCache: body \"%s\", fixture %d, polygon %zu: %s; skipped", body.c_str(), index,
                    p, fault);
        continue;
      }
      std::copy(vertices.begin(), vertices.end(), vertices_.begin());
      auto polygon = std::make_unique<b2PolygonShape>();
      // Only reached after polygonFault() found nothing, because Set() asserts on bad input. It
      // builds the convex hull itself, so the winding in the file does not matter.
      polygon->Set(vertices.data(), static_cast<int32>(vertices.size()));
      append(std::move(polygon));
    }
  } else if (type == "CIRCLE") {
    const engine::PlistValue& circle = entry["circle"];
    const float radius = circle["radius"].asFloat() / ptmRatio_;
    const std::optional<b2Vec2> centre = metres(circle["position"], ptmRatio_);
    // The centre is tested for presence before its coordinates are read; keep that order.
    if (!(radius > 0) || !usableNumber(radius) || !centre || !usableNumber(centre->x) ||
        !usableNumber(centre->y)) {
      skip("a circle without a usable radius or position");
      return;
    }
    auto shape = std::make_unique<b2CircleShape>();
    shape->m_radius = radius;
    shape->m_p = *centre;
    append(std::move(shape));
  } else {
    logAssert("Unknown fixtureType");
  }
}

// Not to be called while the world is stepping, for example from a contact callback: Box2D does
// not allow new fixtures then.
void GB2ShapeCache::addFixturesToBody(b2Body* body, const std::string& name) {
  const BodyDef* def = bodyDef(name);
  if (!def || !body) return;
  for (const FixtureDef* f = def->fixtures.get(); f; f = f->next.get()) body->CreateFixture(&f->fixture);
}

// (0, 0) can also be a stored anchor; use bodyDef() to tell an unknown name apart.
engine::Point GB2ShapeCache::anchorPointForShape(const std::string& name) const {
  const BodyDef* def = bodyDef(name);
  return def ? def->anchorPoint : engine::Point{};
}

// Bodies that already got their fixtures keep them, as Box2D holds its own copies. ptmRatio_ stays
// as it is.
void GB2ShapeCache::reset() { bodies_.clear(); }

void GB2ShapeCache::getVertices() {}

// Uses find() because operator[] would add an empty entry for every unknown name asked for.
const GB2ShapeCache::BodyDef* GB2ShapeCache::bodyDef(const std::string& name) const {
  const auto it = bodies_.find(name);
  return it == bodies_.end() ? nullptr : it->second.get();
}
