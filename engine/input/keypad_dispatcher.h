#pragma once
// Delivers the back key to the layers that asked for it.

namespace engine {

class KeypadDispatcher {
 public:
  KeypadDispatcher();
  ~KeypadDispatcher();
};

}  // namespace engine
