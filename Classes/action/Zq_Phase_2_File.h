#pragma once
// Level 2: a garden with a tree carrying three shape icons and their counts, and a table with
// two cups, a jug and two plates between a cat and a dog. The child drags copies of the
// icons onto the outlines over the cups (two squares), the jug (one rectangle) and the plates
// (two ovals); then serves one cup to the dog and the other to the cat; each drinks, and the
// level ends with a celebration.
//
// Timer callbacks keep the names the game gives them; each has at most one pending run
// (re-arming a pending one keeps its first due time). Main thread only.

#include <array>
#include <vector>

#include "LevelFrame.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/node/label.h"
#include "engine/node/particle_system.h"
#include "engine/node/scene.h"
#include "engine/node/skeleton.h"
#include "engine/node/sprite.h"

class HintAnimation;

class Zq_Phase_2_File : public LevelLayer {
 public:
  // Pictures, fonts, particles.
  static constexpr const char* kBackgroundPicture = "Phase_2_ipad.png";
  static constexpr const char* kTreePicture = "Phase_2_tree.png";
  static constexpr const char* kCloudPicture = "Phase_2_cloud.png";
  static constexpr const char* kFrontGrassPicture = "Phase_2_front_grass.png";
  static constexpr const char* kTablePicture = "Phase_2_table.png";
  static constexpr const char* kChairPicture = "Phase_2_chair.png";
  static constexpr const char* kIconBackPicture = "Phase_2_bgbtn.png";
  static constexpr const char* kPlatePicture = "Phase_2_Plate.png";
  static constexpr const char* kCupPicture = "Phase_2_cup.png";
  static constexpr const char* kJugPicture = "Phase_2_jug.png";
  static constexpr const char* kEmptyCupPicture = "Phase_2_empty_cup.png";
  static constexpr const char* kHintPicture = "Phase_2_hint.png";
  static constexpr const char* kStarParticles = "star.plist";
  static constexpr const char* kCountFont = "helsinki";
  static constexpr float kCountFontSize = 30;
  // Voices and sounds.
  static constexpr const char* kInstructionVoice = "drag the correct shape and place on the objects .mp3";
  static constexpr const char* kThirstyVoice = "Phase_2_animal wants to drink .mp3";
  static constexpr const char* kDrinkSound = "Phase_2_drink.mp3";
  static constexpr const char* kDoneVoice = "Phase_2_very good .mp3";
  static constexpr const char* kTapSound = "tap button.mp3";
  static constexpr const char* kPlacedSound = "PARTICLE.mp3";

  // z, tags, scales, places.
  static constexpr int kBackgroundTag = 100;
  static constexpr int kHintLayerZ = 25;
  static constexpr int kCloudZ = 2;
  static constexpr int kTreeZ = 3;
  static constexpr int kChairZ = 4;
  static constexpr int kPetZ = 4;
  static constexpr int kTableZ = 5;
  static constexpr int kFrontGrassZ = 6;
  static constexpr int kOnParentZ = 5;
  static constexpr int kJugZ = 51;
  static constexpr int kCupZ = 51;
  static constexpr int kHeldCupZ = 55;
  static constexpr int kCopyZ = 52;
  static constexpr int kStarZ = 1000;
  static constexpr int kHintZ = 500;
  static constexpr int kStarCount = 15;
  static constexpr engine::Point kHintAt{160, 700};
  /// Where the copy of a finished kind waits.
  static constexpr engine::Point kFinishedCopyPoint{50000, 50000};
  /// Opacity of the icon of a finished kind (255 while it can be picked).
  static constexpr int kFinishedIconOpacity = 150;
  static constexpr float kPetTimeScale = 0.3f;

  // Timings, seconds.
  static constexpr float kShowPartDelay = 1.0f;
  static constexpr float kThirstyDelay = 1.0f;
  static constexpr float kPetIdleDelay = 2.0f;
  static constexpr float kCupHomeDelay = 4.0f;
  static constexpr float kTouchPauseSeconds = 2.0f;
  static constexpr float kCompleteDelay = 5.0f;
  static constexpr float kEndDelay = 2.0f;
  static constexpr float kCloudFadeSeconds = 0.1f;

  /// A built layer, or null when its build fails.
  static engine::RefPtr<Zq_Phase_2_File> create();
  /// A new scene holding a new layer (what the level chooser opens).
  static engine::RefPtr<engine::Scene> scene();

  Zq_Phase_2_File();

  /// The frame's duties with the hint layer, the garden, the tree, the table, the pets, the
  /// stars and the hint button; the outlines show 1.0 s later. False when the engine layer
  /// fails.
  bool init() override;

  /// Hint press, then picking an icon's copy or a cup.
  void touchesBegan(const std::vector<engine::Touch*>& touches) override;
  /// Moves what is held to the finger.
  void touchesMoved(const std::vector<engine::Touch*>& touches) override;
  /// Drops what is held: on a target, on a pet, or back home.
  void touchesEnded(const std::vector<engine::Touch*>& touches) override;

  // Timer callbacks.
  /// The instruction voice; the outlines of the targets still free shown.
  void show_part(float dt = 0);
  /// The pets want to drink.
  void sound_eat(float dt = 0);
  /// Cup 1 shown empty; the dog idles again.
  void dog_eat(float dt = 0);
  /// Cup 2 shown empty; the cat idles again.
  void cat_eat(float dt = 0);
  /// Cup 1 shown empty and back home.
  void cup_postion1(float dt = 0);
  /// Cup 2 shown empty and back home.
  void cup_postion2(float dt = 0);
  /// Touches on again.
  void ViewEnabled(float dt = 0);
  /// The done particles and the praise; the end 2.0 s later.
  void levelcomplit(float dt = 0);
  /// The unlock step, then the level chooser at once.
  void ViewDone(float dt = 0);

  // State, for tests.
  /// What the finger holds: 1..3 a shape copy, 11 or 12 a cup, 100 nothing (0 at first).
  int selection() const { return selection_; }
  /// Shapes of kind (1..3) placed by a first placement, and by a second one.
  int placedCount(int kind) const;
  int secondCount(int kind) const;
  /// True once every shape of kind (1..3) is placed.
  bool isKindComplete(int kind) const;
  /// True while target (0..4, table order) takes a shape.
  bool isTargetFree(int target) const;
  bool cupsPhasePending() const { return cupsPending_; }
  bool isCupDraggable(int cup) const;
  bool dogDrank() const { return dogDrank_; }
  bool catDrank() const { return catDrank_; }
  engine::Point touchPoint() const { return touchPoint_; }
  HintAnimation* hintLayer() const { return hintLayer_; }
  /// The icon, the drag copy and the count label of kind (1..3), or null.
  engine::Sprite* icon(int kind) const;
  engine::Sprite* copy(int kind) const;
  engine::Label* countLabel(int kind) const;
  /// The outline of target (0..4), or null.
  engine::Sprite* outline(int target) const;
  /// Cup 1 or 2, and its empty-cup picture, or null.
  engine::Sprite* cup(int cup) const;
  engine::Sprite* emptyCup(int cup) const;
  engine::SkeletonAnimation* dog() const { return dog_; }
  engine::SkeletonAnimation* cat() const { return cat_; }
  engine::Sprite* table() const { return table_; }
  /// The star system kept for target (0..4) at stage 0 (first placement) or 1 (second).
  engine::ParticleSystem* star(int target, int stage) const;

 protected:
  void ownBuildStep(int index) override;

 private:
  void buildScenery();
  void buildShapes();
  void buildTable();
  void buildPets();
  void dropShape();
  void dropCups();
  void placeFirst(int target);
  void placeSecond(int target);
  void burstStar(int target, int stage);
  void finishKinds();
  bool meets(const engine::Node& held, int target) const;
  void serve(int cupIndex);
  void missCup(int cupIndex);
  static int starIndex(int target, int stage);

  HintAnimation* hintLayer_ = nullptr;
  int selection_ = 0;
  std::array<int, 3> placed_{};
  std::array<int, 3> second_{};
  std::array<bool, 5> free_{};
  bool cupsPending_ = false;
  std::array<bool, 2> cupDraggable_{};
  bool dogDrank_ = false;
  bool catDrank_ = false;
  int dogCount_ = 0;
  int catCount_ = 0;
  engine::Point touchPoint_;

  engine::Sprite* table_ = nullptr;
  engine::Sprite* tree_ = nullptr;
  std::array<engine::Sprite*, 3> icons_{};
  std::array<engine::Sprite*, 3> copies_{};
  std::array<engine::Label*, 3> labels_{};
  std::array<engine::Sprite*, 5> outlines_{};
  std::array<engine::Sprite*, 2> cups_{};
  std::array<engine::Sprite*, 2> emptyCups_{};
  engine::SkeletonAnimation* dog_ = nullptr;
  engine::SkeletonAnimation* cat_ = nullptr;
  /// Kept from the build until each is added at its target.
  std::array<engine::RefPtr<engine::ParticleSystem>, kStarCount> stars_{};
  std::array<engine::ParticleSystem*, kStarCount> starPointers_{};
};
