#pragma once
// Buttons of a menu: a callback that receives the item, a tag to tell items apart, an
// enabled flag (a disabled item is never selected and never activated), and a selected
// look while a finger is on it.
//
// Items are anchored at their centre, so an item at (0, 0) sits centred on its menu's
// position.

#include <functional>
#include <string>

#include "engine/base/geometry.h"
#include "engine/node/node.h"

namespace engine {

class MenuItem : public Node {
 public:
  /// Called on activation with the item activated (never null).
  using Callback = std::function<void(MenuItem*)>;

  /// An item without picture; callback may be empty.
  static RefPtr<MenuItem> create(Callback callback = {});

  using Node::init;
  /// Builds with callback (may be empty).
  bool init(Callback callback);

  /// Replaces the callback (empty: activation does nothing).
  void setCallback(Callback callback) { callback_ = std::move(callback); }

  /// Calls the callback when the item is enabled; the item stays alive during the call.
  virtual void activate();
  /// A finger is on the item (the menu calls this).
  virtual void selected();
  /// The finger left the item or lifted (the menu calls this).
  virtual void unselected();
  bool isSelected() const { return selected_; }

  /// Enables or disables the item (enabled after creation).
  virtual void setEnabled(bool on);
  bool isEnabled() const { return enabled_; }

  /// True when world (design points) lies on the content rect in the item's own space,
  /// edges included; false while the item's transform is singular (scaled to 0).
  bool containsWorldPoint(Point world) const;

  MenuItem();

 private:
  Callback callback_;
  bool selected_ = false;
  bool enabled_ = true;
};

/// An item drawn with pictures: the normal one, the selected (pressed) one shown while a
/// finger is on it (the normal one when there is none) and the disabled one shown while
/// disabled (the normal one when there is none). The pictures are child nodes filling the
/// item's content rect (their anchor and position are set to 0, 0); the content size is the
/// normal picture's. The item's opacity and colour reach the pictures.
class MenuItemSprite : public MenuItem {
 public:
  /// An item with the given pictures; selected and disabled may be null. A null normal
  /// picture is logged and gives an item of size 0.
  static RefPtr<MenuItemSprite> create(RefPtr<Node> normal, RefPtr<Node> selected,
                                       Callback callback);
  static RefPtr<MenuItemSprite> create(RefPtr<Node> normal, RefPtr<Node> selected,
                                       RefPtr<Node> disabled, Callback callback);

  using MenuItem::init;
  /// Builds with the given pictures (see create).
  bool init(RefPtr<Node> normal, RefPtr<Node> selected, RefPtr<Node> disabled,
            Callback callback);

  /// The pictures (owned by the item as children), or null.
  Node* normalImage() const { return normal_.get(); }
  Node* selectedImage() const { return selected_.get(); }
  Node* disabledImage() const { return disabled_.get(); }
  /// Replaces the normal picture and takes its content size; null is logged and ignored.
  void setNormalImage(RefPtr<Node> image);
  /// Replaces the pressed picture; null removes it (the normal one then shows pressed).
  void setSelectedImage(RefPtr<Node> image);
  /// Replaces the disabled picture; null removes it.
  void setDisabledImage(RefPtr<Node> image);

  void selected() override;
  void unselected() override;
  void setEnabled(bool on) override;

  MenuItemSprite();

 private:
  bool replace(RefPtr<Node>& slot, RefPtr<Node> image);
  void updateLook();

  RefPtr<Node> normal_, selected_, disabled_;
};

/// A picture item made from picture files (sprites through the texture cache).
class MenuItemImage : public MenuItemSprite {
 public:
  /// Pictures from normalFile and selectedFile (empty: no pressed picture); a missing file
  /// shows the texture cache's placeholder.
  static RefPtr<MenuItemImage> create(const std::string& normalFile,
                                      const std::string& selectedFile, Callback callback);
};

}  // namespace engine
