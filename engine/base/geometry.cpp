#include "engine/base/geometry.h"

#include <algorithm>
#include <limits>

namespace engine {

Rect AffineTransform::apply(const Rect& r) const {
  const Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                      apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Point& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::inverted() const {
  const float det = a * d - b * c;
  // Nothing maps back into a node scaled to 0: send every point to infinity so that no hit
  // test in its space succeeds.
  if (det == 0) {
    const float inf = std::numeric_limits<float>::infinity();
    return {0, 0, 0, 0, inf, inf};
  }
  const float k = 1 / det;
  return {k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty)};
}

}  // namespace engine
