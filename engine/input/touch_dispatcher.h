#pragma once
// Delivers touches to single-touch and multi-touch delegates.

namespace engine {

class TouchDispatcher {
 public:
  TouchDispatcher();
  ~TouchDispatcher();

  /// While off (during a scene fade) no touch is delivered.
  void setDispatchEvents(bool on) { dispatching_ = on; }
  bool isDispatchingEvents() const { return dispatching_; }

 private:
  bool dispatching_ = true;
};

}  // namespace engine
