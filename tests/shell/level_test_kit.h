#pragma once
// A small level for testing the level frame, the gear panel, the celebration layer and the
// analytics hit before the real levels exist, and a driver fixture that boots it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GoogleAnalytics.h"
#include "LevelFrame.h"
#include "ScreenFactors.h"
#include "SettingPanel.h"
#include "engine/base/color.h"
#include "engine/input/touch.h"
#include "engine/node/sprite.h"
#include "shell/gear_panel_pictures.h"
#include "support/game_driver.h"
#include "support/game_globals_reset.h"

namespace level_test {

inline constexpr const char* kBackground = "test_bg.png";
inline constexpr const char* kPiece = "test_piece.png";
inline constexpr const char* kHintPicture = "Phase_2_hint.png";
inline constexpr engine::Point kHintAt{80, 700};
inline constexpr engine::Point kPieceAt{512, 384};
inline constexpr engine::Color3B kBackgroundColour{200, 30, 30};
inline constexpr engine::Color3B kPieceColour{30, 30, 200};
inline constexpr engine::Color3B kHintColour{30, 200, 30};

/// A level of the frame with a background, one piece and the hint button (tag 1001 at
/// (80, 700), z 1), following TestLevel::nextRow. Its touches press the hint.
class TestLevel : public LevelLayer {
 public:
  /// The row the next TestLevel follows (level 5's unless a test sets another).
  static inline const LevelFrameRow* nextRow = nullptr;
  /// Called at each '+' of the row's duties.
  static inline std::function<void(TestLevel&, int)> onOwnStep;
  /// TestLevels destroyed so far (tests reset it).
  static inline int destroyed = 0;

  TestLevel() : LevelLayer(nextRow ? *nextRow : levelFrameRow(5)) {}
  ~TestLevel() override { ++destroyed; }

  bool init() override {
    if (!LevelLayer::init()) return false;
    const float sx = screenFactorX();
    const float sy = screenFactorY();
    auto background = engine::Sprite::create(kBackground);
    background->setPosition(designPoint(512, 384));
    background->setScale(sx, sy);
    background->setColor(kBackgroundColour);
    addChild(background, 0);
    auto piece = engine::Sprite::create(kPiece);
    piece->setPosition(designPoint(kPieceAt.x, kPieceAt.y));
    piece->setColor(kPieceColour);
    piece_ = piece;
    addChild(piece, 0);
    auto hint = engine::Sprite::create(kHintPicture);
    hint->setPosition(designPoint(kHintAt.x, kHintAt.y));
    hint->setScale(sx, sy);
    hint->setColor(kHintColour);
    addChild(hint, 1, kHintTag);
    finishBuild();
    return true;
  }

  void touchesBegan(const std::vector<engine::Touch*>& touches) override {
    ++touchesSeen;
    for (engine::Touch* touch : touches) lastPressTaken = tryHintPress(touch->location());
  }

  void setTouchEnabled(bool on) override {
    ++touchSwitches;
    LevelLayer::setTouchEnabled(on);
  }

  engine::Sprite* piece() const { return piece_; }

  int touchesSeen = 0;
  int touchSwitches = 0;
  bool lastPressTaken = false;

 protected:
  void ownBuildStep(int index) override {
    if (onOwnStep) onOwnStep(*this, index);
  }

 private:
  engine::Sprite* piece_ = nullptr;
};

/// A driver with the test level's pictures, the 1024 x 768 screen, and the test level's
/// hooks cleared.
class LevelDriverTest : public engine::test::DriverTest {
 protected:
  void SetUp() override {
    My_ScreenSize = {1024, 768};
    TestLevel::nextRow = nullptr;
    TestLevel::onOwnStep = nullptr;
    TestLevel::destroyed = 0;
    picture(kBackground, 1024, 768);
    picture(kPiece, 100, 100);
    picture(kHintPicture, 100, 100);
    gearPanelPictures(*this);
  }
  void TearDown() override {
    TestLevel::nextRow = nullptr;
    TestLevel::onOwnStep = nullptr;
  }

  /// Boots a test level following row (level 5's when null) and returns it.
  TestLevel* bootLevel(const LevelFrameRow* row = nullptr) {
    TestLevel::nextRow = row;
    boot(makeLevelScene<TestLevel>());
    return runningLayer<TestLevel>();
  }
};

}  // namespace level_test
