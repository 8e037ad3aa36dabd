/*
 * Ties each level number to the factory of its scene and, for some levels, to a global counter
 * with the value it starts from. Callers get either the whole table or one row, and both lead into
 * the same constant array, so nothing is allocated or handed over. Row order matters, because the
 * lookup goes by position and does not read the number stored in the row.
 */
#include "LevelTable.h"

#include "GameGlobals.h"
#include "action/Phase10_Removeshapes.h"
#include "action/Phase1_DancingShape.h"
#include "action/Zq_Phase_2_File.h"
#include "action/phase12_train.h"
#include "matching/phase13_alphatopic.h"
#include "matching/phase3_find_the_shape.h"
#include "matching/phase7_pictopic.h"
#include "matching/phase8_playing_view.h"
#include "puzzles/DozeduMathShapes.h"
#include "puzzles/Phase_4_jigsawpuzzle.h"
#include "puzzles/phase9_puzzle.h"
#include "tracing/Phase5_JoinTheDots.h"
#include "tracing/Phase6_MakeShape.h"

namespace {

// A level joins by naming its class's static scene() here once it is built.
constexpr LevelRow kLevels[kLevelCount] = {
    {1, "Phase1_DancingShape", &Phase1_DancingShape::scene, nullptr, 0},
    {2, "Zq_Phase_2_File", &Zq_Phase_2_File::scene, nullptr, 0},
    {3, "phase3_find_the_shape", &phase3_find_the_shape::scene, &phase3_find_shape_level, 0},
    {4, "Phase_4_jigsawpuzzle", &Phase_4_jigsawpuzzle::scene, nullptr, 0},
    {5, "Phase5_JoinTheDots", &Phase5_JoinTheDots::scene, &shapeCounter, 1},
    {6, "Phase6_MakeShape", &Phase6_MakeShape::scene, &phs6_shapeNo, 1},
    {7, "phase7_pictopic", &phase7_pictopic::scene, nullptr, 0},
    {8, "phase8_playing_view", &phase8_playing_view::scene, nullptr, 0},
    {9, "phase9_puzzle", &phase9_puzzle::scene, &phs9_level, 1},
    {10, "Phase10_Removeshapes", &Phase10_Removeshapes::scene, nullptr, 0},
    {11, "DozeduMathShapes", &DozeduMathShapes::scene, nullptr, 0},
    {12, "phase12_train", &phase12_train::scene, nullptr, 0},
    {13, "phase13_alphatopic", &phase13_alphatopic::scene, nullptr, 0},
};

}  // namespace

std::span<const LevelRow> levelTable() { return kLevels; }

const LevelRow* findLevelRow(int level) {
  // Level 0 or 14 would index outside the array, so both give null, which callers have to expect.
  if (level < 1 || level > kLevelCount) return nullptr;
  // Position stands for the number: level 5 reads index 4, the Phase5_JoinTheDots row.
  return &kLevels[level - 1];
}
