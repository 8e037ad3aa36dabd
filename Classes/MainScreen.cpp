/*
 * Builds the title screen from sprites and menus placed in design coordinates, then lets timers
 * bring it to life: the sign and the swaying after 1 s, the bird after 3 s, a new monkey
 * expression every 7 s. Touches on the play sign and the title are tested by hand against their
 * boxes, while the two buttons arrive through menu_action(). The globals `multi` and
 * `multi_lang_open` track the language popup, and `sound_flag` carries the sound choice from one
 * title screen to the next. The callbacks use the child pointers without a null test, so init()
 * must have finished first.
 */
#include "MainScreen.h"

#include <cstdio>
#include <string>

#include "AppDelegate.h"
#include "GameGlobals.h"
#include "LanguageSelection.h"
#include "LevelScreen.h"
#include "SceneOf.h"
#include "ScreenFactors.h"
#include "demoClass.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/services/audio.h"
#include "engine/services/java_bridge.h"
#include "engine/time/director.h"

engine::Layer* multi = nullptr;

namespace {

struct TitlePicture {
  int languageId;
  const char* file;
};

// By device language id; any other id shows the English title.
constexpr TitlePicture kTitlePictures[] = {
    {2, "ms_title_Arabic.png"},
    {10, "ms_title_German.png"},
    {13, "ms_title.png"},
    {15, "ms_title_Spanish.png"},
    {19, "ms_title_French.png"},
    {21, "ms_title_Hindi.png"},
    {26, "ms_title_Japanese.png"},
    {29, "ms_title_Korean.png"},
    {34, "ms_title_Dutch.png"},
    {41, "ms_title_Russian.png"},
    {54, "ms_title_Chinese.png"},
};
constexpr const char* kDefaultTitlePicture = "ms_title.png";

// Indexed by a uniform random number modulo the table's size.
constexpr const char* kMonkeyExpressions[] = {
    "monkey_funy",            // 0
    "monkey_funy_eyeblink",   // 1
    "monkey_jump",            // 2
    "monkey_jump2_eyeblink",  // 3
    "monkey_normal_happy",    // 4
    "monkey_jump2",           // 5
    "monkey_play",            // 6
};
// Derived from the array, so an added expression joins the random draw without another edit; seven
// names give indexes 0 to 6.
constexpr int kMonkeyExpressionCount =
    static_cast<int>(sizeof(kMonkeyExpressions) / sizeof(kMonkeyExpressions[0]));

constexpr const char* kMonkeyIdle = "monkey_idel_eyeblink";
constexpr const char* kMonkeyStart = "monkey_play";
// The start, random and idle animations all share this track, so a queued one follows the one
// before it instead of blending with it.
constexpr int kMonkeyTrack = 0;

// The frames of one wing beat: "ms_Bird_0%d.png" with these numbers.
constexpr int kBirdFrames[] = {1, 2, 3, 2, 1};
// Five frames of 0.15 s make one wing beat last 0.75 s.
constexpr float kBirdFrameSeconds = 0.15f;

struct SparkleSpot {
  float x, y;
};
// Points in design space; the index of a spot also sets the delay of its sparkle in init().
constexpr SparkleSpot kSparkleSpots[4] = {{196, 588}, {935, 108}, {932, 696}, {550, 201}};

constexpr const char* kSoundOnPicture = "ms_sound-on.png";
constexpr const char* kSoundOffPicture = "ms_sound-off.png";
constexpr const char* kTitleVoice = "tovimarel.mp3";
constexpr const char* kButtonSound = "Zq_Other button.mp3";
constexpr const char* kPlaySound = "play button.mp3";

constexpr int kTitleZ = 2;
constexpr int kMonkeyZ = 10;
constexpr int kPopupZ = 100000;

// Must outlast the flip of a tapped title, which takes 0.4 + 0.7 = 1.1 s, or a second tap could
// start another flip on top of it.
constexpr float kTitleTapLockSeconds = 2.5f;
// The press animation of the play sign takes 0.3 + 0.6 = 0.9 s, so the scene change begins during
// its second step.
constexpr float kLevelScreenDelay = 0.5f;
constexpr float kLevelScreenFade = 0.5f;

// The first matching row wins: id 19 gives the French picture, while an id without a row, such as
// 0, runs through the loop to the default.
const char* titlePictureFor(int languageId) {
  for (const TitlePicture& row : kTitlePictures)
    if (row.languageId == languageId) return row.file;
  return kDefaultTitlePicture;
}

engine::AudioEngine& audio() { return engine::Director::instance().audio(); }

// Each axis gets its own factor, so a picture stretches with the screen. The caller holds the
// returned reference until addChild() has taken the sprite; the members keep only raw pointers.
engine::RefPtr<engine::Sprite> makeSprite(const char* file, float x, float y) {
  engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(file);
  sprite->setPosition(designPoint(x, y));
  sprite->setScale(screenFactorX(), screenFactorY());
  return sprite;
}

}  // namespace

engine::RefPtr<MainScreen> MainScreen::create() { return engine::createNode<MainScreen>(); }

engine::RefPtr<engine::Scene> MainScreen::scene() { return sceneOf<MainScreen>("MainScreen"); }

MainScreen::~MainScreen() {
  // The popup dies with this screen; compared by address so a stale pointer is never read.
  for (const auto& child : children())
    if (child.get() == multi) multi = nullptr;
}

bool MainScreen::init() {
  // Nothing is built or scheduled when the engine layer fails, so the node pointers stay null.
  if (!engine::Layer::init()) return false;
  const float mean = screenFactorMean();

  // These globals outlive a screen, so every new title screen sets them again.
  multi_lang_open = false;
  isFromHome = true;
  demoClass::ZentuPromotion_ShowMoreButton();
  demoClass::ZentuPromotion_ShowHomeScreenPopup(true);
  setKeypadEnabled(true);
  setTouchEnabled(true);

  engine::RefPtr<engine::Sprite> background = makeSprite("ms_background.png", 512, 384);
  background_ = background;
  addChild(background);

  demoClass::My_LanguageCodeIs(LanguageID);
  // Picked once from `LanguageID`; no method of this class changes the picture later. The title
  // starts 1000 design units above its resting height of 540 and falls there in 0.5 s.
  engine::RefPtr<engine::Sprite> title = makeSprite(titlePictureFor(LanguageID), 516, 1540);
  title_ = title;

  engine::RefPtr<engine::Sprite> leaf2 = makeSprite("ms_leaf-2.png", 1020, 770);
  // Anchored at the top right corner, so the later swaying turns the leaf about that corner and
  // not about its middle.
  leaf2->setAnchorPoint({1, 1});
  leaf2_ = leaf2;
  addChild(leaf2);

  addChild(title, kTitleZ);
  title_->runAction(engine::MoveTo::create(0.5f, designPoint(516, 540)));

  // The panel and both menus wait near y 1000 until actionMenuPanelEntry() lowers them.
  engine::RefPtr<engine::Sprite> panel = makeSprite("ms_penal.png", 947, 1003);
  signPanel_ = panel;
  addChild(panel);

  // One callback serves both buttons, which menu_action() tells apart by tag. It captures this
  // layer, so the items must not be used after the layer is gone.
  auto onItem = [this](engine::MenuItem* item) { menu_action(item); };

  engine::RefPtr<engine::MenuItemImage> languageItem =
      engine::MenuItemImage::create("ms_multy.png", "ms_multy.png", onItem);
  // Buttons take the mean factor on both axes and so keep their proportions where the x and y
  // factors differ.
  languageItem->setScale(mean);
  languageItem->setTag(kLanguageTag);
  languageItem_ = languageItem;
  engine::RefPtr<engine::Menu> languageMenu = engine::Menu::create(languageItem);
  languageMenu->setPosition(designPoint(945, 1000));
  languageMenu_ = languageMenu;
  addChild(languageMenu);

  // Built with the "on" picture whatever the setting; the `sound_flag` branch near the end of
  // init() puts in the right one, and needs this item to exist by then.
  engine::RefPtr<engine::MenuItemImage> soundItem =
      engine::MenuItemImage::create(kSoundOnPicture, kSoundOnPicture, onItem);
  soundItem->setScale(mean);
  soundItem->setTag(kSoundTag);
  soundItem_ = soundItem;
  engine::RefPtr<engine::Menu> soundMenu = engine::Menu::create(soundItem);
  soundMenu->setPosition(designPoint(945, 1000));
  soundMenu_ = soundMenu;
  addChild(soundMenu);

  engine::RefPtr<engine::Sprite> leaf1 = makeSprite("ms_leaf-1.png", -165, 780);
  // Top left corner, the mirror of the other leaf, again as the pivot of the swaying.
  leaf1->setAnchorPoint({0, 1});
  leaf1_ = leaf1;
  addChild(leaf1);

  engine::RefPtr<engine::Sprite> monkeyShadow = makeSprite("ms_monkey-shadow.png", 288, 55);
  monkeyShadow_ = monkeyShadow;
  addChild(monkeyShadow);
  engine::RefPtr<engine::Sprite> playShadow = makeSprite("ms_play-shadow.png", 537, 76);
  playShadow_ = playShadow;
  addChild(playShadow);

  engine::RefPtr<engine::Sprite> play = makeSprite("ms_play.png", 526, -330);
  playSign_ = play;
  addChild(play);
  playSign_->runAction(
      engine::EaseBounceIn::create(engine::MoveTo::create(1.0f, designPoint(526, 230))));

  // Waits at x 1200, which is also where the flight loop ends, so each round starts without a
  // jump.
  engine::RefPtr<engine::Sprite> bird = makeSprite("ms_Bird_01.png", 1200, 700);
  bird_ = bird;
  addChild(bird);

  engine::RefPtr<engine::SkeletonAnimation> monkey =
      engine::SkeletonAnimation::create("monkey.json", "monkey.atlas", 1.0f);
  // Loops until randomExpressionMonkey() first takes over after 7 s.
  monkey->setAnimation(kMonkeyTrack, kMonkeyStart, true);
  monkey->setPosition(designPoint(214, 78));
  monkey->setScale(mean);
  monkey->setTimeScale(1.0f);
  monkey_ = monkey;
  addChild(monkey, kMonkeyZ);

  for (int i = 0; i < 4; ++i) {
    sparklePoints_[i] = {kSparkleSpots[i].x, kSparkleSpots[i].y};
    engine::RefPtr<engine::Sprite> sparkle =
        makeSprite("ms_particle.png", kSparkleSpots[i].x, kSparkleSpots[i].y);
    sparkles_[i] = sparkle;
    addChild(sparkle);
    // The delay sits inside the repeated sequence and so counts in every round: sparkle 0 has a
    // cycle of 8.0 s and sparkle 3 one of 0.9 + 8.0 = 8.9 s, which keeps them drifting out of
    // step.
    sparkle->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::DelayTime::create(0.3f * static_cast<float>(i)),
        engine::FadeOut::create(5.0f),
        engine::FadeIn::create(3.0f),
    })));
  }

  scheduleOnce(&MainScreen::animationBird, 3.0f);
  scheduleOnce(&MainScreen::actionMenuPanelEntry, 1.0f);
  schedule(&MainScreen::randomExpressionMonkey, 7.0f);
  // Together with the busy mark below, this refuses title taps for the first 3.5 s, while the
  // title drops in and its voice starts.
  scheduleOnce(&MainScreen::setTitle, 3.5f);
  titleBusy_ = 1;

  // Louder music and softer effects than the switch gives: the switch's own values apply
  // only once it is pressed.
  if (sound_flag == 0) {
    audio().setBackgroundMusicVolume(1.0f);
    audio().setEffectsVolume(0.2f);
    setSoundPictures(kSoundOnPicture);
  } else {
    audio().setBackgroundMusicVolume(0.0f);
    setSoundPictures(kSoundOffPicture);
  }

  // Built at full height on purpose: only a request that arrives while it runs shrinks it.
  schedule(&MainScreen::ScaleMyView, 0);
  return true;
}

// By the time this runs the title's 0.5 s drop is over, so the hops below start from its resting
// place.
void MainScreen::actionMenuPanelEntry(float /*dt*/) {
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  const float mean = screenFactorMean();

  audio().playEffect(kTitleVoice);

  signPanel_->runAction(engine::MoveTo::create(0.4f, designPoint(947, 603)));
  // The sound button hangs lower and lands first, at 1.0 + 0.5 = 1.5 s; the language button
  // follows at 2.0 s. The panel has been in place since 0.4 s.
  languageMenu_->runAction(engine::Sequence::create({
      engine::DelayTime::create(1.5f),
      engine::EaseBounceOut::create(engine::MoveTo::create(0.5f, designPoint(945, 692))),
  }));
  soundMenu_->runAction(engine::Sequence::create({
      engine::DelayTime::create(1.0f),
      engine::EaseBounceOut::create(engine::MoveTo::create(0.5f, designPoint(945, 587))),
  }));

  // The two turns cancel out, so the leaf never drifts. Its cycle is 7 s against 6 s for the other
  // leaf, so they do not sway in step.
  leaf2_->runAction(engine::RepeatForever::create(engine::Sequence::create({
      engine::RotateBy::create(3.5f, -5.0f),
      engine::RotateBy::create(3.5f, 5.0f),
  })));
  leaf1_->runAction(engine::RepeatForever::create(engine::Sequence::create({
      engine::RotateBy::create(3.0f, 5.0f),
      engine::RotateBy::create(3.0f, -5.0f),
  })));

  // Stretches, settles to the mean factor, then hops five times with no net shift; one round takes
  // 1.0 + 0.8 + 5.0 = 6.8 s.
  title_->runAction(engine::RepeatForever::create(engine::Sequence::create({
      engine::EaseBackInOut::create(engine::ScaleTo::create(1.0f, 0.95f * sx, 1.1f * sy)),
      engine::EaseBounceOut::create(engine::ScaleTo::create(0.8f, mean)),
      engine::JumpBy::create(5.0f, {0, 0}, 10.0f, 5),
  })));

  // The turns go to absolute angles and the round ends at angle 0 and the mean scale, so each
  // repeat starts from the same state.
  playSign_->runAction(engine::RepeatForever::create(engine::Sequence::create({
      engine::EaseBackInOut::create(engine::RotateTo::create(2.0f, -10.0f)),
      engine::EaseBackInOut::create(engine::RotateTo::create(2.0f, 10.0f)),
      engine::EaseBackInOut::create(engine::RotateTo::create(1.0f, 0.0f)),
      engine::ScaleTo::create(0.8f, 0.5f * sx, 1.15f * sy),
      engine::EaseElasticOut::create(engine::ScaleTo::create(1.0f, mean)),
  })));
}

void MainScreen::animationBird(float /*dt*/) {
  std::vector<std::string> frames;
  for (int number : kBirdFrames) {
    char name[32];
    // The pattern has a fixed zero and fits one-digit frame numbers only: 2 gives
    // "ms_Bird_02.png".
    std::snprintf(name, sizeof name, "ms_Bird_0%d.png", number);
    frames.emplace_back(name);
  }
  engine::RefPtr<engine::Animation> flap = engine::Animation::create(frames, kBirdFrameSeconds);

  // Wings and flight run as two separate loops, so the flapping goes on at its own pace of 0.2 +
  // 0.75 = 0.95 s during the 10 s crossings.
  bird_->runAction(engine::RepeatForever::create(engine::Sequence::create({
      engine::DelayTime::create(0.2f),
      engine::Animate::create(flap),
  })));
  // The picture is flipped at each end to match the new direction; the last flip restores the
  // state the next round starts with.
  bird_->runAction(engine::RepeatForever::create(engine::Sequence::create({
      engine::DelayTime::create(0.2f),
      engine::MoveTo::create(10.0f, designPoint(-200, 700)),
      engine::FlipX::create(true),
      engine::MoveTo::create(10.0f, designPoint(1200, 700)),
      engine::FlipX::create(false),
  })));
}

void MainScreen::randomExpressionMonkey(float /*dt*/) {
  // A draw of 16 gives 16 % 7 = 2, which is "monkey_jump".
  const int r = engine::Director::instance().random().next() % kMonkeyExpressionCount;
  // Clears the pose left by the previous animation, so that parts the next one does not move are
  // not left displaced.
  monkey_->setToSetupPose();
  monkey_->addAnimation(kMonkeyTrack, kMonkeyExpressions[r], false, 0);
  // Comes 2 s before the next 7 s tick, so each expression gets its idle loop before another is
  // drawn.
  scheduleOnce(&MainScreen::IdelExp, 5.0f);
}

// Added to the queue, not set, so an expression still playing is not cut off.
void MainScreen::IdelExp(float /*dt*/) { monkey_->addAnimation(kMonkeyTrack, kMonkeyIdle, true); }

void MainScreen::setTitle(float /*dt*/) { titleBusy_ = 0; }

void MainScreen::lavalScreen(float /*dt*/) {
  // Cleared before LevelScreen::scene() is called, so the chooser is built with the flag already
  // false.
  isFromHome = false;
  engine::Director::instance().replaceScene(LevelScreen::scene(), kLevelScreenFade);
}

void MainScreen::ScaleMyView(float /*dt*/) { applyViewScaleRequest(*this); }

void MainScreen::sceduleEnableTouchItem(float /*dt*/) { setTouchEnabled(true); }

void MainScreen::touchesBegan(const std::vector<engine::Touch*>& touches) {
  // Calling front() on an empty vector is undefined, hence the early return in all three touch
  // handlers.
  if (touches.empty()) return;
  touchPoint_ = touches.front()->location();
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  const float mean = screenFactorMean();
  // The boxes are in this layer's space, which a view scale request shrinks.
  const engine::Point inLayer = convertToNodeSpace(touchPoint_);

  if (playSign_->boundingBox().containsPoint(inLayer)) {
    // Switched off at once, so a second press during the 0.5 s delay cannot reach the sign again.
    setTouchEnabled(false);
    playSign_->runAction(engine::Sequence::create({
        engine::EaseBackIn::create(engine::ScaleTo::create(0.3f, 0.75f * sx, 0.9f * sy)),
        engine::EaseBounceOut::create(engine::ScaleTo::create(0.6f, mean)),
    }));
    audio().playEffect(kPlaySound);
    scheduleOnce(&MainScreen::lavalScreen, kLevelScreenDelay);
  }

  if (title_->boundingBox().containsPoint(inLayer) && titleBusy_ == 0) {
    scheduleOnce(&MainScreen::setTitle, kTitleTapLockSeconds);
    titleBusy_ = 1;
    // The negative x scale squeezes the title through zero width into its mirror image; the second
    // step turns it back.
    title_->runAction(engine::Sequence::create({
        engine::ScaleTo::create(0.4f, -sx, sy),
        engine::EaseBounceOut::create(engine::ScaleTo::create(0.7f, mean)),
    }));
    audio().playEffect(kTitleVoice);
  }

  engine::log("begun");
  engine::log("i5 %d", static_cast<int>(touches.size()));
}

void MainScreen::touchesMoved(const std::vector<engine::Touch*>& touches) {
  if (touches.empty()) return;
  touchPoint_ = touches.front()->location();
  engine::log("X: %.0f and Y: %.0f", touchPoint_.x, touchPoint_.y);
}

void MainScreen::touchesEnded(const std::vector<engine::Touch*>& touches) {
  if (touches.empty()) return;
  touchPoint_ = touches.front()->location();
  engine::log("end");
}

void MainScreen::keyBackClicked() {
  // An open popup uses up the back press, so the Java part hears only of a press made without one.
  if (multi_lang_open) {
    multi_lang_open = false;
    for (const auto& child : children()) {
      if (child.get() == multi) {
        removeChild(multi);
        // Leaving the loop here is required: removeChild() changes the list being walked, which
        // would invalidate the iteration.
        break;
      }
    }
    multi = nullptr;
    demoClass::ZentuPromotion_ShowHomeScreenPopup(true);
    // Brings back the button that menu_action() hid when it opened the popup.
    demoClass::ZentuPromotion_ShowMoreButton();
    return;
  }
  engine::log("Open Web View......");
  // The screen's own call: demoClass::getInstance() would also log "Back Key Click".
  engine::Director::instance().javaBridge().callStatic(java_paths::kActivity, "getInstance",
                                                       java_paths::kReturnsActivity);
}

void MainScreen::menu_action(engine::MenuItem* item) {
  const int tag = item->tag();
  engine::log("Log==%d", tag);
  switch (tag) {
    case kLanguageTag: {
      engine::log("multi");
      audio().playEffect(kButtonSound);
      demoClass::ZentuPromotion_HideMoreButton();
      // The popup raises `multi_lang_open` itself.
      engine::RefPtr<LanguageSelection> popup = LanguageSelection::create();
      // A borrowed pointer: the local reference ends with this block and the child list keeps the
      // popup alive. When creation fails it becomes null and nothing is added.
      multi = popup.get();
      if (popup) addChild(popup, kPopupZ);
      break;
    }
    case kSoundTag:
      // Played before the switch flips, so the click starts at the effects volume in force before
      // the press.
      audio().playEffect(kButtonSound);
      maintainSound();
      break;
    default:
      break;
  }
}

// A `sound_flag` of 0 means sound on and 1 means off. The music is silenced by its volume and not
// stopped, so switching back on only has to raise the volume again.
void MainScreen::maintainSound() {
  if (sound_flag == 0) {
    sound_flag = 1;
    audio().setBackgroundMusicVolume(0.0f);
    setSoundPictures(kSoundOffPicture);
  } else {
    sound_flag = 0;
    audio().setBackgroundMusicVolume(0.2f);
    audio().setEffectsVolume(1.0f);
    setSoundPictures(kSoundOnPicture);
  }
}

void MainScreen::setSoundPictures(const char* file) {
  // Each state gets a sprite of its own, because a node can have only one parent.
  soundItem_->setNormalImage(engine::Sprite::create(file));
  soundItem_->setSelectedImage(engine::Sprite::create(file));
}
