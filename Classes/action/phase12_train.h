#pragma once
// Level 12: three sceneries seen from a train, one after another inside one scene. A column
// of icon rows at the right edge offers shapes, each with the number still to place; the
// child drags a copy of a shape from its icon onto its outline in the scenery. A right drop
// hides the outline, counts the shape down, clicks, praises and bursts stars; the copy goes
// back to its icon. After 8 placements view 2 is built, after 15 view 3, and after the 24th
// the level chooser returns.
//
// The views' contents are phase12_trainViews.h. Timer callbacks keep the names the game
// gives them; every timer is one-shot (re-arming a pending one keeps its first due time)
// but the view scale's. Main thread only.

#include <array>
#include <span>
#include <vector>

#include "LevelFrame.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/node/label.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"
#include "phase12_trainViews.h"

class phase12_train : public LevelLayer {
 public:
  // Pictures, fonts and sounds.
  static constexpr const char* kBackingPicture = "1.png";
  static constexpr const char* kHintPicture = "Phase_2_hint.png";
  static constexpr const char* kCountFont = "helsinki";
  static constexpr float kCountFontSize = 35;
  static constexpr const char* kTapSound = "Phase_2_tap button.mp3";
  /// Praise of a placement, by a fresh random number's remainder by 3.
  static constexpr const char* kPraiseVoices[3] = {"amazing .mp3", "nice 1 .mp3", "doing good .mp3"};

  // Layout, design points.
  static constexpr TrainPoint kHintAt{80, 700};
  /// Where the done particles are asked for (the celebration layer shows them centred).
  static constexpr TrainPoint kDoneAt{512, 384};
  /// Degrees the rectangle's icon and copy are turned.
  static constexpr float kTurnedDegrees = 90;

  // Tags and z orders.
  /// A copy's tag while it rests (it no longer follows the finger).
  static constexpr int kRestTag = 10;
  static constexpr int kColumnZ = 20;
  static constexpr int kCountZ = 55;
  static constexpr int kDraggedZ = 100;
  /// Z of a copy sent back to its icon: below the icon.
  static constexpr int kReturnedZ = 1;
  static constexpr int kHintZ = 500;

  // Timings, seconds.
  static constexpr float kPraiseDelay = 0.1f;
  static constexpr float kBurstDelay = 0.5f;
  static constexpr float kStageDelay = 1.0f;
  static constexpr float kViewSwitchDelay = 5.0f;
  static constexpr float kViewBuildDelay = 0.1f;
  static constexpr float kTouchOffSeconds = 1.0f;
  static constexpr float kDoneParticlesDelay = 0.1f;
  static constexpr float kLastDoneParticlesDelay = 0.5f;
  static constexpr float kEndDelay = 2.0f;

  /// A built layer, or null when its build fails.
  static engine::RefPtr<phase12_train> create();
  /// A new scene holding a new layer (what the level chooser opens).
  static engine::RefPtr<engine::Scene> scene();

  phase12_train();

  /// The frame's duties, the instruction, view 1, the icon column, the hint button and the
  /// view scale. False when the engine layer fails.
  bool init() override;

  /// Hint press; arms the copy of every icon under the touch whose count is above 0.
  void touchesBegan(const std::vector<engine::Touch*>& touches) override;
  /// Every armed copy that may follow the finger moves to it.
  void touchesMoved(const std::vector<engine::Touch*>& touches) override;
  /// Judges the release against the blocks of the view in play, then sends the copies
  /// under the finger back to their icons.
  void touchesEnded(const std::vector<engine::Touch*>& touches) override;

  // Timer callbacks (the time since scheduling is unused).
  /// Done particles at 8 and 15 placements; the unlock step and the end at 24.
  void stage_complete(float dt = 0);
  /// At exactly 8 placements: leaves view 1; otherwise nothing.
  void next_phase(float dt = 0);
  /// Builds view 2.
  void phase2(float dt = 0);
  /// At exactly 15 placements: leaves view 2; otherwise nothing.
  void next_phase3(float dt = 0);
  /// Builds view 3.
  void phase3(float dt = 0);
  /// Stops all effects and plays a praise voice.
  void sound(float dt = 0);
  /// Turns touches on.
  void touch_enabled(float dt = 0);
  /// The level chooser, at once, without a transition.
  void redirect(float dt = 0);

  // State, for tests.
  /// The view whose blocks a release is judged against: 1, 2 or 3.
  int viewInPlay() const;
  bool view1Done() const { return view1Done_; }
  bool view2On() const { return view2On_; }
  bool view3On() const { return view3On_; }
  /// Shapes still to place for count.
  int count(TrainCount c) const { return counts_[index(c)]; }
  /// Placements over the whole level, 0..24.
  int totalPlaced() const { return totalPlaced_; }
  bool isArmed(TrainCopy c) const { return armed_[index(c)]; }
  /// The copy, its icon, a count's label, an outline and zone 1..10, or null before they
  /// are made. The layer owns them.
  engine::Sprite* copy(TrainCopy c) const { return copies_[index(c)]; }
  engine::Sprite* icon(TrainCopy c) const { return icons_[index(c)]; }
  engine::Label* countLabel(TrainCount c) const { return labels_[index(c)]; }
  engine::Sprite* outline(TrainOutline o) const { return outlines_[index(o)]; }
  engine::Sprite* zone(int n) const { return n >= 1 && n <= kTrainZones ? zones_[n] : nullptr; }
  /// The last touch point, layer space.
  engine::Point touchPoint() const { return touchPoint_; }

 private:
  template <class E>
  static constexpr std::size_t index(E e) {
    return static_cast<std::size_t>(e);
  }
  static const TrainCopyRow& rowOf(TrainCopy c) { return kTrainCopyRows[index(c)]; }

  engine::Sprite* addPicture(const char* picture, TrainPoint at, int z = 0);
  engine::Sprite* addPicture(const TrainPicture& picture) { return addPicture(picture.picture, picture.at); }
  void makeIcon(TrainCopy c);
  void makeCopy(TrainCopy c);
  void makeLabel(TrainCount c);
  void placeOutlines(std::span<const TrainOutlinePlace> places);
  void placeZones(std::span<const TrainZonePlace> places);
  void setViewCounts(int view);
  void showCount(TrainCount c);
  void moveLeaves(const TrainPoint (&points)[4]);
  void park(engine::Node* node);
  void parkResized(TrainCopy c);
  void switchTouchOff();
  void playInstruction();
  void retexture(engine::Sprite* sprite, const char* picture);

  void arm(TrainCopy c);
  void fill(const TrainZoneBlock& block, int view);
  void sendBack(TrainCopy c);
  void takeTouch(const std::vector<engine::Touch*>& touches);

  engine::Point touchPoint_;
  bool view1Done_ = false;
  bool view2On_ = false;
  bool view3On_ = false;
  std::array<int, kTrainCounts> counts_{};
  int totalPlaced_ = 0;
  std::array<bool, kTrainCopies> armed_{};

  engine::Sprite* background_ = nullptr;
  engine::Sprite* tree1_ = nullptr;
  engine::Sprite* tree2_ = nullptr;
  engine::Sprite* house_ = nullptr;
  engine::Sprite* sun_ = nullptr;
  engine::Sprite* nest_ = nullptr;
  std::array<engine::Sprite*, 4> leaves_{};
  std::vector<engine::Sprite*> view2Pictures_;
  std::array<engine::Sprite*, kTrainZones + 1> zones_{};
  std::array<engine::Sprite*, 5> backings_{};
  std::array<engine::Sprite*, kTrainCopies> icons_{};
  std::array<engine::Sprite*, kTrainCopies> copies_{};
  std::array<engine::Label*, kTrainCounts> labels_{};
  std::array<engine::Sprite*, kTrainOutlines> outlines_{};
};
