#pragma once
// Frame animations: a sprite shows a list of pictures one after the other.
//
// Each frame is a picture file name; showing it swaps the sprite's picture through the
// texture cache and the sprite takes that picture's size (Sprite::setTextureByFile), so a
// missing picture shows the cache's placeholder. Frame i shows from i * delay seconds on;
// the last one stays when the animation ends unless the original picture is restored.

#include <string>
#include <vector>

#include "engine/actions/interval_actions.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

class Sprite;
class Texture;

/// The frames and their timing; shared by the Animate actions made from it.
class Animation : public Ref {
 public:
  /// Frames shown delayPerFrame seconds each. No frames or a delay that is not above 0 is
  /// logged and gives an animation of no duration that shows nothing.
  static RefPtr<Animation> create(std::vector<std::string> frames, float delayPerFrame,
                                  bool restoreOriginalFrame = false);
  /// As create().
  Animation(std::vector<std::string> frames, float delayPerFrame, bool restoreOriginalFrame);

  /// Picture file names in the order shown.
  const std::vector<std::string>& frames() const { return frames_; }
  /// Seconds each frame is shown.
  float delayPerFrame() const { return delay_; }
  /// Seconds of the whole animation: frames times delay.
  float duration() const { return static_cast<float>(frames_.size()) * delay_; }
  /// Whether the sprite gets back its picture and size when the animation ends.
  bool restoresOriginalFrame() const { return restore_; }
  /// Sets whether the original picture comes back; read when an Animate ends.
  void setRestoreOriginalFrame(bool on) { restore_ = on; }

 private:
  std::vector<std::string> frames_;
  float delay_;
  bool restore_;
};

/// Plays an animation on a sprite; on a node that is not a sprite it logs and only waits.
class Animate : public ActionInterval {
 public:
  /// Plays animation; null gives null (logged).
  static RefPtr<Animate> create(RefPtr<Animation> animation);
  /// As create().
  explicit Animate(RefPtr<Animation> animation);

  /// Reads the sprite's picture and size, to restore them.
  void startWithTarget(Node* target) override;
  /// Restores the original picture when the animation asks for it.
  void stop() override;
  /// Shows the frame due at progress t.
  void update(float t) override;
  /// Shows the frame due at seconds since the start.
  void updateAt(double seconds) override;

  /// The animation played (shared).
  Animation* animation() const { return animation_.get(); }

 private:
  void show(int frame);

  RefPtr<Animation> animation_;
  Sprite* sprite_ = nullptr;
  int shown_ = -1;
  RefPtr<Texture> originalTexture_;
  Size originalSize_;
};

}  // namespace engine
