// The pack's pictures have the sizes their screens' layouts need: full-screen pictures fill
// the design, buttons fit their slots without reaching their neighbours and stay big enough
// for a child's finger. The limits come from where the screens put things and how they scale
// them (design points).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/asset_pack.h"
#include "support/png_file.h"

namespace {

struct SizeRule {
  const char* picture;  // a printf format when last > 0
  int first, last;      // the numbers of a family of pictures
  float minW, minH;     // at least (picture pixels)
  float maxW, maxH;     // at most
  const char* why;
};

constexpr float kAny = 4096;

constexpr SizeRule kRules[] = {
    {"splash_Brelvoc.png", 0, 0, 1024, 768, 1024, 768, "full screen"},
    {"ms_background.png", 0, 0, 1024, 768, 1024, 768, "full screen"},
    {"Level_screen_bg.png", 0, 0, 1024, 768, 1024, 768, "full screen"},
    {"PopUp_Bg.png", 0, 0, 1024, 768, 1024, 768, "the backdrop takes every touch"},
    {"phase7_ipad.png", 0, 0, 1024, 768, 1024, 768, "full screen"},
    {"phase7_bg.png", 0, 0, 1024, 768, 1024, 768, "full screen"},
    {"phase7_popup.png", 0, 0, 1024, 768, 1024, 768, "full screen"},
    // The centre button must lie inside the box where a tap counts, (276, 187)..(758, 570)
    // around (512, 409), and be a large target.
    {"Level_%d.png", 1, 13, 300, 220, 472, 322, "the chooser's window box"},
    // The sign's two buttons are 105 points apart; on the chooser they sit 100 apart at 0.85
    // of their width, at y 700.
    {"ms_multy.png", 0, 0, 80, 80, 117, 105, "the sign and the chooser's top row"},
    {"ms_sound-on.png", 0, 0, 80, 80, 117, 105, "the sign"},
    {"ms_sound-off.png", 0, 0, 80, 80, 117, 105, "the sign"},
    {"Previous_Button.png", 0, 0, 80, 80, 117, 136, "the chooser's top row"},
    // The gear column's buttons are 125 points apart.
    {"Zq_setting.png", 0, 0, 80, 80, 125, 125, "the gear column"},
    {"Zq_menu.png", 0, 0, 80, 80, 125, 125, "the gear column"},
    {"Zq_sound-on.png", 0, 0, 80, 80, 125, 125, "the gear column"},
    {"Zq_sound-off.png", 0, 0, 80, 80, 125, 125, "the gear column"},
    {"Zq_share.png", 0, 0, 80, 80, 125, 125, "the gear column"},
    // At (80, 700): on the screen, clear of the boards below.
    {"Phase_2_hint.png", 0, 0, 80, 80, 136, 136, "the top left corner"},
    {"phase7_hint.png", 0, 0, 80, 80, 136, 136, "the top left corner"},
    // Shown at (0.45, 0.5) in cells 200 points apart and rows at least 150 apart.
    {"Language_%d.png", 0, 10, 200, 150, 440, 300, "the popup's grid"},
    // The closest slots of the quiz grids are 180 points apart across and 190 down.
    {"phase7_button.png", 0, 0, 120, 120, 179, 189, "the 4 x 2 grid"},
    {"phase7_button_right.png", 0, 0, 120, 120, 179, 189, "the 4 x 2 grid"},
    {"phase7_button_wrong.png", 0, 0, 120, 120, 179, 189, "the 4 x 2 grid"},
    {"phase7_obj%d.png", 1, 8, 80, 80, kAny, kAny, "a finger's target"},
    {"phase7_shape%d.png", 1, 8, 80, 80, kAny, kAny, "a finger's target"},
    {"ms_play.png", 0, 0, 150, 150, 300, 300, "a finger's target left of the sign"},
    {"ms_title.png", 0, 0, 300, 150, 600, 300, "between the leaves and the sign"},
    // Level 11: the shells stand 100 points apart; a piece at its home scale (1 / 1.2) stays a
    // finger's target; the marker's box is the snap tolerance.
    {"Sandy_Ipad.png", 0, 0, 1024, 768, 1024, 768, "full screen"},
    {"SandyShell.png", 0, 0, 50, 50, 99, 99, "the shell columns"},
    {"%dSandyDecoration_Shape.png", 1, 9, 96, 96, 260, 260, "a piece at home"},
    {"Zq_hint.png", 0, 0, 30, 30, 100, 100, "the snap tolerance"},
    // Level 9: the plates at x 65 hold the 76-point buttons; the top one, at y 682, ends
    // where the round hint at (155, 700) begins (its disc reaches x 108).
    {"phase9_button.png", 0, 0, 80, 80, 86, 86, "the plate column beside the hint"},
    // Level 12: the icon rows are 100 points apart; each icon sits on its backing.
    {"phase12_bgipad.png", 0, 0, 1024, 768, 1024, 768, "full screen"},
    {"phase12_view2_ipad.png", 0, 0, 1024, 768, 1024, 768, "full screen"},
    {"phase12_view3_ipad.png", 0, 0, 1024, 768, 1024, 768, "full screen"},
    {"1.png", 0, 0, 60, 60, 99, 99, "the icon column"},
    {"circle.png", 0, 0, 44, 44, 88, 88, "on its backing"},
    {"rectangle.png", 0, 0, 44, 44, 88, 88, "on its backing"},
    {"phase12_heart.png", 0, 0, 44, 44, 88, 88, "on its backing"},
    {"oval.png", 0, 0, 44, 44, 88, 88, "on its backing"},
    {"oval2.png", 0, 0, 44, 44, 88, 88, "on its backing"},
    {"trainphase12_square.png", 0, 0, 44, 44, 88, 88, "on its backing"},
    // Level 3: three frames 15 apart around (975, 475), under the gear (its bottom at 658)
    // and inside the right edge; the shape buttons sit in them; the board holds the pictures
    // between the hint (its right at 130) and the frames; the backdrops fill the screen at
    // 1.25 times.
    {"phase3_button.png", 0, 0, 80, 90, 98, 112, "the column under the gear"},
    {"phase3_button_shape%d.png", 1, 11, 60, 60, 96, 106, "a frame, a finger's target"},
    {"phase3_hint.png", 0, 0, 80, 80, 136, 136, "the top left corner"},
    {"phase3_popup.png", 0, 0, 600, 400, 764, 768, "between the hint and the frames"},
    {"phase3_ipad.png", 0, 0, 820, 615, 820, 615, "full screen at 1.25 times"},
    // Level 8: three frames 15 apart around (960, 500) under the gear; a toy is a finger's
    // target at 0.7 times.
    {"phase8_ipad.png", 0, 0, 1024, 768, 1024, 768, "full screen"},
    {"phase8_button.png", 0, 0, 80, 70, 128, 95, "the column under the gear"},
    {"phase8_ball.png", 0, 0, 86, 86, 130, 130, "a finger's target"},
    // Level 1: the board's play surface is the walled area (880 x 585), its rim outside the
    // walls; six shapes with room to move on it, each a finger's target.
    {"phase1_DS_ipad.png", 0, 0, 1024, 768, 1024, 768, "full screen"},
    {"phase1_DS_bg.png", 0, 0, 1024, 768, 1024, 768, "full screen (stretched 1.2 times across)"},
    {"phase1_DS_popup.png", 0, 0, 880, 585, 920, 625, "the walls and a rim"},
    {"phase1_DS_Circle_Eye_Open.png", 0, 0, 100, 100, 180, 140, "six shapes on the board"},
    {"phase1_DS_ovel_Open_Eye.png", 0, 0, 100, 100, 180, 140, "six shapes on the board"},
    {"phase1_DS_penta_Open_Eye.png", 0, 0, 100, 100, 180, 140, "six shapes on the board"},
    {"phase1_DS_Rectangle_Open_Eyes.png", 0, 0, 100, 100, 180, 140, "six shapes on the board"},
    {"phase1_DS_Square_Open_Eyes.png", 0, 0, 100, 100, 180, 140, "six shapes on the board"},
    {"phase1_DS_tri_Open_Eyes.png", 0, 0, 100, 100, 180, 140, "six shapes on the board"},
    // Level 10: the road is four tiles 2048 apart; the barrier reaches from the road (y 280)
    // over the bullet's line (y 430, the bullet 44 high) when centred at y 347; the panel at
    // 0.9 holds the buttons, which are at least 131 apart.
    {"Phase10_Removeshapes_bg-ipad.png", 0, 0, 2048, 768, 2048, 768, "a tile of the road"},
    {"Geo_Phase10_tree_stand.png", 0, 0, 100, 210, 300, 300, "across the bullet's line"},
    {"Geo_Phase10_panel.png", 0, 0, 930, 140, 1100, 260, "holds the six buttons"},
    {"Geo_Phase10_triangle1Big.png", 0, 0, 80, 80, 140, 140, "a sign, and the triangle's button"},
    {"Geo_Phase10_square1.png", 0, 0, 80, 80, 130, 130, "the panel's buttons"},
    {"Geo_Phase10_circle1.png", 0, 0, 80, 80, 130, 130, "the panel's buttons"},
    {"Geo_Phase10_rectangle1.png", 0, 0, 80, 80, 130, 130, "the panel's buttons"},
    {"Geo_Phase10_pentagon1.png", 0, 0, 80, 80, 130, 130, "the panel's buttons"},
    {"Geo_Phase10_oval1.png", 0, 0, 80, 80, 130, 130, "the panel's buttons"},
    // Level 2: the icons hang 110 points apart and stay a finger's target; the hint at (160,
    // 700) keeps clear of the square's icon at (71, 677).
    {"Phase_2_ipad.png", 0, 0, 1024, 768, 1024, 768, "full screen"},
    {"Phase_2_square.png", 0, 0, 44, 44, 100, 100, "the tree's icons"},
    {"Phase_2_rectangle2.png", 0, 0, 44, 44, 108, 100, "the tree's icons"},
    {"Phase_2_oval2.png", 0, 0, 44, 44, 108, 100, "the tree's icons"},
    {"Phase_2_bgbtn.png", 0, 0, 60, 60, 108, 108, "behind the icons"},
};

engine::Image picture(const std::string& name) {
  return engine::test::readPngFile(std::string(kAssetPackFolder) + "/" + name);
}

std::string nameOf(const SizeRule& rule, int n) {
  if (rule.last == 0) return rule.picture;
  char name[64];
  std::snprintf(name, sizeof name, rule.picture, n);
  return name;
}

TEST(AssetPackSizes, PicturesFitTheLayoutsThatShowThem) {
  for (const SizeRule& rule : kRules) {
    for (int n = rule.first; n <= rule.last; ++n) {
      const std::string name = nameOf(rule, n);
      SCOPED_TRACE(name + " (" + rule.why + ")");
      const engine::Image image = picture(name);
      ASSERT_GT(image.width, 0) << "not in the pack";
      EXPECT_GE(image.width, rule.minW);
      EXPECT_GE(image.height, rule.minH);
      EXPECT_LE(image.width, rule.maxW);
      EXPECT_LE(image.height, rule.maxH);
    }
  }
}

TEST(AssetPackSizes, ObjectsAndShapesFitInsideTheirFrame) {
  const engine::Image frame = picture("phase7_button.png");
  ASSERT_GT(frame.width, 0);
  for (int n = 1; n <= 8; ++n) {
    for (const char* format : {"phase7_obj%d.png", "phase7_shape%d.png"}) {
      char name[64];
      std::snprintf(name, sizeof name, format, n);
      SCOPED_TRACE(name);
      const engine::Image item = picture(name);
      EXPECT_LT(item.width, frame.width);
      EXPECT_LT(item.height, frame.height);
    }
  }
}

TEST(AssetPackSizes, ShapeButtonsFitTheirFramesAndThePicturesTheBoard) {
  const struct {
    const char* frame;
    const char* format;
    int first, last;
  } columns[] = {{"phase3_button.png", "phase3_button_shape%d.png", 1, 11},
                 {"phase8_button.png", "phase8_button_shape%d.png", 1, 9}};
  for (const auto& c : columns) {
    const engine::Image frame = picture(c.frame);
    ASSERT_GT(frame.width, 0) << c.frame;
    for (int n = c.first; n <= c.last; ++n) {
      char name[64];
      std::snprintf(name, sizeof name, c.format, n);
      const engine::Image button = picture(name);
      if (button.width == 0) continue;  // level 8 names only three of the nine
      SCOPED_TRACE(name);
      EXPECT_LT(button.width, frame.width);
      EXPECT_LT(button.height, frame.height);
    }
  }
  const engine::Image board = picture("phase3_popup.png");
  ASSERT_GT(board.width, 0);
  for (const char* name : {"phase3_clock.png", "phase3_car.png", "phase3_plane.png", "phase3_drum.png",
                           "phase3_truck.png", "phase3_fish.png", "phase3_train.png", "phase3_heart.png",
                           "phase3_bus.png", "phase3_flower.png", "phase3_bee.png", "phase3_box.png"}) {
    SCOPED_TRACE(name);
    const engine::Image image = picture(name);
    ASSERT_GT(image.width, 0) << "not in the pack";
    EXPECT_LE(image.width, board.width);
    EXPECT_LE(image.height, board.height);
  }
}

TEST(AssetPackSizes, EachDancingShapeBlinksInAPictureOfItsOwnSize) {
  const char* const pairs[][2] = {
      {"phase1_DS_Circle_Eye_Open.png", "phase1_DS_Circle_Eye_Close.png"},
      {"phase1_DS_ovel_Open_Eye.png", "phase1_DS_ovel_Close_Eye.png"},
      {"phase1_DS_penta_Open_Eye.png", "phase1_DS_penta_Close_Eye.png"},
      {"phase1_DS_Rectangle_Open_Eyes.png", "phase1_DS_RectAngle_Close_Eyes.png"},
      {"phase1_DS_Square_Open_Eyes.png", "phase1_DS_Square_Close_Eyes.png"},
      {"phase1_DS_tri_Open_Eyes.png", "phase1_DS_tri_Close_Eyes.png"}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair[1]);
    const engine::Image open = picture(pair[0]);
    const engine::Image closed = picture(pair[1]);
    ASSERT_GT(closed.width, 0) << "not in the pack";
    EXPECT_EQ(closed.width, open.width);
    EXPECT_EQ(closed.height, open.height);
  }
}

TEST(AssetPackSizes, EveryToyHasTheBallsSizeSoAJugglingItemShowsItUnstretched) {
  const engine::Image ball = picture("phase8_ball.png");
  ASSERT_GT(ball.width, 0);
  for (const char* name : {"phase8_dice.png", "phase8_egg.png"}) {
    SCOPED_TRACE(name);
    const engine::Image toy = picture(name);
    EXPECT_EQ(toy.width, ball.width);
    EXPECT_EQ(toy.height, ball.height);
  }
}

TEST(AssetPackSizes, CloudsAreWholeInsideTheirPictures) {
  for (const char* name : {"phase8_cloud.png", "Geo_Phase10_cloud.png"}) {
    SCOPED_TRACE(name);
    const engine::Image cloud = picture(name);
    ASSERT_GT(cloud.width, 0) << "not in the pack";
    int cut = 0;
    for (int x = 0; x < cloud.width; ++x) cut += (cloud.pixel(x, 0).a > 0) + (cloud.pixel(x, cloud.height - 1).a > 0);
    for (int y = 0; y < cloud.height; ++y) cut += (cloud.pixel(0, y).a > 0) + (cloud.pixel(cloud.width - 1, y).a > 0);
    EXPECT_EQ(cut, 0) << "the cloud is cut off by its picture's edge";
  }
}

TEST(AssetPackSizes, LevelThirteenShowsNoTreeTopWithoutItsTrunk) {
  // Level 13 shows the backdrop at 1.3 times around the centre: only x 118..906, y 89..679
  // of it are on the screen, and the trunks stand outside that.
  const engine::Image backdrop = picture("phase7_ipad.png");
  ASSERT_EQ(backdrop.width, 1024);
  int canopy = 0;
  for (int y = 89; y <= 679; ++y)
    for (int x = 118; x <= 906; ++x) {
      const auto c = backdrop.pixel(x, y);
      canopy += c.r == 0x5D && c.g == 0xB4 && c.b == 0x47;
    }
  EXPECT_EQ(canopy, 0) << "a tree's top shows in level 13 without its trunk";
}

TEST(AssetPackSizes, PopupCloseButtonStaysClearOfTheNearestLanguageButton) {
  // Close at (815, 715) at (0.85, 1); German, column 2, at (710, 640) at (0.45, 0.5).
  const engine::Image close = picture("PopUp_Close.png");
  const engine::Image german = picture("Language_2.png");
  ASSERT_GT(close.width, 0);
  ASSERT_GT(german.width, 0);
  const float germanRight = 710 + 0.45f * german.width / 2, germanTop = 640 + 0.5f * german.height / 2;
  const float closeLeft = 815 - 0.85f * close.width / 2, closeBottom = 715 - close.height / 2.0f;
  EXPECT_TRUE(closeLeft > germanRight || closeBottom > germanTop)
      << "the close button overlaps the German button";
  EXPECT_GE(close.width, 60) << "too small a target";
}

}  // namespace

namespace {

TEST(AssetPackSizes, TitleSignsPlankHoldsBothButtonsWhereTheyComeToRest) {
  // The panel rests centred at (947, 603); the language button at (945, 692) and the sound
  // switch at (945, 587), each as large as its picture.
  const engine::Image panel = picture("ms_penal.png");
  const engine::Image language = picture("ms_multy.png");
  const engine::Image sound = picture("ms_sound-on.png");
  ASSERT_GT(panel.width, 0);
  ASSERT_GT(language.width, 0);
  ASSERT_GT(sound.width, 0);
  const float top = 603 + panel.height / 2.0f;  // the panel's top edge, design y up
  const int column = static_cast<int>(945 - (947 - panel.width / 2.0f));
  auto woodAt = [&](float designY) {
    const int row = static_cast<int>(top - designY);
    return row >= 0 && row < panel.height && panel.pixel(column, row).a == 255;
  };
  EXPECT_TRUE(woodAt(692 + language.height / 2.0f)) << "the language button's top edge is off the plank";
  EXPECT_TRUE(woodAt(587 - sound.height / 2.0f)) << "the sound switch's bottom edge is off the plank";
}

}  // namespace

namespace {

double luminance(engine::Color4B c) {
  auto channel = [](std::uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(engine::Color4B a, engine::Color4B b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How far the letters in the box stand out from the plate: the contrast of the box's pixel
// farthest in colour from the plate (the letters' own colour; their outline and soft edges lie
// between the two).
double letterContrast(const engine::Image& image, int plateX, int plateY, int x0, int y0, int x1, int y1) {
  const engine::Color4B plate = image.pixel(plateX, plateY);
  engine::Color4B letters = plate;
  int farthest = -1;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const engine::Color4B c = image.pixel(x, y);
      const int distance = std::abs(c.r - plate.r) + std::abs(c.g - plate.g) + std::abs(c.b - plate.b);
      if (distance > farthest) farthest = distance, letters = c;
    }
  }
  return contrast(letters, plate);
}

TEST(AssetPackSizes, LabelsStandOutFromTheirPlates) {
  // A language button's name lies across its middle, the plate showing above it; a level
  // card's number sits in the round badge of its top left corner.
  for (int column = 0; column <= 10; ++column) {
    const std::string name = "Language_" + std::to_string(column) + ".png";
    SCOPED_TRACE(name);
    const engine::Image button = picture(name);
    ASSERT_GT(button.width, 0) << "not in the pack";
    EXPECT_GE(letterContrast(button, button.width / 2, 16, 20, 90, button.width - 20, 130), 2.0)
        << "the language's name does not stand out from its button";
  }
  for (int level = 1; level <= 13; ++level) {
    const std::string name = "Level_" + std::to_string(level) + ".png";
    SCOPED_TRACE(name);
    const engine::Image card = picture(name);
    ASSERT_GT(card.width, 0) << "not in the pack";
    EXPECT_GE(letterContrast(card, 48, 74, 30, 36, 66, 58), 2.0) << "the level's number does not stand out";
  }
}

}  // namespace

namespace {

// The number of separate blots of opaque pixels in the picture (4-neighbours).
int opaqueBlots(const engine::Image& image) {
  std::vector<bool> seen(static_cast<size_t>(image.width) * image.height, false);
  auto opaque = [&](int x, int y) { return image.pixel(x, y).a >= 128; };
  int blots = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (seen[y * image.width + x] || !opaque(x, y)) continue;
      ++blots;
      std::vector<std::pair<int, int>> todo{{x, y}};
      seen[y * image.width + x] = true;
      while (!todo.empty()) {
        const auto [cx, cy] = todo.back();
        todo.pop_back();
        for (const auto& [nx, ny] : {std::pair{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}}) {
          if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
          if (seen[ny * image.width + nx] || !opaque(nx, ny)) continue;
          seen[ny * image.width + nx] = true;
          todo.push_back({nx, ny});
        }
      }
    }
  }
  return blots;
}

TEST(AssetPackSizes, EveryJigsawPieceHoldsTogetherAroundItsHole) {
  // A piece that holds a smaller one has a hole; the hole must leave it one piece, not a
  // shape cut into bits a child would not take for one.
  int pieces = 0;
  for (int puzzle = 1; puzzle <= 5; ++puzzle) {
    for (int n = 1; n <= 14; ++n) {
      const std::string name = "outsidep" + std::to_string(puzzle) + "_" + std::to_string(n) + ".png";
      const engine::Image piece = picture(name);
      if (piece.width == 0) continue;  // the puzzles have 7 to 14 pieces
      SCOPED_TRACE(name);
      ++pieces;
      EXPECT_EQ(opaqueBlots(piece), 1);
    }
  }
  EXPECT_GE(pieces, 50) << "the pieces are not in the pack";
}

}  // namespace

namespace {

TEST(AssetPackSizes, SplashStarsCheeksStayOnItsFace) {
  // The big star's inner corners beside its smile lie at (452, 400) and (572, 400) (rows
  // from the top); just outside them is the warm backdrop, never the pink of a cheek.
  const engine::Image splash = picture("splash_Brelvoc.png");
  ASSERT_GT(splash.width, 0);
  for (const int x0 : {436, 576}) {
    for (int y = 390; y <= 414; ++y) {
      for (int x = x0; x <= x0 + 12; ++x) {
        const engine::Color4B c = splash.pixel(x, y);
        EXPECT_LE(c.b, c.g) << "a cheek shows off the star at (" << x << ", " << y << ")";
        if (c.b > c.g) return;
      }
    }
  }
}

}  // namespace
