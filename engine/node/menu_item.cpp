/*
 * Implements menu buttons: hit testing, the callback, and the choice of picture to show. The base
 * item holds the enabled and selected flags; the sprite item overrides their setters to call the
 * base first and then updateLook(), which derives the visible picture from them. Pictures enter
 * through replace(), which keeps each slot and the child list in step.
 */
#include "engine/node/menu_item.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/node/sprite.h"

namespace engine {

// MenuItem -------------------------------------------------------------------------------

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

RefPtr<MenuItem> MenuItem::create(Callback callback) {
  return createNode<MenuItem>(std::move(callback));
}

bool MenuItem::init(Callback callback) {
  callback_ = std::move(callback);
  return true;
}

void MenuItem::activate() {
  // Calling an empty std::function would throw, so an item without a callback stops here.
  if (!enabled_ || !callback_) return;
  // The callback may remove this item from its menu and drop the last other reference.
  RefPtr<MenuItem> keep(this);
  // A copy: the callback may replace itself or free what it captured.
  Callback callback = callback_;
  callback(this);
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool on) { enabled_ = on; }

bool MenuItem::containsWorldPoint(Point world) const {
  const AffineTransform t = nodeToWorldTransform();
  // A transform with a determinant near 0 has no usable inverse. Otherwise the point is taken back
  // to unscaled content: for an unrotated item 100 wide at world scale 2, a point 90 right of its
  // centre becomes local x 50 + 45 = 95, a hit, and one 110 right becomes 105, a miss.
  if (std::fabs(t.a * t.d - t.b * t.c) < 1e-12f) return false;
  const Point local = t.inverted().apply(world);
  const Size size = contentSize();
  return Rect{0, 0, size.width, size.height}.containsPoint(local);
}

// MenuItemSprite -------------------------------------------------------------------------

MenuItemSprite::MenuItemSprite() {
  // Without these two switches the child pictures would ignore the item's own opacity and colour.
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
}

RefPtr<MenuItemSprite> MenuItemSprite::create(RefPtr<Node> normal, RefPtr<Node> selected,
                                              Callback callback) {
  return create(std::move(normal), std::move(selected), nullptr, std::move(callback));
}

RefPtr<MenuItemSprite> MenuItemSprite::create(RefPtr<Node> normal, RefPtr<Node> selected,
                                              RefPtr<Node> disabled, Callback callback) {
  return createNode<MenuItemSprite>(std::move(normal), std::move(selected), std::move(disabled),
                                    std::move(callback));
}

bool MenuItemSprite::init(RefPtr<Node> normal, RefPtr<Node> selected, RefPtr<Node> disabled,
                          Callback callback) {
  MenuItem::init(std::move(callback));
  setNormalImage(std::move(normal));
  setSelectedImage(std::move(selected));
  setDisabledImage(std::move(disabled));
  return true;
}

bool MenuItemSprite::replace(RefPtr<Node>& slot, RefPtr<Node> image) {
  // Setting the picture already in the slot must succeed before the parent check, which would
  // refuse it because this item is its parent.
  if (image && image == slot) return true;
  if (image && image->parent()) {
    log("MenuItemSprite: picture %s already has a parent; ignored", image->className().c_str());
    return false;
  }
  if (slot) removeChild(slot.get(), true);
  slot = std::move(image);
  if (slot) {
    // Puts the picture's bottom-left corner on the item's, whatever anchor it came with.
    slot->setAnchorPoint({0, 0});
    slot->setPosition(0, 0);
    addChild(slot);
  }
  updateLook();
  return true;
}

void MenuItemSprite::setNormalImage(RefPtr<Node> image) {
  if (!image) {
    log("MenuItemSprite: no normal picture given; the item keeps %s",
        normal_ ? "its old one" : "none and has size 0");
    return;
  }
  // A refused picture leaves the content size, and with it the touch area, unchanged.
  if (replace(normal_, std::move(image))) setContentSize(normal_->contentSize());
}

void MenuItemSprite::setSelectedImage(RefPtr<Node> image) { replace(selected_, std::move(image)); }

void MenuItemSprite::setDisabledImage(RefPtr<Node> image) { replace(disabled_, std::move(image)); }

void MenuItemSprite::selected() {
  MenuItem::selected();
  updateLook();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateLook();
}

void MenuItemSprite::setEnabled(bool on) {
  MenuItem::setEnabled(on);
  updateLook();
}

void MenuItemSprite::updateLook() {
  // At most one picture ends up visible, the disabled one taking precedence. Here selected_ is the
  // picture slot; the pressed flag of the base is read through isSelected().
  const bool showDisabled = !isEnabled() && disabled_;
  const bool showSelected = !showDisabled && isSelected() && selected_;
  if (normal_) normal_->setVisible(!showDisabled && !showSelected);
  if (selected_) selected_->setVisible(showSelected);
  if (disabled_) disabled_->setVisible(showDisabled);
}

// MenuItemImage --------------------------------------------------------------------------

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normalFile,
                                            const std::string& selectedFile,
                                            Callback callback) {
  RefPtr<Node> normal = Sprite::create(normalFile);
  RefPtr<Node> selected =
      selectedFile.empty() ? nullptr : RefPtr<Node>(Sprite::create(selectedFile));
  return createNode<MenuItemImage>(std::move(normal), std::move(selected), nullptr,
                                   std::move(callback));
}

}  // namespace engine
