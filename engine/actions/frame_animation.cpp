/*
 * Plays a list of picture files on a sprite as an action with a duration. An Animation holds the
 * file names and the delay, while an Animate keeps the state of one run. Starting records the
 * sprite's picture and size, progress or seconds are then turned into a frame index, and the
 * picture is swapped when that index changes. Stopping puts the recorded picture back if the
 * animation asks for it.
 */
#include "engine/actions/frame_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/node/sprite.h"
#include "engine/node/texture.h"

namespace engine {

RefPtr<Animation> Animation::create(std::vector<std::string> frames, float delayPerFrame,
                                    bool restoreOriginalFrame) {
  return makeRef<Animation>(std::move(frames), delayPerFrame, restoreOriginalFrame);
}

Animation::Animation(std::vector<std::string> frames, float delayPerFrame,
                     bool restoreOriginalFrame)
    : frames_(std::move(frames)), delay_(delayPerFrame), restore_(restoreOriginalFrame) {
  // Written as !(delay_ > 0) so that a NaN delay is caught too. With the frames cleared,
  // duration() is 0 and updateAt() returns before it divides by the delay.
  if (frames_.empty() || !(delay_ > 0)) {
    log("Animation: %zu frame(s) at %g s each cannot play; it shows nothing", frames_.size(),
        static_cast<double>(delay_));
    frames_.clear();
    delay_ = 0;
  }
}

RefPtr<Animate> Animate::create(RefPtr<Animation> animation) {
  if (!animation) {
    log("Animate: no animation");
    return nullptr;
  }
  return makeRef<Animate>(std::move(animation));
}

Animate::Animate(RefPtr<Animation> animation)
    : ActionInterval(animation ? animation->duration() : 0), animation_(std::move(animation)) {}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // -1 matches no frame index, so the first show() sets a picture even for frame 0, and stop() can
  // tell that no frame was shown.
  shown_ = -1;
  sprite_ = dynamic_cast<Sprite*>(target);
  originalTexture_ = nullptr;
  if (sprite_) {
    originalTexture_ = sprite_->texture();
    originalSize_ = sprite_->contentSize();
  } else if (target) {
    log("Animate: %s is not a sprite; no frames shown", target->className().c_str());
  }
}

void Animate::stop() {
  if (sprite_ && target_ && animation_ && animation_->restoresOriginalFrame() && shown_ >= 0) {
    // Dropping the picture first makes the sprite take the original one whole again.
    sprite_->setTexture(nullptr);
    sprite_->setTexture(originalTexture_);
    sprite_->setContentSize(originalSize_);
  }
  sprite_ = nullptr;
  originalTexture_ = nullptr;
  ActionInterval::stop();
}

void Animate::update(float t) { updateAt(t == 1 ? duration_ : static_cast<double>(t) * duration_); }

void Animate::updateAt(double seconds) {
  if (!animation_ || animation_->frames().empty()) return;
  const int count = static_cast<int>(animation_->frames().size());
  const double delay = animation_->delayPerFrame();
  // The tolerance keeps float frame times from showing a frame one step late.
  const double index = std::floor((seconds + toleranceFor(seconds)) / delay);
  // At the full duration the index is one past the end: 4 frames of 0.25 s give 4, clamped to 3,
  // so the last frame stays.
  show(static_cast<int>(std::clamp(index, 0.0, count - 1.0)));
}

void Animate::show(int frame) {
  if (frame == shown_ || !sprite_ || !target_) return;
  shown_ = frame;
  sprite_->setTextureByFile(animation_->frames()[static_cast<size_t>(frame)]);
}

}  // namespace engine
