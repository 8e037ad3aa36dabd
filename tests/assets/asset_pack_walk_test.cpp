// The game played with the asset pack the build made: through every screen of the shell and
// levels 7 and 13 to their end, as a child would, nothing it names is missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "LanguageSelection.h"
#include "Localisation.h"
#include "MainScreen.h"
#include "engine/node/skeleton.h"
#include "levels/matching_quiz_kit.h"
#include "support/asset_pack.h"

namespace {

using matching_test::kPictureQuiz;
using matching_test::kWordQuiz;
using matching_test::QuizLevel;

class AssetPackWalk : public matching_test::QuizTest {
 protected:
  AssetPackWalk() : QuizTest(Pictures::None) { addAssetsFolder(kAssetPackFolder); }

  MainScreen* title() const { return runningLayer<MainScreen>(); }

  /// Taps what shows picture, failing the test when nothing does.
  void tapPicture(const std::string& picture) {
    engine::Node* node = findByPicture(picture);
    ASSERT_NE(node, nullptr) << "nothing shows " << picture;
    tap(node);
  }

  /// From a title screen that has just been built: waits for the sign's buttons, opens the
  /// popup and picks column; a new title screen follows.
  void pickLanguage(int column) {
    advance(3.2);
    tapPicture("ms_multy.png");
    LanguageSelection* popup = find<LanguageSelection>();
    ASSERT_NE(popup, nullptr);
    tap(popup->languageItem(column));
    frames(2);
  }

  /// From a chooser at rest on page `from`: swipes to page `to` and chooses its level.
  void chooseLevel(int from, int to) {
    for (int page = from; page < to; ++page) {
      swipe(-260);
      advance(0.4);
    }
    tap(kCentreButton);
    ASSERT_TRUE(framesUntil([&] { return quiz() != nullptr; }, 90)) << "level " << to << " did not start";
  }

  /// Plays the quiz running now to its end: one wrong pair first, then every round.
  void playQuiz(const QuizLevel& level) {
    level_ = &level;
    advance(0.5);
    std::vector<engine::Sprite*> objects = objectsInPlay();
    ASSERT_EQ(objects.size(), 2u);
    tapItem(objects[0]);
    tapItem(partnerOf(*objects[1]));  // a wrong pair flashes its frames
    advance(0.6);
    for (int round = 0; round < 5; ++round) playRound();
    ASSERT_TRUE(framesUntil([&] { return chooserRunning(); }, 240)) << level.name << " did not end";
  }
};

TEST_F(AssetPackWalk, EveryScreenAndLevelsSevenAndThirteenFindEverythingTheyName) {
  ASSERT_TRUE(std::filesystem::is_directory(kAssetPackFolder)) << "no asset pack was built";
  settings().setInt("LevelNo", 14);  // every level open
  ASSERT_TRUE(bootApp(std::make_unique<AppDelegate>()));
  advance(2.1);
  ASSERT_NE(title(), nullptr);

  // The title screen: the sound switch both ways, the popup opened and closed.
  advance(3.2);
  tapPicture("ms_sound-on.png");
  tapPicture("ms_sound-off.png");
  tapPicture("ms_multy.png");
  ASSERT_NE(find<LanguageSelection>(), nullptr);
  tapPicture("PopUp_Close.png");
  advance(7.5);  // the bird flies, the monkey changes its face

  // Every language's title picture, English last.
  for (int column = 0; column < kLanguageColumnCount; ++column) {
    SCOPED_TRACE("language column " + std::to_string(column));
    pickLanguage(column);
    ASSERT_NE(title(), nullptr);
  }

  // The chooser: its popup, then levels 7 and 13 to their end.
  advance(1.0);
  tap(title()->playSign());
  ASSERT_TRUE(framesUntil([&] { return chooserRunning(); }, 90));
  advance(4.0);  // the first visit slides in
  tapPicture("ms_multy.png");
  ASSERT_NE(find<LanguageSelection>(), nullptr);
  back();
  chooseLevel(1, 7);
  advance(1.5);
  tapPicture("Zq_setting.png");
  advance(1.0);
  tapPicture("Zq_sound-on.png");
  tapPicture("Zq_sound-off.png");
  tapPicture("Zq_setting.png");
  ASSERT_NO_FATAL_FAILURE(playQuiz(kPictureQuiz));
  advance(0.5);
  chooseLevel(7, 13);
  ASSERT_NO_FATAL_FAILURE(playQuiz(kWordQuiz));

  for (const std::string& line : logLines()) EXPECT_FALSE(isAssetProblem(line)) << line;
  std::set<std::string> sounds;
  for (const engine::AudioCall& call : audio().callsSince(0))
    if (!call.file.empty()) sounds.insert(call.file);
  ASSERT_FALSE(sounds.empty());
  for (const std::string& file : sounds)
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(kAssetPackFolder) + "/" + file))
        << "the pack has no sound \"" << file << "\"";
}

// The title screen plays these on its monkey (its expressions and its idle blink), level 8
// the juggling one; a walk meets only the ones its random numbers pick, so each is played here.
TEST_F(AssetPackWalk, TheMonkeyHasEveryExpressionAndDrawsEveryPartFromItsAtlas) {
  engine::RefPtr<engine::SkeletonAnimation> monkey =
      engine::SkeletonAnimation::create("monkey.json", "monkey.atlas");
  ASSERT_TRUE(monkey->isLoaded());
  ASSERT_TRUE(monkey->hasAtlas());
  for (const char* name : {"monkey_funy", "monkey_funy_eyeblink", "monkey_jump", "monkey_jump2_eyeblink",
                           "monkey_normal_happy", "monkey_jump2", "monkey_play", "monkey_idel_eyeblink",
                           "monkey_play_eyeblink"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(monkey->setAnimation(0, name, false));
    EXPECT_GT(monkey->animationDuration(name), 0.5f);
    for (int step = 0; step < 8; ++step) {
      monkey->update(0.25f);
      const auto quads = monkey->attachmentQuads();
      EXPECT_GE(quads.size(), 10u) << "the monkey lost parts";
      for (const auto& q : quads) EXPECT_NE(q.texture, nullptr) << q.region;
    }
    monkey->setToSetupPose();
  }
  for (const std::string& line : logLines()) EXPECT_FALSE(isAssetProblem(line)) << line;
}

}  // namespace
