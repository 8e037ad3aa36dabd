// Screenshots drawn offscreen by the headless runner: no display needed.

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runner_process.h"

namespace e2e {
namespace {

using Rgba = std::array<int, 4>;

// The pixels lie row by row from the top, four bytes each with no padding between rows, so a row
// takes width * 4 bytes.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  // Gives the colour of column x, row y. Neither is range checked, so callers keep them inside the
  // picture. In a picture 1024 wide, (8, 759) starts at byte (759 * 1024 + 8) * 4 = 3108896.
  Rgba at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

// Gives nothing when the file cannot be decoded or converted; SDL_image shares SDL's error text,
// so callers can print IMG_GetError() for both.
std::optional<Picture> loadPng(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return std::nullopt;
  // RGBA32 means the bytes r, g, b, a in memory on either byte order, which is the layout
  // Picture::at reads.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return std::nullopt;
  Picture p;
  p.width = rgba->w;
  p.height = rgba->h;
  p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
  for (int y = 0; y < p.height; ++y) {
    // Surface rows are pitch bytes apart, which can be more than width * 4, so the copy goes row
    // by row and drops the padding.
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    std::copy(row, row + p.width * 4, p.rgba.begin() + static_cast<std::ptrdiff_t>(y) * p.width * 4);
  }
  SDL_FreeSurface(rgba);
  return p;
}

// Compares channel by channel, alpha included. With the default tolerance a difference of 2 still
// passes and 3 fails.
bool near(const Rgba& a, const Rgba& b, int tolerance = 2) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  return true;
}

std::string show(const Rgba& c) {
  return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
         ", " + std::to_string(c[3]) + ")";
}

constexpr Rgba kRed{220, 30, 30, 255}, kGreen{30, 200, 60, 255}, kBlue{40, 60, 210, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

TEST(RunnerScreenshot, SplashPictureFillsTheFrameTheRightWayUp) {
  RunnerSandbox box;
  // Quadrants from the top left, clockwise: red, green, white, blue. A frame drawn upside
  // down or mirrored puts another colour at each corner.
  constexpr int kW = 1024, kH = 768;
  std::vector<std::uint8_t> rgba(static_cast<size_t>(kW) * kH * 4);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Rows 0 to 383 make the upper half and columns 0 to 511 the left one.
      const Rgba& c = y < kH / 2 ? (x < kW / 2 ? kRed : kGreen) : (x < kW / 2 ? kBlue : kWhite);
      std::copy(c.begin(), c.end(), rgba.begin() + (static_cast<std::ptrdiff_t>(y) * kW + x) * 4);
    }
  box.addPicture("splash_Brelvoc.png", kW, kH, rgba);

  // One second in, the splash is still up; the title replaces it at 2 s.
  const RunResult run = box.runScript("wait 1\nscreenshot shot.png\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto shot = loadPng(box.file("shot.png"));
  ASSERT_TRUE(shot) << IMG_GetError();
  // The size is settled before the probes, because Picture::at does not check its range.
  ASSERT_EQ(shot->width, 1024);
  ASSERT_EQ(shot->height, 768);
  struct Probe {
    int x, y;
    Rgba expected;
  };
  // Two probes a quadrant: one 8 pixels in from the frame's corner (1023 - 8 = 1015, 767 - 8 =
  // 759), which shows the picture reaches the edges, and one at the quadrant's middle.
  for (const Probe& p : {Probe{8, 8, kRed}, Probe{256, 192, kRed}, Probe{1015, 8, kGreen},
                         Probe{768, 192, kGreen}, Probe{8, 759, kBlue}, Probe{256, 576, kBlue},
                         Probe{1015, 759, kWhite}, Probe{768, 576, kWhite}})
    EXPECT_TRUE(near(shot->at(p.x, p.y), p.expected))
        << "at (" << p.x << ", " << p.y << "): " << show(shot->at(p.x, p.y));
}

TEST(RunnerScreenshot, MissingSplashPictureShowsItsPlaceholderOnBlack) {
  RunnerSandbox box;
  // Nothing was added to the assets folder, and runScript names that empty folder, so the picture
  // cannot be found.
  const RunResult run = box.runScript("wait 1\nscreenshot shot.png\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto shot = loadPng(box.file("shot.png"));
  ASSERT_TRUE(shot) << IMG_GetError();

  // The 64 x 64 placeholder sits at the centre (480..543, 352..415 from the top left).
  EXPECT_TRUE(near(shot->at(10, 10), kBlack)) << show(shot->at(10, 10));
  // Level with the placeholder but 57 pixels right of its last column, so a placeholder stretched
  // across the frame fails here.
  EXPECT_TRUE(near(shot->at(600, 384), kBlack)) << show(shot->at(600, 384));
  const Rgba inside = shot->at(488, 408);  // clear of the outline and of the centred name
  EXPECT_EQ(inside[0], inside[1]) << show(inside);
  EXPECT_EQ(inside[1], inside[2]) << show(inside);
  EXPECT_GT(inside[0], 40) << "the placeholder is grey, not the black behind it";
  EXPECT_LT(inside[0], 220) << show(inside);
  bool outline = false;
  // Looks 4 pixels to either side of column 480, so an outline drawn slightly off the edge still
  // counts. Magenta here means strong red and blue with little green.
  for (int x = 476; x <= 484 && !outline; ++x) {
    const Rgba c = shot->at(x, 384);
    outline = c[0] > 150 && c[2] > 150 && c[1] < 100;
  }
  EXPECT_TRUE(outline) << "no magenta outline on the placeholder's left edge";
}

// What a screenshot of a screen built from the pack shows, roughly: how much of it is black,
// how much the grey of a missing picture's placeholder, and how many colours it has.
struct ShotLook {
  double black = 0, placeholderGrey = 0;
  int colours = 0;
};

// Black and placeholderGrey are shares from 0 to 1, each pixel adding 1 / pixels. Black stays
// below 16 and grey starts at 60, so no pixel counts as both.
ShotLook lookOf(const Picture& p) {
  ShotLook look;
  std::vector<bool> seen(1 << 15);
  const double pixels = static_cast<double>(p.width) * p.height;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const Rgba c = p.at(x, y);
      if (c[0] < 16 && c[1] < 16 && c[2] < 16) look.black += 1 / pixels;
      const bool grey = std::abs(c[0] - c[1]) <= 2 && std::abs(c[1] - c[2]) <= 2;
      if (grey && c[0] >= 60 && c[0] <= 200) look.placeholderGrey += 1 / pixels;
      // Keeps the top five bits of each channel, so near shades count as one colour and the key
      // fits the 32768 flags. (220, 30, 30) becomes 27, 3, 3 and the key 27747.
      const int key = (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3);
      if (!seen[key]) {
        seen[key] = true;
        ++look.colours;
      }
    }
  return look;
}

TEST(RunnerScreenshot, TheBuiltPackDrawsTheTitleTheChooserAndALevelSevenRound) {
  RunnerSandbox box;
  std::filesystem::create_directories(box.file("data"));
  box.write("data/UserDefault.json", R"({"LevelNo": 7})");
  std::string script = "wait 6\nscreenshot title.png\ntap 526 230\nwait 5\nscreenshot chooser.png\n";
  // Six drags of 260 points to the left lead from the chooser's first page to its seventh; the
  // wait after each lets the page settle before the next drag.
  for (int page = 1; page < 7; ++page) script += "drag 700 409 440 409 0.2\nwait 0.4\n";
  script += "tap 512 409\nwait 2.5\nscreenshot level7.png\n";
  const RunResult run = box.runScriptWithBuiltPack(script);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // A tap or drag that missed would leave another scene last, so this fails before the wrong
  // screen's picture is judged.
  ASSERT_EQ(run.events("scene").back().value("class", ""), "phase7_pictopic");
  for (const nlohmann::json& e : run.events("log")) {
    const std::string line = e.value("line", "");
    EXPECT_EQ(line.find("not found"), std::string::npos) << line;
  }
  for (const char* name : {"title.png", "chooser.png", "level7.png"}) {
    SCOPED_TRACE(name);
    const auto shot = loadPng(box.file(name));
    ASSERT_TRUE(shot) << IMG_GetError();
    const ShotLook look = lookOf(*shot);
    EXPECT_LT(look.black, 0.01) << "parts of the screen are not drawn";
    EXPECT_LT(look.placeholderGrey, 0.01) << "placeholders stand in for pictures";
    EXPECT_GT(look.colours, 200) << "a flat screen, not the pack's pictures";
  }
}

}  // namespace
}  // namespace e2e
