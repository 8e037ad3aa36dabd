#pragma once
// Delivers the back key to the layers that asked for it.
//
// Every registered delegate gets the key, the newest registration first. A delegate that is
// a node hears it only while it belongs to the director's running scene (during a fade: the
// incoming scene). Removing a delegate acts at once, also while the key is being delivered;
// one added meanwhile first hears the next press. Main thread only.

#include <memory>
#include <vector>

namespace engine {

/// Receives the device's keys.
class KeypadDelegate {
 public:
  virtual ~KeypadDelegate() = default;
  /// The back key was pressed and released.
  virtual void keyBackClicked() {}
};

class KeypadDispatcher {
 public:
  KeypadDispatcher();
  ~KeypadDispatcher();
  KeypadDispatcher(const KeypadDispatcher&) = delete;
  KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

  /// Registers delegate (not owned; it must be removed before it dies); a second
  /// registration of the same delegate is ignored.
  void addDelegate(KeypadDelegate* delegate);
  /// Unregisters delegate at once; unknown delegates are ignored.
  void removeDelegate(KeypadDelegate* delegate);
  /// True while delegate is registered.
  bool isRegistered(const KeypadDelegate* delegate) const;

  /// Calls keyBackClicked() on the delegates (see the order above).
  void dispatchBackClicked();

 private:
  struct Entry {
    KeypadDelegate* delegate = nullptr;  // null once removed
  };
  std::vector<std::shared_ptr<Entry>> entries_;  // oldest first
};

}  // namespace engine
