/*
 * Turns a particle description into emitter settings, then emits, moves and retires particles
 * frame by frame. Loading fills the settings, picks a texture and switches emission on; entering
 * the scene schedules the per-frame step, which pays out owed particles, checks the duration,
 * advances the live ones and may remove the finished node. A new particle gets its random values
 * and per-second changes at birth, so later steps use no randomness and depend only on the time
 * passed. Until a description has loaded, the system counts as empty, and both the frame step and
 * a reset leave it idle.
 */
#include "engine/node/particle_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/base/log.h"
#include "engine/base/saturating_cast.h"
#include "engine/node/embedded_image.h"
#include "engine/node/renderer.h"
#include "engine/services/file_system.h"
#include "engine/services/plist.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"

namespace engine {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// Reads the fields of one particle description; a field of the wrong type is logged once
// per file and field, and reads as if it were missing.
class Fields {
 public:
  // Keeps references only, so the dictionary and the name must outlive this object; it is meant as
  // a local within one loading call.
  Fields(const PlistValue& dict, const std::string& nameForLog) : dict_(dict), name_(nameForLog) {}

  // A missing key and a NaN or infinite value give the fallback without a log line; only a wrong
  // type is reported.
  float number(std::string_view key, float fallback = 0) const {
    if (!dict_.contains(key)) return fallback;
    const PlistValue& value = dict_[key];
    if (!value.holdsNumber()) {
      wrongType(key, value, "a number", fallbackText(fallback));
      return fallback;
    }
    const float v = value.asFloat();
    return std::isfinite(v) ? v : fallback;
  }

  int integer(std::string_view key, int fallback) const {
    if (!dict_.contains(key)) return fallback;
    const PlistValue& value = dict_[key];
    if (!value.holdsNumber()) {
      wrongType(key, value, "a number", std::to_string(fallback));
      return fallback;
    }
    return value.asInt();
  }

  std::string text(std::string_view key) const {
    const PlistValue& value = dict_[key];
    // Numbers and booleans read as their text; containers and data have none.
    if (value.isNone() || value.holdsNumber() || value.kind() == PlistValue::Kind::String)
      return value.asString();
    wrongType(key, value, "a text", "none");
    return {};
  }

  // Builds four keys around the channel name: "startColor" with "Variance" reads
  // "startColorRedVariance" and so on. A missing channel reads as 0, alpha included.
  Color4F color(const char* prefix, const char* suffix) const {
    const std::string p = prefix;
    const std::string s = suffix;
    return {number(p + "Red" + s), number(p + "Green" + s), number(p + "Blue" + s),
            number(p + "Alpha" + s)};
  }

 private:
  // %g keeps the log short: -1 prints as "-1", where std::to_string would give "-1.000000".
  static std::string fallbackText(float fallback) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", fallback);
    return buffer;
  }

  void wrongType(std::string_view key, const PlistValue& value, const char* wanted,
                 const std::string& used) const {
    Director::instance().fileSystem().logOnce("particle system: \"" + name_ + "\" has " +
                                              value.kindName() + " for \"" + std::string(key) +
                                              "\", not " + wanted + "; using " + used);
  }

  const PlistValue& dict_;
  const std::string& name_;
};

float random11() { return Director::instance().random().nextMinus1To1(); }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Clamps after adding the variance, so a base of 0.9 with variance 0.3 and a draw of 0.5 gives 1,
// not 1.05.
Color4F randomColor(const Color4F& base, const Color4F& var) {
  // One draw per channel, in r g b a order.
  const float r = clamp01(base.r + var.r * random11());
  const float g = clamp01(base.g + var.g * random11());
  const float b = clamp01(base.b + var.b * random11());
  const float a = clamp01(base.a + var.a * random11());
  return {r, g, b, a};
}

// Keeps the trailing slash so that a file name can be appended directly: "fx/fire.plist" gives
// "fx/", and "fire.plist" gives an empty string.
std::string folderOf(const std::string& name) {
  const auto slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace

RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
  return createNode<ParticleSystem>(plistFile);
}

bool ParticleSystem::init(const std::string& plistFile) {
  // readPlist reports a missing or malformed file itself.
  const PlistValue dict = readPlist(plistFile);
  // The result is ignored on purpose: init() returning false would make create() return null,
  // while a bad file must still give a usable, empty node.
  if (!dict.isNone()) initWithDictionary(dict, plistFile);
  return true;
}

bool ParticleSystem::initWithDictionary(const PlistValue& dict, const std::string& nameForLog) {
  // maxParticles is the one required key; every other field has a default. This check comes before
  // any member is written.
  if (!dict.isDictionary() || !dict.contains("maxParticles")) {
    Director::instance().fileSystem().logOnce("particle system: \"" + nameForLog +
                                              "\" is not a particle description; it stays empty");
    return false;
  }
  const Fields f(dict, nameForLog);
  int total = f.integer("maxParticles", 0);
  if (total < 0 || total > kMaxTotalParticles) {
    log("particle system: \"%s\" asks for %d particles; using %d", nameForLog.c_str(), total,
        std::clamp(total, 0, kMaxTotalParticles));
    total = std::clamp(total, 0, kMaxTotalParticles);
  }
  totalParticles_ = total;
  duration_ = f.number("duration", kDurationInfinity);
  life_ = std::max(0.0f, f.number("particleLifespan"));
  lifeVar_ = f.number("particleLifespanVariance");
  // Uses the clamped count, so a full pool just replaces itself: 100 particles living 2 seconds
  // give 50 per second. A life of 0 gives rate 0, which avoids the division and makes update()
  // emit nothing.
  emissionRate_ = life_ > 0 ? static_cast<float>(totalParticles_) / life_ : 0;

  angle_ = f.number("angle");
  angleVar_ = f.number("angleVariance");
  startSize_ = f.number("startParticleSize");
  startSizeVar_ = f.number("startParticleSizeVariance");
  // A missing finish size becomes the marker -1, not 0, so particles keep their start size instead
  // of shrinking away.
  endSize_ = f.number("finishParticleSize", kStartSizeEqualToEndSize);
  endSizeVar_ = f.number("finishParticleSizeVariance");
  startSpin_ = f.number("rotationStart");
  startSpinVar_ = f.number("rotationStartVariance");
  endSpin_ = f.number("rotationEnd");
  endSpinVar_ = f.number("rotationEndVariance");
  startColor_ = f.color("startColor", "");
  startColorVar_ = f.color("startColor", "Variance");
  endColor_ = f.color("finishColor", "");
  endColorVar_ = f.color("finishColor", "Variance");
  posVar_ = {f.number("sourcePositionVariancex"), f.number("sourcePositionVariancey")};
  // Files are outside input: a factor or type beyond int's range must not overflow.
  blend_ = {saturatingCast<int>(f.number("blendFuncSource", 1)),
            saturatingCast<int>(f.number("blendFuncDestination", 0x303))};

  const float typeInFile = f.number("emitterType");
  const int type = saturatingCast<int>(typeInFile);
  mode_ = type == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
  // Logs the number as it stood in the file, not the converted integer.
  if (type != 0 && type != 1)
    log("particle system: \"%s\" has emitter type %g; using gravity", nameForLog.c_str(),
        typeInFile);
  gravity_ = {f.number("gravityx"), f.number("gravityy")};
  speed_ = f.number("speed");
  speedVar_ = f.number("speedVariance");
  radialAccel_ = f.number("radialAcceleration");
  radialAccelVar_ = f.number("radialAccelVariance");
  tangentialAccel_ = f.number("tangentialAcceleration");
  tangentialAccelVar_ = f.number("tangentialAccelVariance");
  // The file's maximum radius is where a particle starts and its minimum radius is where it ends,
  // so with the usual values particles spiral inwards.
  startRadius_ = f.number("maxRadius");
  startRadiusVar_ = f.number("maxRadiusVariance");
  endRadius_ = f.number("minRadius");
  endRadiusVar_ = f.number("minRadiusVariance");
  rotatePerSecond_ = f.number("rotatePerSecond");
  rotatePerSecondVar_ = f.number("rotatePerSecondVariance");

  // Not a designer key: a file of short puffs says so itself, so that a game that starts
  // one per touch event leaves no finished systems behind.
  autoRemoveOnFinish_ = f.number("autoRemoveOnFinish") != 0;

  loadTexture(dict, nameForLog);

  particles_.clear();
  // Reserves room for at most 1000 particles up front; a larger pool grows only if that many are
  // really alive.
  particles_.reserve(static_cast<size_t>(std::min(totalParticles_, 1000)));
  // From here on update() does work and resetSystem() may switch emission back on.
  empty_ = false;
  active_ = true;
  elapsed_ = 0;
  emitOwed_ = 0;
  return true;
}

void ParticleSystem::loadTexture(const PlistValue& dict, const std::string& nameForLog) {
  auto& files = Director::instance().fileSystem();
  auto& cache = Director::instance().textureCache();
  const Fields f(dict, nameForLog);
  textureFile_ = f.text("textureFileName");
  textureEmbedded_ = false;
  // Designer files name their picture relative to their own folder.
  const std::string beside = folderOf(nameForLog) + textureFile_;
  const std::string data = f.text("textureImageData");
  if (!textureFile_.empty()) {
    if (beside != textureFile_ && cache.textureForKey(beside) == nullptr && files.exists(beside)) {
      texture_ = cache.addImage(beside);
      return;
    }
    if (cache.textureForKey(textureFile_) != nullptr || files.exists(textureFile_)) {
      texture_ = cache.addImage(textureFile_);
      // A placeholder means the named picture could not be used. It is accepted only when there is
      // no embedded data left to try.
      if (!texture_->isPlaceholder() || data.empty()) return;
    }
  }
  if (!data.empty()) {
    // Embedded data without a picture name is registered under the description's own name:
    // "fx/fire.plist" becomes "fx/fire.plist.png".
    const std::string name = textureFile_.empty() ? nameForLog + ".png" : textureFile_;
    std::string problem;
    std::optional<EmbeddedImage> image = decodeEmbeddedImage(data, kMaxEmbeddedImageBytes, problem);
    if (image) {
      // The overlay lets a drawing backend read the pixels by name like any picture.
      files.addMemoryFile(name, std::move(image->png));
      // Only the pixels were moved out above, so the size is still valid here. The name and the
      // embedded flag change only once registration has succeeded.
      texture_ = cache.registerImage(name, image->size);
      if (texture_) {
        textureFile_ = name;
        textureEmbedded_ = true;
        return;
      }
    } else {
      files.logOnce("particle system: \"" + nameForLog + "\" has unusable embedded image data (" +
                    problem + ")");
    }
  }
  // The cache stands in a placeholder and reports the missing picture.
  texture_ = cache.addImage(textureFile_);
}

// State ----------------------------------------------------------------------------------

void ParticleSystem::stopSystem() {
  // Only emission ends here; update() keeps ageing and moving the live particles whether or not
  // the system is active.
  active_ = false;
  elapsed_ = duration_;
  emitOwed_ = 0;
}

void ParticleSystem::resetSystem() {
  particles_.clear();
  elapsed_ = 0;
  emitOwed_ = 0;
  active_ = !empty_;
}

// Leaves the emission rate alone: cutting 100 particles at 50 per second to 10 still emits at 50
// per second, but only while fewer than 10 are alive. The extras are cut from the end of the list,
// which is not strictly the newest, because update() fills holes from there.
void ParticleSystem::setTotalParticles(int n) {
  totalParticles_ = std::clamp(n, 0, kMaxTotalParticles);
  if (particleCount() > totalParticles_) particles_.resize(static_cast<size_t>(totalParticles_));
}

// The space of this point depends on the position type, and particlePositionInNode() must undo the
// same choice; change the two switches together.
Point ParticleSystem::emissionOrigin() const {
  switch (positionType_) {
    case PositionType::Free: return convertToWorldSpace({0, 0});
    case PositionType::Relative: return position();
    case PositionType::Grouped: break;
  }
  return {};
}

// For Relative, a particle emitted with the node at (100, 50) and offset (5, 0) is at (-15, 0) in
// node space once the node has moved to (120, 50). It has therefore stayed put in the parent, if
// the node is neither scaled nor rotated.
Point ParticleSystem::particlePositionInNode(const Particle& p) const {
  switch (positionType_) {
    case PositionType::Free: return convertToNodeSpace(p.startPosition) + p.position;
    case PositionType::Relative: return p.position + (p.startPosition - position());
    case PositionType::Grouped: break;
  }
  return p.position;
}

// Does not check the pool limit; update() does so before each call. Adding, dropping or reordering
// a random draw changes all later values of a seeded run.
void ParticleSystem::addParticle() {
  Particle p;
  p.timeToLive = std::max(0.0f, life_ + lifeVar_ * random11());
  // Both coordinates are drawn before either is used, in x then y order.
  const float vx = random11();
  const float vy = random11();
  p.position = {posVar_.x * vx, posVar_.y * vy};
  p.startPosition = emissionOrigin();

  // Keeps the divisions below finite for a particle born with no time left. Such a particle is
  // removed later in the same update(), before its huge rates are applied.
  const float ttl = std::max(p.timeToLive, 1e-6f);
  const Color4F start = randomColor(startColor_, startColorVar_);
  const Color4F end = randomColor(endColor_, endColorVar_);
  p.color = start;
  // Rates are per second over this particle's own life: red going from 1 to 0.2 in 2 seconds
  // changes by -0.4 per second.
  p.deltaColor = {(end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl,
                  (end.a - start.a) / ttl};

  p.size = std::max(0.0f, startSize_ + startSizeVar_ * random11());
  // With the marker, deltaSize stays 0 and no random value is drawn.
  if (endSize_ != kStartSizeEqualToEndSize) {
    const float endSize = std::max(0.0f, endSize_ + endSizeVar_ * random11());
    p.deltaSize = (endSize - p.size) / ttl;
  }
  const float startSpin = startSpin_ + startSpinVar_ * random11();
  const float endSpin = endSpin_ + endSpinVar_ * random11();
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) / ttl;

  const float a = (angle_ + angleVar_ * random11()) * kDegToRad;
  if (mode_ == EmitterMode::Gravity) {
    const float s = speed_ + speedVar_ * random11();
    p.direction = Point{std::cos(a), std::sin(a)} * s;
    p.radialAccel = radialAccel_ + radialAccelVar_ * random11();
    p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * random11();
  } else {
    // The scattered position set above does not last in this mode: update() recomputes it from
    // angle and radius before the new particle is first drawn.
    const float startRadius = startRadius_ + startRadiusVar_ * random11();
    const float endRadius = endRadius_ + endRadiusVar_ * random11();
    p.radius = startRadius;
    p.deltaRadius = (endRadius - startRadius) / ttl;
    p.angle = a;
    p.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * random11()) * kDegToRad;
  }
  particles_.push_back(p);
}

// Node -----------------------------------------------------------------------------------

void ParticleSystem::onEnter() {
  Node::onEnter();
  // Also after a removal with cleanup, which dropped the update hook.
  scheduleUpdate();
}

// Emission comes before the duration check and the movement, so the frame that ends the duration
// still emits, and new particles are advanced by the full dt at once.
void ParticleSystem::update(float dt) {
  if (empty_ || dt <= 0) return;
  if (active_ && emissionRate_ > 0) {
    // Fractions carry over between frames: 50 per second with a dt of 0.05 owes 2.5, so two
    // particles are emitted and 0.5 waits.
    if (particleCount() < totalParticles_) emitOwed_ += static_cast<double>(dt) * emissionRate_;
    // The tolerance keeps whole-frame rates (60 per second at 60 frames) from losing a
    // particle to rounding.
    while (particleCount() < totalParticles_ && emitOwed_ >= 1.0 - 1e-4) {
      addParticle();
      emitOwed_ -= 1.0;
    }
    // A full pool does not bank particles for a burst later.
    emitOwed_ = std::clamp(emitOwed_, 0.0, 1.0);
  }
  if (active_) {
    elapsed_ += dt;
    // The comparison is strict: with a duration of 1 and steps of 0.25, the fourth step reaches
    // exactly 1 and the fifth still emits before stopping.
    if (duration_ != kDurationInfinity && elapsed_ > duration_) stopSystem();
  }

  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    // The index is not advanced after a removal, because the particle moved into this slot has not
    // been stepped yet.
    if (p.timeToLive <= 0) {
      // Order among particles carries no meaning: fill the hole with the last one.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    if (mode_ == EmitterMode::Gravity) {
      Point radial;
      const float len = p.position.length();
      // At the emission point there is no outward direction; radial stays zero, which avoids
      // dividing by zero and leaves gravity as the only pull.
      if (len > 0) radial = p.position / len;
      // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
      const Point tangential = Point{-radial.y, radial.x} * p.tangentialAccel;
      const Point accel = radial * p.radialAccel + tangential + gravity_;
      // Velocity changes before position: a speed of 5 upwards under gravity -10 with dt 0.1
      // becomes 4, and the particle rises 0.4, not 0.5.
      p.direction += accel * dt;
      p.position += p.direction * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      // The minus signs put the particle opposite its angle: angle 0 with radius 10 gives (-10,
      // 0).
      p.position = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }

  // Kept as the last step, since removal with cleanup ends this node's timers. Waiting for the
  // list to empty lets the last particles fade out, and the parent check covers a system stepped
  // outside a tree.
  if (autoRemoveOnFinish_ && !active_ && particles_.empty() && parent()) removeFromParent();
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& toWorld) {
  if (!particles_.empty()) renderer.drawParticles(*this, toWorld);
}

}  // namespace engine
