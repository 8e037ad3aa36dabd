#include "engine/input/keypad_dispatcher.h"

namespace engine {

KeypadDispatcher::KeypadDispatcher() = default;
KeypadDispatcher::~KeypadDispatcher() = default;

}  // namespace engine
