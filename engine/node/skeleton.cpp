/*
 * Plays keyed animations from a parsed skeleton on numbered tracks and turns the resulting pose
 * into textured quads. init() loads the data and the atlas and gives the bone and slot poses the
 * same indices as the setup data. Per frame, update() first moves the track clocks and queues,
 * then writes keyed values into the local poses through apply(), which marks the bones' node-space
 * transforms stale. updateWorld() rebuilds those only when a getter asks for them. A null data_
 * stands for an empty skeleton: updates and draws do nothing, and lookups find nothing.
 */
#include "engine/node/skeleton.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/node/renderer.h"
#include "engine/node/skeleton_data.h"
#include "engine/services/file_system.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"

namespace engine {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// Keeps the trailing slash so that a page name can be appended directly: "a/b.atlas" gives "a/",
// and "b.atlas" gives an empty string.
std::string folderOf(const std::string& name) {
  const auto slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// x' = a x + c y + tx: scale, then rotate counter-clockwise, then move.
AffineTransform localTransform(float x, float y, float degrees, float sx, float sy) {
  // For 90 degrees with scales 2 and 1 the result is {0, 2, -1, 0, x, y}: the x axis turns to
  // point up and is twice as long.
  const float r = degrees * kDegToRad;
  const float c = std::cos(r);
  const float s = std::sin(r);
  return {c * sx, s * sx, -s * sy, c * sy, x, y};
}

// Degrees in (-180, 180], so interpolation takes the short way round.
float wrapDegrees(float d) {
  // fmod() keeps the sign and leaves a value between -360 and 360, so one correction by a full
  // turn is enough. Going from 170 to -170 is a change of -340, which becomes 20.
  d = std::fmod(d, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Index of the last key at or before t; -1 when t is before the first key.
template <class Times>
int keyAt(const Times& times, float t) {
  // The scan stops at the first later key, so the times must be ascending. Of several equal times
  // the last is taken: 0, 1, 1, 2 at t = 1 gives index 2.
  int found = -1;
  for (size_t i = 0; i < times.size() && times[i] <= t; ++i) found = static_cast<int>(i);
  return found;
}

// Lets keyAt() read the times out of timeline keys without copying them. It holds only a
// reference, so the keys must outlive it.
struct KeyTimes {
  const std::vector<TimelineKey>& keys;
  size_t size() const { return keys.size(); }
  float operator[](size_t i) const { return keys[i].time; }
};

// The interpolation position between key i and the next one at time t (0 when stepped or last).
float mix(const std::vector<TimelineKey>& keys, int i, float t) {
  // Callers drop an index of -1 beforehand, as this cast would turn it into a huge one.
  const auto k = static_cast<size_t>(i);
  if (k + 1 >= keys.size() || keys[k].stepped) return 0;
  const float span = keys[k + 1].time - keys[k].time;
  // Keys at 1 and 3 seconds give 0.25 at t = 1.5. The span test avoids a division by zero for keys
  // with equal times.
  return span > 0 ? std::clamp((t - keys[k].time) / span, 0.0f, 1.0f) : 1.0f;
}

Color4F times(const Color4F& a, const Color4F& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

RefPtr<SkeletonAnimation> SkeletonAnimation::create(const std::string& jsonFile,
                                                    const std::string& atlasFile, float scale) {
  return createNode<SkeletonAnimation>(jsonFile, atlasFile, scale);
}

// Defined here because the header only forward-declares SkeletonData, and unique_ptr needs the
// complete type to delete it.
SkeletonAnimation::~SkeletonAnimation() = default;

bool SkeletonAnimation::init(const std::string& jsonFile, const std::string& atlasFile, float scale) {
  auto& files = Director::instance().fileSystem();
  name_ = jsonFile;
  // Sized before the early returns below, because clearTrack(), current() and queue() index
  // tracks_ even when loading failed.
  tracks_.resize(kMaxTracks);

  // Refused before reading, as the parser would refuse the text.
  if (const auto bytes = files.sizeOf(jsonFile); bytes && *bytes > SkeletonData::kMaxJsonBytes) {
    files.logOnce("skeleton: \"" + jsonFile + "\" is malformed (larger than " +
                  std::to_string(SkeletonData::kMaxJsonBytes) + " bytes); it stays empty");
    return true;
  }
  const auto json = files.readText(jsonFile);
  if (!json) {
    files.logOnce("skeleton: \"" + jsonFile + "\" not found; it stays empty");
    return true;
  }
  std::string problem;
  // The scale is worked in while parsing, so setup values and keys are both scaled already and
  // must not be scaled again later.
  data_ = SkeletonData::parse(*json, scale, problem);
  if (!data_) {
    files.logOnce("skeleton: \"" + jsonFile + "\" is malformed (" + problem + "); it stays empty");
    return true;
  }
  // The poses must have their final size before setToSetupPose(), which assigns by index and does
  // not append.
  bones_.resize(data_->bones().size());
  slots_.resize(data_->slots().size());
  setToSetupPose();

  // An empty atlas name counts as not found without asking the file system. The pose is complete
  // by now, so the skeleton can be animated without an atlas.
  const auto atlasText = atlasFile.empty() ? std::nullopt : files.readText(atlasFile);
  if (!atlasText) {
    files.logOnce("skeleton: atlas \"" + atlasFile + "\" of \"" + jsonFile +
                  "\" not found; drawing placeholders");
    return true;
  }
  atlas_ = Atlas::parse(*atlasText, problem);
  if (!atlas_) {
    files.logOnce("skeleton: atlas \"" + atlasFile + "\" is malformed (" + problem +
                  "); drawing placeholders");
    return true;
  }
  auto& cache = Director::instance().textureCache();
  // One entry is pushed per page, null or not, because regions refer to pages_ by page index and a
  // skipped page would shift the later ones.
  for (const AtlasPage& page : atlas_->pages()) {
    // Atlas pages name their pictures relative to the atlas's own folder.
    const std::string beside = folderOf(atlasFile) + page.name;
    // The picture in the atlas's folder is preferred when it exists. With no folder both names are
    // equal, so the existence check is skipped.
    RefPtr<Texture> texture =
        beside != page.name && files.exists(beside) ? cache.addImage(beside) : cache.addImage(page.name);
    // The cache has logged a missing picture; its placeholder is not the page's pixels.
    pages_.push_back(texture->isPlaceholder() ? nullptr : texture);
  }
  return true;
}

// Animation -----------------------------------------------------------------------------

bool SkeletonAnimation::validTrack(int track, const char* call) const {
  if (track >= 0 && track < kMaxTracks) return true;
  log("skeleton \"%s\": %s on track %d, outside 0..%d; ignored", name_.c_str(), call, track,
      kMaxTracks - 1);
  return false;
}

// A skeleton without data has no animations, so any name is logged and refused there too. This
// keeps entries off the tracks of an empty skeleton.
const AnimationData* SkeletonAnimation::animationOrLog(const std::string& name, const char* call) const {
  const AnimationData* animation = data_ ? data_->findAnimation(name) : nullptr;
  if (!animation)
    log("skeleton \"%s\": %s names no animation \"%s\"; ignored", name_.c_str(), call, name.c_str());
  return animation;
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
  if (!validTrack(track, "setAnimation")) return false;
  const AnimationData* animation = animationOrLog(name, "setAnimation");
  if (!animation) return false;
  Track& t = tracks_[static_cast<size_t>(track)];
  // Queued delays are counted from the entry before them, which is being replaced, so they would
  // mean nothing afterwards.
  t.queue.clear();
  t.waited = 0;
  // The duration is copied into the entry so that queueing and completion need no lookup. The pose
  // does not change until the next update() applies the entry.
  t.current = TrackEntry{name, loop, 0, 0, animation->duration, false};
  return true;
}

bool SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
  if (!validTrack(track, "addAnimation")) return false;
  const AnimationData* animation = animationOrLog(name, "addAnimation");
  if (!animation) return false;
  Track& t = tracks_[static_cast<size_t>(track)];
  // Null only for a track that has neither a current nor a waiting entry. Once one entry waits,
  // the next one counts from it, not from the track's own wait.
  const TrackEntry* previous = !t.queue.empty() ? &t.queue.back() : t.current ? &*t.current : nullptr;
  TrackEntry entry{name, loop, 0, 0, animation->duration, false};
  if (!previous) {
    entry.delay = std::max(delay, 0.0f);
    if (entry.delay == 0) {
      // Starting here instead of in the next update() lets current() report the entry at once.
      t.current = entry;
      t.waited = 0;
    } else {
      t.queue.push_back(entry);
    }
    return true;
  }
  // With a previous duration of 2, a delay of 0.5 stays 0.5, 0 becomes 2, -0.5 becomes 1.5, and -3
  // is raised from -1 to 0.
  entry.delay = std::max(delay > 0 ? delay : previous->duration + delay, 0.0f);
  t.queue.push_back(entry);
  return true;
}

void SkeletonAnimation::clearTrack(int track) {
  if (!validTrack(track, "clearTrack")) return;
  // Replacing the whole Track also zeroes waited, so an entry queued later waits its full delay.
  tracks_[static_cast<size_t>(track)] = Track{};
}

void SkeletonAnimation::clearTracks() {
  for (auto& t : tracks_) t = Track{};
}

const SkeletonAnimation::TrackEntry* SkeletonAnimation::current(int track) const {
  // The queries answer a track outside the range with nothing and log no line, unlike the calls
  // that change tracks.
  if (track < 0 || track >= kMaxTracks) return nullptr;
  const auto& t = tracks_[static_cast<size_t>(track)];
  return t.current ? &*t.current : nullptr;
}

std::string SkeletonAnimation::currentAnimationName(int track) const {
  const TrackEntry* entry = current(track);
  return entry ? entry->animation : std::string();
}

std::vector<SkeletonAnimation::TrackEntry> SkeletonAnimation::queue(int track) const {
  if (track < 0 || track >= kMaxTracks) return {};
  const auto& q = tracks_[static_cast<size_t>(track)].queue;
  // A copy, so the caller's list is unaffected when update() later pops entries.
  return {q.begin(), q.end()};
}

// Pose ----------------------------------------------------------------------------------

void SkeletonAnimation::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

void SkeletonAnimation::setBonesToSetupPose() {
  if (!data_) return;
  const auto& setup = data_->bones();
  for (size_t i = 0; i < setup.size(); ++i) {
    const BoneData& b = setup[i];
    bones_[i] = BonePose{b.name, b.parent, b.x, b.y, b.rotation, b.scaleX, b.scaleY, {}};
  }
  // The {} given to toNode above is only a filler. This flag makes updateWorld() compute the real
  // transform before a getter hands the bone out.
  worldDirty_ = true;
}

// Slots hold no transforms, so the bones' node-space transforms stay valid here and need no flag.
void SkeletonAnimation::setSlotsToSetupPose() {
  if (!data_) return;
  const auto& setup = data_->slots();
  for (size_t i = 0; i < setup.size(); ++i)
    slots_[i] = SlotPose{setup[i].name, setup[i].bone, setup[i].attachment, setup[i].color};
}

// Needs data_ and a time already wrapped or clamped by update(). Bone keys are relative to the
// setup pose, not to the current one, so applying the same time twice gives the same result and
// nothing accumulates from frame to frame.
void SkeletonAnimation::apply(const AnimationData& animation, float time) {
  const auto& setup = data_->bones();
  for (const BoneTimeline& timeline : animation.boneTimelines) {
    const int i = keyAt(KeyTimes{timeline.keys}, time);
    if (i < 0) continue;
    const TimelineKey& k = timeline.keys[static_cast<size_t>(i)];
    // At the last key, next is that same key, so the differences below are zero and the value is
    // held.
    const TimelineKey& next = timeline.keys[std::min(static_cast<size_t>(i) + 1, timeline.keys.size() - 1)];
    const float f = mix(timeline.keys, i, time);
    const BoneData& s = setup[static_cast<size_t>(timeline.bone)];
    BonePose& bone = bones_[static_cast<size_t>(timeline.bone)];
    switch (timeline.kind) {
      case BoneTimeline::Kind::Rotate:
        // Only the difference is wrapped, not the sum. With a setup rotation of 10 and keys 170
        // and -170, halfway gives 10 + 170 + 20 * 0.5 = 190, which is fine for sine and cosine.
        bone.rotation = s.rotation + k.values[0] + wrapDegrees(next.values[0] - k.values[0]) * f;
        break;
      case BoneTimeline::Kind::Translate:
        bone.x = s.x + k.values[0] + (next.values[0] - k.values[0]) * f;
        bone.y = s.y + k.values[1] + (next.values[1] - k.values[1]) * f;
        break;
      case BoneTimeline::Kind::Scale:
        // Scale keys multiply the setup value where the other kinds add to it: setup 2 with keys 1
        // and 3 gives 4 halfway.
        bone.scaleX = s.scaleX * (k.values[0] + (next.values[0] - k.values[0]) * f);
        bone.scaleY = s.scaleY * (k.values[1] + (next.values[1] - k.values[1]) * f);
        break;
    }
  }
  for (const SlotColorTimeline& timeline : animation.colorTimelines) {
    const int i = keyAt(KeyTimes{timeline.keys}, time);
    if (i < 0) continue;
    const TimelineKey& k = timeline.keys[static_cast<size_t>(i)];
    const TimelineKey& next = timeline.keys[std::min(static_cast<size_t>(i) + 1, timeline.keys.size() - 1)];
    const float f = mix(timeline.keys, i, time);
    float c[4];
    for (int n = 0; n < 4; ++n) c[n] = k.values[n] + (next.values[n] - k.values[n]) * f;
    // Colour keys replace the slot's setup colour; they do not tint it.
    slots_[static_cast<size_t>(timeline.slot)].color = {c[0], c[1], c[2], c[3]};
  }
  for (const SlotAttachmentTimeline& timeline : animation.attachmentTimelines) {
    // Names cannot be blended, so the last key reached holds until the next one. An empty name
    // hides the slot.
    const int i = keyAt(timeline.times, time);
    if (i >= 0)
      slots_[static_cast<size_t>(timeline.slot)].attachment = timeline.names[static_cast<size_t>(i)];
  }
  worldDirty_ = true;
}

// Content -------------------------------------------------------------------------------

void SkeletonAnimation::updateWorld() const {
  // Only the mutable cache changes here, which lets const getters call it. Several getters between
  // two pose changes share one rebuild.
  if (!worldDirty_) return;
  for (auto& bone : bones_) {
    const AffineTransform local = localTransform(bone.x, bone.y, bone.rotation, bone.scaleX, bone.scaleY);
    // Parents come before their children, so theirs is already up to date.
    bone.toNode = bone.parent >= 0 ? local.then(bones_[static_cast<size_t>(bone.parent)].toNode) : local;
  }
  worldDirty_ = false;
}

// The reference shows the live poses. After a later update() their toNode values are out of date
// until a getter runs updateWorld() again.
const std::vector<SkeletonAnimation::BonePose>& SkeletonAnimation::bones() const {
  updateWorld();
  return bones_;
}

const SkeletonAnimation::BonePose* SkeletonAnimation::findBone(const std::string& name) const {
  // Poses sit at the positions of their setup data.
  const int i = data_ ? data_->findBone(name) : -1;
  if (i < 0) return nullptr;
  updateWorld();
  return &bones_[static_cast<size_t>(i)];
}

const SkeletonAnimation::SlotPose* SkeletonAnimation::findSlot(const std::string& name) const {
  const int i = data_ ? data_->findSlot(name) : -1;
  return i < 0 ? nullptr : &slots_[static_cast<size_t>(i)];
}

std::vector<std::string> SkeletonAnimation::animationNames() const {
  std::vector<std::string> names;
  if (data_)
    for (const auto& a : data_->animations()) names.push_back(a.name);
  return names;
}

bool SkeletonAnimation::hasAnimation(const std::string& name) const {
  return data_ && data_->findAnimation(name);
}

float SkeletonAnimation::animationDuration(const std::string& name) const {
  const AnimationData* a = data_ ? data_->findAnimation(name) : nullptr;
  // Not 0, because an animation whose only keys are at time 0 really has a duration of 0.
  return a ? a->duration : -1;
}

std::vector<SkeletonAnimation::AttachmentQuad> SkeletonAnimation::attachmentQuads() const {
  std::vector<AttachmentQuad> quads;
  if (!data_) return quads;
  updateWorld();
  for (size_t s = 0; s < slots_.size(); ++s) {
    const SlotPose& slot = slots_[s];
    if (slot.attachment.empty()) continue;
    // Also null for a kind of attachment the reader leaves out, such as a mesh, so that slot adds
    // no quad.
    const RegionAttachmentData* att = data_->findAttachment(static_cast<int>(s), slot.attachment);
    if (!att) continue;
    AttachmentQuad q;
    q.slot = slot.name;
    q.attachment = att->name;
    q.region = att->path;
    q.color = times(slot.color, att->color);
    // The box is centred on the attachment's origin, so its rotation and scale work about the
    // middle.
    float left = -att->width / 2, bottom = -att->height / 2;
    float right = att->width / 2, top = att->height / 2;
    if (const AtlasRegion* region = atlas_ ? atlas_->findRegion(att->path) : nullptr) {
      // Stripped whitespace: the packed picture covers only part of the attachment's box.
      const float origW = region->original.width > 0 ? region->original.width : region->bounds.size.width;
      const float origH = region->original.height > 0 ? region->original.height : region->bounds.size.height;
      // With no usable size the full box is kept, which avoids a division by zero.
      if (origW > 0 && origH > 0) {
        // For a width of 100, an original width of 50, an offset of 10 and a packed width of 30,
        // sx is 2, so left is -50 + 20 = -30 and right is -30 + 60 = 30.
        const float sx = att->width / origW;
        const float sy = att->height / origH;
        left += region->offset.x * sx;
        bottom += region->offset.y * sy;
        right = left + region->bounds.size.width * sx;
        top = bottom + region->bounds.size.height * sy;
      }
      q.textureRect = region->bounds;
      // The corners are not turned for a rotated region, so the renderer has to allow for it when
      // it picks texture coordinates.
      q.rotated = region->rotated;
      // A page index outside the list leaves the texture null, which means a placeholder. The raw
      // pointer relies on pages_ to keep the picture alive, so quads should not be used after the
      // node is gone.
      if (region->page >= 0 && static_cast<size_t>(region->page) < pages_.size())
        q.texture = pages_[static_cast<size_t>(region->page)].get();
    } else if (atlas_) {
      // Reached only with an atlas, since init() has already logged a missing or malformed one.
      // This can run on each draw, hence logOnce().
      Director::instance().fileSystem().logOnce("skeleton \"" + name_ + "\": the atlas has no region \"" +
                                                att->path + "\"; drawing a placeholder");
    }
    // Goes from the attachment's space to the bone's, then to the node's. The bone index needs no
    // check because the reader refuses slots with an unknown bone.
    const AffineTransform toNode =
        localTransform(att->x, att->y, att->rotation, att->scaleX, att->scaleY)
            .then(bones_[static_cast<size_t>(slot.bone)].toNode);
    q.corners[0] = toNode.apply(Point{left, bottom});
    q.corners[1] = toNode.apply(Point{right, bottom});
    q.corners[2] = toNode.apply(Point{right, top});
    q.corners[3] = toNode.apply(Point{left, top});
    quads.push_back(std::move(q));
  }
  return quads;
}

// Node ----------------------------------------------------------------------------------

void SkeletonAnimation::onEnter() {
  Node::onEnter();
  // Also after a removal with cleanup, which dropped the update hook.
  scheduleUpdate();
}

void SkeletonAnimation::update(float dt) {
  if (!data_) return;
  // A negative product becomes 0, so track time never runs backwards. The tracks are still applied
  // then, so a held animation goes on overwriting the properties it keys.
  const float delta = std::max(0.0f, dt * timeScale_);
  for (Track& t : tracks_) {
    if (!t.current) {
      if (t.queue.empty()) continue;
      t.waited += delta;
      if (t.waited < t.queue.front().delay) continue;
      t.current = t.queue.front();
      // With a delay of 0.5, 0.4 already waited and a delta of 0.3, the entry starts 0.2 seconds
      // in.
      t.current->time = t.waited - t.queue.front().delay;
      t.queue.pop_front();
      t.waited = 0;
    } else {
      t.current->time += delta;
    }
    // A long frame may pass several short queued entries at once.
    while (!t.queue.empty() && t.current->time >= t.queue.front().delay) {
      // At time 1.7 with queued delays of 1 and 0.5, the first switch carries 0.7, which passes
      // the second delay too, and the last entry starts at 0.2. Each turn removes an entry, so the
      // loop ends.
      const float carry = t.current->time - t.queue.front().delay;
      t.current = t.queue.front();
      t.current->time = carry;
      t.queue.pop_front();
    }
    TrackEntry& e = *t.current;
    if (!e.loop && e.time >= e.duration) e.complete = true;
  }
  // A separate pass, so the clocks and queues of all tracks are settled before the first pose
  // value is written.
  for (const Track& t : tracks_) {
    if (!t.current) continue;
    const TrackEntry& e = *t.current;
    const AnimationData* animation = data_->findAnimation(e.animation);
    if (!animation) continue;
    // With a duration of 2, time 5 plays at 1 when looping and holds at 2 otherwise. The stored
    // time is not wrapped, because queued delays are measured against it. A duration of 0 must
    // avoid fmod(), which would give NaN.
    const float time = e.loop && e.duration > 0 ? std::fmod(e.time, e.duration) : std::min(e.time, e.duration);
    apply(*animation, time);
  }
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& toWorld) {
  if (data_) renderer.drawSkeleton(*this, toWorld);
}

}  // namespace engine
