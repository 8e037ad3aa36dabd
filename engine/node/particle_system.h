#pragma once
// A particle system loaded from a property list in the common particle-designer format.
//
// Simulated on the engine's clock and random source, so it runs headless and tests can
// script it. The node's own origin is the emitter; particles emit at
// maxParticles / particleLifespan per second while the system is active. A system whose
// duration ends stops emitting, lets its live particles finish and stays in the tree
// unless setAutoRemoveOnFinish(true) was asked for.
//
// Random draws per new particle, each one value in [-1, 1] from Director::random(), in this
// order: life, position x, position y, start colour r g b a, end colour r g b a, start size,
// end size (only when the end size is not -1), start spin, end spin, angle, then for the
// gravity mode speed, radial, tangential acceleration, for the radius mode start radius,
// end radius, degrees per second.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/node/node.h"
#include "engine/node/texture.h"

namespace engine {

class PlistValue;

/// A blend function as the two OpenGL factor constants (GL_ONE = 1, GL_SRC_ALPHA = 0x302...).
struct BlendFunc {
  int source = 1;             // GL_ONE
  int destination = 0x303;    // GL_ONE_MINUS_SRC_ALPHA
  constexpr bool operator==(const BlendFunc&) const = default;
};

class ParticleSystem : public Node {
 public:
  /// How particles move: under gravity with accelerations, or circling the emitter.
  enum class EmitterMode { Gravity, Radius };
  /// Where emitted particles live: free in the world (they stay where they were emitted
  /// when the emitter moves), relative to the emitter's parent, or grouped with the emitter.
  enum class PositionType { Free, Relative, Grouped };

  /// Most particles a file may ask for; larger counts are clamped (logged).
  static constexpr int kMaxTotalParticles = 10000;
  /// Largest embedded picture accepted, in bytes after decompression.
  static constexpr size_t kMaxEmbeddedImageBytes = 16u << 20;
  /// The finish size that means "same as the start size".
  static constexpr float kStartSizeEqualToEndSize = -1;
  /// The duration that means "emit forever".
  static constexpr float kDurationInfinity = -1;

  /// One live particle; positions are relative to where it was emitted (see PositionType).
  struct Particle {
    Point position;       // offset from the emission point, points
    Point startPosition;  // emission point: world (Free), parent (Relative) or zero (Grouped)
    Color4F color;
    Color4F deltaColor;   // per second
    float size = 0;       // points
    float deltaSize = 0;  // per second
    float rotation = 0;   // degrees, clockwise
    float deltaRotation = 0;
    float timeToLive = 0;  // seconds left
    // gravity mode
    Point direction;       // points per second
    float radialAccel = 0;
    float tangentialAccel = 0;
    // radius mode
    float angle = 0;             // radians
    float degreesPerSecond = 0;  // radians per second, despite the file's name for it
    float radius = 0;
    float deltaRadius = 0;
  };

  /// Loads plistFile through the director's file system. A missing or malformed file gives
  /// an empty, inactive system (logged once); never null.
  static RefPtr<ParticleSystem> create(const std::string& plistFile);

  using Node::init;
  /// Builds from plistFile; always true (bad files give an empty system).
  bool init(const std::string& plistFile);
  /// Builds from an already parsed dictionary; nameForLog names it in log lines. False
  /// (logged) when the dictionary is not a usable particle description.
  bool initWithDictionary(const PlistValue& dict, const std::string& nameForLog);

  // State -------------------------------------------------------------------------------

  /// True while the system emits.
  bool isActive() const { return active_; }
  /// Stops emitting; live particles run out their lives.
  void stopSystem();
  /// Starts emitting again from the beginning of the duration, dropping live particles.
  /// An empty system (bad file) stays inactive.
  void resetSystem();
  /// Live particles now.
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// The live particles (valid until the next update or reset).
  const std::vector<Particle>& particles() const { return particles_; }
  /// Where p is drawn, in this node's space, by the system's position type.
  Point particlePositionInNode(const Particle& p) const;

  /// When on, the system removes itself from its parent once it has stopped and its last
  /// particle has died. Off by default (a finished system stays a child) unless the file's
  /// "autoRemoveOnFinish" is a number other than 0.
  void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
  bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

  // Settings read from the file ----------------------------------------------------------

  /// The most particles alive at once; a smaller value drops the extra live particles.
  int totalParticles() const { return totalParticles_; }
  void setTotalParticles(int n);
  /// Seconds of emission, or kDurationInfinity.
  float duration() const { return duration_; }
  void setDuration(float seconds) { duration_ = seconds; }
  /// Seconds a particle lives, and the variance around it.
  float life() const { return life_; }
  float lifeVariance() const { return lifeVar_; }
  /// Particles emitted per second.
  float emissionRate() const { return emissionRate_; }
  void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
  EmitterMode emitterMode() const { return mode_; }
  PositionType positionType() const { return positionType_; }
  void setPositionType(PositionType type) { positionType_ = type; }
  /// Gravity mode: points per second squared.
  Point gravity() const { return gravity_; }
  /// Emission angle, degrees counter-clockwise from +x, and its variance.
  float angle() const { return angle_; }
  float angleVariance() const { return angleVar_; }
  /// Gravity mode: initial speed in points per second, and its variance.
  float speed() const { return speed_; }
  float speedVariance() const { return speedVar_; }
  /// Radius mode: start radius (points) and its variance, end radius, degrees per second.
  float startRadius() const { return startRadius_; }
  float endRadius() const { return endRadius_; }
  float rotatePerSecond() const { return rotatePerSecond_; }
  /// Start and end size in points (end may be kStartSizeEqualToEndSize).
  float startSize() const { return startSize_; }
  float endSize() const { return endSize_; }
  Color4F startColor() const { return startColor_; }
  Color4F endColor() const { return endColor_; }
  /// Emission area half-extent around the emitter, points.
  Point positionVariance() const { return posVar_; }
  BlendFunc blendFunc() const { return blend_; }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  /// The picture's name: the file's textureFileName (empty when it named none).
  const std::string& textureFileName() const { return textureFile_; }
  /// True when the picture came from the file's embedded image data.
  bool textureFromEmbeddedData() const { return textureEmbedded_; }
  /// The picture the particles are drawn with (owned by the system; null for an empty one).
  Texture* texture() const { return texture_.get(); }

  // Node --------------------------------------------------------------------------------

  void onEnter() override;
  /// Advances the simulation by dt seconds (called by the scheduler each frame).
  void update(float dt) override;
  void draw(Renderer& renderer, const AffineTransform& toWorld) override;

 private:
  void addParticle();
  void loadTexture(const PlistValue& dict, const std::string& nameForLog);
  Point emissionOrigin() const;

  std::vector<Particle> particles_;
  bool active_ = false;
  bool empty_ = true;
  bool autoRemoveOnFinish_ = false;
  float elapsed_ = 0;
  double emitOwed_ = 0;  // particles due but not emitted yet

  int totalParticles_ = 0;
  float duration_ = 0;
  float life_ = 0, lifeVar_ = 0;
  float emissionRate_ = 0;
  EmitterMode mode_ = EmitterMode::Gravity;
  PositionType positionType_ = PositionType::Free;
  Point gravity_;
  float angle_ = 0, angleVar_ = 0;
  float speed_ = 0, speedVar_ = 0;
  float radialAccel_ = 0, radialAccelVar_ = 0;
  float tangentialAccel_ = 0, tangentialAccelVar_ = 0;
  float startRadius_ = 0, startRadiusVar_ = 0;
  float endRadius_ = 0, endRadiusVar_ = 0;
  float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;
  float startSize_ = 0, startSizeVar_ = 0;
  float endSize_ = 0, endSizeVar_ = 0;
  float startSpin_ = 0, startSpinVar_ = 0;
  float endSpin_ = 0, endSpinVar_ = 0;
  Color4F startColor_, startColorVar_{0, 0, 0, 0};
  Color4F endColor_, endColorVar_{0, 0, 0, 0};
  Point posVar_;
  BlendFunc blend_;
  std::string textureFile_;
  bool textureEmbedded_ = false;
  RefPtr<Texture> texture_;
};

}  // namespace engine
