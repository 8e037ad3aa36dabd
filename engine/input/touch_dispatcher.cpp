#include "engine/input/touch_dispatcher.h"

namespace engine {

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

}  // namespace engine
