#pragma once
// Every action and ease of the engine. Run one with Node::runAction(); it starts at once
// and first advances in the next frame (see engine/time/action.h for the timing rules).

#include "engine/actions/cardinal_spline.h"
#include "engine/actions/composite_actions.h"
#include "engine/actions/ease_actions.h"
#include "engine/actions/frame_animation.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
