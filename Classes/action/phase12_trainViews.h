#pragma once
// The three sceneries of the train level (level 12): the icon column, the drag copies and
// their counts, the scenery pictures of each view, the ten reusable drop zones, the outlines
// that show where a shape goes, and for each view the ordered zone blocks a release is
// judged against. Points are design points (placed as (x sx, y sy)). The asset pack draws
// the sceneries from these rows too.

#include <array>
#include <cstddef>
#include <span>

/// A point of the view tables, design points.
struct TrainPoint {
  int x;
  int y;
};

// The icon column ----------------------------------------------------------------------------

/// Icon rows 1..4 (entry 0 unused), top down at the right edge.
inline constexpr TrainPoint kTrainRows[5] = {{0, 0}, {973, 594}, {973, 494}, {973, 394}, {973, 294}};

/// The drag copies; each has an icon of the same picture on its row.
enum class TrainCopy { Circle, Rectangle, Heart, Oval, Square, View2Oval, View3Oval };
inline constexpr std::size_t kTrainCopies = 7;

/// The counts of shapes still to place.
enum class TrainCount { Row1, Row2, Row3, Row4, View3Row4 };
inline constexpr std::size_t kTrainCounts = 5;

/// One drag copy (in TrainCopy order): its picture (also its icon's), row, count, the tag it
/// carries while it may follow the finger, its z when made, and whether it (and its icon) is
/// turned 90 degrees. The square and both oval2 copies are made by the view builds.
struct TrainCopyRow {
  TrainCopy copy;
  const char* picture;
  int row;
  TrainCount count;
  int armedTag;
  int createdZ;
  bool turned;
};

inline constexpr TrainCopyRow kTrainCopyRows[kTrainCopies] = {
    {TrainCopy::Circle, "circle.png", 1, TrainCount::Row1, 1, 20, false},
    {TrainCopy::Rectangle, "rectangle.png", 2, TrainCount::Row2, 2, 0, true},
    {TrainCopy::Heart, "phase12_heart.png", 3, TrainCount::Row3, 3, 0, false},
    {TrainCopy::Oval, "oval.png", 4, TrainCount::Row4, 4, 20, false},
    {TrainCopy::Square, "trainphase12_square.png", 2, TrainCount::Row2, 4, 0, false},
    {TrainCopy::View2Oval, "oval2.png", 1, TrainCount::Row1, 1, 20, false},
    {TrainCopy::View3Oval, "oval2.png", 4, TrainCount::View3Row4, 4, 20, false},
};
static_assert([] {
  for (std::size_t i = 0; i < kTrainCopies; ++i)
    if (static_cast<std::size_t>(kTrainCopyRows[i].copy) != i) return false;
  return true;
}(), "the copy rows are in TrainCopy order");

/// The row each count shows on.
inline constexpr int kTrainCountRow[kTrainCounts] = {1, 2, 3, 4, 4};

/// The counts each view's build sets, by count (0: the build leaves that count alone).
inline constexpr int kTrainViewCounts[4][kTrainCounts] = {
    {0, 0, 0, 0, 0},
    {1, 2, 4, 1, 0},
    {1, 2, 4, 0, 0},
    {2, 2, 4, 0, 1},
};

/// Placements of each view and of the whole level.
inline constexpr int kTrainViewPlacements[4] = {0, 8, 7, 9};
inline constexpr int kTrainAfterView1 = 8;
inline constexpr int kTrainAfterView2 = 15;
inline constexpr int kTrainPlacements = 24;

// Scenery ------------------------------------------------------------------------------------

/// A picture of a scenery at its point.
struct TrainPicture {
  const char* picture;
  TrainPoint at;
};

inline constexpr const char* kTrainView1Background = "phase12_bgipad.png";
inline constexpr const char* kTrainView2Background = "phase12_view2_ipad.png";
inline constexpr const char* kTrainView3Background = "phase12_view3_ipad.png";
inline constexpr TrainPoint kTrainBackgroundAt = {512, 384};

/// View 1, in the order the build adds them: the trees, then (after the zones) the house,
/// leaves 1..4 and the sun, then (after the icon column) the nest.
inline constexpr TrainPicture kTrainTree1 = {"phase12_tree1.png", {167, 496}};
inline constexpr TrainPicture kTrainTree2 = {"phase12_tree2.png", {860, 560}};
inline constexpr TrainPicture kTrainHouse = {"phase12_house.png", {377, 325}};
inline constexpr TrainPicture kTrainLeaves[4] = {{"phase12_leaf1.png", {679, 225}},
                                                 {"phase12_leaf2.png", {634, 223}},
                                                 {"phase12_leaf3.png", {818, 192}},
                                                 {"phase12_leaf4.png", {863, 190}}};
inline constexpr TrainPicture kTrainSun = {"phase12_sun.png", {465, 693}};
inline constexpr TrainPicture kTrainNest = {"phase12_bug_nest.png", {776, 543}};

/// View 2: the first tree's new picture (it stays where it is), the new pictures in order,
/// and where leaves 1..4 go.
inline constexpr const char* kTrainView2Tree1Picture = "phase12_view2_tree2.png";
inline constexpr TrainPicture kTrainView2Pictures[] = {
    {"phase12_view2_tree1.png", {860, 560}},
    {"phase12_view2_lake.png", {260, 145}},
    {"phase12_view2_tree.png", {602, 230}},
    {"phase12_view2_tree_hole_large.png", {53, 385}},
    {"phase12_view2_tree_hole_small.png", {53, 569}},
};
inline constexpr TrainPoint kTrainView2Leaves[4] = {{430, 300}, {384, 300}, {804, 298}, {846, 298}};

/// View 3: the new pictures in order, where the sun goes, the second tree of view 2's
/// picture, and where leaves 1..4 go.
inline constexpr TrainPicture kTrainView3Pictures[] = {
    {"phase12_view3_trees.png", {504, 570}},
    {"phase12_view3_string1.png", {250, 634}},
    {"phase12_view3_string2.png", {544, 631}},
    {"phase12_view3_string3.png", {840, 646}},
    {"phase12_view3_bow_arrow.png", {669, 571}},
    {"phase12_view3_house.png", {578, 346}},
};
inline constexpr TrainPoint kTrainView3Sun = {514, 616};
inline constexpr TrainPicture kTrainView3SecondTree = {"phase12_view2_tree.png", {860, 200}};
inline constexpr TrainPoint kTrainView3Leaves[4] = {{322, 139}, {283, 139}, {70, 243}, {117, 243}};

// Drop zones ---------------------------------------------------------------------------------

/// Zones 1..kTrainZones, never seen (under the background); only their boxes count.
inline constexpr int kTrainZones = 10;
inline constexpr const char* kTrainZonePicture = "phase15_1Icon-72.png";
/// The zones' scale on the screen factors.
inline constexpr float kTrainZoneScale = 0.3f;
inline constexpr int kTrainZoneZ = -2;

/// Where a view's build puts a zone.
struct TrainZonePlace {
  int zone;
  TrainPoint at;
};

/// Zones a view's build does not name stay where they are (zones 9 and 10 at the origin
/// until view 3; zone 10 for good).
inline constexpr TrainZonePlace kTrainView1Zones[] = {
    {1, {435, 413}}, {2, {487, 278}}, {3, {462, 695}}, {4, {777, 516}},
    {5, {615, 231}}, {6, {793, 184}}, {7, {891, 196}}, {8, {706, 221}},
};
inline constexpr TrainZonePlace kTrainView2Zones[] = {
    {1, {53, 566}}, {2, {54, 379}}, {3, {609, 276}}, {4, {360, 308}},
    {5, {453, 295}}, {6, {781, 293}}, {7, {876, 304}},
};
inline constexpr TrainZonePlace kTrainView3Zones[] = {
    {1, {515, 612}}, {2, {668, 570}}, {3, {875, 241}}, {4, {700, 281}}, {5, {652, 424}},
    {6, {338, 128}}, {7, {253, 145}}, {8, {133, 249}}, {9, {50, 241}},
};

// Outlines -----------------------------------------------------------------------------------

/// The pictures that mark a free target; each is hidden when its block fills.
enum class TrainOutline {
  Circle1, Circle2, Square1, Square2, Heart1, Heart2, Heart3, Heart4,
  View2Circle, View2Square1, View2Square2, View3Circle, View3Square1, View3Square2, View3Cricle2,
};
inline constexpr std::size_t kTrainOutlines = 15;

/// Each outline's picture, in TrainOutline order (View3Circle is a second view-2 circle).
inline constexpr const char* kTrainOutlinePictures[kTrainOutlines] = {
    "phase12_circle1.png",          "phase12_circle2.png",         "phase12_square1.png",
    "phase12_square2.png",          "phase12_heart1.png",          "phase12_heart2.png",
    "phase12_heart3.png",           "phase12_heart4.png",          "phase12_view2_circle.png",
    "phase12_view2_square1.png",    "phase12_view2_square2.png",   "phase12_view2_circle.png",
    "phase12_view3_square1.png",    "phase12_view3_square2.png",   "phase12_view3_cricle2.png",
};

/// Heart outline n has tag kTrainHeartTagBase + n.
inline constexpr int kTrainHeartTagBase = 20;

/// Where a view shows an outline: made there when it does not exist yet, else shown again.
struct TrainOutlinePlace {
  TrainOutline outline;
  TrainPoint at;
};

/// The outlines of each view in the order its build places them (view 2 and 3: their own
/// outlines, then the heart outlines' new places).
inline constexpr TrainOutlinePlace kTrainView1Outlines[] = {
    {TrainOutline::Circle1, {465, 692}}, {TrainOutline::Circle2, {776, 514}},
    {TrainOutline::Square1, {443, 410}}, {TrainOutline::Square2, {494, 262}},
    {TrainOutline::Heart1, {681, 223}},  {TrainOutline::Heart2, {634, 223}},
    {TrainOutline::Heart3, {818, 192}},  {TrainOutline::Heart4, {863, 190}},
};
inline constexpr TrainOutlinePlace kTrainView2Outlines[] = {
    {TrainOutline::View2Circle, {614, 275}}, {TrainOutline::View2Square1, {56, 385}},
    {TrainOutline::View2Square2, {53, 569}}, {TrainOutline::Heart1, {430, 300}},
    {TrainOutline::Heart2, {384, 300}},      {TrainOutline::Heart3, {804, 298}},
    {TrainOutline::Heart4, {846, 298}},
};
inline constexpr TrainOutlinePlace kTrainView3Outlines[] = {
    {TrainOutline::Circle1, {514, 616}},      {TrainOutline::View3Circle, {871, 241}},
    {TrainOutline::View3Square1, {651, 428}}, {TrainOutline::View3Square2, {696, 255}},
    {TrainOutline::View3Cricle2, {669, 571}}, {TrainOutline::Heart1, {322, 139}},
    {TrainOutline::Heart2, {283, 139}},       {TrainOutline::Heart3, {70, 243}},
    {TrainOutline::Heart4, {117, 243}},
};

// Zone blocks --------------------------------------------------------------------------------

/// What fills when a copy's box meets a zone's box at a release: the outline hidden, the
/// count lowered and shown, the star burst's point.
struct TrainZoneBlock {
  TrainCopy copy;
  int zone;
  TrainOutline outline;
  TrainCount count;
  TrainPoint particle;
};

inline constexpr TrainZoneBlock kTrainView1Blocks[] = {
    {TrainCopy::Circle, 3, TrainOutline::Circle1, TrainCount::Row1, {468, 692}},
    {TrainCopy::Oval, 4, TrainOutline::Circle2, TrainCount::Row4, {776, 514}},
    {TrainCopy::Rectangle, 1, TrainOutline::Square1, TrainCount::Row2, {443, 410}},
    {TrainCopy::Rectangle, 2, TrainOutline::Square2, TrainCount::Row2, {494, 262}},
    {TrainCopy::Heart, 5, TrainOutline::Heart2, TrainCount::Row3, {634, 223}},
    {TrainCopy::Heart, 6, TrainOutline::Heart3, TrainCount::Row3, {818, 192}},
    {TrainCopy::Heart, 7, TrainOutline::Heart4, TrainCount::Row3, {863, 190}},
    {TrainCopy::Heart, 8, TrainOutline::Heart1, TrainCount::Row3, {681, 223}},
};
inline constexpr TrainZoneBlock kTrainView2Blocks[] = {
    {TrainCopy::Square, 1, TrainOutline::View2Square2, TrainCount::Row2, {53, 569}},
    {TrainCopy::Square, 2, TrainOutline::View2Square1, TrainCount::Row2, {56, 385}},
    {TrainCopy::View2Oval, 3, TrainOutline::View2Circle, TrainCount::Row1, {614, 275}},
    {TrainCopy::Heart, 4, TrainOutline::Heart2, TrainCount::Row3, {384, 300}},
    {TrainCopy::Heart, 5, TrainOutline::Heart1, TrainCount::Row3, {430, 300}},
    {TrainCopy::Heart, 6, TrainOutline::Heart3, TrainCount::Row3, {804, 298}},
    {TrainCopy::Heart, 7, TrainOutline::Heart4, TrainCount::Row3, {846, 298}},
};
inline constexpr TrainZoneBlock kTrainView3Blocks[] = {
    {TrainCopy::Circle, 1, TrainOutline::Circle1, TrainCount::Row1, {514, 616}},
    {TrainCopy::Circle, 2, TrainOutline::View3Cricle2, TrainCount::Row1, {669, 571}},
    {TrainCopy::View3Oval, 3, TrainOutline::View3Circle, TrainCount::View3Row4, {871, 241}},
    {TrainCopy::Rectangle, 4, TrainOutline::View3Square2, TrainCount::Row2, {696, 255}},
    {TrainCopy::Rectangle, 5, TrainOutline::View3Square1, TrainCount::Row2, {651, 428}},
    {TrainCopy::Heart, 6, TrainOutline::Heart1, TrainCount::Row3, {322, 139}},
    {TrainCopy::Heart, 7, TrainOutline::Heart2, TrainCount::Row3, {283, 139}},
    {TrainCopy::Heart, 8, TrainOutline::Heart4, TrainCount::Row3, {117, 243}},
    {TrainCopy::Heart, 9, TrainOutline::Heart3, TrainCount::Row3, {70, 243}},
};

/// The blocks of view 1..3 (empty for any other), in the order they are tried.
constexpr std::span<const TrainZoneBlock> trainViewBlocks(int view) {
  switch (view) {
    case 1: return kTrainView1Blocks;
    case 2: return kTrainView2Blocks;
    case 3: return kTrainView3Blocks;
    default: return {};
  }
}

/// True when each view's blocks number its placements and the counts it sets.
constexpr bool trainBlocksAgree() {
  for (int view = 1; view <= 3; ++view) {
    int counts[kTrainCounts] = {};
    for (const TrainZoneBlock& b : trainViewBlocks(view)) ++counts[static_cast<std::size_t>(b.count)];
    int total = 0;
    for (std::size_t c = 0; c < kTrainCounts; ++c) {
      if (counts[c] != kTrainViewCounts[view][c]) return false;
      total += counts[c];
    }
    if (total != kTrainViewPlacements[view]) return false;
  }
  return kTrainViewPlacements[1] == kTrainAfterView1 &&
         kTrainViewPlacements[1] + kTrainViewPlacements[2] == kTrainAfterView2 &&
         kTrainAfterView2 + kTrainViewPlacements[3] == kTrainPlacements;
}
static_assert(trainBlocksAgree(), "a view's blocks and its counts disagree");
