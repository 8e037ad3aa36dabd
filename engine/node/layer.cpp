/*
 * Couples a window-sized node to the touch and keypad dispatchers. The setters store what is
 * wanted, while the two registered flags record what was handed to a dispatcher. In a running
 * layer a switch registers or unregisters at once; otherwise onEnter() does it from the stored
 * settings. onExit() and the destructor withdraw both registrations. The settings stay as they
 * were, so a layer that enters again registers the same way.
 */
#include "engine/node/layer.h"

#include "engine/time/director.h"

namespace engine {

RefPtr<Layer> Layer::create() { return createNode<Layer>(); }

Layer::~Layer() {
  // Also drops a registration a subclass made with the dispatchers directly.
  unregisterTouch();
  unregisterKeypad();
}

bool Layer::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::instance().winSize());
  return true;
}

// Touch ----------------------------------------------------------------------------------

void Layer::setTouchEnabled(bool on) {
  if (touchEnabled_ == on) return;
  touchEnabled_ = on;
  if (!isRunning()) return;
  if (on)
    registerTouch();
  else
    unregisterTouch();
}

void Layer::setTouchMode(TouchMode mode) {
  if (touchMode_ == mode) return;
  touchMode_ = mode;
  reregisterTouch();
}

void Layer::setTouchPriority(int priority) {
  if (touchPriority_ == priority) return;
  touchPriority_ = priority;
  reregisterTouch();
}

void Layer::setSwallowsTouches(bool on) {
  if (swallowsTouches_ == on) return;
  swallowsTouches_ = on;
  reregisterTouch();
}

void Layer::registerTouch() {
  // A second call while registered does nothing, so the layer is not added twice. Mode, priority
  // and swallowing are read here, at registration, and swallowing counts only in one-by-one mode.
  if (touchRegistered_) return;
  TouchDispatcher& dispatcher = Director::instance().touchDispatcher();
  if (touchMode_ == TouchMode::OneByOne)
    dispatcher.addSingleTouchDelegate(this, touchPriority_, swallowsTouches_);
  else
    dispatcher.addMultiTouchDelegate(this, touchPriority_);
  touchRegistered_ = true;
}

void Layer::unregisterTouch() {
  Director::instance().touchDispatcher().removeDelegate(this);
  touchRegistered_ = false;
}

void Layer::reregisterTouch() {
  // An unregistered layer needs no work, as registerTouch() reads the new values when it next
  // runs. A registered one must be unregistered first, because registerTouch() returns early while
  // touchRegistered_ is set.
  if (!touchRegistered_) return;
  unregisterTouch();
  registerTouch();
}

// Back key -------------------------------------------------------------------------------

void Layer::setKeypadEnabled(bool on) {
  if (keypadEnabled_ == on) return;
  keypadEnabled_ = on;
  if (!isRunning()) return;
  if (on)
    registerKeypad();
  else
    unregisterKeypad();
}

void Layer::registerKeypad() {
  if (keypadRegistered_) return;
  Director::instance().keypadDispatcher().addDelegate(this);
  keypadRegistered_ = true;
}

void Layer::unregisterKeypad() {
  Director::instance().keypadDispatcher().removeDelegate(this);
  keypadRegistered_ = false;
}

// Scene membership -----------------------------------------------------------------------

void Layer::onEnter() {
  // Before the children: they register later, so they take touches first on equal priority.
  if (touchEnabled_) registerTouch();
  if (keypadEnabled_) registerKeypad();
  Node::onEnter();
}

void Layer::onExit() {
  unregisterTouch();
  unregisterKeypad();
  Node::onExit();
}

}  // namespace engine
