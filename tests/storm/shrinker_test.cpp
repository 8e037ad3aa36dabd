/*
 * Runs Shrinker against plain predicates in place of a game, so what it cuts is decided by the
 * list alone. A test wraps its predicate into a batch function, which takes several candidate
 * lists and answers with one verdict for each, and passes it to a Shrinker with a batch width and
 * a time limit. The tests then look at the list that comes back, or at the candidates recorded on
 * the way.
 */
#include "shrinker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace storm {
namespace {

Event down(int finger, float x) { return Event::touch(EventKind::Down, {{finger, {x, 0}}}); }
Event move(int finger, float x) { return Event::touch(EventKind::Move, {{finger, {x, 0}}}); }
Event up(int finger, float x) { return Event::touch(EventKind::Up, {{finger, {x, 0}}}); }
Event scale(const std::string& text) { return Event::scaleMyView(text); }

// A fault that needs two things, in order: the view asked for "1", later a tap at x = 7.
bool failsLikeTheFault(const std::vector<Event>& list) {
  bool asked = false;
  bool downAt7 = false;
  for (const Event& e : list) {
    if (e.kind == EventKind::ScaleMyView && e.text == "1") asked = true;
    // Takes the value of asked at this moment, so a tap at 7 before the view asked for "1" does
    // not count, even when the request follows before the finger lifts.
    if (e.kind == EventKind::Down && e.fingers.front().at.x == 7) downAt7 = asked;
    if (e.kind == EventKind::Up && downAt7) return true;
  }
  return false;
}

// Verdicts keep the order of the lists. batchSizes is held as a bare pointer, so the vector must
// outlive the Shrinker.
Shrinker::BatchTest batchOf(bool (*fails)(const std::vector<Event>&), std::vector<size_t>* batchSizes = nullptr) {
  return [fails, batchSizes](const std::vector<std::vector<Event>>& lists) {
    if (batchSizes) batchSizes->push_back(lists.size());
    std::vector<bool> out;
    for (const auto& list : lists) out.push_back(fails(list));
    return out;
  };
}

// Builds 3636 events: the seed, 30 rounds of 121, the scale and four for the tap. The noise cannot
// cause the fault: its x runs from 100 to 700 and its scale texts are 50, 57 and 64.
std::vector<Event> noisyList() {
  std::vector<Event> list{Event::seed(9)};
  for (int round = 0; round < 30; ++round) {
    list.push_back(Event::enter(4 + round % 3));
    for (int i = 0; i < 20; ++i) {
      const float x = static_cast<float>(100 + round * 20 + i);
      list.insert(list.end(), {down(0, x), Event::wait(2), move(0, x + 1), Event::wait(1), up(0, x + 1)});
      list.push_back(i % 7 == 0 ? scale(std::to_string(50 + i)) : Event::wait(3));
    }
    if (round == 21) list.push_back(scale("1"));
    if (round == 26) list.insert(list.end(), {Event::wait(40), down(0, 7), Event::wait(5), up(0, 7)});
  }
  return list;
}

TEST(Shrinker, CutsANoisyListDownToTheLinesTheFaultNeeds) {
  const std::vector<Event> list = noisyList();
  ASSERT_TRUE(failsLikeTheFault(list));
  Shrinker shrinker(batchOf(failsLikeTheFault), 4, 60);
  const std::vector<Event> cut = shrinker.shrink(list);
  EXPECT_EQ(toText(cut), toText({Event::seed(9), scale("1"), down(0, 7), up(0, 7)}));
  EXPECT_FALSE(shrinker.ranOutOfTime());
  // Trying to drop 3636 events one by one would take thousands of tries, so this bound demands
  // cuts of many events at once.
  EXPECT_LT(shrinker.tries(), 200);
}

TEST(Shrinker, EveryListItTriesIsOneADeviceCouldSend) {
  std::vector<std::vector<Event>> seen;
  auto test = [&seen](const std::vector<std::vector<Event>>& lists) {
    seen.insert(seen.end(), lists.begin(), lists.end());
    std::vector<bool> out;
    for (const auto& list : lists) out.push_back(failsLikeTheFault(list));
    return out;
  };
  Shrinker(test, 3, 60).shrink(noisyList());
  ASSERT_FALSE(seen.empty());
  for (const auto& list : seen) {
    // A candidate that both filters leave unchanged holds no impossible event and no waits left to
    // join.
    EXPECT_EQ(toText(list), toText(joinWaits(keepPossible(list))));
    EXPECT_EQ(list.front(), Event::seed(9)) << "the seed stays first";
  }
}

TEST(Shrinker, TriesAtMostItsWidthAtATime) {
  std::vector<size_t> sizes;
  Shrinker(batchOf(failsLikeTheFault, &sizes), 3, 60).shrink(noisyList());
  ASSERT_FALSE(sizes.empty());
  EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), 3u);
}

TEST(Shrinker, KeepsTheWholeListWhenNoShorterOneFails) {
  const std::vector<Event> list{Event::seed(1), Event::enter(4), scale("1"), down(0, 7), up(0, 7)};
  // Any cut changes the size and makes the predicate false, so the full list is the only answer.
  Shrinker shrinker(batchOf([](const std::vector<Event>& l) { return l.size() == 5; }), 4, 60);
  EXPECT_EQ(shrinker.shrink(list), list);
}

TEST(Shrinker, StopsWhenItsTimeIsUpWithTheBestListSoFar) {
  Shrinker shrinker(batchOf(failsLikeTheFault), 1, 0);
  const std::vector<Event> list = noisyList();
  const std::vector<Event> cut = shrinker.shrink(list);
  EXPECT_TRUE(shrinker.ranOutOfTime());
  // With no time at all, not even one candidate is tested, yet the result must still fail.
  EXPECT_EQ(shrinker.tries(), 0);
  EXPECT_TRUE(failsLikeTheFault(cut));
}

TEST(Shrinker, UnitsKeepATouchWithEverythingBetweenItsFirstDownAndLastUp) {
  const std::vector<Event> list{Event::wait(1), down(0, 1), Event::wait(2), down(1, 2),
                                up(0, 1),       move(1, 3), up(1, 3),       Event::simple(EventKind::Back)};
  const std::vector<std::vector<Event>> units = Shrinker::units(list);
  // Finger 0 lifts while finger 1 is still down, so the touch goes on to the second up: 1 + 6 + 1
  // events.
  ASSERT_EQ(units.size(), 3u);
  EXPECT_EQ(units[0], std::vector<Event>{Event::wait(1)});
  EXPECT_EQ(units[1].size(), 6u);
  EXPECT_EQ(units[2], std::vector<Event>{Event::simple(EventKind::Back)});
}

}  // namespace
}  // namespace storm
