#pragma once
// A move along a cardinal spline through absolute points.
//
// The curve passes through every point; the segments between neighbouring points share the
// duration equally. On segment p1 -> p2 the curve is the cubic Hermite curve with tangents
// s (p2 - p0) and s (p3 - p1), s = (1 - tension) / 2, where p0 and p3 are the neighbours
// (the end points stand in for the missing ones). Tension 0 is a Catmull-Rom spline;
// tension 1 stops at every point.

#include <vector>

#include "engine/actions/interval_actions.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

class CardinalSplineTo : public ActionInterval {
 public:
  /// Moves through points (parent's space) in duration seconds. No points is logged and
  /// moves nothing; one point places the node on it.
  static RefPtr<CardinalSplineTo> create(float duration, std::vector<Point> points,
                                         float tension);
  /// As create().
  CardinalSplineTo(float duration, std::vector<Point> points, float tension);

  /// Places the node on the curve at t.
  void update(float t) override;

  /// The point of the curve at progress t (0..1); the first point for no points at all.
  Point pointAt(float t) const;
  /// The points passed through, in order.
  const std::vector<Point>& points() const { return points_; }
  /// The tension given at creation.
  float tension() const { return tension_; }

 private:
  std::vector<Point> points_;
  float tension_;
};

}  // namespace engine
