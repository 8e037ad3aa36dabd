#pragma once
// The tap-to-match quiz that levels 7 and 13 share: a grid of frames, half holding object
// pictures and half their partners (shape pictures or shape words), five rounds of 2, 3, 3,
// 4 and 4 pairs, a right pair popping away and a wrong pair flashing its frames.
//
// Each level is a class of its own deriving from this one; it names what differs in its
// MatchingQuizRules and makes its partners. Timer callbacks keep the names the game gives
// them; each has at most one pending run (re-arming a pending one keeps its first due time).
// Main thread only.

#include <array>
#include <vector>

#include "LevelFrame.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/node/node.h"
#include "engine/node/particle_system.h"
#include "engine/node/sprite.h"

/// One slot of a grid, in design points.
struct SlotPoint {
  int x;
  int y;
};

/// A grid's slots by slot number 1..n; row 0 and the rows past n are (0, 0) and unused.
using SlotTable = std::array<SlotPoint, 10>;

/// The slots of the three grids; each level exports copies of its own.
inline constexpr SlotTable kGrid2x2 = {{{0, 0}, {379, 480}, {660, 480}, {379, 290}, {660, 290}}};
inline constexpr SlotTable kGrid3x2 = {
    {{0, 0}, {300, 480}, {500, 480}, {700, 480}, {300, 290}, {500, 290}, {700, 290}}};
inline constexpr SlotTable kGrid4x2 = {
    {{0, 0}, {220, 480}, {420, 480}, {620, 480}, {800, 480}, {220, 290}, {420, 290}, {620, 290}, {800, 290}}};

/// Which grid a round is laid out on.
enum class QuizLayout {
  Grid2x2,  ///< round 1: 4 slots
  Grid3x2,  ///< rounds 2 and 3: 6 slots
  Grid4x2,  ///< rounds 4 and 5: 8 slots
};

/// Most slots a grid has, and most pairs a round has.
inline constexpr int kMaxSlots = 8;
inline constexpr int kMaxPairs = kMaxSlots / 2;
/// Pairs over the whole level.
inline constexpr int kQuizPairs = 16;

/// What one matching level does its own way; the rest of the quiz is the same.
struct MatchingQuizRules {
  /// The slot tables of the three grids, in QuizLayout order (static storage).
  const SlotTable* grids[3];
  /// Factor on the screen factors for the backdrop and the background (not the popup).
  float backdropScale;
  /// The hint button's picture.
  const char* hintPicture;
  /// True: in the 2x2 grid an object tap is ignored while an object is selected.
  bool roundOneIgnoresSecondObject;
  /// True: a right pair also plays "PARTICLE.mp3".
  bool rightPairSound;
  /// Seconds from a wrong verdict to normal_button.
  float normalButtonDelay;
};

class MatchingQuiz : public LevelLayer {
 public:
  // Pictures and sounds.
  static constexpr const char* kBackdropPicture = "phase7_ipad.png";
  static constexpr const char* kBackgroundPicture = "phase7_bg.png";
  static constexpr const char* kPopupPicture = "phase7_popup.png";
  static constexpr const char* kFramePicture = "phase7_button.png";
  static constexpr const char* kFrameRightPicture = "phase7_button_right.png";
  static constexpr const char* kFrameWrongPicture = "phase7_button_wrong.png";
  /// printf format of object picture number 1..8.
  static constexpr const char* kObjectPictureFormat = "phase7_obj%d.png";
  static constexpr const char* kTapSound = "tap button.mp3";
  static constexpr const char* kPairSound = "PARTICLE.mp3";
  static constexpr const char* kPopParticles = "pop.plist";
  /// Z of the pop particles of a right pair.
  static constexpr int kPopZ = 50;
  /// Where the hint button sits, design points.
  static constexpr engine::Point kHintAt{80, 700};
  /// Where the done particles of a finished round show, design points.
  static constexpr engine::Point kDoneAt{512, 384};

  /// Timings, seconds.
  static constexpr float kCheckDelay = 0.1f;
  static constexpr float kVoiceDelay = 0.1f;
  static constexpr float kNextRoundDelay = 1.0f;
  static constexpr float kCompleteDelay = 0.1f;
  static constexpr float kDoneParticlesDelay = 0.1f;
  static constexpr float kSpinSeconds = 1.0f;
  static constexpr float kBounceStepSeconds = 0.1f;
  static constexpr float kBounceSquash = 0.8f;

  /// Praise and try-again voices, by the remainder of a fresh random number by 3.
  static constexpr const char* kRightVoices[3] = {"fantastic .mp3", "nice.mp3", "great job .mp3"};
  static constexpr const char* kWrongVoices[3] = {"no that's wrong .mp3", "no no no .mp3",
                                                  "try again .mp3"};

  /// A quiz following the level's frame row and its rules (copied).
  MatchingQuiz(int level, const MatchingQuizRules& rules);

  /// The frame's duties, the instruction, the backdrops, round 1, the hint button and the
  /// view scale. False when the engine layer fails.
  bool init() override;

  /// Hint press, then the frame, object and partner under the first touch.
  void touchesBegan(const std::vector<engine::Touch*>& touches) override;
  /// Keeps and logs the first touch's point.
  void touchesMoved(const std::vector<engine::Touch*>& touches) override;
  /// Keeps and logs the first touch's point.
  void touchesEnded(const std::vector<engine::Touch*>& touches) override;

  // Timer callbacks.
  /// Counts a judged tap; at the second, the verdict.
  void check_correct(float dt = 0);
  /// Logs a line when the selected tags differ.
  void check_wrong(float dt = 0);
  /// Stops all effects and plays a praise voice.
  void right_sound(float dt = 0);
  /// Stops all effects and plays a try-again voice.
  void wrong_sound(float dt = 0);
  /// Gives every frame of the round its plain picture again (hidden ones too).
  void normal_button(float dt = 0);
  /// Builds round 2 when exactly 2 pairs are found; otherwise nothing.
  void Stage2(float dt = 0);
  /// Builds round 3 on the 3x2 grid.
  void stage3(float dt = 0);
  /// Builds a round on the 4x2 grid (rounds 4 and 5).
  void stage4(float dt = 0);
  /// The same round as stage4; run by nothing.
  void stage5(float dt = 0);
  /// Done particles, the next round or the end, by the pairs found.
  void game_complete(float dt = 0);
  /// Turns the hint lock off.
  void help_sound(float dt = 0);
  /// Does nothing; run by nothing.
  void task_particles(float dt = 0);

  // State, for the level's own code and for tests.
  /// The grid of the round in play.
  QuizLayout layout() const { return layout_; }
  /// Slots of the round in play, by its grid (4, 6 or 8).
  int slotCount() const;
  /// Pairs of the round in play.
  int pairCount() const { return slotCount() / 2; }
  /// Pairs found over the whole level, 0..16.
  int pairsFound() const { return pairsFound_; }
  /// Slot order[i] for i in 0..slotCount()-1: the shuffled slot numbers 1..n.
  int slotOrder(int i) const { return slotOrder_[i]; }
  /// The round's frame with tag, the object with tag, the partner with tag (1-based), or
  /// null. The layer owns them.
  engine::Sprite* frame(int tag) const;
  engine::Sprite* object(int tag) const;
  engine::Node* partner(int tag) const;
  /// Tags of the selected object and partner, 0 when none.
  int objectTag() const { return objectTag_; }
  int partnerTag() const { return partnerTag_; }
  /// Item taps judged since the last verdict.
  int tapCount() const { return tapCount_; }
  /// True from an object tap to the next verdict.
  bool objectSelected() const { return objectSelected_; }
  /// The pop particles of the last right pair, or null.
  engine::ParticleSystem* popParticles() const { return popParticles_; }
  /// The last touch point, layer space.
  engine::Point touchPoint() const { return touchPoint_; }

 protected:
  /// The partner of pair k (0-based) of a new round, showing number (1..n); the level adds
  /// it to the layer with its z and tag k + 1. Sized and scaled, not yet placed.
  virtual void addPartner(int k, int number) = 0;
  /// Called by each round builder before its round is laid out, with the slot count.
  virtual void prepareRound(int slots) { (void)slots; }
  /// Arms the level's return to the level chooser (after the unlock step).
  virtual void scheduleEnd() = 0;
  /// The round builders' common part: the instruction, the grid, the round.
  void buildRound(QuizLayout layout);
  /// The partner references of the round in play; addPartner() fills them.
  std::array<engine::Node*, kMaxPairs> partners_{};

 private:
  void armHintRelease(float seconds) override;
  void setUpRound(QuizLayout layout, bool spin);
  void layOutRound(bool spin);
  void shuffleSlots();
  void judgeRight();
  void judgeWrong();
  void tapItem(engine::Node& item, int slotIndex);
  void bounce(engine::Node& node);
  void logTouch(const char* what, const std::vector<engine::Touch*>& touches);

  MatchingQuizRules rules_;
  engine::Point touchPoint_;
  std::array<engine::Sprite*, kMaxSlots> frames_{};
  std::array<engine::Sprite*, kMaxPairs> objects_{};
  std::array<int, kMaxSlots> slotOrder_{};
  int objectTag_ = 0;
  int partnerTag_ = 0;
  int tapCount_ = 0;
  int touchedFrame_ = 0;
  int firstFrame_ = 0;
  QuizLayout layout_ = QuizLayout::Grid2x2;
  int pairsFound_ = 0;
  bool objectSelected_ = false;
  engine::ParticleSystem* popParticles_ = nullptr;
};
