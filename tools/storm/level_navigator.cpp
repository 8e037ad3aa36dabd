/*
 * Steers the running game into a wanted level by probing the screen, making the one move that
 * leads on from it, and probing again. The loop in enter() deals with wrong levels, the title and
 * waiting, and hands the chooser to chooserStep(), which makes a single move and returns. Input
 * goes through the player, and the frames run after it give the game time to answer. The loop ends
 * on arrival, on a failure the player has recorded, or when the frame limit is passed.
 */
#include "level_navigator.h"

#include <cmath>
#include <string>

#include "LevelScreen.h"
#include "MainScreen.h"
#include "ScreenFactors.h"
#include "ScrollLayer.h"
#include "engine/node/menu_item.h"
#include "engine/node/sprite.h"
#include "screen_probe.h"
#include "storm_game.h"
#include "storm_player.h"

namespace storm {
namespace {

constexpr float kCentreX = 512;
// A button within this many points of the centre is the centre one.
constexpr float kCentreSlack = 60;
// A swipe of more than a sixth of the page turns it.
constexpr float kSwipeLength = 260;
// Swipes start right of the centre and end at 640 - 260 = 380 or 640 + 260 = 900, so both
// directions stay on the 1024 points of the screen.
constexpr float kSwipeStartX = 640;
constexpr int kSwipeFrames = 12;
// After a page turn (0.3 s) and after a tap that starts a level (1.0 s, then the build).
constexpr int kAfterSwipeFrames = 24;
constexpr int kAfterChoiceFrames = 70;
constexpr int kWaitFrames = 6;

}  // namespace

// Rounds to whole points and holds the finger for one frame, so the game runs between down and up.
// No frame runs after the up: the caller decides how long to wait.
void LevelNavigator::tap(float x, float y) {
  const engine::Point at{std::round(x), std::round(y)};
  player_.send(Event::touch(EventKind::Down, {{0, at}}));
  player_.runFrames(1);
  player_.send(Event::touch(EventKind::Up, {{0, at}}));
}

bool LevelNavigator::enter(int level) {
  StormGame& game = player_.game();
  const std::uint64_t start = game.frames();
  // An earlier gesture may have left fingers down or the app in the background. Both are undone
  // first, so that finger 0 is free for the taps and swipes below.
  if (!player_.fingersDown().empty()) player_.send(Event::simple(EventKind::Cancel));
  if (player_.inBackground()) player_.send(Event::simple(EventKind::Foreground));
  player_.runFrames(1);

  while (!player_.failed()) {
    const Screen screen = currentScreen();
    if (screen.kind == ScreenKind::Level && screen.level == level) return true;
    // Arrival is tested before this limit, so a level that shows just in time still counts. The
    // limit is 3600 frames, reported as 60 s.
    if (static_cast<long long>(game.frames() - start) > kMostFrames) {
      player_.fail("no way into the level", "level " + std::to_string(level) + " was not reached in " +
                                                std::to_string(kMostFrames / 60) + " s of game time (view at " +
                                                std::to_string(static_cast<int>(ScalePixels.load())) + " %); last step: " + lastStep_);
      return false;
    }
    if (ScalePixels.load() < kLeastScalePercent) {
      // As the app does when its banner goes; a child cannot play a view squeezed flat.
      player_.send(Event::scaleMyView("99"));
      // The screen is probed again after these frames, since the nodes' places may have changed
      // with the height.
      player_.runFrames(35);
      continue;
    }
    switch (screen.kind) {
      // Only a wrong level gets here, as the wanted one has returned above.
      case ScreenKind::Level:
        lastStep_ = "back key in " + screen.name();
        player_.send(Event::simple(EventKind::Back));
        player_.runFrames(2);
        break;
      case ScreenKind::Title: {
        if (screen.popup) {
          lastStep_ = "back key on the title's popup";
          player_.send(Event::simple(EventKind::Back));
          player_.runFrames(2);
          break;
        }
        lastStep_ = "tap on the play sign";
        // A sign that is missing or hidden gets no tap. The frames still run, and the next pass
        // looks for it again.
        engine::Sprite* sign = runningTitle()->playSign();
        if (sign && sign->isVisible()) {
          const engine::Point at = worldCentre(*sign);
          tap(at.x, at.y);
        }
        player_.runFrames(20);
        break;
      }
      case ScreenKind::Chooser:
        chooserStep(level);
        break;
      default:
        lastStep_ = "wait on " + screen.name();
        player_.runFrames(kWaitFrames);
        break;
    }
  }
  return false;
}

// Makes at most one move towards the level. The tests are ordered: a popup is closed first, then a
// level already chosen is waited for, and only then is the strip touched.
void LevelNavigator::chooserStep(int level) {
  if (currentScreen().popup) {
    lastStep_ = "back key on the chooser's popup";
    player_.send(Event::simple(EventKind::Back));
    player_.runFrames(2);
    return;
  }
  LevelScreen* chooser = runningChooser();
  if (chooser->selectionState() != LevelScreen::kSelectionReady) {
    // A level is on its way; one that never shows leaves the chooser stuck, so it is left.
    lastStep_ = "wait for level " + std::to_string(chooser->selectionState()) + " on its way";
    // The count carries over from call to call. With 6 frames a pass, 25 passes reach 150, and the
    // 26th makes 156 and presses the back key.
    chosenFor_ += kWaitFrames;
    if (chosenFor_ > kChosenLevelFrames) {
      chosenFor_ = 0;
      player_.send(Event::simple(EventKind::Back));
      player_.runFrames(2);
      return;
    }
    player_.runFrames(kWaitFrames);
    return;
  }
  chosenFor_ = 0;
  ScrollLayer* strip = chooser->pagingStrip();
  engine::MenuItem* button = nullptr;
  // Null entries are passed over, and if two items share the tag, the later one is taken.
  for (engine::MenuItem* item : strip->items())
    if (item && item->tag() == level) button = item;
  if (!button) {
    player_.fail("no way into the level", "the chooser has no button with tag " + std::to_string(level));
    return;
  }
  // A strip left dragging (a touch taken away mid-drag) still follows the next touch.
  const StripTouchState state = strip->touchState();
  if (state == StripTouchState::NotReady || state == StripTouchState::Locked || !button->isEnabled()) {
    lastStep_ = "wait for the strip (touch state " + std::to_string(static_cast<int>(strip->touchState())) +
                ") and the button (" + (button->isEnabled() ? "enabled" : "disabled") + ")";
    player_.runFrames(kWaitFrames);
    return;
  }
  // The centre may lie off the screen when the button is on another page; its side tells which way
  // to swipe.
  const engine::Point at = worldCentre(*button);
  if (std::abs(at.x - kCentreX) < kCentreSlack) {
    lastStep_ = "tap on the button at (" + std::to_string(std::lround(at.x)) + ", " + std::to_string(std::lround(at.y)) + ")";
    tap(at.x, at.y);
    player_.runFrames(kAfterChoiceFrames);
    return;
  }
  // A button right of the centre needs the strip to move left, so the finger goes left too. One
  // call swipes once, and the next pass measures again.
  const float dx = at.x > kCentreX ? -kSwipeLength : kSwipeLength;
  lastStep_ = "swipe from page " + std::to_string(strip->currentPage()) + (dx < 0 ? " on" : " back");
  const float y = std::round(at.y);
  player_.send(Event::touch(EventKind::Down, {{0, {kSwipeStartX, y}}}));
  // Each step is about 21.7 points: going left, the first move is to 618 and the twelfth to 380,
  // where the finger then lifts.
  for (int i = 1; i <= kSwipeFrames; ++i) {
    player_.runFrames(1);
    player_.send(Event::touch(EventKind::Move, {{0, {std::round(kSwipeStartX + dx * i / kSwipeFrames), y}}}));
  }
  player_.runFrames(1);
  player_.send(Event::touch(EventKind::Up, {{0, {kSwipeStartX + dx, y}}}));
  player_.runFrames(kAfterSwipeFrames);
}

}  // namespace storm

