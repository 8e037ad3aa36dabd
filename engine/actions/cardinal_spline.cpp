/*
 * Turns a progress value into a position on a smooth curve through a list of points. update()
 * hands its progress to pointAt(), which picks the segment, blends the four points around it and
 * returns the place for the node. Nothing is carried from one update to the next, so progress may
 * jump or run backwards.
 */
#include "engine/actions/cardinal_spline.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/node/node.h"

namespace engine {

RefPtr<CardinalSplineTo> CardinalSplineTo::create(float duration, std::vector<Point> points,
                                                  float tension) {
  return makeRef<CardinalSplineTo>(duration, std::move(points), tension);
}

CardinalSplineTo::CardinalSplineTo(float duration, std::vector<Point> points, float tension)
    : ActionInterval(duration), points_(std::move(points)), tension_(tension) {
  if (points_.empty()) log("CardinalSplineTo: no points; nothing moves");
}

Point CardinalSplineTo::pointAt(float t) const {
  if (points_.empty()) return {};
  const size_t segments = points_.size() - 1;
  if (segments == 0) return points_[0];
  // Progress outside 0..1, as an overshooting ease gives, holds the end point instead of extending
  // the curve.
  if (t >= 1) return points_.back();
  if (t <= 0) return points_.front();
  // With 4 points there are 3 segments: t = 0.5 gives scaled = 1.5, so p = 1 and u = 0.5, halfway
  // between points_[1] and points_[2].
  const double scaled = static_cast<double>(t) * segments;
  const size_t p = std::min(segments - 1, static_cast<size_t>(scaled));
  const double u = scaled - p;
  const Point& p0 = points_[p == 0 ? 0 : p - 1];
  const Point& p1 = points_[p];
  const Point& p2 = points_[p + 1];
  const Point& p3 = points_[std::min(p + 2, points_.size() - 1)];
  const double s = (1 - static_cast<double>(tension_)) / 2;
  const double u2 = u * u, u3 = u2 * u;
  // Hermite basis with the tangents folded into the four point weights.
  const double w0 = s * (-u3 + 2 * u2 - u);
  const double w1 = s * (-u3 + u2) + (2 * u3 - 3 * u2 + 1);
  const double w2 = s * (u3 - 2 * u2 + u) + (-2 * u3 + 3 * u2);
  const double w3 = s * (u3 - u2);
  return {static_cast<float>(p0.x * w0 + p1.x * w1 + p2.x * w2 + p3.x * w3),
          static_cast<float>(p0.y * w0 + p1.y * w1 + p2.y * w2 + p3.y * w3)};
}

void CardinalSplineTo::update(float t) {
  if (!target_ || points_.empty()) return;
  target_->setPosition(pointAt(t));
}

}  // namespace engine
