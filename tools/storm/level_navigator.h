#pragma once
// The storm's way into a level, as a child takes it: from any screen back to the level
// chooser (the back key in a level, the play sign on the title screen, the back key to close
// a language popup), then swipes along the paging strip until the level's button is the
// centre one, and a tap on it. The buttons are found in the chooser's scene. Main thread.

#include <string>

namespace storm {

class StormPlayer;

class LevelNavigator {
 public:
  /// Game time the way may take before it counts as a dead end, in frames.
  static constexpr long long kMostFrames = 60 * 60;
  /// Game time a chosen level may take to show before the chooser is left and reopened.
  static constexpr long long kChosenLevelFrames = 150;
  /// A view shrunk below this share (percent) first gets its full height back: squeezed
  /// flatter, nothing can be aimed at, and the chooser's centre button leaves the box in
  /// which taps on it count.
  static constexpr float kLeastScalePercent = 60;

  explicit LevelNavigator(StormPlayer& player) : player_(player) {}

  /// Goes into level (1..13) and returns true once it runs; on a dead end records the
  /// failure "no way into the level" with the screen it stuck on and returns false.
  bool enter(int level);

 private:
  void tap(float x, float y);
  void chooserStep(int level);

  StormPlayer& player_;
  long long chosenFor_ = 0;  // frames the chooser has had a level on its way
  std::string lastStep_;     // for the report of a dead end
};

}  // namespace storm
