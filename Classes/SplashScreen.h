#pragma once
// The first scene of the process: the maker's picture for 2.0 s, then the looping
// background music starts and the title screen replaces this one.

#include "engine/base/ref.h"
#include "engine/node/layer.h"
#include "engine/node/scene.h"

class SplashScreen : public engine::Layer {
 public:
  /// A built splash layer, or null when building fails. Main thread.
  static engine::RefPtr<SplashScreen> create();
  /// A new scene holding a new splash layer (an empty scene, logged, when building fails).
  static engine::RefPtr<engine::Scene> scene();

  ~SplashScreen() override = default;

  /// Hides the Java part's promotions, shows the picture and arms `RunMyScene` at 2.0 s;
  /// takes no touch and no back key. False when the engine layer fails.
  bool init() override;

  /// One-shot timer: starts the music "Tovimarel_Screen 2.mp3" looping at volume 0.04 and
  /// replaces the running scene with the title screen at once.
  void RunMyScene(float dt);
};

/// Seconds the splash picture stays before the title screen.
inline constexpr float kSplashSeconds = 2.0f;
/// The background music of the whole process, started by the splash screen.
inline constexpr const char* kBackgroundMusic = "Tovimarel_Screen 2.mp3";
