#pragma once
// The celebration layer of a level: after a delay, a star burst with a sound at a point (a
// right move) or the full-screen done particles with another sound (a finished picture,
// round or level).
//
// One pending timer per layer: a request made while an earlier one is still pending replaces
// the stored mode and point at once, but the pending timer keeps its due time (the
// scheduler's re-arm rule), so it shows the newest request, once, at the first request's
// time. The particle systems stay children after they finish, until the level is left.
// Main thread only.

#include <vector>

#include "engine/base/geometry.h"
#include "engine/input/touch.h"
#include "engine/node/layer.h"
#include "engine/node/scene.h"

class ParticleSetup : public engine::Layer {
 public:
  /// Sound, property list and z of the star burst.
  static constexpr const char* kStarSound = "PARTICLE.mp3";
  static constexpr const char* kStarParticles = "star.plist";
  static constexpr int kStarZ = 99990;
  /// Sound, property list and z of the done particles.
  static constexpr const char* kDoneSound = "particle1.mp3";
  static constexpr const char* kDoneParticles = "Full_Screen_Done_Particle.plist";
  static constexpr int kDoneZ = 1000;

  /// A built layer, or null when the engine layer's build fails.
  static engine::RefPtr<ParticleSetup> create();
  /// A new scene holding a new layer.
  static engine::RefPtr<engine::Scene> scene();

  /// The engine layer's build, then touch on (multi-touch, so the level below still gets
  /// every touch).
  bool init() override;

  /// Stores the mode (fullScreen: done particles) and the burst point (layer space, used
  /// unchanged), then arms ResetTimer once after delay seconds (0: next frame; a negative or
  /// NaN delay is logged and taken as 0).
  void ResetParticle(bool fullScreen, engine::Point at, float delay);
  /// Timer callback: plays the stored mode's sound and adds its particle system, scaled by
  /// the screen factors: the star burst at the burst point, the done particles at the
  /// screen centre whatever point was passed.
  void ResetTimer(float dt = 0);
  /// Does nothing.
  void CallConclusion();

  /// Each keeps one touch's location in layer space as the last touch point.
  void touchesBegan(const std::vector<engine::Touch*>& touches) override;
  void touchesMoved(const std::vector<engine::Touch*>& touches) override;
  void touchesEnded(const std::vector<engine::Touch*>& touches) override;

  /// Non-zero for the done particles, 0 for the star burst.
  int mode() const { return mode_; }
  /// Where the next star burst shows (layer space).
  engine::Point burstPoint() const { return burstPoint_; }
  /// The last touch point (layer space); read by nothing in play.
  engine::Point touchPoint() const { return touchPoint_; }

 private:
  void keepTouch(const std::vector<engine::Touch*>& touches);

  engine::Point touchPoint_;
  int mode_ = 0;
  engine::Point burstPoint_;
};
