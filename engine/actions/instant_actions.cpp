/*
 * Actions that do their work in one go: showing, hiding, placing or flipping a node, or calling a
 * function. On its own, an action goes through step(), which marks it done and calls update(1),
 * where the subclass acts. A direct call of update() does the work too but leaves done_ as it was.
 */
#include "engine/actions/instant_actions.h"

#include "engine/base/log.h"
#include "engine/node/node.h"
#include "engine/node/sprite.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(float) {
  // Set before update(), so a callback that asks isDone() already gets true.
  done_ = true;
  update(1);
}

RefPtr<Show> Show::create() { return makeRef<Show>(); }

void Show::update(float) {
  if (target_) target_->setVisible(true);
}

RefPtr<Hide> Hide::create() { return makeRef<Hide>(); }

void Hide::update(float) {
  if (target_) target_->setVisible(false);
}

RefPtr<Place> Place::create(Point at) { return makeRef<Place>(at); }

void Place::update(float) {
  if (target_) target_->setPosition(at_);
}

RefPtr<FlipX> FlipX::create(bool on) { return makeRef<FlipX>(on); }

void FlipX::update(float) {
  if (!target_) return;
  if (auto* sprite = dynamic_cast<Sprite*>(target_)) {
    sprite->setFlipX(on_);
    return;
  }
  log("FlipX: %s is not a sprite; nothing flipped", target_->className().c_str());
}

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
  return makeRef<CallFunc>(std::move(fn));
}

void CallFunc::update(float) {
  if (fn_) fn_();
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn) {
  return makeRef<CallFuncN>(std::move(fn));
}

void CallFuncN::update(float) {
  if (fn_) fn_(target_);
}

}  // namespace engine
