// Level 1's shapes, walls and physics scale, for the shape pictures, their physics outlines
// ("Phase1_dsBody.plist") and the board of the pack.

#include "action/Phase1_shapes.h"
#include "asset_tables.h"

namespace {

const AssetTables kPhase1("phase1", [](nlohmann::json& out) {
  for (const phase1::DancingShape& s : phase1::kShapes) {
    out["shapes"].push_back({{"shape", s.shape},
                             {"open", s.openPicture},
                             {"closed", s.closedPicture},
                             {"body", s.bodyName},
                             {"voice", s.voice}});
  }
  for (const phase1::Wall& w : phase1::kWalls) out["walls"].push_back({w.x1, w.y1, w.x2, w.y2});
  out["points_per_metre"] = phase1::kPointsPerMetre;
  out["shape_file"] = phase1::kShapeFile;
});

}  // namespace
