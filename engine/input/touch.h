#pragma once
// One finger on the screen, from going down until it lifts or is cancelled.
//
// Locations come from the device in view coordinates (pixels, y down) and are kept in design
// points (y up), the space the scene is built in.

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

class Node;

/// What happened to the touches of one event.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch : public Ref {
 public:
  /// A touch that went down at viewPoint; normally made by the touch dispatcher.
  static RefPtr<Touch> create(int id, Point viewPoint);

  /// The device's id of the finger; unique among the touches down at the same time.
  int id() const { return id_; }
  /// Where the finger is now, in design points (y up).
  Point location() const { return location_; }
  /// Where the finger was before the last move, in design points (y up).
  Point previousLocation() const { return previous_; }
  /// Where the finger went down, in design points (y up).
  Point startLocation() const { return start_; }
  /// Where the finger is now, in view coordinates (pixels, y down).
  Point locationInView() const { return locationInView_; }
  /// Where the finger was before the last move, in view coordinates (pixels, y down).
  Point previousLocationInView() const { return previousInView_; }
  /// The current location in node's own space (bottom-left of its content at 0, 0).
  Point locationInNode(const Node& node) const;

  /// Moves the touch to viewPoint; the old location becomes the previous one.
  void moveTo(Point viewPoint);

 private:
  Touch() = default;

  int id_ = 0;
  Point location_, previous_, start_;
  Point locationInView_, previousInView_;
};

}  // namespace engine
