// Level 10's road, for the pictures drawn around it: the obstacles tall enough for the
// bullet's line to cross them, the markers standing on them, the monkey's ball on the road.

#include "action/Phase10_Removeshapes.h"
#include "action/phase10_tables.h"
#include "asset_tables.h"

namespace {

const AssetTables kPhase10("phase10", [](nlohmann::json& out) {
  using namespace phase10;
  using Level = Phase10_Removeshapes;
  for (const ObstacleRow& o : kObstacles)
    out["obstacles"].push_back({{"shape", o.shape}, {"marker", o.marker}, {"x", o.obstacleX}});
  for (const ShapeButtonRow& b : kShapeButtons)
    out["buttons"].push_back({{"picture", b.picture}, {"at", {b.x, b.y}}, {"afterHit", b.afterHit}});
  out["obstacleY"] = kObstacleY;
  out["bulletY"] = kBulletY;
  out["markerAcross"] = kMarkerAcross;
  out["markerAbove"] = kMarkerAbove;
  out["panel"] = {{"at", {Level::kPanelAt.x, Level::kPanelAt.y}}, {"scale", Level::kPanelScale}};
  out["monkey"] = {{"at", {Level::kMonkeyAt.x, Level::kMonkeyAt.y}},
                   {"scale", Level::kMonkeyScale},
                   {"endAt", {Level::kEndMonkeyAt.x, Level::kEndMonkeyAt.y}}};
  out["ball"] = {Level::kBallAt.x, Level::kBallAt.y};
  out["sun"] = {Level::kSunAt.x, Level::kSunAt.y};
  out["hint"] = {Level::kHintAt.x, Level::kHintAt.y};
  out["trees"] = {{"x", kTreeRowX}, {"y", kTreeRowY}, {"step", kRoadStep}};
  out["background"] = {{"x", kBackgroundX}, {"y", kBackgroundY}, {"step", kBackgroundStep}};
});

}  // namespace
