#pragma once
// A Box2D contact listener that keeps the pairs of fixtures touching now, in the order their
// contacts began. Nothing in the game installs it; a world it is installed in must not outlive
// it. Box2D calls it from inside b2World::Step, on the main thread.

#include <vector>

#include <box2d/box2d.h>

/// One pair of fixtures in contact; equal when both fixtures are the same.
struct MyContact {
  b2Fixture* fixtureA = nullptr;
  b2Fixture* fixtureB = nullptr;
  bool operator==(const MyContact& other) const {
    return fixtureA == other.fixtureA && fixtureB == other.fixtureB;
  }
};

class MyContactListener : public b2ContactListener {
 public:
  MyContactListener() = default;
  ~MyContactListener() override;

  /// Appends the contact's pair (fixture A, fixture B).
  void BeginContact(b2Contact* contact) override;
  /// Removes the first equal pair, keeping the order of the others; nothing when none.
  void EndContact(b2Contact* contact) override;
  /// Do nothing.
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

  /// The pairs touching now (the fixtures are the world's).
  std::vector<MyContact> _contacts;
};
