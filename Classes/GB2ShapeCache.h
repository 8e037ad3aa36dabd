#pragma once
// The physics-shape loader: reads a property list in which the outlines of sprites are
// traced as polygons and circles (in sprite points, relative to the sprite's anchor) and
// keeps them, per body name, as ready-made Box2D fixture definitions in metres. A level
// makes a body of its own and asks the cache to attach every fixture of a name to it.
//
// A file that cannot be read, or holds nothing, adds nothing; a fixture entry Box2D could
// not take (an unknown type, a polygon it cannot build, a circle without a size) is logged
// and skipped, so nothing in a file can stop the game. Main thread only.

#include <array>
#include <map>
#include <memory>
#include <string>

#include <box2d/box2d.h>

#include "engine/base/geometry.h"

namespace engine {
class PlistValue;
}

class GB2ShapeCache {
 public:
  /// Most vertices the scratch array holds.
  static constexpr int kScratchVertices = 500;
  /// The only "format" of a shape file this reader knows.
  static constexpr int kSupportedFormat = 1;

  /// One fixture to create: Box2D's definition (its shape owned here) and the file's
  /// optional callback value, which is not handed to Box2D.
  struct FixtureDef {
    FixtureDef();
    /// Destroys the rest of the chain and the shape (without recursion, so a long chain
    /// cannot exhaust the stack).
    ~FixtureDef();
    FixtureDef(const FixtureDef&) = delete;
    FixtureDef& operator=(const FixtureDef&) = delete;

    /// The next fixture of the body, in file order (owned), or null.
    std::unique_ptr<FixtureDef> next;
    /// Box2D's definition; fixture.shape points at `shape`.
    b2FixtureDef fixture;
    /// The polygon or circle of the definition (owned).
    std::unique_ptr<b2Shape> shape;
    /// The file's "userdataCbValue", 0 when it has none.
    int callbackData = 0;
  };

  /// The fixtures and the sprite's anchor point of one body name.
  struct BodyDef {
    /// The first fixture, in file order (owned), or null.
    std::unique_ptr<FixtureDef> fixtures;
    /// The relative anchor point of the body's sprite, as the file gives it.
    engine::Point anchorPoint;
  };

  /// The one cache of the process, made on first use and never freed.
  static GB2ShapeCache* sharedGB2ShapeCache();

  /// Reads file (through the director's file system) and adds its bodies, replacing any
  /// earlier body of the same name. Failures are logged (see the top of this file).
  void addShapesWithFile(const std::string& file);
  /// Creates on body, in list order, one fixture for each definition stored under name
  /// (Box2D copies definition and shape). A name never loaded attaches nothing.
  void addFixturesToBody(b2Body* body, const std::string& name);
  /// The anchor point stored for name; (0, 0) for a name never loaded.
  engine::Point anchorPointForShape(const std::string& name) const;
  /// Destroys every body definition with its fixtures.
  void reset();
  /// Does nothing.
  void getVertices();

  /// Points per metre of the last file read (0 before any).
  float ptmRatio() const { return ptmRatio_; }
  /// The body definition of name, or null (owned by the cache; valid until the name is
  /// loaded again or reset()).
  const BodyDef* bodyDef(const std::string& name) const;
  /// Body names loaded, in name order.
  size_t bodyCount() const { return bodies_.size(); }

 private:
  GB2ShapeCache() = default;
  bool init() { return true; }

  void readBody(const std::string& name, const engine::PlistValue& body);
  /// Makes the definitions of one fixture entry and appends them at *tail.
  void readFixture(const std::string& body, int index, const engine::PlistValue& entry,
                   std::unique_ptr<FixtureDef>*& tail);

  std::array<b2Vec2, kScratchVertices> vertices_{};
  std::map<std::string, std::unique_ptr<BodyDef>> bodies_;
  float ptmRatio_ = 0;
};
