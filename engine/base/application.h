#pragma once
// The application delegate: the game's launch, background and foreground.

namespace engine {

class Application {
 public:
  virtual ~Application() = default;
  /// Builds the first scene; false stops the game.
  virtual bool launch() = 0;
  /// The app went to the background.
  virtual void didEnterBackground() = 0;
  /// The app came back to the foreground.
  virtual void willEnterForeground() = 0;

  /// Registers this delegate with the director and launches it.
  bool run();
};

}  // namespace engine
