/*
 * Keeps _contacts in step with Box2D's begin and end callbacks by comparing fixture pairs by
 * value: two contacts between the same two fixtures hold two entries, and each end removes one, so
 * the pair stays listed meanwhile.
 */
#include "MyContactListener.h"

#include <algorithm>

MyContactListener::~MyContactListener() = default;

void MyContactListener::BeginContact(b2Contact* contact) {
  _contacts.push_back({contact->GetFixtureA(), contact->GetFixtureB()});
}

void MyContactListener::EndContact(b2Contact* contact) {
  const MyContact ended{contact->GetFixtureA(), contact->GetFixtureB()};
  const auto it = std::find(_contacts.begin(), _contacts.end(), ended);
  if (it != _contacts.end()) _contacts.erase(it);
}

void MyContactListener::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
  (void)contact;
  (void)oldManifold;
}

void MyContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
  (void)contact;
  (void)impulse;
}
