/*
 * Builds and runs the common parts of a level from one table row. Constructing a LevelLayer copies
 * its row; init() then walks the row's duty string letter by letter, so the gear panel,
 * celebration layer, key and touch settings come in that level's own order, and each '+' goes to
 * the derived class. A hint press passes through pressHint() to one of three forms, which refuse
 * repeats either by the actions running on the button or by hintLocked_. The free functions keep
 * rules about pieces and progress in node state and in the globals LevelNo1 and Running_View.
 */
#include "LevelFrame.h"

#include "AppDelegate.h"
#include "GameGlobals.h"
#include "GoogleAnalytics.h"
#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "SceneOf.h"
#include "ScreenFactors.h"
#include "SettingPanel.h"
#include "demoClass.h"
#include "engine/actions/actions.h"
#include "engine/services/audio.h"
#include "engine/services/settings.h"
#include "engine/time/director.h"

namespace {

// Values of the touchWhenBuilt column; they take effect where applyBuildTouch() runs, so the place
// of T in the duty string decides when.
constexpr bool kOn = true;
constexpr bool kOff = false;
// Values of the hintStopsEffects column: kStops silences whatever is sounding before the hint
// voice, kKeeps lets the voice play over it.
constexpr bool kStops = true;
constexpr bool kKeeps = false;

// Level 3 runs its start guard on its first picture only (its own rule); levels 4 and 10
// build their puzzle or run at '+'; level 4 makes its panel and celebration layer there.
constexpr LevelFrameRow kRows[] = {
    {1, "Phase1_DancingShape", "Tovimarel_DancingShape", &ph1_settingBtns, 500, kNoCelebration, kOn, "TKAHP", HintForm::Standard, 2, kKeeps, "TAP ON THE BOARD.mp3", 3},
    {2, "Zq_Phase_2_File", "Tovimarel_DragTheShape", &settingBtns1, 505, 100, kOn, "K+ACHTP", HintForm::Standard, 3, kStops, "drag the correct shape and place on the objects .mp3", 0},
    {3, "phase3_find_the_shape", "Tovimarel_FindTheShape", &ph3_settingBtns, 505, 1000, kOn, "KPTAH+C", HintForm::Standard, 2, kStops, "you need to find the missing shapes .mp3", 2},
    {4, "Phase_4_jigsawpuzzle", "Tovimarel_JigsawPuzzel", &ph4_settingBtns, 505, 100, kOn, "TKAH+", HintForm::Standard, 2, kStops, "solve the puzzle.mp3", 0},
    {5, "Phase5_JoinTheDots", "Tovimarel_JoinTheDot", &ph5_settingBtns, 500, 100, kOn, "ATKPCH", HintForm::Standard, 2, kKeeps, "you need to connect the dots.mp3", 3},
    {6, "Phase6_MakeShape", "Tovimarel_MakeShape", &settingBtns6, 505, 1000, kOn, "AKTPCH", HintForm::Standard, 2, kStops, "draw on the shadow .mp3", 3},
    {7, "phase7_pictopic", "Tovimarel_PictureToPicture", &ph7_settingBtns, 505, 100, kOn, "KPAHCT", HintForm::Lock, 4, kKeeps, "find the matching shapes.mp3", 0},
    {8, "phase8_playing_view", "Tovimarel_PlayingView", &ph8_settingBtns, 505, 100, kOn, "KPCHAT", HintForm::VoiceLock, 3, kStops, "drag the shapes according to instructions .mp3", 0},
    {9, "phase9_puzzle", "Tovimarel_PlayingView", &ph9_settingBtns, 505, 200, kOff, "KHCATP", HintForm::Standard, 2, kStops, "drag the shapes on their shadows.mp3", 0},
    {10, "Phase10_Removeshapes", "Tovimarel_RemoveTheShape", &ph10_settingBtns, 505, 100, kOff, "KTA+CH+P", HintForm::Standard, 2, kKeeps, "remove the obstacles.mp3", 3},
    {11, "DozeduMathShapes", nullptr, &ph11_settingBtns, 505, 100, kOff, "KPCHT", HintForm::Standard, 2, kStops, "drag the shapes to the shadows.mp3", 0},
    {12, "phase12_train", "Tovimarel_TrainView", &ph12_settingBtns, 505, 100, kOn, "AKPCTH", HintForm::Standard, 2, kStops, "drag the shapes on their objects.mp3", 0},
    {13, "phase13_alphatopic", "Tovimarel_AlphaToPicture", &ph13_settingBtns, 505, 100, kOn, "KMAPHCT", HintForm::Lock, 5, kStops, "match the words with their respective shapes.mp3", 0},
};

// The panel global of the fallback row: written by nobody's level, so it harms no one.
SettingPanel* unknownLevelPanel = nullptr;

// The fields are chosen so that the layer's code needs no special case: the empty duty string ends
// runBuildDuties() at once, panelGlobal is non-null because makePanel() writes through it without
// a check, and playVoice() skips the null voice.
constexpr LevelFrameRow kUnknownLevel = {
    0, "LevelLayer", nullptr, &unknownLevelPanel, 0, kNoCelebration, kOff, "", HintForm::Standard, 0, kKeeps, nullptr, 0};

// The jelly press pairs a stretch on one axis with a squash on the other; 1.1 * 0.9 = 0.99, so the
// button's area hardly changes while it wobbles.
constexpr float kJellyStretch = 1.1f;
constexpr float kJellySquash = 0.9f;

engine::AudioEngine& audio() { return engine::Director::instance().audio(); }

// Null stands for "no clip", as in the fallback row, and plays nothing.
void playVoice(const char* voice) {
  if (voice) audio().playEffect(voice, false);
}

}  // namespace

// On an unknown letter duty is left unassigned, so a caller must test the result before reading
// it.
bool buildDutyForLetter(char letter, BuildDuty& duty) {
  switch (letter) {
    case 'K': duty = BuildDuty::Keypad; return true;
    case 'T': duty = BuildDuty::Touch; return true;
    case 'M': duty = BuildDuty::PanelMade; return true;
    case 'P': duty = BuildDuty::Panel; return true;
    case 'C': duty = BuildDuty::Celebration; return true;
    case 'A': duty = BuildDuty::Analytics; return true;
    case 'H': duty = BuildDuty::HidePromotion; return true;
    case '+': duty = BuildDuty::Own; return true;
    default:
      engine::log("level frame: unknown build duty '%c'", letter);
      return false;
  }
}

std::span<const LevelFrameRow> levelFrameTable() { return kRows; }

const LevelFrameRow& levelFrameRow(int level) {
  // Matches on the level field, not on the position in the array, so a number such as 0 or 14
  // finds nothing and falls through to the fallback.
  for (const LevelFrameRow& row : kRows)
    if (row.level == level) return row;
  engine::log("level frame: no level %d; a level without duties is built", level);
  return kUnknownLevel;
}

// Shared rules -------------------------------------------------------------------------------

void leaveForLevelChooser(engine::Node& node) { leaveScene(node, LevelScreen::scene()); }

// Only the highest open level opens the next: with LevelNo1 and Running_View both 3 the value
// becomes 4, while replaying level 2 changes nothing. A second call for the same level finds 4
// against 3 and returns false, so it cannot open two levels at once.
bool runUnlockStep() {
  if (LevelNo1 != Running_View) return false;
  ++LevelNo1;
  engine::Settings& settings = engine::Director::instance().settings();
  settings.setInt(kLevelNoKey, LevelNo1);
  settings.flush();
  return true;
}

void runBusyGuard(engine::Node& node, float seconds) {
  // What matters is the action's presence: pressStandard() reads numberOfRunningActions(), which
  // stays above 0 until this move ends.
  node.runAction(engine::MoveBy::create(seconds, engine::Point{0, 0}));
}

// The first step brings the button to (sx, sy), so the wobble starts from the same shape whatever
// scale it had. The whole takes 4 * 0.1 = 0.4 s and ends at a uniform scale, which is not (sx, sy)
// when the two factors differ.
void runJellyPress(engine::Node& node) {
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  node.runAction(engine::Sequence::create(
      {engine::ScaleTo::create(kJellyStepSeconds, sx, sy),
       engine::ScaleTo::create(kJellyStepSeconds, kJellyStretch * sx, kJellySquash * sy),
       engine::ScaleTo::create(kJellyStepSeconds, kJellySquash * sx, kJellyStretch * sy),
       engine::ScaleTo::create(kJellyStepSeconds, screenFactorMean())}));
}

void parkPiece(engine::Node& piece) {
  piece.setVisible(false);
  piece.setPosition(kParkingPoint);
}

// The exact comparison works because parkPiece() stores this same constant; shifting a parked
// piece sideways would make it count as back in play.
bool isParked(const engine::Node& piece) { return piece.positionX() == kParkingPoint.x; }

void markPlaced(engine::Node& piece) { piece.setRotation(kPlacedRotation); }

// Rotation doubles as the placed flag, so turning a piece for another reason, even by 1 degree,
// makes it count as placed, and setting it back to 0 removes the mark.
bool isPlaced(const engine::Node& piece) { return piece.rotation() != 0; }

int pickVoiceIndex(int familySize) {
  if (familySize < 1) {
    engine::log("voice pick: family of %d clips; clip 0 taken", familySize);
    return 0;
  }
  const int r = engine::Director::instance().random().next();
  // A power of two has a single bit set, so size & (size - 1) is 0: for 4, 4 & 3 = 0 and a draw of
  // 13 gives 13 & 3 = 1. For 6, 6 & 5 = 4, so the remainder is used and 13 % 6 = 1.
  const bool powerOfTwo = (familySize & (familySize - 1)) == 0;
  return powerOfTwo ? (r & (familySize - 1)) : (r % familySize);
}

const char* pickVoice(std::span<const char* const> family) {
  // Must come before the index is taken: pickVoiceIndex() answers 0 for a size of 0, and family[0]
  // of an empty span is out of bounds.
  if (family.empty()) {
    engine::log("voice pick: empty family; nothing played");
    return nullptr;
  }
  return family[static_cast<size_t>(pickVoiceIndex(static_cast<int>(family.size())))];
}

// The level layer ------------------------------------------------------------------------------

LevelLayer::LevelLayer(const LevelFrameRow& row) : row_(row) {}

LevelLayer::LevelLayer(int level) : LevelLayer(levelFrameRow(level)) {}

// Defaulted here and not in the header, which only forward-declares SettingPanel; destroying
// waitingPanel_ belongs where the full type is known.
LevelLayer::~LevelLayer() = default;

bool LevelLayer::init() {
  // The duties add children and change input settings, so none of them runs on a layer whose base
  // build failed.
  if (!engine::Layer::init()) return false;
  runBuildDuties();
  return true;
}

// Runs from init(), after construction, so ownBuildStep() reaches the derived class's override.
// Level 10's "KTA+CH+P" calls ownBuildStep(0) right after analytics and ownBuildStep(1) just
// before the panel. An unknown letter is skipped and the rest still run.
void LevelLayer::runBuildDuties() {
  int ownSteps = 0;
  for (const char* letter = row_.duties; letter && *letter; ++letter) {
    BuildDuty duty;
    if (!buildDutyForLetter(*letter, duty)) continue;
    switch (duty) {
      case BuildDuty::Keypad: enableBackKey(); break;
      case BuildDuty::Touch: applyBuildTouch(); break;
      case BuildDuty::PanelMade: makePanel(); break;
      case BuildDuty::Panel: addPanel(); break;
      case BuildDuty::Celebration: addCelebration(); break;
      case BuildDuty::Analytics: sendAnalytics(); break;
      case BuildDuty::HidePromotion: hidePromotion(); break;
      case BuildDuty::Own: ownBuildStep(ownSteps++); break;
    }
  }
}

void LevelLayer::finishBuild() {
  ScaleMyView_Init();
  schedule(&LevelLayer::ScaleMyView, 0);
}

void LevelLayer::enableBackKey() { setKeypadEnabled(true); }

void LevelLayer::applyBuildTouch() { setTouchEnabled(row_.touchWhenBuilt); }

SettingPanel* LevelLayer::makePanel() {
  waitingPanel_ = SettingPanel::create();
  // A failed build still goes on to store null in the global, so that it does not keep the address
  // of an earlier panel.
  if (!waitingPanel_) engine::log("%s: the gear panel could not be built", row_.layerClass);
  *row_.panelGlobal = waitingPanel_.get();
  return waitingPanel_.get();
}

SettingPanel* LevelLayer::addPanel() {
  // With level 13's "KMAPHCT" the panel made at M is waiting here; a row without M makes it now.
  // If that fails, nothing is added and null is returned.
  if (!waitingPanel_) makePanel();
  engine::RefPtr<SettingPanel> panel = std::move(waitingPanel_);
  // Emptied so that a later call, in a level that rebuilds, makes a new panel instead of adding
  // this one a second time.
  waitingPanel_ = nullptr;
  if (panel) addChild(panel, row_.panelZ);
  return panel.get();
}

ParticleSetup* LevelLayer::addCelebration() {
  engine::RefPtr<ParticleSetup> layer = ParticleSetup::create();
  // Set before the check, so a failed build leaves celebration() null and not pointing to an
  // earlier layer.
  celebration_ = layer.get();
  if (!layer) {
    engine::log("%s: the celebration layer could not be built", row_.layerClass);
    return nullptr;
  }
  int z = row_.celebrationZ;
  // The marker is -1, which addChild() would take as an ordinary z, so it is swapped for 0 first.
  if (z == kNoCelebration) {
    engine::log("%s: no celebration z in its row; z 0 taken", row_.layerClass);
    z = 0;
  }
  addChild(layer, z);
  return celebration_;
}

void LevelLayer::sendAnalytics() {
  // Level 11 has no name and no A in its duties, so its build does not come here; a direct call
  // would.
  if (!row_.screenName) {
    engine::log("%s: no analytics screen name; no hit sent", row_.layerClass);
    return;
  }
  engine::RefPtr<GoogleAnalytics> node = engine::makeRef<GoogleAnalytics>();
  addChild(node);
  node->call_google_analytics(row_.screenName);
}

void LevelLayer::hidePromotion() { demoClass::ZentuPromotion_HideMoreButton(); }

void LevelLayer::keyBackClicked() {
  // Effects are cut before the scene goes, so that a hint voice does not play on over the level
  // chooser.
  audio().stopAllEffects();
  leaveForLevelChooser(*this);
}

void LevelLayer::ScaleMyView_Init() { applyViewScaleAtBuild(*this); }

void LevelLayer::ScaleMyView(float dt) {
  (void)dt;
  applyViewScaleRequest(*this);
}

bool LevelLayer::hitsHint(engine::Point world) const {
  const engine::Node* button = hintButton();
  if (!button) return false;
  // The button is a direct child, so its bounding box is in this layer's coordinates; the world
  // point has to be converted to match, as the view scale may have changed the layer.
  return button->boundingBox().containsPoint(convertToNodeSpace(world));
}

bool LevelLayer::tryHintPress(engine::Point world) {
  if (!hitsHint(world)) return false;
  return pressHint(*hintButton());
}

bool LevelLayer::pressHint(engine::Node& button) {
  switch (row_.hintForm) {
    case HintForm::Standard: return pressStandard(button);
    case HintForm::Lock: return pressLock();
    case HintForm::VoiceLock: return pressVoiceLock(button);
  }
  return false;
}

bool LevelLayer::pressStandard(engine::Node& button) {
  // Any running action refuses the press, not just the guard. An endless animation on a Standard
  // button would therefore block its hint for good.
  if (button.numberOfRunningActions() != 0) return false;
  // Effects are stopped first; doing it after playVoice() would cut off the hint voice itself.
  if (row_.hintStopsEffects) audio().stopAllEffects();
  playVoice(row_.hintVoice);
  // Guard and wobble run side by side. The guard is the longer one, so on level 2 the button takes
  // its next press after 3 s, not after 0.4 s.
  runBusyGuard(button, row_.hintBusySeconds);
  runJellyPress(button);
  return true;
}

bool LevelLayer::pressLock() {
  // The flag decides here, not the button's actions, so a button that is being animated can still
  // be pressed.
  if (hintLocked_) return false;
  audio().playEffect(kHintClickVoice, false);
  lockHint(row_.hintBusySeconds);
  if (row_.hintStopsEffects) audio().stopAllEffects();
  playVoice(row_.hintVoice);
  return true;
}

bool LevelLayer::pressVoiceLock(engine::Node& button) {
  if (hintLocked_) return false;
  // This guard does not decide when the next press counts; hintLocked_ does. On level 8 the move
  // ends after 2.5 s and the lock after 3 s.
  runBusyGuard(button, kVoiceLockGuardSeconds);
  runJellyPress(button);
  lockHint(row_.hintBusySeconds);
  if (row_.hintStopsEffects) audio().stopAllEffects();
  playVoice(row_.hintVoice);
  return true;
}

void LevelLayer::runHintStartGuard() {
  engine::Node* button = hintButton();
  // The button must already be a child of the layer, or the call does nothing. Only the Standard
  // form heeds the guard; on level 1 it refuses presses for 3 s.
  if (!button || row_.hintStartGuardSeconds <= 0) return;
  runBusyGuard(*button, row_.hintStartGuardSeconds);
}

void LevelLayer::lockHint(float seconds) {
  // Within this class only releaseHintLock() clears the flag, so if its timer is unscheduled the
  // hint stays locked.
  hintLocked_ = true;
  armHintRelease(seconds);
}

void LevelLayer::armHintRelease(float seconds) { scheduleOnce(&LevelLayer::releaseHintLock, seconds); }

void LevelLayer::releaseHintLock(float dt) {
  (void)dt;
  hintLocked_ = false;
}
