/*
 * Turns the live node tree into ordered JSON. dumpRunningScene() takes the time and the scene from
 * the director, and dumpNode() recurses through the children, adding the extra fields of sprites,
 * labels and skeletons on the way. Nothing is cached, so a dump shows the tree as it stands at the
 * call.
 */
#include "scene_dump.h"

#include <cmath>

#include "engine/node/label.h"
#include "engine/node/node.h"
#include "engine/node/scene.h"
#include "engine/node/skeleton.h"
#include "engine/node/sprite.h"
#include "engine/time/director.h"

using json = nlohmann::ordered_json;

double roundForJson(double value) {
  // Infinity and NaN pass through unchanged; number() turns them into null.
  if (!std::isfinite(value)) return value;
  // 1.23456789 scales to 1234567.89, rounds to 1234568 and comes back as 1.234568.
  const double r = std::round(value * 1e6) / 1e6;
  return r == 0 ? 0.0 : r;  // no "-0.0"
}

namespace {

json pair(float a, float b) { return json::array({roundForJson(a), roundForJson(b)}); }

json number(float v) {
  // JSON has no infinity: a node scaled to 0 can carry one in derived values.
  if (!std::isfinite(v)) return nullptr;
  return roundForJson(v);
}

}  // namespace

json dumpNode(const engine::Node& node) {
  json out;
  out["class"] = node.className();
  out["tag"] = node.tag();
  out["z"] = node.zOrder();
  out["position"] = pair(node.positionX(), node.positionY());
  out["anchor"] = pair(node.anchorPoint().x, node.anchorPoint().y);
  out["size"] = pair(node.contentSize().width, node.contentSize().height);
  out["scaleX"] = number(node.scaleX());
  out["scaleY"] = number(node.scaleY());
  out["rotation"] = number(node.rotation());
  out["opacity"] = node.opacity();
  out["visible"] = node.isVisible();
  if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node))
    out["picture"] = sprite->fileName();
  if (const auto* label = dynamic_cast<const engine::Label*>(&node)) out["text"] = label->string();
  if (const auto* skeleton = dynamic_cast<const engine::SkeletonAnimation*>(&node)) {
    json tracks = json::array();
    for (int track = 0; track < engine::SkeletonAnimation::kMaxTracks; ++track) {
      const engine::SkeletonAnimation::TrackEntry* entry = skeleton->current(track);
      // An idle track is left out, so a reader must go by the "track" number, not by the position
      // in the array.
      if (!entry) continue;
      tracks.push_back({{"track", track}, {"animation", entry->animation}, {"loop", entry->loop}});
    }
    out["animations"] = std::move(tracks);
  }
  out["actions"] = node.numberOfRunningActions();
  json children = json::array();
  for (const auto& child : node.children()) children.push_back(dumpNode(*child));
  out["children"] = std::move(children);
  return out;
}

json dumpRunningScene() {
  engine::Director& director = engine::Director::instance();
  json out;
  out["t"] = roundForJson(director.time());
  const engine::Scene* scene = director.runningScene();
  // The null is wrapped in json because both branches of the conditional need one type.
  out["scene"] = scene ? dumpNode(*scene) : json(nullptr);
  return out;
}
