#pragma once
// A full-screen node that takes touches and the back key.
//
// A layer is placed by its bottom-left corner whatever its anchor, but scales and rotates
// around its anchor: a full-screen layer with anchor (0.5, 1) shrinks towards its top edge.
//
// Touch and keypad switches made while the layer is not in the running scene (while it is
// being built) only set a flag: the layer registers when it enters the running scene and
// unregisters when it leaves. Switched at run time they act at once; switching touch off
// also cuts off the rest of a touch in progress (see touch_dispatcher.h). A layer registers
// before its children, so on equal priority its children take touches first. The touch hooks
// to override are TouchDelegate's, the back key's is keyBackClicked().

#include "engine/input/keypad_dispatcher.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/node/node.h"

namespace engine {

/// How a layer takes touches.
enum class TouchMode {
  AllAtOnce,  ///< multi-touch: touchesBegan/Moved/Ended/Cancelled with touch sets
  OneByOne,   ///< single touch: touchBegan claims, then touchMoved/Ended/Cancelled
};

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
 public:
  static RefPtr<Layer> create();
  ~Layer() override;
  /// Fills the design area; anchor (0.5, 0.5).
  bool init() override;

  // Touch --------------------------------------------------------------------------------

  /// Turns touch delivery on or off (off after creation).
  virtual void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchEnabled_; }
  /// Multi-touch (the default) or single touch; re-registers a registered layer.
  void setTouchMode(TouchMode mode);
  TouchMode touchMode() const { return touchMode_; }
  /// Lower goes first (0 after creation); re-registers a registered layer.
  void setTouchPriority(int priority);
  int touchPriority() const { return touchPriority_; }
  /// Whether a claimed single touch is kept from later delegates (true after creation);
  /// re-registers a registered layer.
  void setSwallowsTouches(bool on);
  bool swallowsTouches() const { return swallowsTouches_; }

  // Back key -----------------------------------------------------------------------------

  /// Turns back-key delivery to keyBackClicked() on or off (off after creation).
  void setKeypadEnabled(bool on);
  bool isKeypadEnabled() const { return keypadEnabled_; }
  /// The back key, while the keypad is on and the layer is in the running scene.
  void keyBackClicked() override {}

  /// Registers with the dispatchers as the flags say; overrides must call the base.
  void onEnter() override;
  /// Unregisters from the dispatchers, also what a subclass registered there directly;
  /// overrides must call the base.
  void onExit() override;

 private:
  void registerTouch();
  void unregisterTouch();
  void reregisterTouch();
  void registerKeypad();
  void unregisterKeypad();

  bool touchEnabled_ = false;
  TouchMode touchMode_ = TouchMode::AllAtOnce;
  int touchPriority_ = 0;
  bool swallowsTouches_ = true;
  bool keypadEnabled_ = false;
  bool touchRegistered_ = false;
  bool keypadRegistered_ = false;
};

}  // namespace engine
