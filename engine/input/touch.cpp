/*
 * Holds a finger's position in view and design coordinates side by side, converting through the
 * Director on creation and on each move.
 */
#include "engine/input/touch.h"

#include "engine/node/node.h"
#include "engine/time/director.h"

namespace engine {

RefPtr<Touch> Touch::create(int id, Point viewPoint) {
  RefPtr<Touch> touch(new Touch);
  touch->id_ = id;
  touch->locationInView_ = touch->previousInView_ = viewPoint;
  // A new touch has equal current and previous locations, so its first delta is zero.
  touch->location_ = touch->previous_ = touch->start_ = Director::instance().convertToGL(viewPoint);
  return touch;
}

Point Touch::locationInNode(const Node& node) const { return node.convertToNodeSpace(location_); }

void Touch::moveTo(Point viewPoint) {
  previousInView_ = locationInView_;
  previous_ = location_;
  locationInView_ = viewPoint;
  location_ = Director::instance().convertToGL(viewPoint);
}

}  // namespace engine
