#pragma once
// A skeletal animation node: a JSON skeleton with its text atlas, played on tracks.
//
// Each track has a current entry and a queue. Per frame, track time advances by the frame's
// dt times the time scale; then every track applies its current animation, lower tracks
// first, so a higher track wins where both key the same property. An animation only sets
// what it has keys for; everything else keeps its pose (setToSetupPose() resets it).
// Keys are interpolated linearly (rotation the short way round); before an animation's
// first key a timeline changes nothing.
//
// Queue rule: an entry added with addAnimation() starts when the entry before it (the last
// queued one, else the current one) has played for `delay` seconds, counted from that
// entry's own start. A delay <= 0 means "the previous entry's duration plus delay", so 0
// starts it right as the previous animation ends its first pass (a looping one is cut
// there). On an empty track the entry starts after max(delay, 0) seconds. The time past the
// switch carries into the new entry. A finished non-looping entry stays current, holding
// its last pose, and reports complete.
//
// A missing or malformed skeleton gives an empty node (no bones, no animations), logged
// once; a missing or malformed atlas, or a missing atlas picture, leaves the skeleton
// working and drawn with placeholders.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/node/atlas.h"
#include "engine/node/node.h"
#include "engine/node/texture.h"

namespace engine {

class SkeletonData;
struct AnimationData;

class SkeletonAnimation : public Node {
 public:
  /// Tracks numbered 0 .. kMaxTracks - 1; other numbers are logged and ignored.
  static constexpr int kMaxTracks = 16;

  /// One animation playing, or queued, on a track.
  struct TrackEntry {
    std::string animation;
    bool loop = false;
    float delay = 0;     // queued: seconds into the previous entry at which this one starts
    float time = 0;      // seconds played (track time, already multiplied by the time scale)
    float duration = 0;  // the animation's length, seconds
    bool complete = false;  // a non-looping entry that has played its whole duration
  };

  /// The current local pose of a bone and its transform to the node's space.
  struct BonePose {
    std::string name;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    AffineTransform toNode;
  };

  /// What a slot shows now.
  struct SlotPose {
    std::string name;
    int bone = 0;
    std::string attachment;  // empty: nothing
    Color4F color;
  };

  /// One region attachment as drawn now, in the node's space.
  struct AttachmentQuad {
    std::string slot;
    std::string attachment;
    std::string region;       // the atlas region it wants
    Point corners[4];         // bottom-left, bottom-right, top-right, top-left of the picture
    Texture* texture = nullptr;  // the atlas page's picture; null: draw a placeholder
    Rect textureRect;         // the region in the page, pixels from the top-left, unrotated size
    bool rotated = false;     // the region is stored turned by 90 degrees
    Color4F color;            // the slot's colour times the attachment's
  };

  /// Loads jsonFile and atlasFile through the director's file system; scale multiplies
  /// the skeleton's lengths and positions. Never null (bad files give an empty or
  /// placeholder-drawn skeleton).
  static RefPtr<SkeletonAnimation> create(const std::string& jsonFile, const std::string& atlasFile,
                                          float scale = 1);
  using Node::init;
  /// Builds from the two files; always true.
  bool init(const std::string& jsonFile, const std::string& atlasFile, float scale);
  ~SkeletonAnimation() override;

  // Animation ---------------------------------------------------------------------------

  /// Plays name on track now, dropping the track's queue. An unknown name (or track) is
  /// logged and changes nothing; false then.
  bool setAnimation(int track, const std::string& name, bool loop);
  /// Queues name on track after its last entry (see the queue rule above). An unknown name
  /// is logged and changes nothing; false then.
  bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
  /// Empties track (current entry and queue); the pose stays as it is.
  void clearTrack(int track = 0);
  void clearTracks();
  /// Multiplies the speed of every track; 1 is normal, 0 holds. Negative values hold too.
  void setTimeScale(float scale) { timeScale_ = scale; }
  float timeScale() const { return timeScale_; }

  /// The current entry of track, or null when it plays nothing. Valid until the next
  /// update or animation call.
  const TrackEntry* current(int track = 0) const;
  /// The current animation's name on track; empty when none.
  std::string currentAnimationName(int track = 0) const;
  /// The entries waiting on track, next first.
  std::vector<TrackEntry> queue(int track = 0) const;

  // Pose --------------------------------------------------------------------------------

  /// Puts bones and slots back to the setup pose.
  void setToSetupPose();
  void setBonesToSetupPose();
  /// Puts slots (attachment and colour) back to the setup pose; bones keep theirs.
  void setSlotsToSetupPose();

  // Content -----------------------------------------------------------------------------

  /// False for a skeleton that failed to load.
  bool isLoaded() const { return data_ != nullptr; }
  /// True when the atlas was read (its pictures may still be missing).
  bool hasAtlas() const { return atlas_.has_value(); }
  const std::vector<BonePose>& bones() const;
  const std::vector<SlotPose>& slots() const { return slots_; }
  /// The bone called name in its current pose, or null.
  const BonePose* findBone(const std::string& name) const;
  const SlotPose* findSlot(const std::string& name) const;
  /// Animation names in the file.
  std::vector<std::string> animationNames() const;
  bool hasAnimation(const std::string& name) const;
  /// The animation's duration in seconds; -1 when there is none of that name.
  float animationDuration(const std::string& name) const;
  /// The region attachments shown now, in draw order (the slots' order).
  std::vector<AttachmentQuad> attachmentQuads() const;

  // Node --------------------------------------------------------------------------------

  void onEnter() override;
  /// Advances the tracks by dt seconds and applies them (called by the scheduler).
  void update(float dt) override;
  void draw(Renderer& renderer, const AffineTransform& toWorld) override;

 private:
  struct Track {
    std::optional<TrackEntry> current;
    std::deque<TrackEntry> queue;
    float waited = 0;  // seconds an empty track has waited for its first queued entry
  };

  bool validTrack(int track, const char* call) const;
  const AnimationData* animationOrLog(const std::string& name, const char* call) const;
  void apply(const AnimationData& animation, float time);
  void updateWorld() const;

  std::unique_ptr<SkeletonData> data_;
  std::optional<Atlas> atlas_;
  std::vector<RefPtr<Texture>> pages_;  // per atlas page; null when its picture is missing
  std::string name_;                    // the JSON file, for log lines
  std::vector<Track> tracks_;
  float timeScale_ = 1;
  mutable std::vector<BonePose> bones_;
  std::vector<SlotPose> slots_;
  mutable bool worldDirty_ = true;
};

}  // namespace engine
