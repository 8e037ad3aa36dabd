#pragma once
// The scene graph's node: a transform, a colour, children, timers and actions.
//
// Geometry: position is where the anchor point sits in the parent's space; the anchor is a
// fraction of the content size; scale (per axis, negative and 0 allowed) and rotation
// (degrees, clockwise, kept exactly as set) act around the anchor. A node that ignores its
// anchor for position (layers, scenes) is placed by its bottom-left corner but still scales
// and rotates around its anchor.
// Children are kept in draw order: by z, ties in the order they were added or reordered.
// A parent owns its children. Removal during a frame keeps the child alive until the end of
// the frame. Timers and actions pause while a node is out of the running scene and end for
// good when it is cleaned up (removed with cleanup, or destroyed).

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/time/scheduler.h"
#include "engine/time/selector.h"

namespace engine {

class Action;
class Renderer;

class Node : public Ref {
 public:
  static constexpr int kInvalidTag = -1;

  static RefPtr<Node> create();
  ~Node() override;

  /// Builds the node; false makes create() give null.
  virtual bool init() { return true; }

  /// The class name for dumps and traces (demangled, without namespaces).
  std::string className() const;

  // Transform ----------------------------------------------------------------------------

  Point position() const { return position_; }
  void setPosition(Point p);
  void setPosition(float x, float y) { setPosition(Point{x, y}); }
  float positionX() const { return position_.x; }
  float positionY() const { return position_.y; }

  /// Fraction of the content size, (0, 0) bottom left, (1, 1) top right.
  Point anchorPoint() const { return anchor_; }
  virtual void setAnchorPoint(Point anchor);
  /// The anchor in points of the content.
  Point anchorPointInPoints() const;

  Size contentSize() const { return contentSize_; }
  virtual void setContentSize(Size size);

  /// Uniform scale; reads the x scale.
  float scale() const { return scaleX_; }
  void setScale(float s) { setScale(s, s); }
  void setScale(float sx, float sy);
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  void setScaleX(float s) { setScale(s, scaleY_); }
  void setScaleY(float s) { setScale(scaleX_, s); }

  /// Degrees, clockwise; kept exactly as set (360 reads back as 360).
  float rotation() const { return rotation_; }
  void setRotation(float degrees);

  /// When true the position places the bottom-left corner instead of the anchor.
  bool ignoresAnchorPointForPosition() const { return ignoreAnchor_; }
  void setIgnoreAnchorPointForPosition(bool on);

  /// Maps the node's space to its parent's.
  const AffineTransform& nodeToParentTransform() const;
  AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
  AffineTransform nodeToWorldTransform() const;
  AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
  Point convertToNodeSpace(Point world) const;
  Point convertToWorldSpace(Point local) const;
  /// As convertToNodeSpace, relative to the anchor point.
  Point convertToNodeSpaceAR(Point world) const;
  Point convertToWorldSpaceAR(Point local) const;

  /// The content rect (0, 0, w, h) through the node's transform, in the parent's space.
  /// Ignores visibility; a node scaled to 0 gives a zero-size box at its position.
  Rect boundingBox() const;

  // Look --------------------------------------------------------------------------------

  bool isVisible() const { return visible_; }
  virtual void setVisible(bool visible) { visible_ = visible; }

  /// 0..255.
  std::uint8_t opacity() const { return opacity_; }
  virtual void setOpacity(std::uint8_t opacity);
  /// The opacity drawn: own times the parent's displayed one when the parent cascades.
  std::uint8_t displayedOpacity() const { return displayedOpacity_; }
  Color3B color() const { return color_; }
  virtual void setColor(Color3B color);
  Color3B displayedColor() const { return displayedColor_; }
  /// Whether this node hands its opacity and colour on to its children.
  void setCascadeOpacityEnabled(bool on);
  void setCascadeColorEnabled(bool on);
  bool cascadesOpacity() const { return cascadeOpacity_; }
  bool cascadesColor() const { return cascadeColor_; }

  // Tree --------------------------------------------------------------------------------

  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  int zOrder() const { return z_; }
  /// Sets z without touching the parent's order (use the parent's reorderChild for that).
  void setZOrder(int z);

  Node* parent() const { return parent_; }
  /// Children in draw order.
  const std::vector<RefPtr<Node>>& children() const { return children_; }
  size_t childrenCount() const { return children_.size(); }

  void addChild(RefPtr<Node> child);
  void addChild(RefPtr<Node> child, int z);
  void addChild(RefPtr<Node> child, int z, int tag);
  /// Moves child to z; it then draws after the children already at z.
  void reorderChild(Node* child, int z);
  /// The first child with tag in draw order, or null.
  Node* childByTag(int tag) const;

  /// Removes child; with cleanup its timers and actions (and its children's) end.
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  void removeAllChildren(bool cleanup = true);

  /// True while the node is part of the running scene.
  bool isRunning() const { return running_; }

  /// Hooks for entering and leaving the running scene; overrides must call the base.
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  /// Ends the timers and actions of this node and of its children.
  virtual void cleanup();

  // Timers ------------------------------------------------------------------------------

  /// Calls update(dt) every frame from now on.
  void scheduleUpdate(int priority = 0);
  void unscheduleUpdate();
  /// The per-frame hook of scheduleUpdate().
  virtual void update(float dt) { (void)dt; }

  /// Runs a member function every interval seconds (0: every frame), repeat + 1 times
  /// (kRepeatForever: until cancelled), the first time after delay (or interval).
  template <class T>
  void schedule(void (T::*fn)(float), float interval = 0,
                unsigned repeat = Scheduler::kRepeatForever, float delay = 0) {
    scheduleCallback(SelectorKey::of(fn), [self = static_cast<T*>(this), fn](float dt) { (self->*fn)(dt); },
                     interval, repeat, delay);
  }
  /// Runs a member function once after delay seconds (0: next frame).
  template <class T>
  void scheduleOnce(void (T::*fn)(float), float delay) {
    schedule(fn, 0, 0, delay);
  }
  template <class T>
  void unschedule(void (T::*fn)(float)) {
    unscheduleKey(SelectorKey::of(fn));
  }
  template <class T>
  bool isScheduled(void (T::*fn)(float)) const {
    return isKeyScheduled(SelectorKey::of(fn));
  }

  /// Schedules a callable under a key of its own.
  void scheduleCallback(const SelectorKey& key, TimerCallback fn, float interval, unsigned repeat,
                        float delay);
  void scheduleOnce(TimerCallback fn, float delay, const std::string& key);
  void unscheduleKey(const SelectorKey& key);
  bool isKeyScheduled(const SelectorKey& key) const;
  /// Cancels every timer, including per-frame ones and the update hook.
  void unscheduleAllSelectors();
  void pauseSchedulerAndActions();
  void resumeSchedulerAndActions();

  // Actions -----------------------------------------------------------------------------

  /// Runs action on this node; it starts at once and first advances in the next frame.
  Action* runAction(RefPtr<Action> action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* actionByTag(int tag) const;
  /// Actions running on this node right now.
  size_t numberOfRunningActions() const;

  // Drawing -----------------------------------------------------------------------------

  /// Draws this node and its children (children below z 0 first, then itself, then the rest).
  virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
  /// Draws this node alone; transform maps its space to the world.
  virtual void draw(Renderer& renderer, const AffineTransform& toWorld);

  Node();

 protected:
  /// Recomputes displayed opacity and colour from the parent and hands them on.
  void updateDisplayedOpacity(std::uint8_t parentOpacity);
  void updateDisplayedColor(Color3B parentColor);

 private:
  void insertChild(RefPtr<Node> child, int z);
  void detachChild(Node* child, bool cleanup);

  Point position_;
  Point anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  bool ignoreAnchor_ = false;
  mutable AffineTransform transform_;
  mutable bool transformDirty_ = true;

  bool visible_ = true;
  std::uint8_t opacity_ = 255, displayedOpacity_ = 255;
  Color3B color_, displayedColor_;
  bool cascadeOpacity_ = false, cascadeColor_ = false;

  int tag_ = kInvalidTag;
  int z_ = 0;
  std::uint64_t arrival_ = 0;
  Node* parent_ = nullptr;
  std::vector<RefPtr<Node>> children_;
  bool running_ = false;
};

/// Creates a T, calls its init() and returns it, or null when init() fails.
template <class T, class... Args>
RefPtr<T> createNode(Args&&... args) {
  RefPtr<T> node = makeRef<T>();
  if (!node->init(std::forward<Args>(args)...)) return nullptr;
  return node;
}

}  // namespace engine
