#pragma once
// Level 8: a monkey on a tree stand wants to juggle. The instruction panel asks for 2 balls,
// 2 dice and 1 egg; eight toys lie on the ground (one of each kind too many). The child drags
// a wanted toy onto the current juggling slot; a right drop puts it on the juggling path,
// where it keeps flying. Five right drops finish the level.
//
// The hint lock of the frame is the level's voice lock: a praise pick or a hint press takes
// it for 3.0 s (`SetVocal` releases it). Timer callbacks keep the names the game gives them;
// each has at most one pending run. Main thread only.

#include <array>
#include <vector>

#include "LevelFrame.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/node/label.h"
#include "engine/node/menu.h"
#include "engine/node/menu_item.h"
#include "engine/node/scene.h"
#include "engine/node/skeleton.h"
#include "engine/node/sprite.h"
#include "matching/phase8_tables.h"

class phase8_playing_view : public LevelLayer {
 public:
  // Pictures, files and sounds.
  static constexpr const char* kBackgroundPicture = "phase8_ipad.png";
  static constexpr const char* kSunPicture = "phase8_sun.png";
  static constexpr const char* kCloudPicture = "phase8_cloud.png";
  static constexpr const char* kHintPicture = "phase3_hint.png";
  static constexpr const char* kFramePicture = "phase8_button.png";
  static constexpr const char* kTreeStandPicture = "phase8_tree_stand.png";
  static constexpr const char* kMarkerPicture = "phase8_hint.png";
  /// Every juggling item is built with this picture, so each keeps its size.
  static constexpr const char* kItemPicture = "phase8_ball.png";
  static constexpr const char* kMonkeySkeleton = "monkey.json";
  static constexpr const char* kMonkeyAtlas = "monkey.atlas";
  static constexpr const char* kMonkeyIdle = "monkey_idel_eyeblink";
  static constexpr const char* kMonkeyPlay = "monkey_play_eyeblink";
  static constexpr const char* kLabelFont = "helsinki.ttf";
  static constexpr float kLabelFontSize = 30;
  static constexpr const char* kPopParticles = "pop.plist";
  static constexpr const char* kStartVoice = "phase8_monkey wants to juggle let's give him some toys .mp3";
  static constexpr const char* kTapSound = "phase8_tap button.mp3";
  static constexpr const char* kDropSound = "particle 2.mp3";
  static constexpr const char* kMoreVoice = "phase8_you need to find 1 more .mp3";
  static constexpr const char* kJuggleVoice = "phase8_he wants to juggle .mp3";
  /// Praise by the remainder of a fresh random number by 3.
  static constexpr const char* kPraiseVoices[3] = {"phase8_fantastic .mp3",
                                                   "phase8_monkey is enjoying he is juggling so well.mp3",
                                                   "phase8_good job .mp3"};

  // Layout, scales and z orders.
  static constexpr engine::Point kSunAt{600, 700};
  static constexpr engine::Point kHintAt{80, 700};
  static constexpr int kBackgroundZ = 0;
  static constexpr int kCloudZ = 2;
  static constexpr int kSunZ = 3;
  static constexpr int kFramesZ = 6;
  static constexpr int kButtonsZ = 7;
  static constexpr int kHintZ = 20;
  static constexpr int kTreeStandZ = 6;
  static constexpr int kToyZ = 8;
  static constexpr int kMonkeyZ = 6;
  static constexpr int kMarkerZ = 7;
  static constexpr int kItemZ = 7;
  static constexpr int kPopZ = 40;
  static constexpr float kMonkeyScale = 0.7f;
  static constexpr float kMonkeyTimeScale = 0.6f;
  static constexpr float kMonkeyEndTimeScale = 0.3f;
  static constexpr float kToyPulseLow = 0.7f;
  static constexpr float kToyPulseHigh = 0.8f;
  static constexpr float kMarkerScale = 0.5f;
  static constexpr float kMarkerPulseLow = 0.25f;
  static constexpr float kItemScale = 0.8f;
  static constexpr float kSquashedItemX = 0.6f;
  static constexpr float kSquashedItemY = 0.7f;
  /// The dragged tag when no toy was picked yet.
  static constexpr int kNoToy = 100;

  // Timings, seconds.
  static constexpr float kPulseStepSeconds = 1.0f;
  static constexpr float kJuggleSeconds = 5.0f;
  static constexpr float kJuggleTension = 0;
  static constexpr float kPraiseDelay = 0.5f;
  static constexpr float kMoreVoiceLockSeconds = 2.5f;
  static constexpr float kCompleteDelay = 7.0f;
  static constexpr float kLevelChangeDelay = 2.0f;

  /// A built layer, or null when its build fails.
  static engine::RefPtr<phase8_playing_view> create();
  /// A new scene holding a new layer (what the level chooser opens).
  static engine::RefPtr<engine::Scene> scene();

  phase8_playing_view();

  /// The frame's duties, the start voice, the landscape, the hint, the instruction panel,
  /// the toys, the monkey, the slots and the juggling items. False when the engine layer
  /// fails.
  bool init() override;

  /// Picks the wanted toy under the first touch (the last one in the scan when boxes
  /// overlap).
  void touchesBegan(const std::vector<engine::Touch*>& touches) override;
  /// Drags the picked toy to the first touch.
  void touchesMoved(const std::vector<engine::Touch*>& touches) override;
  /// Judges the picked toy against the current juggling slot, then tidies the kinds.
  void touchesEnded(const std::vector<engine::Touch*>& touches) override;

  /// The hint item: the instruction again, under the voice lock.
  void showhint(engine::MenuItem* item = nullptr);

  // Timer callbacks.
  /// A praise voice, each at most once per scene, while the voice lock is off.
  void appreciate_sound(float dt = 0);
  /// Releases the voice lock.
  void SetVocal(float dt = 0);
  /// The monkey calms down, the done particles, the juggling stops; level_change 2.0 s later.
  void levelComplete(float dt = 0);
  /// The unlock step, then the level chooser without a transition.
  void level_change(float dt = 0);
  /// Called by nothing: "find 1 more", once per scene, while the voice lock is off.
  void snd_fnd_more(float dt = 0);
  /// Called by nothing: "he wants to juggle", once per scene.
  void snd_b4_juggle(float dt = 0);

  // State, for tests.
  /// The next juggling slot to fill, 0..4; 5 once all are filled.
  int currentSlot() const { return currentSlot_; }
  /// Toys of kind still wanted.
  int count(Phase8Kind kind) const { return counts_[static_cast<size_t>(kind)]; }
  /// The tag of the toy picked last (kNoToy before any).
  int draggedTag() const { return draggedTag_; }
  /// True from picking a toy until the touch ends.
  bool isDragging() const { return dragging_; }
  /// Toy of tag 1..8, slot marker and juggling item of slot 0..4, count label of kind; null
  /// out of range. The layer owns them.
  engine::Sprite* toy(int tag) const;
  engine::Sprite* marker(int slot) const;
  engine::Sprite* item(int slot) const;
  engine::Label* countLabel(Phase8Kind kind) const { return labels_[static_cast<size_t>(kind)]; }
  /// Drop rect of slot 0..4 (layer space).
  engine::Rect dropRect(int slot) const;
  engine::SkeletonAnimation* monkey() const { return monkey_; }
  engine::MenuItem* hintItem() const { return hintItem_; }
  /// True once praise voice i (index into kPraiseVoices) has played in this scene.
  bool praisePlayed(int i) const { return praisePlayed_[static_cast<size_t>(i)]; }
  /// The last touch point, layer space.
  engine::Point touchPoint() const { return touchPoint_; }

 protected:
  void armHintRelease(float seconds) override;

 private:
  void addScenery();
  void addInstructionPanel();
  void addToys();
  void addMonkey();
  void addSlots();
  void judgeDrop(engine::Node& dragged);
  void takeToy(const Phase8Toy& toy, int slot);
  void tidyKinds();
  void keepTouch(const std::vector<engine::Touch*>& touches);
  void logTouch() const;
  void playVoice(const char* voice);
  int& countOf(Phase8Kind kind) { return counts_[static_cast<size_t>(kind)]; }

  int moreVoicePlayed_ = 0;
  int juggleVoicePlayed_ = 0;
  std::array<bool, 3> praisePlayed_{};
  engine::Point touchPoint_;
  engine::SkeletonAnimation* monkey_ = nullptr;
  int draggedTag_ = kNoToy;
  int currentSlot_ = 0;
  std::array<int, kPhase8KindCount> counts_{};
  bool dragging_ = false;
  engine::Sprite* background_ = nullptr;
  std::array<engine::Label*, kPhase8KindCount> labels_{};
  std::vector<engine::Sprite*> scenery_;
  engine::Sprite* sun_ = nullptr;
  std::array<engine::Sprite*, 4> clouds_{};
  engine::Sprite* treeStand_ = nullptr;
  std::array<engine::Sprite*, kPhase8SlotCount> items_{};
  engine::MenuItem* hintItem_ = nullptr;
  engine::Menu* hintMenu_ = nullptr;
  std::array<engine::Sprite*, kPhase8ToyCount> toys_{};
  std::array<engine::Sprite*, kPhase8SlotCount> markers_{};
  std::array<engine::MenuItem*, kPhase8KindCount> frames_{};
  std::array<engine::MenuItem*, kPhase8KindCount> buttons_{};
  engine::Menu* frameMenu_ = nullptr;
  engine::Menu* buttonMenu_ = nullptr;
  std::array<engine::Rect, kPhase8SlotCount> dropRects_{};
};
