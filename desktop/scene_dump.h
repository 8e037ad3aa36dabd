#pragma once
// The scene tree as JSON, for the script's dump command.

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

/// A value rounded to 6 decimals, so float noise does not clutter dumps and traces.
double roundForJson(double value);

/// node and its subtree: class name, tag, z, position, anchor, content size, scale x/y,
/// rotation, opacity, visible, picture file (sprites), label text (labels), current
/// animation per track (skeletons), number of running actions, children in draw order.
nlohmann::ordered_json dumpNode(const engine::Node& node);

/// The running scene as dumpNode() gives it, with the virtual time: {"t", "scene"}; the
/// scene is null when none runs.
nlohmann::ordered_json dumpRunningScene();
