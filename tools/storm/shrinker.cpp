#include "shrinker.h"

#include <algorithm>
#include <set>

namespace storm {

std::vector<Event> joinParts(const Event& seed, const std::vector<std::vector<Event>>& parts) {
  std::vector<Event> list{seed};
  for (const std::vector<Event>& part : parts) list.insert(list.end(), part.begin(), part.end());
  return joinWaits(keepPossible(list));
}

Shrinker::Shrinker(BatchTest test, int width, double seconds)
    : test_(std::move(test)),
      width_(std::max(1, width)),
      deadline_(std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds))) {}

bool Shrinker::timeLeft() {
  if (std::chrono::steady_clock::now() < deadline_) return true;
  outOfTime_ = true;
  return false;
}

int Shrinker::firstFailing(const std::vector<std::vector<Event>>& lists) {
  for (size_t start = 0; start < lists.size(); start += static_cast<size_t>(width_)) {
    if (!timeLeft()) return -1;
    std::vector<std::vector<Event>> batch;
    std::vector<size_t> where;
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
    const bool inTouch = !down.empty();
    if (inTouch)
      out.back().push_back(e);
    else
      out.push_back({e});
    if (e.kind == EventKind::Down)
      for (const FingerAt& f : e.fingers) down.insert(f.finger);
    if (e.kind == EventKind::Up)
      for (const FingerAt& f : e.fingers) down.erase(f.finger);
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
  for (size_t back = 1; back <= starts.size(); back *= 2) {
    std::vector<Event> tail{events.front()};
    tail.insert(tail.end(), events.begin() + static_cast<long>(starts[starts.size() - back]), events.end());
    lists.push_back(keepPossible(tail));
  }
  if (lists.empty() || toText(lists.back()) != toText(events)) lists.push_back(events);
  const int found = firstFailing(lists);
  return found >= 0 ? lists[static_cast<size_t>(found)] : events;
}

std::vector<std::vector<Event>> Shrinker::ddmin(std::vector<std::vector<Event>> parts, const Event& seed) {
  size_t n = 2;
  while (parts.size() >= 2 && timeLeft()) {
    n = std::min(n, parts.size());
    std::vector<std::vector<std::vector<Event>>> chunks;
    for (size_t i = 0; i < n; ++i) {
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
      n = static_cast<size_t>(found) < n ? 2 : std::max<size_t>(n - 1, 2);
      continue;
    }
    if (n >= parts.size()) break;
    n = std::min(parts.size(), n * 2);
  }
  return parts;
}

std::vector<Event> Shrinker::shortenWaits(std::vector<Event> events) {
  bool shorter = true;
  while (shorter && timeLeft()) {
    shorter = false;
    std::vector<std::vector<Event>> lists;
    for (size_t i = 0; i < events.size(); ++i) {
      if (events[i].kind != EventKind::Wait || events[i].number <= 1) continue;
      std::vector<Event> cut = events;
      cut[i].number = events[i].number / 2;
      lists.push_back(std::move(cut));
    }
    const int found = firstFailing(lists);
    if (found >= 0) {
      events = lists[static_cast<size_t>(found)];
      shorter = true;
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
  best = joinParts(seed, ddmin(units(body(best)), seed));
  std::vector<std::vector<Event>> lines;
  for (const Event& e : body(best)) lines.push_back({e});
  best = joinParts(seed, ddmin(lines, seed));
  return shortenWaits(best);
}

}  // namespace storm
