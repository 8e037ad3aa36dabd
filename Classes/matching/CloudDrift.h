#pragma once
// The drifting cloud of the sunny scenes of levels 3 and 8: it drifts to the right edge,
// fades out, comes back in at the left edge, fades in and, when asked, waits; forever.

#include "engine/base/geometry.h"
#include "engine/node/node.h"

/// Seconds of the fade out, of the jump back and of the fade in of each pass.
inline constexpr float kCloudTurnSeconds = 0.1f;

/// Runs the drift on cloud: to `to` in seconds, then back to `back`, then a wait of wait
/// seconds (none when 0). Points are in the cloud's parent's space.
void runCloudDrift(engine::Node& cloud, engine::Point to, float seconds, engine::Point back, float wait);
