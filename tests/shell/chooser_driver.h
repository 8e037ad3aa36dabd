#pragma once
// A driver that opens the level chooser as the title screen would, with level pictures of
// 300 x 300 points, and speaks in its terms: pages, the centre button, swipes.

#include <cstdio>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "GameGlobals.h"
#include "LevelScreen.h"
#include "ScreenFactors.h"
#include "ScrollLayer.h"
#include "ZentuScrollingMenuNew.h"
#include "engine/base/log.h"
#include "support/game_driver.h"
#include "support/game_globals_reset.h"

class ChooserDriver : public engine::test::GameDriver {
 public:
  /// Where the button of the page at rest sits: window centre, 25 points up.
  static constexpr engine::Point kCentreButton{512, 409};
  static constexpr float kLevelPictureSize = 300;

  /// Stand-in pictures of known sizes, or none (a test that plays with the asset pack).
  enum class Pictures { StandIns, None };

  explicit ChooserDriver(Pictures pictures = Pictures::StandIns) {
    if (pictures == Pictures::StandIns) {
      for (int n = 1; n <= kLevelCount; ++n)
        picture(formatted("Level_%d.png", n), kLevelPictureSize, kLevelPictureSize);
      picture("Level_screen_bg.png", 1024, 768);
      picture("Previous_Button.png", 100, 100);
      picture("ms_multy.png", 100, 100);
    }
    // As launch leaves them.
    My_ScreenSize = {1024, 768};
    LevelNo1 = 1;
  }

  /// Builds and runs a chooser with levelNo unlocked. A later visit of the process reopens
  /// on page (`Which_Page`); the first visit slides in.
  void open(int levelNo, int page = 1, bool firstVisit = false) {
    LevelNo1 = levelNo;
    Which_Page = page;
    isScrollLayerFirstTime = firstVisit ? 0 : 1;
    boot(LevelScreen::scene());
  }

  /// Opens a later-visit chooser and waits until the strip takes drags.
  void openReady(int levelNo, int page = 1) {
    open(levelNo, page);
    advance(0.2);
  }

  LevelScreen* chooser() const { return runningLayer<LevelScreen>(); }
  ScrollLayer* strip() const { return chooser() ? chooser()->pagingStrip() : nullptr; }
  ZentuScrollingMenuNew* stripMenu() const { return strip() ? strip()->menu() : nullptr; }

  /// A horizontal swipe of dx points at the height of the buttons, starting at x, over
  /// 0.2 s.
  void swipe(float dx, float x = 600) {
    drag({{x, kCentreButton.y}, {x + dx, kCentreButton.y}}, 0.2);
  }

  /// Effects played since the driver started, in order.
  std::vector<std::string> effects() const { return audio().effectsPlayedSince(0); }
  int effectCount(const std::string& file) const {
    int n = 0;
    for (const std::string& e : effects()) n += e == file;
    return n;
  }

  /// format (a printf format with one int) filled in with n, however long.
  static std::string formatted(const char* format, int n) {
    const int size = std::snprintf(nullptr, 0, format, n);
    if (size <= 0) return {};
    std::string text(static_cast<size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, format, n);
    return text;
  }
};
