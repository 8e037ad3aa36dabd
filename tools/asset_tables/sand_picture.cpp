// Level 11's round table and layout, for the pictures of the sand picture: pieces that
// carry their decorations, and a sand that leaves room for every target and home point.

#include "asset_tables.h"
#include "puzzles/DozeduMathShapes.h"
#include "puzzles/DozeduMathShapesRounds.h"

namespace {

nlohmann::json point(SandPoint p) { return {p.x, p.y}; }

const AssetTables kSandPicture("sand_picture", [](nlohmann::json& out) {
  for (const SandPlacement& p : kSandPlacements)
    out["placements"].push_back(
        {{"round", p.round}, {"shape", p.shape}, {"target", point(p.target)}, {"home", point(p.home)}});
  for (const SandDecoration& d : kSandDecorations)
    out["decorations"].push_back({{"piece", d.piece}, {"picture", d.picture}, {"at", point(d.at)}});
  out["shapes"] = kSandShapes;
  out["shadow_format"] = kSandShadowFormat;
  out["piece_format"] = kSandPieceFormat;
  out["home_scale"] = 1.0 / DozeduMathShapes::kHomeScaleDivisor;
  out["sand_shadow"] = {DozeduMathShapes::kSandShadowAt.x, DozeduMathShapes::kSandShadowAt.y};
  out["hint"] = {DozeduMathShapes::kHintAt.x, DozeduMathShapes::kHintAt.y};
  for (float y : DozeduMathShapes::kShellHeights) {
    out["shells"].push_back({DozeduMathShapes::kShellLeftX, y});
    out["shells"].push_back({DozeduMathShapes::kShellRightX, y});
  }
});

}  // namespace
