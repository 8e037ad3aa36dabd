#pragma once
// The application delegate: launch, going to the background and coming back.

#include "engine/base/application.h"

/// The highest unlocked level, mirrored in the stored int "LevelNo"; 0 until launch.
/// Main thread.
extern int LevelNo1;
/// The device language id of the current language (never a column: see Localisation.h);
/// 10 until launch. Main thread.
extern int LanguageID;

/// Stored int: the highest unlocked level.
inline constexpr const char* kLevelNoKey = "LevelNo";
/// Stored bool: written false at every launch, read by nothing.
inline constexpr const char* kGameFirstTimeKey = "GAmeFirstTime";

class AppDelegate : public engine::Application {
 public:
  AppDelegate() = default;
  ~AppDelegate() override = default;

  /// Reads the progress (a stored "LevelNo" that is missing, below 1 or not an int gives 1,
  /// stored; the last two are logged), sets the design resolution and the language, tells
  /// the Java part the language twice, sets 60 frames per second and runs the splash scene.
  /// True.
  bool launch() override;
  /// Stops the animation, pauses music and effects, mutes effects.
  void didEnterBackground() override;
  /// Starts the animation, resumes effects at 1.0 and music at 0.2 (0 when muted).
  void willEnterForeground() override;
};
