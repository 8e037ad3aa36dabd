#pragma once
// Level 10: a monkey on a ball rolls along a side-scrolling road while a finger is held; the
// road stops before each of six obstacles until the child taps the shape button of the
// obstacle's marker, whose bullet blasts the obstacle away. After the sixth the monkey rolls
// to the goal and the level ends.
//
// Timer callbacks keep the names the game gives them; each has at most one pending run
// (re-arming a pending one keeps its first due time). Main thread only.

#include <array>
#include <vector>

#include "LevelFrame.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/node/layer.h"
#include "engine/node/menu.h"
#include "engine/node/menu_item.h"
#include "engine/node/scene.h"
#include "engine/node/skeleton.h"
#include "engine/node/sprite.h"

class Phase10_Removeshapes : public LevelLayer {
 public:
  // Pictures, skeleton, particles.
  static constexpr const char* kPanelPicture = "Geo_Phase10_panel.png";
  static constexpr const char* kCloudPicture = "Geo_Phase10_cloud.png";
  static constexpr const char* kSunPicture = "Geo_Phase10_sun.png";
  static constexpr const char* kBallPicture = "Geo_Phase10_ball.png";
  static constexpr const char* kBackgroundPicture = "Phase10_Removeshapes_bg-ipad.png";
  static constexpr const char* kTreesPicture = "Geo_Phase10_trees.png";
  static constexpr const char* kObstaclePicture = "Geo_Phase10_tree_stand.png";
  static constexpr const char* kBulletPicture = "Geo_Phase10_bullet.png";
  static constexpr const char* kHintPicture = "Phase_2_hint.png";
  static constexpr const char* kMonkeySkeleton = "nv_monkey.json";
  static constexpr const char* kMonkeyAtlas = "nv_monkey.atlas";
  static constexpr const char* kBlastParticles = "Blast.plist";
  // Monkey animations.
  static constexpr const char* kIdleAnimation = "ball_idel_eyeblink";
  static constexpr const char* kRollAnimation = "ball_right_rotation_eyeblink";
  static constexpr const char* kJumpAnimation = "monkey_jump_eyeblink";
  static constexpr const char* kPlayAnimation = "monkey_play";
  static constexpr const char* kIdleFaceAnimation = "monkey_idel_eyeblink";
  // Voices and sounds.
  static constexpr const char* kIntroVoice = "help the monkey to reach the destination and learn about the shapes.mp3";
  static constexpr const char* kFirstStepVoice = "monkey is moving ahead .mp3";
  static constexpr const char* kFirstStopVoice = "to remove the obstacles tap on the similer shape .mp3";
  static constexpr const char* kStopVoice = "remove the obstacles.mp3";
  static constexpr const char* kTapSound = "tap button.mp3";
  static constexpr const char* kBlastSound = "shape shoot.mp3";
  static constexpr const char* kDoneVoice = "you did a great job .mp3";
  /// Praise voices, by a fresh random number masked with 7.
  static constexpr const char* kPraiseVoices[8] = {"amazing .mp3", "correct .mp3", "doing good .mp3", "doing great .mp3",
                                                   "good .mp3",    "great .mp3",   "nice .mp3",       "smart .mp3"};

  // Layout, design points (world: in the world layer).
  static constexpr engine::Point kPanelAt{506, 182};
  static constexpr float kPanelScale = 0.9f;
  static constexpr engine::Point kSunAt{775, 695};
  static constexpr engine::Point kBallAt{128, 407};
  static constexpr engine::Point kMonkeyAt{128, 429};
  static constexpr float kMonkeyScale = 0.7f;
  static constexpr engine::Point kHintAt{80, 700};
  /// The goal: where the monkey rolls after the last blast, and where it jumps at the end.
  static constexpr engine::Point kGoalAt{6130, 429};
  static constexpr engine::Point kEndMonkeyAt{6130, 279};
  static constexpr float kEndWorldX = -5959;

  // z, tags.
  static constexpr int kWorldZ = 7;
  static constexpr int kPanelZ = 21;
  static constexpr int kButtonMenuZ = 25;
  static constexpr int kHintZ = 100;
  static constexpr int kBackgroundZ = 7;
  static constexpr int kSunZ = 8;
  static constexpr int kCloudZ = 9;
  static constexpr int kRoadsideZ = 17;
  static constexpr int kMarkerZ = 37;
  static constexpr int kBallZ = 55;
  static constexpr int kMonkeyZ = 56;
  static constexpr int kBulletZ = 700;
  static constexpr int kBlastZ = 8888;
  static constexpr int kFirstObstacleTag = 2001;
  static constexpr int kBulletTag = 1111;

  // The run, points and seconds.
  static constexpr int kStartOffset = -50;
  static constexpr int kStepPoints = 50;
  /// Below this offset the road has ended.
  static constexpr int kRoadEnd = -6000;
  static constexpr float kStepSeconds = 0.2f;
  static constexpr float kStepInterval = 0.17f;
  static constexpr unsigned kStepRepeats = 2000;
  static constexpr float kStepGateSeconds = 0.21f;
  static constexpr float kHoldLockSeconds = 0.7f;
  static constexpr float kClickLockSeconds = 2.0f;
  static constexpr float kIntroSeconds = 4.0f;
  static constexpr float kBulletSeconds = 2.0f;
  static constexpr float kPopSeconds = 0.2f;
  static constexpr float kPraiseDelay = 0.2f;
  static constexpr float kGoalRollSeconds = 1.3f;
  static constexpr float kCompleteDelay = 1.32f;
  static constexpr float kDoneParticlesDelay = 1.0f;
  static constexpr float kEndDelay = 2.0f;
  static constexpr float kCloudFadeSeconds = 0.1f;
  static constexpr float kIdleTimeScale = 0.5f;
  /// Unused bullet of fireBullet: from 150 left of the ball to 900 right of it in 3.0 s.
  static constexpr float kFreeBulletBack = 150;
  static constexpr float kFreeBulletAhead = 900;
  static constexpr float kFreeBulletSeconds = 3.0f;

  /// A built layer, or null when its build fails.
  static engine::RefPtr<Phase10_Removeshapes> create();
  /// A new scene holding a new layer (what the level chooser opens).
  static engine::RefPtr<engine::Scene> scene();

  Phase10_Removeshapes();

  /// The frame's duties with the intro, the road, the panel and its buttons (disabled), the
  /// hint button and the view scale. False when the engine layer fails.
  bool init() override;

  /// Builds the road, the panel and the monkey.
  void setSprites();
  /// Nothing: the backgrounds are part of the road.
  void setBackground();

  /// Hint press, then a hold that starts the run.
  void touchesBegan(const std::vector<engine::Touch*>& touches) override;
  /// Logs the first touch.
  void touchesMoved(const std::vector<engine::Touch*>& touches) override;
  /// Stops the run and rests the monkey.
  void touchesEnded(const std::vector<engine::Touch*>& touches) override;

  // Timer and button callbacks.
  /// Sets the step gate; touches on for the layer and the six button menus.
  void setAllowtouch(float dt = 0);
  /// Clears the click lock.
  void setisClick(float dt = 0);
  /// Clears the hold lock.
  void setMouseClick(float dt = 0);
  /// One step of the run: a wait before an unfired obstacle, or 50 points on.
  void moveContain(float dt = 0);
  /// A shape button: fires its bullet when the offset is inside its window.
  void Btnclick(engine::MenuItem* item);
  /// Every frame while a bullet flies: blasts its obstacle when they meet.
  void checkIntersect(float dt = 0);
  /// A praise voice (effects playing go on).
  void randomSnd(float dt = 0);
  /// The end: the monkey jumps at the goal, the celebration, the unlock step.
  void LevelComplete(float dt = 0);
  /// The level chooser, at once.
  void ViewDone(float dt = 0);
  /// Unused: a bullet flying ahead of the ball.
  void fireBullet(float dt = 0);
  /// Unused: the monkey plays or idles, by a random bit.
  void randomExpretion(float dt = 0);
  /// Unused: the blast sound.
  void breakblockSnd(float dt = 0);

  // State, for tests.
  /// The x the world layer moves to at the next step.
  int worldOffset() const { return lyrX_; }
  /// The shot kind of the last accepted button (0 before the first).
  int shotKind() const { return shotKind_; }
  /// True once the button of shot kind (1..6) was accepted.
  bool isFired(int shotKind) const;
  bool stepGate() const { return stepGate_; }
  bool clickLock() const { return clickLock_; }
  bool holdLock() const { return holdLock_; }
  engine::Point touchPoint() const { return touchPoint_; }
  engine::Layer* world() const { return world_; }
  engine::SkeletonAnimation* monkey() const { return monkey_; }
  engine::Sprite* panel() const { return panel_; }
  /// The obstacle of road index k (0..5), or null.
  engine::Sprite* obstacle(int k) const;
  /// The button of shot kind (1..6), or null.
  engine::MenuItemImage* button(int shotKind) const;
  /// The menu holding the button of shot kind (1..6), or null.
  engine::Menu* buttonMenu(int shotKind) const;
  /// The newest bullet, or null.
  engine::Sprite* bullet() const { return bullet_; }

 protected:
  void ownBuildStep(int index) override;

 private:
  void enableButtons(bool on);
  void restMonkey(const char* animation);
  void logTouch(const char* what, const char* format, const std::vector<engine::Touch*>& touches);

  int lyrX_ = 0;
  int shotKind_ = 0;
  std::array<bool, 6> fired_{};
  std::array<bool, 6> stopSaid_{};
  bool firstStepSaid_ = false;
  bool stepGate_ = false;
  bool clickLock_ = false;
  bool holdLock_ = false;
  engine::Point touchPoint_;

  engine::Sprite* panel_ = nullptr;
  std::array<engine::MenuItemImage*, 6> buttons_{};  // by shot kind - 1
  std::array<engine::Menu*, 6> menus_{};             // by shot kind - 1
  engine::Layer* world_ = nullptr;
  engine::Sprite* sun_ = nullptr;
  engine::Sprite* ball_ = nullptr;
  engine::SkeletonAnimation* monkey_ = nullptr;
  std::array<engine::Sprite*, 6> obstacles_{};  // by road index
  engine::Sprite* bullet_ = nullptr;
};
