// The contact listener: the fixture pairs touching now, in the order their contacts began.

#include "MyContactListener.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/// Three unit balls side by side in a world without gravity, the listener installed.
class ContactListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.SetContactListener(&listener_);
    for (float x : {0.0f, 1.9f, 3.8f}) balls_.push_back(ball(x));
  }

  b2Fixture* ball(float x) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(x, 0);
    b2CircleShape circle;
    circle.m_radius = 1;
    return world_.CreateBody(&def)->CreateFixture(&circle, 1);
  }
  void step() { world_.Step(1.0f / 60, 8, 3); }
  static void moveAway(b2Fixture* f) { f->GetBody()->SetTransform(b2Vec2(100, 100), 0); }
  /// The balls of each pair, as indices into balls_, in either order.
  std::vector<std::vector<int>> pairs() const {
    std::vector<std::vector<int>> out;
    for (const MyContact& c : listener_._contacts) {
      int a = -1, b = -1;
      for (int i = 0; i < static_cast<int>(balls_.size()); ++i) {
        if (balls_[i] == c.fixtureA) a = i;
        if (balls_[i] == c.fixtureB) b = i;
      }
      out.push_back(a < b ? std::vector<int>{a, b} : std::vector<int>{b, a});
    }
    return out;
  }

  MyContactListener listener_;
  b2World world_{b2Vec2(0, 0)};  // after the listener: it must go first
  std::vector<b2Fixture*> balls_;
};

TEST_F(ContactListenerTest, StartsEmpty) { EXPECT_TRUE(listener_._contacts.empty()); }

TEST_F(ContactListenerTest, BeginningContactsAreAppendedAndEndingOnesRemovedKeepingTheOrder) {
  step();
  const auto touching = pairs();
  ASSERT_EQ(touching.size(), 2u);
  EXPECT_NE(touching[0], touching[1]);
  // The middle ball leaves: both its pairs end.
  moveAway(balls_[1]);
  step();
  EXPECT_TRUE(listener_._contacts.empty());
}

TEST_F(ContactListenerTest, EndingOnePairLeavesTheOthersInTheirOrder) {
  b2Fixture* fourth = ball(5.7f);
  balls_.push_back(fourth);
  step();
  const auto before = pairs();
  ASSERT_EQ(before.size(), 3u);
  moveAway(fourth);  // ends the pair (2, 3) only
  step();
  std::vector<std::vector<int>> expected;
  for (const auto& p : before)
    if (p != std::vector<int>{2, 3}) expected.push_back(p);
  EXPECT_EQ(pairs(), expected);
}

TEST_F(ContactListenerTest, EndingRemovesOnlyTheFirstEqualPairAndNothingWhenThereIsNone) {
  step();
  b2Contact* contact = world_.GetContactList();
  ASSERT_NE(contact, nullptr);
  const MyContact x{contact->GetFixtureA(), contact->GetFixtureB()};
  const MyContact y{balls_[0], balls_[2]};
  listener_._contacts = {x, y, x};
  listener_.EndContact(contact);
  EXPECT_EQ(listener_._contacts, (std::vector<MyContact>{y, x}));
  listener_._contacts = {y};
  listener_.EndContact(contact);
  EXPECT_EQ(listener_._contacts, std::vector<MyContact>{y});
}

TEST_F(ContactListenerTest, PairsAreEqualOnlyWithBothFixturesEqual) {
  const MyContact ab{balls_[0], balls_[1]};
  EXPECT_EQ(ab, (MyContact{balls_[0], balls_[1]}));
  EXPECT_FALSE(ab == (MyContact{balls_[1], balls_[0]}));
  EXPECT_FALSE(ab == (MyContact{balls_[0], balls_[2]}));
}

}  // namespace
