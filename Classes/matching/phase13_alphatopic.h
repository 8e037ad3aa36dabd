#pragma once
// Level 13: match each object picture with the word, in the current language, that names
// its shape.

#include <array>
#include <string>

#include "MatchingQuiz.h"
#include "engine/base/ref.h"
#include "engine/node/scene.h"

/// The level's grids, the same slots as level 7's, design points.
extern const SlotTable array_point_13;
extern const SlotTable array_point1_13;
extern const SlotTable array_point2_13;

class phase13_alphatopic : public MatchingQuiz {
 public:
  /// The localisation key of each word number 1..8 (entry 0 unused).
  static constexpr const char* kWordKeys[kMaxSlots + 1] = {
      nullptr, "circle", "heart", "hexagon", "oval", "pentagon", "rectangle", "square", "star"};
  /// The word number whose font size some languages shrink ("hexagon").
  static constexpr int kLongWord = 3;
  static constexpr const char* kWordFont = "Bubblegum";
  static constexpr float kWordFontSize = 27;
  static constexpr int kWordZ = 55;
  /// Seconds from the unlock step to the level chooser.
  static constexpr float kEndDelay = 2.0f;

  /// The font size of word number in language column (0..10; others as any other).
  static float wordFontSize(int column, int number);

  /// A built layer, or null when its build fails.
  static engine::RefPtr<phase13_alphatopic> create();
  /// A new scene holding a new layer (what the level chooser opens).
  static engine::RefPtr<engine::Scene> scene();

  phase13_alphatopic();

  /// Timer callback: the level chooser, at once, without a transition.
  void redirect_level(float dt = 0);

  /// Word number 1..8 as last looked up (each round looks up its numbers 1..n anew); empty
  /// before any lookup and outside 1..8.
  const std::string& word(int number) const;

 protected:
  void addPartner(int k, int number) override;
  void prepareRound(int slots) override;
  void scheduleEnd() override;

 private:
  std::array<std::string, kMaxSlots + 1> words_;
};
