#pragma once
// The frame every level shares: the per-level table, the build duties, the back key, the
// unlock step, the hint button's press (busy guard and jelly press, or a lock a timer
// releases), the parking point, the placed mark and the voice-family pick. One place for each
// rule; a level layer derives from LevelLayer and calls these pieces. Main thread only.
//
// Build duties, by letter in a row's order string:
//   K  back key on              T  touch as the row says when built
//   P  gear panel: made (unless M made it), stored in the panel global, added at the panel z
//   M  gear panel made and stored, not added yet (the P that follows adds it)
//   C  celebration layer made, kept, added at its z
//   A  analytics node made, added, hit sent with the row's screen name
//   H  the Java part's cross-promotion button hidden
//   +  the level's own step here (ownBuildStep(), counted from 0)

#include <span>
#include <string_view>

#include "SceneOf.h"
#include "engine/base/geometry.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/node/layer.h"
#include "engine/node/node.h"
#include "engine/node/scene.h"

class SettingPanel;
class ParticleSetup;

/// Tag of every level's hint button.
inline constexpr int kHintTag = 1001;
/// Where a piece that leaves play waits, hidden: far outside the 1024 x 768 design (points,
/// not scaled by the screen factors, so "x is 10000" tells a parked piece).
inline constexpr engine::Point kParkingPoint{10000, 10000};
/// The rotation that marks a placed piece, in degrees; it looks the same as 0.
inline constexpr float kPlacedRotation = 360;
/// Seconds of each of the jelly press's four scale steps.
inline constexpr float kJellyStepSeconds = 0.1f;
/// The click the lock form of the hint plays first.
inline constexpr const char* kHintClickVoice = "tap button.mp3";
/// Seconds of the move by nothing that the voice-lock form runs on its button.
inline constexpr float kVoiceLockGuardSeconds = 2.5f;
/// A row's celebration z when the level has no celebration layer.
inline constexpr int kNoCelebration = -1;

/// How a level's hint button answers a press.
enum class HintForm {
  Standard,   ///< busy guard: counts only while the button runs no action; move by nothing
              ///< for the busy time and the jelly press
  Lock,       ///< click, lock, voice; a timer releases the lock after the busy time
  VoiceLock,  ///< counts while the lock is off: a 2.5 s move by nothing, the jelly press,
              ///< lock for the busy time, then the voice
};

/// One build duty (see the letters at the top of this file).
enum class BuildDuty { Keypad, Touch, PanelMade, Panel, Celebration, Analytics, HidePromotion, Own };

/// The duty of a letter of a row's order string, or false (and logged) for an unknown one.
bool buildDutyForLetter(char letter, BuildDuty& duty);

/// The frame's values for one level.
struct LevelFrameRow {
  /// Level number 1..13 (0: the fallback row of an unknown level).
  int level;
  /// The level's layer class, for log lines.
  const char* layerClass;
  /// The analytics screen name, or null when the level sends no hit.
  const char* screenName;
  /// The level's gear-panel global (never null in the table).
  SettingPanel** panelGlobal;
  /// Z of the gear panel in the level layer.
  int panelZ;
  /// Z of the celebration layer, or kNoCelebration.
  int celebrationZ;
  /// Touch delivery the T duty sets.
  bool touchWhenBuilt;
  /// The build duties in the level's order (letters, see the top of this file).
  const char* duties;
  /// How the hint button answers.
  HintForm hintForm;
  /// Seconds of the busy guard or of the lock.
  float hintBusySeconds;
  /// Whether a press stops all sound effects before the voice.
  bool hintStopsEffects;
  /// The voice a hint press plays.
  const char* hintVoice;
  /// Seconds of the move by nothing run on the hint button when the layer is built (0: none).
  float hintStartGuardSeconds;
};

/// The thirteen rows in level order (row i is level i + 1). Static storage.
std::span<const LevelFrameRow> levelFrameTable();
/// The row of level; for a level outside 1..13 a logged fallback row (level 0) without
/// duties, hint voice or screen name. Static storage.
const LevelFrameRow& levelFrameRow(int level);

// Shared rules ---------------------------------------------------------------------------

/// The unlock step: when `LevelNo1` equals `Running_View`, raises it by one (no upper bound),
/// stores it as "LevelNo" and flushes the settings store. True when it unlocked.
bool runUnlockStep();

/// Runs a move by (0, 0) lasting seconds on node: nothing moves, but the node is busy.
void runBusyGuard(engine::Node& node, float seconds);
/// Runs the jelly press on node: four 0.1 s scale-to steps to (sx, sy), (1.1 sx, 0.9 sy),
/// (0.9 sx, 1.1 sy) and the mean screen factor.
void runJellyPress(engine::Node& node);

/// Leaves node's scene for the level chooser by leaveScene(), so that nothing the level has
/// pending (the build of its next picture, say) takes the screen back in that frame. The back
/// key and the gear panel's menu button leave through it.
void leaveForLevelChooser(engine::Node& node);

/// Hides piece and moves it to kParkingPoint.
void parkPiece(engine::Node& piece);
/// True when piece stands at the parking point's x.
bool isParked(const engine::Node& piece);
/// Marks piece as placed (rotation 360).
void markPlaced(engine::Node& piece);
/// True when piece counts as placed: its rotation is not 0.
bool isPlaced(const engine::Node& piece);

/// An index into a voice family of familySize clips, from a fresh draw of the engine's
/// random source: r & (size - 1) for a power of two, else r % size. A size below 1 is
/// logged and gives 0.
int pickVoiceIndex(int familySize);
/// A clip of family picked by pickVoiceIndex(); null (logged) for an empty family.
const char* pickVoice(std::span<const char* const> family);

// The level layer ------------------------------------------------------------------------

/// The base of every level's layer: its frame row, the build duties, the back key, the hint
/// press and the view scale members.
class LevelLayer : public engine::Layer {
 public:
  /// A layer following row (copied; its strings must outlive the layer).
  explicit LevelLayer(const LevelFrameRow& row);
  /// A layer following the table's row of level.
  explicit LevelLayer(int level);
  /// Drops a panel made by M and never added.
  ~LevelLayer() override;

  /// The engine layer's build, then the row's build duties. A level's init() calls this
  /// first, then builds its own content, then finishBuild(). False when the engine layer
  /// fails.
  bool init() override;
  /// Runs the row's duties in order; init() calls it.
  void runBuildDuties();
  /// The last build step: ScaleMyView_Init(), then ScaleMyView every frame. Level 6 does
  /// not call it: its view is never shrunk.
  void finishBuild();

  // The duties one by one (a level that rebuilds inside its scene calls them again).
  /// K: back-key delivery on.
  void enableBackKey();
  /// T: touch delivery as the row says.
  void applyBuildTouch();
  /// M: makes the gear panel and stores it in the row's global (not added yet).
  SettingPanel* makePanel();
  /// P: adds the panel M made (making one first when none is waiting) at the panel z.
  SettingPanel* addPanel();
  /// C: makes the celebration layer, keeps it and adds it at the row's z.
  ParticleSetup* addCelebration();
  /// A: adds a new analytics node and sends the row's screen name (none: logged, no node).
  void sendAnalytics();
  /// H: hides the Java part's cross-promotion button.
  void hidePromotion();

  /// Back key: stops all sound effects, then the level chooser at once, no transition.
  void keyBackClicked() override;

  /// Applies the view scale at once (anchor at the top edge).
  void ScaleMyView_Init();
  /// Every frame: animates a pending view scale request.
  void ScaleMyView(float dt = 0);

  // Hint button.
  /// The child with tag 1001, or null.
  engine::Node* hintButton() const { return childByTag(kHintTag); }
  /// True when world (design points), converted to this layer's space, lies in the hint
  /// button's bounding box; false without a hint button.
  bool hitsHint(engine::Point world) const;
  /// A touch that began at world: when it hits the hint button, presses it. True when the
  /// press was taken. For a sprite button; a menu-item button calls pressHint() from its
  /// callback instead (its menu's box is the whole screen).
  bool tryHintPress(engine::Point world);
  /// Presses button by the row's hint form (no hit test: menu-item callbacks call this).
  /// True when the press was taken; false while busy or locked.
  bool pressHint(engine::Node& button);
  /// Runs the row's start guard on the hint button (nothing when the row has none).
  void runHintStartGuard();
  /// True while the hint lock is on.
  bool isHintLocked() const { return hintLocked_; }
  /// Turns the hint lock on and arms its release after seconds (a release still pending
  /// keeps its first due time).
  void lockHint(float seconds);
  /// Timer callback: turns the hint lock off.
  void releaseHintLock(float dt = 0);

  /// The level's frame row.
  const LevelFrameRow& frameRow() const { return row_; }
  /// The celebration layer C made (a child of this layer), or null.
  ParticleSetup* celebration() const { return celebration_; }

 protected:
  /// The level's own step at the index-th '+' of its duty string (from 0).
  virtual void ownBuildStep(int index) { (void)index; }
  /// Arms the lock's release after seconds; a level whose release timer has a name of its
  /// own arms that one instead, which must call releaseHintLock().
  virtual void armHintRelease(float seconds);

 private:
  bool pressStandard(engine::Node& button);
  bool pressLock();
  bool pressVoiceLock(engine::Node& button);

  LevelFrameRow row_;
  engine::RefPtr<SettingPanel> waitingPanel_;  // made by M, held here until P adds it
  ParticleSetup* celebration_ = nullptr;
  bool hintLocked_ = false;
};

/// A level's static scene(): a new scene holding a new T as its only child (an empty scene,
/// logged, when T's build fails).
template <class T>
engine::RefPtr<engine::Scene> makeLevelScene() {
  return sceneOf<T>("level");
}
