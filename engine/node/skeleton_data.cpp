/*
 * Turns skeleton JSON into tables linked by index, which playback reads without further checks on
 * names. parse() tests the size and scale, parses the text and hands the tree to
 * SkeletonJsonReader. That reads bones, slots, the default skin and animations in this order,
 * because the later sections refer to bones and slots by name. An unknown name rejects the whole
 * file. Faults met on the way are thrown and caught in parse(), which drops the half-filled data
 * and returns null with a reason.
 */
#include "engine/node/skeleton_data.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;

namespace {

// Nesting deeper than this inside one animation is not searched for key times.
constexpr int kMaxAnimationDepth = 64;

// Thrown by the reader and its helpers. It does not derive from std::exception, so parse() needs a
// handler of its own for it.
struct Malformed {
  std::string why;
};

// Points into the parsed tree, so it is valid only while that lives. A parent that is not an
// object also gives null: a bone entry that is a bare number reads as having no name and is
// refused for that.
const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// A missing or null value gives the fallback, but a value of the wrong type rejects the file.
float number(const Json& object, std::string_view key, float fallback) {
  const Json* v = member(object, key);
  if (!v || v->is_null()) return fallback;
  if (!v->is_number()) throw Malformed{"\"" + std::string(key) + "\" is not a number"};
  const double d = v->get<double>();
  // Tested as a double, before narrowing. The limit lies well inside float's range of about
  // 3.4e38, so the cast below cannot overflow.
  if (!std::isfinite(d) || std::fabs(d) > 1e30) throw Malformed{"\"" + std::string(key) + "\" is out of range"};
  return static_cast<float>(d);
}

std::string text(const Json& object, std::string_view key, const std::string& fallback = {}) {
  const Json* v = member(object, key);
  if (!v || v->is_null()) return fallback;
  if (!v->is_string()) throw Malformed{"\"" + std::string(key) + "\" is not a string"};
  return v->get<std::string>();
}

Color4F hexColor(const std::string& hex) {
  if (hex.size() != 8 && hex.size() != 6) throw Malformed{"colour \"" + hex + "\" is not RRGGBBAA"};
  // Alpha starts at 1 and keeps that value when only six digits are given.
  float channel[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    int value = 0;
    for (size_t k = 0; k < 2; ++k) {
      const char c = hex[i * 2 + k];
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0) throw Malformed{"colour \"" + hex + "\" is not hexadecimal"};
      value = value * 16 + d;
    }
    // Two digits make one channel: "80" is 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
    channel[i] = static_cast<float>(value) / 255.0f;
  }
  return {channel[0], channel[1], channel[2], channel[3]};
}

Color4F colorOf(const Json& object) {
  const std::string hex = text(object, "color");
  return hex.empty() ? Color4F{} : hexColor(hex);
}

// A missing or null list reads as empty, so callers can loop without a test. kEmpty is static
// because a reference to it is returned.
const Json& array(const Json& parent, std::string_view key, const std::string& where) {
  static const Json kEmpty = Json::array();
  const Json* v = member(parent, key);
  if (!v || v->is_null()) return kEmpty;
  if (!v->is_array()) throw Malformed{where + " \"" + std::string(key) + "\" is not a list"};
  return *v;
}

// The largest "time" anywhere below v, so timelines this reader skips still count.
float largestKeyTime(const Json& v, int depth) {
  // Without this stop the recursion would go as deep as the file nests.
  if (depth > kMaxAnimationDepth) return 0;
  // Starting at 0 means negative times do not count and an animation without times lasts 0
  // seconds. Bone keys up to 1 and an event at 1.5 give 1.5.
  float best = 0;
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it.key() == "time" && it->is_number()) {
        const double t = it->get<double>();
        if (std::isfinite(t)) best = std::max(best, static_cast<float>(t));
      } else if (it->is_structured()) {
        best = std::max(best, largestKeyTime(*it, depth + 1));
      }
    }
  } else if (v.is_array()) {
    for (const auto& e : v) best = std::max(best, largestKeyTime(e, depth + 1));
  }
  return best;
}

// Any other curve, such as a list of numbers, is not stepped and so is played as linear.
bool isStepped(const Json& key) {
  const Json* curve = member(key, "curve");
  return curve && curve->is_string() && curve->get<std::string>() == "stepped";
}

// Playback searches the keys in ascending time. The sort is stable, so of keys with equal times
// the one written last stays last, and that is the one playback picks.
void sortKeys(std::vector<TimelineKey>& keys) {
  std::stable_sort(keys.begin(), keys.end(),
                   [](const TimelineKey& a, const TimelineKey& b) { return a.time < b.time; });
}

}  // namespace

// Appends to the SkeletonData it is given, so it expects an empty one and is used for a single
// read(). It holds a reference, so the data must outlive it.
class SkeletonJsonReader {
 public:
  SkeletonJsonReader(SkeletonData& data, float scale) : d_(data), scale_(scale) {}

  void read(const Json& root) {
    if (!root.is_object()) throw Malformed{"the top level is not an object"};
    readBones(array(root, "bones", "the skeleton's"));
    if (d_.bones_.empty()) throw Malformed{"it has no bones"};
    readSlots(array(root, "slots", "the skeleton's"));
    // One attachment map per slot, made even when the file has no skins, so slot indices fit skin_
    // as well.
    d_.skin_.resize(d_.slots_.size());
    if (const Json* skins = member(root, "skins")) readSkins(*skins);
    if (const Json* animations = member(root, "animations")) {
      if (!animations->is_object()) throw Malformed{"\"animations\" is not an object"};
      // This JSON type keeps object members sorted by key, so animations are stored by name and
      // not in file order.
      for (auto it = animations->begin(); it != animations->end(); ++it)
        readAnimation(it.key(), *it);
    }
  }

 private:
  void readBones(const Json& bones) {
    for (const Json& b : bones) {
      BoneData bone;
      bone.name = text(b, "name");
      if (bone.name.empty()) throw Malformed{"a bone has no name"};
      if (d_.findBone(bone.name) >= 0) throw Malformed{"bone \"" + bone.name + "\" is listed twice"};
      const std::string parent = text(b, "parent");
      if (!parent.empty()) {
        // Only bones already read can be found, so a parent listed after its child is refused as
        // unknown. That guarantees parents come first, which updateWorld() depends on when it
        // makes a single pass.
        bone.parent = d_.findBone(parent);
        if (bone.parent < 0) throw Malformed{"bone \"" + bone.name + "\" has an unknown parent \"" + parent + "\""};
      }
      // Lengths and positions take the skeleton's scale; angles and scale factors do not. At a
      // scale of 0.5 an x of 40 becomes 20, while a rotation of 90 stays 90.
      bone.length = number(b, "length", 0) * scale_;
      bone.x = number(b, "x", 0) * scale_;
      bone.y = number(b, "y", 0) * scale_;
      bone.rotation = number(b, "rotation", 0);
      bone.scaleX = number(b, "scaleX", 1);
      bone.scaleY = number(b, "scaleY", 1);
      // Known by name only from here on, so a bone cannot be its own parent.
      d_.boneIndex_.emplace(bone.name, static_cast<int>(d_.bones_.size()));
      // Comes after the index entry, which needs the name before it is moved away and the list's
      // size before it grows; that size is the bone's position.
      d_.bones_.push_back(std::move(bone));
    }
  }

  void readSlots(const Json& slots) {
    for (const Json& s : slots) {
      SlotData slot;
      slot.name = text(s, "name");
      if (slot.name.empty()) throw Malformed{"a slot has no name"};
      const std::string bone = text(s, "bone");
      // A slot without a bone looks up the empty name, which no bone can have, so it is refused
      // below.
      slot.bone = d_.findBone(bone);
      if (slot.bone < 0) throw Malformed{"slot \"" + slot.name + "\" has an unknown bone \"" + bone + "\""};
      slot.attachment = text(s, "attachment");
      slot.color = colorOf(s);
      // A later slot of the same name is kept but never found by name, as before.
      d_.slotIndex_.emplace(slot.name, static_cast<int>(d_.slots_.size()));
      // emplace() keeps the first index of a repeated name. Skin entries are matched by name too,
      // so the later slot gets no attachments and draws nothing.
      d_.slots_.push_back(std::move(slot));
    }
  }

  // Only the skin named "default" is read; others are passed over without an error.
  void readSkins(const Json& skins) {
    // Older files keep skins in an object by name, newer ones in a list of named skins.
    if (skins.is_object()) {
      if (const Json* skin = member(skins, "default")) readSkin(*skin);
    } else if (skins.is_array()) {
      // Here the attachments sit one level deeper than in the object form, under "attachments".
      // Below that both forms have the same shape, so readSkin() serves both.
      for (const Json& skin : skins)
        if (text(skin, "name") == "default")
          if (const Json* attachments = member(skin, "attachments")) readSkin(*attachments);
    } else if (!skins.is_null()) {
      throw Malformed{"\"skins\" is neither an object nor a list"};
    }
  }

  // Expects slot names at the top, attachment names below them and the attachment's values below
  // those.
  void readSkin(const Json& skin) {
    if (!skin.is_object()) throw Malformed{"the default skin is not an object"};
    for (auto slotIt = skin.begin(); slotIt != skin.end(); ++slotIt) {
      const int slot = d_.findSlot(slotIt.key());
      if (slot < 0) throw Malformed{"the default skin names an unknown slot \"" + slotIt.key() + "\""};
      if (!slotIt->is_object()) throw Malformed{"skin slot \"" + slotIt.key() + "\" is not an object"};
      for (auto it = slotIt->begin(); it != slotIt->end(); ++it) {
        const Json& a = *it;
        if (!a.is_object()) throw Malformed{"attachment \"" + it.key() + "\" is not an object"};
        const std::string type = text(a, "type", "region");
        if (type != "region") continue;  // meshes and the like are not drawn
        RegionAttachmentData att;
        att.name = it.key();
        // The path wins over the name, and the name over the key: key "arm" with name "arm2" and
        // no path looks for region "arm2". att.name stays the key, because slots and attachment
        // timelines refer to that.
        att.path = text(a, "path", text(a, "name", att.name));
        att.x = number(a, "x", 0) * scale_;
        att.y = number(a, "y", 0) * scale_;
        att.rotation = number(a, "rotation", 0);
        att.scaleX = number(a, "scaleX", 1);
        att.scaleY = number(a, "scaleY", 1);
        att.width = number(a, "width", 32) * scale_;
        att.height = number(a, "height", 32) * scale_;
        att.color = colorOf(a);
        // If a list holds two skins named "default", they merge, and the later one wins where both
        // have the same attachment.
        d_.skin_[static_cast<size_t>(slot)].insert_or_assign(att.name, std::move(att));
      }
    }
  }

  void readAnimation(const std::string& name, const Json& a) {
    if (!a.is_object()) throw Malformed{"animation \"" + name + "\" is not an object"};
    AnimationData anim;
    anim.name = name;
    // Taken from the whole animation and not from the timelines read below, so it can be longer
    // than the last key that playback uses.
    anim.duration = largestKeyTime(a, 0);
    if (const Json* bones = member(a, "bones")) {
      if (!bones->is_object()) throw Malformed{"animation \"" + name + "\": \"bones\" is not an object"};
      for (auto it = bones->begin(); it != bones->end(); ++it) {
        const int bone = d_.findBone(it.key());
        if (bone < 0) throw Malformed{"animation \"" + name + "\" names an unknown bone \"" + it.key() + "\""};
        readBoneTimelines(anim, bone, *it);
      }
    }
    if (const Json* slots = member(a, "slots")) {
      if (!slots->is_object()) throw Malformed{"animation \"" + name + "\": \"slots\" is not an object"};
      for (auto it = slots->begin(); it != slots->end(); ++it) {
        const int slot = d_.findSlot(it.key());
        if (slot < 0) throw Malformed{"animation \"" + name + "\" names an unknown slot \"" + it.key() + "\""};
        readSlotTimelines(anim, slot, *it);
      }
    }
    // Stores a position and not a pointer, because animations_ may move its elements as it grows.
    d_.animationIndex_.emplace(anim.name, d_.animations_.size());
    d_.animations_.push_back(std::move(anim));
  }

  void readBoneTimelines(AnimationData& anim, int bone, const Json& timelines) {
    const std::string where = "animation \"" + anim.name + "\" bone";
    // Ties a JSON key to its timeline kind. The fallback is the value without effect: a translate
    // key without "x" adds 0, and a scale key without "x" multiplies by 1.
    struct Kind {
      const char* key;
      BoneTimeline::Kind kind;
      float fallback;
    };
    for (const Kind& k : {Kind{"rotate", BoneTimeline::Kind::Rotate, 0}, Kind{"translate", BoneTimeline::Kind::Translate, 0},
                          Kind{"scale", BoneTimeline::Kind::Scale, 1}}) {
      const Json& keys = array(timelines, k.key, where);
      // No timeline is stored for an empty list, so a stored one has at least one key.
      if (keys.empty()) continue;
      BoneTimeline timeline;
      timeline.bone = bone;
      timeline.kind = k.kind;
      for (const Json& key : keys) {
        TimelineKey tk;
        tk.time = number(key, "time", 0);
        tk.stepped = isStepped(key);
        if (k.kind == BoneTimeline::Kind::Rotate) {
          // "angle" wins over "value", but "value" is read first as the fallback, so a malformed
          // one rejects the file even when "angle" is present.
          tk.values[0] = number(key, "angle", number(key, "value", 0));
        } else {
          // Translations are lengths and must follow the skeleton's scale. Scale keys are plain
          // factors, so 2 stays 2 whatever the scale.
          const float unit = k.kind == BoneTimeline::Kind::Translate ? scale_ : 1.0f;
          tk.values[0] = number(key, "x", k.fallback) * unit;
          tk.values[1] = number(key, "y", k.fallback) * unit;
        }
        timeline.keys.push_back(tk);
      }
      sortKeys(timeline.keys);
      anim.boneTimelines.push_back(std::move(timeline));
    }
  }

  void readSlotTimelines(AnimationData& anim, int slot, const Json& timelines) {
    const std::string where = "animation \"" + anim.name + "\" slot";
    if (const Json& keys = array(timelines, "attachment", where); !keys.empty()) {
      SlotAttachmentTimeline timeline;
      timeline.slot = slot;
      // Times and names are sorted as pairs and only then split into parallel lists, as sorting
      // them apart would break the match by index. A key without a name stores an empty one, which
      // hides the slot.
      std::vector<std::pair<float, std::string>> sorted;
      for (const Json& key : keys) sorted.emplace_back(number(key, "time", 0), text(key, "name"));
      std::stable_sort(sorted.begin(), sorted.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (auto& [t, n] : sorted) {
        timeline.times.push_back(t);
        timeline.names.push_back(std::move(n));
      }
      anim.attachmentTimelines.push_back(std::move(timeline));
    }
    if (const Json& keys = array(timelines, "color", where); !keys.empty()) {
      SlotColorTimeline timeline;
      timeline.slot = slot;
      for (const Json& key : keys) {
        TimelineKey tk;
        tk.time = number(key, "time", 0);
        tk.stepped = isStepped(key);
        const Color4F c = colorOf(key);
        // Red, green, blue, alpha is the order in which apply() reads the values back.
        tk.values[0] = c.r;
        tk.values[1] = c.g;
        tk.values[2] = c.b;
        tk.values[3] = c.a;
        timeline.keys.push_back(tk);
      }
      sortKeys(timeline.keys);
      anim.colorTimelines.push_back(std::move(timeline));
    }
  }

  SkeletonData& d_;
  float scale_;
};

// problem is written only on failure; on success it keeps what it held before.
std::unique_ptr<SkeletonData> SkeletonData::parse(std::string_view json, float scale,
                                                  std::string& problem) {
  // init() checks the file's size before reading it, but text can reach parse() by another way, so
  // the limit is kept here too.
  if (json.size() > kMaxJsonBytes) {
    problem = "larger than " + std::to_string(kMaxJsonBytes) + " bytes";
    return nullptr;
  }
  // An infinite or NaN scale would spread into the scaled lengths and positions.
  if (!std::isfinite(scale)) {
    problem = "the scale is not a number";
    return nullptr;
  }
  // With exceptions off, bad text comes back as a discarded value, which is tested next.
  const Json root = Json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) {
    problem = "not valid JSON";
    return nullptr;
  }
  auto data = std::make_unique<SkeletonData>();
  try {
    SkeletonJsonReader(*data, scale).read(root);
  } catch (const Malformed& m) {
    problem = m.why;
    return nullptr;
  } catch (const std::exception& e) {
    // Covers what the libraries throw, such as a failed allocation, so that this too ends as a
    // null result with a reason.
    problem = e.what();
    return nullptr;
  }
  return data;
}

int SkeletonData::findBone(std::string_view name) const {
  const auto it = boneIndex_.find(name);
  return it == boneIndex_.end() ? -1 : it->second;
}

int SkeletonData::findSlot(std::string_view name) const {
  const auto it = slotIndex_.find(name);
  return it == slotIndex_.end() ? -1 : it->second;
}

// The pointer leads into animations_ and would dangle if animations were added afterwards.
const AnimationData* SkeletonData::findAnimation(std::string_view name) const {
  const auto it = animationIndex_.find(name);
  return it == animationIndex_.end() ? nullptr : &animations_[it->second];
}

// Only region attachments of the default skin are stored, so null may also mean a mesh or an
// attachment of another skin.
const RegionAttachmentData* SkeletonData::findAttachment(int slot, std::string_view name) const {
  if (slot < 0 || static_cast<size_t>(slot) >= skin_.size()) return nullptr;
  const auto& attachments = skin_[static_cast<size_t>(slot)];
  auto it = attachments.find(name);
  return it == attachments.end() ? nullptr : &it->second;
}

}  // namespace engine
