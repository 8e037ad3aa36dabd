#pragma once
// Level 7: match each object picture with the picture of its shape.

#include "MatchingQuiz.h"
#include "engine/base/ref.h"
#include "engine/node/scene.h"

/// The level's grids: 2x2, 3x2 and 4x2 slots, design points.
extern const SlotTable array_point;
extern const SlotTable array_point1;
extern const SlotTable array_point2;

class phase7_pictopic : public MatchingQuiz {
 public:
  /// printf format of shape picture number 1..8.
  static constexpr const char* kShapePictureFormat = "phase7_shape%d.png";
  /// Seconds from the unlock step to the level chooser.
  static constexpr float kEndDelay = 1.5f;

  /// A built layer, or null when its build fails.
  static engine::RefPtr<phase7_pictopic> create();
  /// A new scene holding a new layer (what the level chooser opens).
  static engine::RefPtr<engine::Scene> scene();

  phase7_pictopic();

  /// Timer callback: the level chooser, at once, without a transition.
  void ViewDone(float dt = 0);

 protected:
  void addPartner(int k, int number) override;
  void scheduleEnd() override;
};
