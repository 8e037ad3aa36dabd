#pragma once
// The setup pose and the animations of a skeleton, read from the spine-like JSON format.
//
// Read: bones (name, parent, x, y, rotation, scaleX, scaleY, length), slots (name, bone,
// attachment, color), the default skin's region attachments, and for each animation its
// bone rotate / translate / scale timelines and its slot attachment / color timelines.
// Other attachment kinds (meshes, bounding boxes...) and other timelines (events, draw
// order, deform, constraints) are skipped, but their key times still count toward an
// animation's duration. Bezier curves are evaluated as straight lines; "stepped" holds.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/string_hash.h"

namespace engine {

struct BoneData {
  std::string name;
  int parent = -1;  // index of a bone listed before this one, -1 for a root
  float length = 0, x = 0, y = 0;
  float rotation = 0;  // degrees, counter-clockwise
  float scaleX = 1, scaleY = 1;
};

struct SlotData {
  std::string name;
  int bone = 0;
  std::string attachment;  // empty: nothing shown in the setup pose
  Color4F color;
};

struct RegionAttachmentData {
  std::string name;
  std::string path;  // the atlas region's name (the name when the file gives no path)
  float x = 0, y = 0;  // in the bone's space
  float rotation = 0;  // degrees, counter-clockwise
  float scaleX = 1, scaleY = 1;
  float width = 0, height = 0;
  Color4F color;
};

/// One key of a timeline: a time and up to four values (angle; x, y; r, g, b, a).
struct TimelineKey {
  float time = 0;
  float values[4] = {0, 0, 0, 0};
  bool stepped = false;  // hold the values until the next key
};

struct BoneTimeline {
  enum class Kind { Rotate, Translate, Scale };
  int bone = 0;
  Kind kind = Kind::Rotate;
  std::vector<TimelineKey> keys;  // by time
};

struct SlotColorTimeline {
  int slot = 0;
  std::vector<TimelineKey> keys;
};

struct SlotAttachmentTimeline {
  int slot = 0;
  std::vector<float> times;
  std::vector<std::string> names;  // empty: no attachment from that key on
};

struct AnimationData {
  std::string name;
  float duration = 0;  // seconds: the largest key time of any timeline
  std::vector<BoneTimeline> boneTimelines;
  std::vector<SlotColorTimeline> colorTimelines;
  std::vector<SlotAttachmentTimeline> attachmentTimelines;
};

class SkeletonData {
 public:
  /// Largest JSON text read, in bytes.
  static constexpr size_t kMaxJsonBytes = 32u << 20;

  /// Parses a skeleton; lengths and positions are multiplied by scale. Null with a
  /// reason in problem when the text is not JSON or not a skeleton.
  static std::unique_ptr<SkeletonData> parse(std::string_view json, float scale,
                                             std::string& problem);

  const std::vector<BoneData>& bones() const { return bones_; }
  const std::vector<SlotData>& slots() const { return slots_; }
  const std::vector<AnimationData>& animations() const { return animations_; }
  /// Index of the bone or slot called name, or -1. Constant time.
  int findBone(std::string_view name) const;
  int findSlot(std::string_view name) const;
  /// The animation called name, or null. Constant time.
  const AnimationData* findAnimation(std::string_view name) const;
  /// The default skin's region attachment called name for slot, or null.
  const RegionAttachmentData* findAttachment(int slot, std::string_view name) const;

 private:
  friend class SkeletonJsonReader;
  std::vector<BoneData> bones_;
  std::vector<SlotData> slots_;
  std::vector<std::map<std::string, RegionAttachmentData, std::less<>>> skin_;  // per slot
  std::vector<AnimationData> animations_;
  // Names to positions in the lists above: a walk per lookup made loading quadratic.
  std::unordered_map<std::string, int, StringHash, std::equal_to<>> boneIndex_, slotIndex_;
  std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> animationIndex_;
};

}  // namespace engine
