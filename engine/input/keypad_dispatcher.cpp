/*
 * Walks a snapshot of the registrations from newest to oldest and calls those delegates that are
 * still set and pass the running-scene test. The snapshot shares its Entry objects with entries_,
 * and that sharing is what lets a removal inside one handler silence a delegate further along the
 * same walk.
 */
#include "engine/input/keypad_dispatcher.h"

#include <algorithm>

#include "engine/node/node.h"
#include "engine/node/scene.h"
#include "engine/time/director.h"

namespace engine {

namespace {
// A delegate that is no Node passes at once. A node is climbed to its topmost ancestor, which must
// be the running scene itself, so a detached layer is refused.
bool inRunningScene(KeypadDelegate* delegate) {
  const auto* node = dynamic_cast<const Node*>(delegate);
  if (!node) return true;
  while (node->parent()) node = node->parent();
  return node == Director::instance().runningScene();
}
}  // namespace

KeypadDispatcher::KeypadDispatcher() = default;
KeypadDispatcher::~KeypadDispatcher() = default;

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
  // A repeated registration keeps its old place in the order.
  if (!delegate || isRegistered(delegate)) return;
  auto entry = std::make_shared<Entry>();
  entry->delegate = delegate;
  entries_.push_back(std::move(entry));
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
  if (!delegate) return;
  // Nulling reaches a press being delivered, which walks a copy of the list.
  for (auto& e : entries_)
    if (e->delegate == delegate) e->delegate = nullptr;
  std::erase_if(entries_, [](const auto& e) { return !e->delegate; });
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
  return delegate && std::any_of(entries_.begin(), entries_.end(),
                                 [delegate](const auto& e) { return e->delegate == delegate; });
}

void KeypadDispatcher::dispatchBackClicked() {
  // A copy: entries added by a handler first hear the next press.
  const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    KeypadDelegate* delegate = (*it)->delegate;
    if (delegate && inRunningScene(delegate)) delegate->keyBackClicked();
  }
}

}  // namespace engine
