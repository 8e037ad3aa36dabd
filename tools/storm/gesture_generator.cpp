/*
 * Makes up the next piece of random play as a list of touch, wait and app events. next rolls one
 * weighted gesture, aims it at the given targets or at free points, and lets the helpers append
 * events, whose order in the list is their order in time. All draws come from the one engine
 * random_, so adding, removing or reordering a draw changes everything generated after it from the
 * same seed.
 */
#include "gesture_generator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "ScreenFactors.h"
#include "engine/node/label.h"
#include "engine/node/sprite.h"

namespace storm {
namespace {

constexpr float kWidth = 1024;
constexpr float kHeight = 768;

// What a gesture is, and how often each comes (weights, not shares).
enum class Gesture {
  // A new gesture needs a row in kWeights, or it is never rolled, and a case in next, or it yields
  // nothing but the closing wait.
  TapNode, DragNodeToNode, DragNodeAnywhere, DragThroughNodes, TapAnywhere, DragAnywhere, Flick, LongPress,
  DoubleTap, Mash, MultiTouch, Wait, Back, Lifecycle, ScaleView, AdAvailable, VideoShown,
};

struct Weight {
  Gesture gesture;
  int weight;
};

// The weights add up to 982, so TapNode comes about once in three gestures and Back about once in
// 245. Changing one weight shifts the share of all the others.
constexpr Weight kWeights[] = {
    {Gesture::TapNode, 320},    {Gesture::DragNodeToNode, 200}, {Gesture::DragNodeAnywhere, 50},
    {Gesture::DragThroughNodes, 40},
    {Gesture::TapAnywhere, 60}, {Gesture::DragAnywhere, 50},    {Gesture::Flick, 30},
    {Gesture::LongPress, 25},   {Gesture::DoubleTap, 40},       {Gesture::Mash, 25},
    {Gesture::MultiTouch, 60},  {Gesture::Wait, 60},            {Gesture::Back, 4},
    {Gesture::Lifecycle, 6},    {Gesture::ScaleView, 6},        {Gesture::AdAvailable, 3},
    {Gesture::VideoShown, 3},
};

// The trailing number of a picture's name ("ph9_shadow_3.png" -> 3) or of a label's text
// ("12"), or -1.
int trailingNumber(const engine::Node* node) {
  std::string name;
  if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node))
    name = sprite->fileName();
  else if (const auto* label = dynamic_cast<const engine::Label*>(node))
    name = label->string();
  else
    return -1;
  // Digits are counted back from the last dot, or from the end when there is none, so a number
  // elsewhere in the name does not count.
  const size_t dot = name.rfind('.');
  size_t end = dot == std::string::npos ? name.size() : dot;
  size_t start = end;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
  if (start == end) return -1;
  // At most the first six digits of the run are read, which keeps stoi within the range of int:
  // "12345678" gives 123456.
  return std::stoi(name.substr(start, std::min<size_t>(end - start, 6)));
}

// The limits are whole numbers, 1023 and 767, so rounding after the clamp cannot push a point off
// the screen.
engine::Point clampToScreen(engine::Point p) {
  return {std::round(std::clamp(p.x, 0.0f, kWidth - 1)), std::round(std::clamp(p.y, 0.0f, kHeight - 1))};
}

}  // namespace

// Both ends are included, and low must not be above high.
int GestureGenerator::between(int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random_);
}

bool GestureGenerator::chance(double p) { return std::bernoulli_distribution(p)(random_); }

engine::Point GestureGenerator::anywhere() {
  return clampToScreen({static_cast<float>(between(0, 1023)), static_cast<float>(between(0, 767))});
}

engine::Point GestureGenerator::pointOn(const Target& target) {
  // Mostly near the middle, where a child aims; sometimes at an edge.
  const float spread = chance(0.8) ? 0.35f : 0.95f;
  // The spread is a share of the half size: on a box 100 wide, 0.35 stays within 17.5 of the
  // middle and 0.95 within 47.5.
  std::uniform_real_distribution<float> unit(-spread, spread);
  const engine::Rect& box = target.box;
  return clampToScreen({box.midX() + unit(random_) * box.size.width / 2,
                        box.midY() + unit(random_) * box.size.height / 2});
}

// The result points into targets, so it is good only while that vector is unchanged; an empty list
// gives null.
const Target* GestureGenerator::pick(const std::vector<Target>& targets) {
  if (targets.empty()) return nullptr;
  return &targets[static_cast<size_t>(between(0, static_cast<int>(targets.size()) - 1))];
}

// Pieces go onto what looks like their place: a node of about their size, or one whose
// picture carries the same number.
const Target* GestureGenerator::partnerFor(const Target& from, const std::vector<Target>& targets) {
  // from is itself one of the targets, so a list of one holds no partner.
  if (targets.size() < 2) return nullptr;
  // The floor of 1 keeps the logarithm below finite for a box without area.
  const float fromArea = std::max(1.0f, from.fullBox.size.width * from.fullBox.size.height);
  const int fromNumber = trailingNumber(from.node);
  std::vector<double> weights;
  weights.reserve(targets.size());
  for (const Target& t : targets) {
    if (t.node == from.node) {
      // The node itself gets weight 0 instead of being left out, because an index into weights
      // must also be the index into targets.
      weights.push_back(0);
      continue;
    }
    const float area = std::max(1.0f, t.fullBox.size.width * t.fullBox.size.height);
    // The logarithm treats larger and smaller alike: equal areas give 1, twice or half the area
    // about 0.32, four times about 0.19.
    double w = 1.0 / (1.0 + 3.0 * std::abs(std::log(area / fromArea)));
    // A shared number outweighs a moderate difference in size: at twice the area the weight
    // becomes about 1.3, above an equal-sized node without the number.
    if (fromNumber >= 0 && trailingNumber(t.node) == fromNumber) w *= 4;
    weights.push_back(w);
  }
  std::discrete_distribution<size_t> choose(weights.begin(), weights.end());
  return &targets[choose(random_)];
}

engine::Point GestureGenerator::startPoint(const std::vector<Target>& targets) {
  // A quarter of the starts ignore the targets; an empty list leads to a free point as well.
  const Target* t = chance(0.75) ? pick(targets) : nullptr;
  return t ? pointOn(*t) : anywhere();
}

// at is a copy that follows the small slip, so the finger is lifted where it last was while the
// caller's point stays put.
void GestureGenerator::tap(std::vector<Event>& out, engine::Point at, int finger) {
  out.push_back(Event::touch(EventKind::Down, {{finger, at}}));
  out.push_back(Event::wait(between(1, 8)));
  if (chance(0.2)) {
    // A finger never holds quite still.
    at = clampToScreen({at.x + static_cast<float>(between(-4, 4)), at.y + static_cast<float>(between(-4, 4))});
    out.push_back(Event::touch(EventKind::Move, {{finger, at}}));
    out.push_back(Event::wait(1));
  }
  out.push_back(Event::touch(EventKind::Up, {{finger, at}}));
}

// Moves a finger along the path at an even speed, one step a frame. The path must hold at least
// one point, since its front and back are read unchecked.
void GestureGenerator::drag(std::vector<Event>& out, const std::vector<engine::Point>& path, int frames,
                            int finger) {
  double length = 0;
  for (size_t i = 1; i < path.size(); ++i) length += path[i - 1].distance(path[i]);
  // Finds the point at a given distance along the path. With pieces of 100 and 50, a distance of
  // 120 lies 20 into the second piece, at 0.4 of it. Pieces of no length are passed over, which
  // avoids dividing by zero, and a distance rounded past the end gives the last point.
  auto along = [&](double distance) {
    for (size_t i = 1; i < path.size(); ++i) {
      const double piece = path[i - 1].distance(path[i]);
      if (distance <= piece && piece > 0)
        return path[i - 1] + (path[i] - path[i - 1]) * static_cast<float>(distance / piece);
      distance -= piece;
    }
    return path.back();
  };
  out.push_back(Event::touch(EventKind::Down, {{finger, path.front()}}));
  engine::Point last = path.front();
  for (int i = 1; i <= frames; ++i) {
    out.push_back(Event::wait(1));
    const engine::Point at = clampToScreen(along(length * i / frames));
    // A step that stays on the same pixel sends no move but keeps its wait, so the timing holds.
    // The last frame sends its move regardless.
    if (at == last && i < frames) continue;
    out.push_back(Event::touch(EventKind::Move, {{finger, at}}));
    last = at;
  }
  // Sometimes the finger rests at the end before it is lifted.
  if (chance(0.3)) out.push_back(Event::wait(between(1, 30)));
  out.push_back(Event::touch(EventKind::Up, {{finger, last}}));
}

void GestureGenerator::multiTouch(std::vector<Event>& out, const std::vector<Target>& targets) {
  const int count = between(2, 4);
  std::vector<FingerAt> fingers;
  // The finger ids run from 0 to count - 1 and stay with their fingers until they are lifted.
  for (int f = 0; f < count; ++f) fingers.push_back({f, startPoint(targets)});
  // Either all fingers land in a single event, or one by one with up to 4 frames between them.
  if (chance(0.5)) {
    out.push_back(Event::touch(EventKind::Down, fingers));
  } else {
    for (const FingerAt& f : fingers) {
      out.push_back(Event::touch(EventKind::Down, {f}));
      out.push_back(Event::wait(between(0, 4)));
    }
  }
  const int steps = between(0, 30);
  for (int s = 0; s < steps; ++s) {
    out.push_back(Event::wait(1));
    std::vector<FingerAt> moved;
    // f is a reference, so each move starts from the last place and the later Up comes where the
    // finger really is. Fingers that rest in this step are left out of the event.
    for (FingerAt& f : fingers) {
      if (chance(0.3)) continue;
      f.at = clampToScreen({f.at.x + static_cast<float>(between(-25, 25)), f.at.y + static_cast<float>(between(-25, 25))});
      moved.push_back(f);
    }
    if (!moved.empty()) out.push_back(Event::touch(EventKind::Move, moved));
  }
  // Cancel takes the place of the lifts, so no Up may follow it.
  if (chance(0.08)) {
    out.push_back(Event::simple(EventKind::Cancel));
    return;
  }
  if (chance(0.4)) {
    out.push_back(Event::touch(EventKind::Up, fingers));
    return;
  }
  // The fingers leave in a random order, not the one in which they landed.
  std::shuffle(fingers.begin(), fingers.end(), random_);
  for (const FingerAt& f : fingers) {
    out.push_back(Event::wait(between(0, 5)));
    out.push_back(Event::touch(EventKind::Up, {f}));
  }
}

// Background and Foreground are added as a pair, so this gesture never leaves the game in the
// background.
void GestureGenerator::leaveAndComeBack(std::vector<Event>& out) {
  out.push_back(Event::simple(EventKind::Background));
  out.push_back(Event::wait(between(0, 40)));
  // The Java part may call in while the game is away.
  if (chance(0.2)) out.push_back(Event::scaleMyView(scaleText()));
  out.push_back(Event::simple(EventKind::Foreground));
}

// Gives the text for a scaleMyView call. Of 100 rolls, 55 give 60 to 99, 10 give 0 to 59, 8 a
// boundary value, 10 a malformed number, 10 random bytes and 7 a text without digits.
std::string GestureGenerator::scaleText() {
  const int kind = between(0, 99);
  if (kind < 55) return std::to_string(between(60, 99));
  if (kind < 65) return std::to_string(between(0, 59));
  if (kind < 73) {
    static const char* const odd[] = {"-1", "-100", "100", "101", "2147483647", "-2147483648",
                                      "99999999999999999999", "0", "-0"};
    // The upper bound is the last index of the table above; it must change with the table, as must
    // the bounds for junk and blank.
    return odd[between(0, 8)];
  }
  if (kind < 83) {
    static const char* const junk[] = {" 42", "\t88", "+77", "90abc", "5e1", "0x50", "85.5", "--3", "+-9", "8 0"};
    return junk[between(0, 9)];
  }
  if (kind < 93) {
    std::string text;
    const int length = between(1, 12);
    // Starts at 1, so no zero byte can cut the text short; values above 127 mean it need not be
    // valid UTF-8.
    for (int i = 0; i < length; ++i) text += static_cast<char>(between(1, 255));
    return text;
  }
  static const char* const blank[] = {"", " ", "\n", "\xc3\xa9", "\xe4\xb8\xad"};
  return blank[between(0, 4)];
}

std::vector<Event> GestureGenerator::next(const Screen& screen, const std::vector<Target>& targets) {
  std::vector<Event> out;
  // A shrunk view is usually given back its height soon, as the app does when its banner goes.
  if (ScalePixels.load() < 60 && chance(0.15)) {
    // Goes out alone: no gesture is rolled and no closing wait is added.
    out.push_back(Event::scaleMyView(std::to_string(between(80, 99))));
    return out;
  }
  int total = 0;
  for (const Weight& w : kWeights) total += w.weight;
  // The roll is used up row by row: 350 passes TapNode's 320, and the 30 left is below 200, so
  // DragNodeToNode is chosen.
  int roll = between(0, total - 1);
  Gesture gesture = Gesture::Wait;
  for (const Weight& w : kWeights) {
    if (roll < w.weight) {
      gesture = w.gesture;
      break;
    }
    roll -= w.weight;
  }
  // The splash takes no input worth more than a few taps.
  if (screen.kind == ScreenKind::Splash && gesture != Gesture::TapAnywhere) gesture = Gesture::Wait;

  switch (gesture) {
    case Gesture::TapNode: {
      const Target* t = pick(targets);
      tap(out, t ? pointOn(*t) : anywhere());
      break;
    }
    case Gesture::DragNodeToNode:
    case Gesture::DragNodeAnywhere: {
      const Target* from = pick(targets);
      const engine::Point start = from ? pointOn(*from) : anywhere();
      // Only DragNodeToNode looks for a partner. Without one, the drag ends at a free point, just
      // as DragNodeAnywhere does.
      const Target* to = from && gesture == Gesture::DragNodeToNode ? partnerFor(*from, targets) : nullptr;
      const engine::Point end = to ? pointOn(*to) : anywhere();
      std::vector<engine::Point> path{start};
      const int bends = between(0, 2);
      for (int i = 1; i <= bends; ++i) {
        // The bends divide the straight line evenly, at a third and two thirds for two of them,
        // and are then shifted by up to 80 each way.
        const engine::Point mid = start + (end - start) * (static_cast<float>(i) / (bends + 1));
        path.push_back(clampToScreen({mid.x + static_cast<float>(between(-80, 80)),
                                      mid.y + static_cast<float>(between(-80, 80))}));
      }
      path.push_back(end);
      drag(out, path, between(6, 60));
      break;
    }
    case Gesture::DragThroughNodes: {
      // Through several nodes, in the order of their numbers when they carry any (dots to
      // join, parts to trace), as a child follows a path.
      std::vector<const Target*> stops;
      const int count = between(3, 8);
      // pick may return the same target more than once, so the path can come back to a node.
      for (int i = 0; i < count; ++i)
        if (const Target* t = pick(targets)) stops.push_back(t);
      // Nodes without a number count as -1 and come first; the stable sort keeps equal numbers in
      // the order they were picked.
      if (chance(0.7))
        std::stable_sort(stops.begin(), stops.end(), [](const Target* a, const Target* b) {
          return trailingNumber(a->node) < trailingNumber(b->node);
        });
      std::vector<engine::Point> path;
      for (const Target* t : stops) path.push_back(pointOn(*t));
      // Happens only when there are no targets, since at least three picks are made.
      if (path.size() < 2) path = {anywhere(), anywhere()};
      drag(out, path, between(20, 150));
      break;
    }
    case Gesture::TapAnywhere:
      tap(out, anywhere());
      break;
    case Gesture::DragAnywhere: {
      std::vector<engine::Point> path;
      const int points = between(2, 6);
      for (int i = 0; i < points; ++i) path.push_back(anywhere());
      drag(out, path, between(3, 90));
      break;
    }
    case Gesture::Flick: {
      const engine::Point start = startPoint(targets);
      const float angle = static_cast<float>(between(0, 359)) * 3.14159265f / 180;
      const float length = static_cast<float>(between(80, 700));
      // The end is clamped to the screen, so a flick near the edge can be shorter than rolled and
      // change its direction.
      drag(out, {start, clampToScreen({start.x + length * std::cos(angle), start.y + length * std::sin(angle)})},
           between(2, 8));
      break;
    }
    case Gesture::LongPress: {
      const engine::Point at = startPoint(targets);
      out.push_back(Event::touch(EventKind::Down, {{0, at}}));
      out.push_back(Event::wait(between(30, 160)));
      out.push_back(Event::touch(EventKind::Up, {{0, at}}));
      break;
    }
    case Gesture::DoubleTap: {
      // Chosen once for both taps; a slip in the first does not move the second.
      const engine::Point at = startPoint(targets);
      tap(out, at);
      out.push_back(Event::wait(between(2, 14)));
      tap(out, at);
      break;
    }
    case Gesture::Mash: {
      const int taps = between(3, 8);
      for (int i = 0; i < taps; ++i) {
        const engine::Point at = startPoint(targets);
        out.push_back(Event::touch(EventKind::Down, {{0, at}}));
        // Half the time no wait is added here, so Down and Up follow each other within the same
        // frame.
        if (chance(0.5)) out.push_back(Event::wait(between(0, 2)));
        out.push_back(Event::touch(EventKind::Up, {{0, at}}));
        out.push_back(Event::wait(between(0, 2)));
      }
      break;
    }
    case Gesture::MultiTouch:
      multiTouch(out, targets);
      break;
    case Gesture::Wait:
      out.push_back(Event::wait(chance(0.7) ? between(1, 30) : between(30, 400)));
      break;
    case Gesture::Back:
      out.push_back(Event::simple(EventKind::Back));
      break;
    case Gesture::Lifecycle:
      leaveAndComeBack(out);
      break;
    case Gesture::ScaleView:
      out.push_back(Event::scaleMyView(scaleText()));
      break;
    case Gesture::AdAvailable:
      out.push_back(Event::simple(EventKind::AdAvailable));
      break;
    case Gesture::VideoShown:
      out.push_back(Event::simple(EventKind::VideoShown));
      break;
  }
  out.push_back(Event::wait(between(0, 6)));
  // The helpers add waits of 0 freely; they are dropped here in one place, so the returned list
  // holds none.
  std::erase_if(out, [](const Event& e) { return e.kind == EventKind::Wait && e.number == 0; });
  return out;
}

}  // namespace storm
