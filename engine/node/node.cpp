/*
 * Implements the scene tree: transforms, inherited opacity and colour, child order, life cycle,
 * timers, actions and drawing. A parent owns its children through children_, sorted by z, and each
 * child points back through the plain pointer parent_. Entering and leaving the running scene
 * passes from parent to child and resumes or pauses the node's timers and actions, which the
 * director's scheduler and action manager hold with the node as key. Setters that affect geometry
 * only mark the cached transform dirty; opacity and colour are pushed down the subtree at once.
 */
#include "engine/node/node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/base/log.h"
#include "engine/node/renderer.h"
#include "engine/time/action.h"
#include "engine/time/action_manager.h"
#include "engine/time/director.h"

namespace engine {

namespace {
std::uint64_t nextArrival() {
  static std::uint64_t counter = 0;
  return ++counter;
}

Scheduler& scheduler() { return Director::instance().scheduler(); }
ActionManager& actions() { return Director::instance().actionManager(); }
}  // namespace

Node::Node() : arrival_(nextArrival()) {}

Node::~Node() {
  // A node that is destroyed without cleanup must not leave callbacks behind.
  scheduler().unscheduleAll(this);
  actions().removeAllActionsFromTarget(this);
  // Children may outlive this node through other references, so their back pointers must not
  // dangle.
  for (auto& child : children_) child->parent_ = nullptr;
}

RefPtr<Node> Node::create() { return createNode<Node>(); }

std::string Node::className() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The demangled name is allocated with malloc and has to be freed here; free() accepts the null
  // of a failed call, and the mangled name then serves instead. "engine::Label" is cut to "Label".
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

// Transform ------------------------------------------------------------------------------

void Node::setPosition(Point p) {
  position_ = p;
  transformDirty_ = true;
}

void Node::setAnchorPoint(Point anchor) {
  anchor_ = anchor;
  transformDirty_ = true;
}

Point Node::anchorPointInPoints() const {
  return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(Size size) {
  contentSize_ = size;
  transformDirty_ = true;
}

void Node::setScale(float sx, float sy) {
  scaleX_ = sx;
  scaleY_ = sy;
  transformDirty_ = true;
}

void Node::setRotation(float degrees) {
  rotation_ = degrees;
  transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool on) {
  ignoreAnchor_ = on;
  transformDirty_ = true;
}

// Rebuilds the matrix only after a setter marked it dirty, and so writes to the cache although it
// is const. Example without rotation: size 100 x 50, anchor (0.5, 0.5), position (200, 100) and
// scale 2 give the anchor offset (50, 25) and a translation of (100, 50). The content then spans x
// 100 to 300 and y 50 to 150, centred on the position.
const AffineTransform& Node::nodeToParentTransform() const {
  if (!transformDirty_) return transform_;
  const Point a = anchorPointInPoints();
  // The anchor sits at the position, or at the bottom-left corner plus the anchor offset.
  Point at = position_;
  if (ignoreAnchor_) at += a;
  // The minus sign makes positive degrees turn clockwise with y pointing up: at 90 degrees the
  // point (1, 0) goes to (0, -1).
  const double radians = -static_cast<double>(rotation_) * std::numbers::pi / 180.0;
  const float c = static_cast<float>(std::cos(radians));
  const float s = static_cast<float>(std::sin(radians));
  AffineTransform t;
  t.a = c * scaleX_;
  t.b = s * scaleX_;
  t.c = -s * scaleY_;
  t.d = c * scaleY_;
  // Map the anchor (in content points) onto `at`.
  t.tx = at.x - (t.a * a.x + t.c * a.y);
  t.ty = at.y - (t.b * a.x + t.d * a.y);
  transform_ = t;
  transformDirty_ = false;
  return transform_;
}

AffineTransform Node::nodeToWorldTransform() const {
  AffineTransform t = nodeToParentTransform();
  // Applies the node's own matrix first, then each ancestor's outwards. The product is not cached,
  // so a moved ancestor needs no notice to its descendants; each call costs one walk to the root.
  for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->nodeToParentTransform());
  return t;
}

Point Node::convertToNodeSpace(Point world) const { return worldToNodeTransform().apply(world); }

Point Node::convertToWorldSpace(Point local) const { return nodeToWorldTransform().apply(local); }

Point Node::convertToNodeSpaceAR(Point world) const {
  // The AR variants measure from the anchor point instead of the bottom-left corner of the
  // content.
  return convertToNodeSpace(world) - anchorPointInPoints();
}

Point Node::convertToWorldSpaceAR(Point local) const {
  return convertToWorldSpace(local + anchorPointInPoints());
}

Rect Node::boundingBox() const {
  // The result is in the parent's space, not in world space.
  return nodeToParentTransform().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
}

// Look ----------------------------------------------------------------------------------

void Node::setOpacity(std::uint8_t opacity) {
  opacity_ = opacity;
  // A parent that does not cascade counts as fully opaque, so the node's own value is shown
  // unchanged.
  const std::uint8_t parentOpacity =
      parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255;
  updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
  // Integer scaling that rounds down: 128 under a parent shown at 128 gives 16384 / 255 = 64. With
  // cascading off, the children start again from 255, which cuts them off from this node and its
  // ancestors alike.
  displayedOpacity_ = static_cast<std::uint8_t>(opacity_ * parentOpacity / 255);
  const std::uint8_t handOn = cascadeOpacity_ ? displayedOpacity_ : 255;
  for (auto& child : children_) child->updateDisplayedOpacity(handOn);
}

void Node::setColor(Color3B color) {
  color_ = color;
  const Color3B parentColor =
      parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::white();
  updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(Color3B parentColor) {
  displayedColor_ = {static_cast<std::uint8_t>(color_.r * parentColor.r / 255),
                     static_cast<std::uint8_t>(color_.g * parentColor.g / 255),
                     static_cast<std::uint8_t>(color_.b * parentColor.b / 255)};
  const Color3B handOn = cascadeColor_ ? displayedColor_ : Color3B::white();
  for (auto& child : children_) child->updateDisplayedColor(handOn);
}

void Node::setCascadeOpacityEnabled(bool on) {
  cascadeOpacity_ = on;
  // Setting the same opacity again looks pointless, but it sends the changed hand-on value through
  // the whole subtree.
  setOpacity(opacity_);
}

void Node::setCascadeColorEnabled(bool on) {
  cascadeColor_ = on;
  setColor(color_);
}

// Tree ----------------------------------------------------------------------------------

void Node::setZOrder(int z) { z_ = z; }

void Node::addChild(RefPtr<Node> child) {
  const int z = child ? child->z_ : 0;
  addChild(std::move(child), z);
}

void Node::addChild(RefPtr<Node> child, int z) {
  if (!child) return;
  addChild(child, z, child->tag_);
}

// The other overloads end here. The child is linked and inserted before its displayed opacity and
// colour are worked out and before any enter hook runs, so the hooks already see its parent and
// final look. A child that still has a parent is refused, which keeps each node in one child list.
void Node::addChild(RefPtr<Node> child, int z, int tag) {
  if (!child) return;
  if (child->parent_) {
    log("addChild: %s already has a parent; ignored", child->className().c_str());
    return;
  }
  child->tag_ = tag;
  child->parent_ = this;
  child->arrival_ = nextArrival();
  // The reference is moved into children_ next, so the later steps go through this plain pointer.
  Node* raw = child.get();
  insertChild(std::move(child), z);
  raw->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
  raw->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
  // Joining a tree that already runs has to deliver both enter events here, as the parent's own
  // have passed.
  if (running_) {
    raw->onEnter();
    raw->onEnterTransitionDidFinish();
  }
}

void Node::insertChild(RefPtr<Node> child, int z) {
  child->z_ = z;
  // Draw order: by z, ties by arrival; a new arrival goes after every equal z.
  auto pos = std::upper_bound(children_.begin(), children_.end(), z,
                              [](int zz, const RefPtr<Node>& n) { return zz < n->z_; });
  children_.insert(pos, std::move(child));
}

void Node::reorderChild(Node* child, int z) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const RefPtr<Node>& n) { return n.get() == child; });
  if (it == children_.end()) return;
  // Holds the child while it is out of the list; erasing it could otherwise destroy it. It comes
  // back behind its equals: moving A to z 0 in A, B, C, all at z 0, gives B, C, A.
  RefPtr<Node> keep = *it;
  children_.erase(it);
  keep->arrival_ = nextArrival();
  insertChild(std::move(keep), z);
}

Node* Node::childByTag(int tag) const {
  for (const auto& child : children_)
    if (child->tag_ == tag) return child.get();
  return nullptr;
}

void Node::detachChild(Node* child, bool cleanup) {
  if (running_) {
    // The hooks run while parent_ is still set, so they can reach their ancestors. Cleanup follows
    // the exit, and the link is cut last.
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  child->parent_ = nullptr;
}

// A pointer that is not among the children is ignored. Here the child is still listed in children_
// during its exit hooks, unlike in removeAllChildren().
void Node::removeChild(Node* child, bool cleanup) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const RefPtr<Node>& n) { return n.get() == child; });
  if (it == children_.end()) return;
  RefPtr<Node> keep = *it;
  // A handler may be removing its own node: keep it alive until the frame ends.
  Director::instance().releaseAtFrameEnd(keep);
  detachChild(child, cleanup);
  children_.erase(std::find(children_.begin(), children_.end(), keep));
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = childByTag(tag)) removeChild(child, cleanup);
}

void Node::removeFromParent(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  // The list is emptied before any exit hook runs, so the loop is unaffected by what hooks do to
  // children_, and a child they add to this node stays.
  std::vector<RefPtr<Node>> old = std::move(children_);
  children_.clear();
  for (auto& child : old) {
    Director::instance().releaseAtFrameEnd(child);
    detachChild(child.get(), cleanup);
  }
}

void Node::onEnter() {
  // Set before the children are entered, so a child added by one of their hooks is entered by
  // addChild() itself. The copied list below does not contain it and cannot enter it twice.
  running_ = true;
  resumeSchedulerAndActions();
  // Copy: a child's onEnter may add or remove siblings.
  auto kids = children_;
  for (auto& child : kids)
    if (child->parent_ == this) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
  auto kids = children_;
  for (auto& child : kids)
    if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
  auto kids = children_;
  for (auto& child : kids)
    if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
  pauseSchedulerAndActions();
  running_ = false;
  auto kids = children_;
  for (auto& child : kids)
    if (child->parent_ == this) child->onExit();
}

// Drops timers and actions for the whole subtree, whereas onExit() only pauses them. A child
// removed without cleanup can therefore be added again and carry on.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllSelectors();
  auto kids = children_;
  for (auto& child : kids) child->cleanup();
}

// Timers --------------------------------------------------------------------------------

void Node::scheduleUpdate(int priority) { scheduler().scheduleUpdate(this, priority, !running_); }

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::scheduleCallback(const SelectorKey& key, TimerCallback fn, float interval,
                            unsigned repeat, float delay) {
  scheduler().schedule(this, key, std::move(fn), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(TimerCallback fn, float delay, const std::string& key) {
  // Interval 0 and repeat 0 leave only the delay to decide when the call comes.
  scheduleCallback(SelectorKey::named(key), std::move(fn), 0, 0, delay);
}

void Node::unscheduleKey(const SelectorKey& key) { scheduler().unschedule(this, key); }

bool Node::isKeyScheduled(const SelectorKey& key) const {
  return scheduler().isScheduled(const_cast<Node*>(this), key);
}

void Node::unscheduleAllSelectors() { scheduler().unscheduleAll(this); }

void Node::pauseSchedulerAndActions() {
  scheduler().pauseTarget(this);
  actions().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
  scheduler().resumeTarget(this);
  actions().resumeTarget(this);
}

// Actions -------------------------------------------------------------------------------

Action* Node::runAction(RefPtr<Action> action) {
  if (!action) return nullptr;
  Action* raw = action.get();
  actions().addAction(std::move(action), this, !running_);
  // The pointer returned carries no ownership; keep a reference to use the action beyond its run.
  return raw;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { actions().removeAction(action); }

void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }

Action* Node::actionByTag(int tag) const { return actions().actionByTag(tag, this); }

size_t Node::numberOfRunningActions() const { return actions().numberOfRunningActions(this); }

// Drawing -------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
  // A hidden node hides its whole subtree, whatever the children's own flags say.
  if (!visible_) return;
  const AffineTransform toWorld = nodeToParentTransform().then(parentToWorld);
  size_t i = 0;
  // Relies on children_ being sorted by z: negative ones are drawn behind this node, and the
  // second loop goes on from the same index to draw the rest in front. With z -1, 0 and 2 the
  // order is -1, the node, 0, 2.
  for (; i < children_.size() && children_[i]->z_ < 0; ++i)
    children_[i]->visit(renderer, toWorld);
  draw(renderer, toWorld);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, toWorld);
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
