/*
 * Searches for a shorter event list that the caller's test still reports as failing. shrink()
 * hands one list from stage to stage; a stage builds candidates and puts them to firstFailing()
 * when the first failure settles it, or to tryAll() when it needs all the answers. Both share the
 * results in tried_, the counters and the deadline. A stage moves on only to a candidate it saw
 * fail, so a stop for lack of time keeps the best list so far.
 */
#include "shrinker.h"

#include <algorithm>
#include <set>

namespace storm {

// keepPossible() runs before joinWaits() because dropping a line can bring two waits together:
// "wait 5, up 1, wait 5" with finger 1 not down ends as "wait 10".
std::vector<Event> joinParts(const Event& seed, const std::vector<std::vector<Event>>& parts) {
  std::vector<Event> list{seed};
  for (const std::vector<Event>& part : parts) list.insert(list.end(), part.begin(), part.end());
  return joinWaits(keepPossible(list));
}

// The clock starts here, not in shrink(). A width below 1 becomes 1, since the batch loops step by
// width_ and would not advance on 0.
Shrinker::Shrinker(BatchTest test, int width, double seconds)
    : test_(std::move(test)),
      width_(std::max(1, width)),
      deadline_(std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds))) {}

// Asked between batches, so a batch under way runs to its end. outOfTime_ stays set once the
// deadline has been met.
bool Shrinker::timeLeft() {
  if (std::chrono::steady_clock::now() < deadline_) return true;
  outOfTime_ = true;
  return false;
}

// Lists already in tried_ are answered without a replay; the rest go out in batches, where mapping
// each batch index back to its place in lists. A list not reached before time runs out reads as
// not failing, but is not stored in tried_.
std::vector<bool> Shrinker::tryAll(const std::vector<std::vector<Event>>& lists) {
  std::vector<bool> out(lists.size(), false);
  std::vector<std::vector<Event>> batch;
  std::vector<size_t> where;
  for (size_t i = 0; i < lists.size(); ++i) {
    const auto it = tried_.find(toText(lists[i]));
    if (it != tried_.end()) {
      out[i] = it->second;
      continue;
    }
    batch.push_back(lists[i]);
    where.push_back(i);
  }
  for (size_t start = 0; start < batch.size() && timeLeft(); start += static_cast<size_t>(width_)) {
    const size_t end = std::min(batch.size(), start + static_cast<size_t>(width_));
    const std::vector<std::vector<Event>> some(batch.begin() + static_cast<long>(start),
                                               batch.begin() + static_cast<long>(end));
    tries_ += static_cast<int>(some.size());
    const std::vector<bool> fails = test_(some);
    for (size_t k = 0; k < some.size(); ++k) {
      // When the test returns fewer answers than lists, the missing ones count as not failing.
      const bool failed = k < fails.size() && fails[k];
      tried_[toText(some[k])] = failed;
      reproduced_ = reproduced_ || failed;
      out[where[start + k]] = failed;
    }
  }
  return out;
}

// Returns the lowest failing index, or -1 both when none fails and when time runs out. With width
// 4 and 10 lists the windows are 0..3, 4..7 and 8..9; a failure at 5 spares the last one. Callers
// therefore put the list they prefer first.
int Shrinker::firstFailing(const std::vector<std::vector<Event>>& lists) {
  for (size_t start = 0; start < lists.size(); start += static_cast<size_t>(width_)) {
    if (!timeLeft()) return -1;
    std::vector<std::vector<Event>> batch;
    std::vector<size_t> where;
    // -1 is unknown, 0 passed, 1 failed. Stored and fresh answers meet here, so the order of lists
    // decides which failure wins.
    std::vector<int> known(lists.size(), -1);
    for (size_t i = start; i < std::min(lists.size(), start + static_cast<size_t>(width_)); ++i) {
      const std::string key = toText(lists[i]);
      if (const auto it = tried_.find(key); it != tried_.end()) {
        known[i] = it->second ? 1 : 0;
        continue;
      }
      batch.push_back(lists[i]);
      where.push_back(i);
    }
    std::vector<bool> fails;
    if (!batch.empty()) {
      tries_ += static_cast<int>(batch.size());
      fails = test_(batch);
    }
    for (size_t k = 0; k < where.size(); ++k) {
      const bool failed = k < fails.size() && fails[k];
      tried_[toText(lists[where[k]])] = failed;
      reproduced_ = reproduced_ || failed;
      known[where[k]] = failed ? 1 : 0;
    }
    for (size_t i = start; i < std::min(lists.size(), start + static_cast<size_t>(width_)); ++i)
      if (known[i] == 1) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::vector<Event>> Shrinker::units(const std::vector<Event>& events) {
  std::vector<std::vector<Event>> out;
  std::set<int> down;
  for (const Event& e : events) {
    // Taken before e changes down, so the up that lifts the last finger still joins its touch.
    // "down 0, wait 5, down 1, up 0, up 1, wait 3" gives a unit of five lines and a unit of one.
    const bool inTouch = !down.empty();
    if (inTouch)
      out.back().push_back(e);
    else
      out.push_back({e});
    if (e.kind == EventKind::Down)
      for (const FingerAt& f : e.fingers) down.insert(f.finger);
    if (e.kind == EventKind::Up)
      for (const FingerAt& f : e.fingers) down.erase(f.finger);
    // These lines name no fingers but end the touch for all of them, as in keepPossible().
    if (e.kind == EventKind::Cancel || e.kind == EventKind::Enter) down.clear();
  }
  return out;
}

// Tails that start at an enter line, the shortest first, doubling their length in rounds;
// the whole list last.
std::vector<Event> Shrinker::tails(const std::vector<Event>& events) {
  std::vector<size_t> starts;
  for (size_t i = 1; i < events.size(); ++i)
    if (events[i].kind == EventKind::Enter) starts.push_back(i);
  std::vector<std::vector<Event>> lists;
  // With 5 enter lines back is 1, 2, 4, so the tails start at the fifth, fourth and second of
  // them.
  for (size_t back = 1; back <= starts.size(); back *= 2) {
    std::vector<Event> tail{events.front()};
    tail.insert(tail.end(), events.begin() + static_cast<long>(starts[starts.size() - back]), events.end());
    lists.push_back(keepPossible(tail));
  }
  if (lists.empty() || toText(lists.back()) != toText(events)) lists.push_back(events);
  const int found = firstFailing(lists);
  // With no failure seen, events is kept on the caller's word that it fails.
  return found >= 0 ? lists[static_cast<size_t>(found)] : events;
}

// The latest unit a failing tail can start at, searched width points at a time (a failure
// that shows at the end of a list usually needs only what came shortly before).
std::vector<std::vector<Event>> Shrinker::latestStart(std::vector<std::vector<Event>> parts, const Event& seed) {
  size_t lo = 0, hi = parts.size();  // the tail from lo fails; from hi on, none is known to
  while (hi - lo > 1 && timeLeft()) {
    std::vector<size_t> starts;
    for (size_t i = 1; i <= static_cast<size_t>(width_); ++i) {
      // Cuts the range into width + 1 steps: 0..100 with width 4 gives 20, 40, 60, 80. In a narrow
      // range the division yields lo or repeats, which the next line filters: 0..3 gives 0, 1, 1,
      // 2 and leaves 1 and 2.
      const size_t k = lo + (hi - lo) * i / (static_cast<size_t>(width_) + 1);
      if (k > lo && k < hi && (starts.empty() || starts.back() != k)) starts.push_back(k);
    }
    if (starts.empty()) break;
    std::vector<std::vector<Event>> lists;
    for (const size_t k : starts)
      lists.push_back(joinParts(seed, {parts.begin() + static_cast<long>(k), parts.end()}));
    // The latest start that fails moves lo; the first later one that does not, hi.
    const std::vector<bool> fails = tryAll(lists);
    int latest = -1;
    for (size_t i = fails.size(); i-- > 0;) {
      if (fails[i]) {
        latest = static_cast<int>(i);
        break;
      }
    }
    if (latest >= 0) lo = starts[static_cast<size_t>(latest)];
    // If 20 and 60 fail out of 20, 40, 60, 80, lo becomes 60 and hi 80.
    hi = static_cast<size_t>(latest) + 1 < starts.size() ? starts[static_cast<size_t>(latest) + 1] : hi;
    if (latest < 0) hi = starts.front();
  }
  return {parts.begin() + static_cast<long>(lo), parts.end()};
}

// Returns a subset of parts in their order. Lines that keepPossible() dropped from a try are still
// in it, so the caller must pass the result through joinParts() to get the list that failed.
std::vector<std::vector<Event>> Shrinker::ddmin(std::vector<std::vector<Event>> parts, const Event& seed) {
  size_t n = 2;
  while (parts.size() >= 2 && timeLeft()) {
    n = std::min(n, parts.size());
    std::vector<std::vector<std::vector<Event>>> chunks;
    for (size_t i = 0; i < n; ++i) {
      // 7 parts with n at 3 give the chunks 0..1, 2..3 and 4..6. n is at most parts.size(), so no
      // chunk is empty.
      const size_t from = parts.size() * i / n, to = parts.size() * (i + 1) / n;
      chunks.emplace_back(parts.begin() + static_cast<long>(from), parts.begin() + static_cast<long>(to));
    }
    // A chunk alone, then everything but a chunk.
    std::vector<std::vector<Event>> lists;
    std::vector<std::vector<std::vector<Event>>> keeps;
    for (const auto& chunk : chunks) {
      lists.push_back(joinParts(seed, chunk));
      keeps.push_back(chunk);
    }
    // With two chunks, leaving one out is the same as trying the other alone.
    for (size_t i = 0; i < n && n > 2; ++i) {
      std::vector<std::vector<Event>> rest;
      for (size_t j = 0; j < n; ++j)
        if (j != i) rest.insert(rest.end(), chunks[j].begin(), chunks[j].end());
      lists.push_back(joinParts(seed, rest));
      keeps.push_back(std::move(rest));
    }
    const int found = firstFailing(lists);
    if (found >= 0) {
      parts = keeps[static_cast<size_t>(found)];
      // An index below n is a chunk alone, which is split in halves again; above, one of n chunks
      // is gone, and n - 1 keeps the chunk size about the same.
      n = static_cast<size_t>(found) < n ? 2 : std::max<size_t>(n - 1, 2);
      continue;
    }
    if (n >= parts.size()) break;
    n = std::min(parts.size(), n * 2);
  }
  return parts;
}

// A finger that slides usually matters only where it goes down and lifts: first every move
// of the list is left out at once, else those of one touch after another.
std::vector<Event> Shrinker::dropMoves(std::vector<Event> events) {
  // keepPossible() is not needed here, as a move does not change which fingers are down.
  auto withoutMoves = [](const std::vector<Event>& list, size_t from, size_t to) {
    std::vector<Event> out;
    for (size_t i = 0; i < list.size(); ++i)
      if (!(i >= from && i < to && list[i].kind == EventKind::Move)) out.push_back(list[i]);
    return joinWaits(out);
  };
  const std::vector<Event> none = withoutMoves(events, 0, events.size());
  if (none.size() == events.size()) return events;
  if (firstFailing({none}) == 0) return none;
  // One touch at a time, from the end; a touch runs from a down with no finger down to the
  // line where no finger is left down.
  size_t end = events.size();
  while (end > 1 && timeLeft()) {
    size_t start = end - 1;
    int down = 0;
    // Going backwards, ups add fingers and downs take them off: "down 0, down 1, up 1, up 0"
    // counts 1, 2, 1, 0 and stops at the first down. A touch ended by a cancel has no ups and
    // falls below zero.
    for (size_t i = end; i-- > 1;) {
      const Event& e = events[i];
      if (e.kind == EventKind::Up) down += static_cast<int>(e.fingers.size());
      if (e.kind == EventKind::Down) down -= static_cast<int>(e.fingers.size());
      start = i;
      if (down <= 0 && e.kind == EventKind::Down) break;
    }
    const std::vector<Event> cut = withoutMoves(events, start, end);
    if (cut.size() < events.size() && firstFailing({cut}) == 0) events = cut;
    end = start;
  }
  return events;
}

// Each wait in turn takes the shortest of a few lengths below its own that still fails.
std::vector<Event> Shrinker::shortenWaits(std::vector<Event> events) {
  bool shorter = true;
  while (shorter && timeLeft()) {
    shorter = false;
    for (size_t i = 0; i < events.size() && timeLeft(); ++i) {
      const long long n = events[i].kind == EventKind::Wait ? events[i].number : 0;
      if (n <= 1) continue;
      std::vector<long long> lengths;
      // A wait of 100 tries 1, 12, 25, 50; a wait of 6 tries 1 and 3, as 6 / 8 is 0 and 6 / 4
      // repeats 1. Later passes go on from the shortened wait.
      for (const long long length : {1LL, n / 8, n / 4, n / 2})
        if (length >= 1 && length < n && (lengths.empty() || lengths.back() < length)) lengths.push_back(length);
      std::vector<std::vector<Event>> lists;
      for (const long long length : lengths) {
        lists.push_back(events);
        lists.back()[i].number = length;
      }
      const std::vector<bool> fails = tryAll(lists);
      for (size_t k = 0; k < fails.size(); ++k) {
        if (!fails[k]) continue;
        events = lists[k];
        shorter = true;
        break;
      }
    }
  }
  return events;
}

std::vector<Event> Shrinker::shrink(const std::vector<Event>& events) {
  if (events.empty() || events.front().kind != EventKind::Seed) return events;
  const Event seed = events.front();
  std::vector<Event> best = tails(joinWaits(keepPossible(events)));
  auto body = [&](const std::vector<Event>& list) {
    return std::vector<Event>(list.begin() + 1, list.end());
  };
  best = dropMoves(best);
  best = joinParts(seed, ddmin(latestStart(units(body(best)), seed), seed));
  std::vector<std::vector<Event>> lines;
  // Single lines now, so a wait inside a touch or one finger of several can go. Leaving out a down
  // makes keepPossible() drop that finger's up as well.
  for (const Event& e : body(best)) lines.push_back({e});
  best = joinParts(seed, ddmin(lines, seed));
  return shortenWaits(best);
}

}  // namespace storm

