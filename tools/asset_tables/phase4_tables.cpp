// Level 4's puzzle records, for the pictures, pieces and silhouettes of the pack. Points are
// given at screen factor 1 (x + plusX, y).

#include "asset_tables.h"
#include "puzzles/Phase_4_puzzle_records.h"

namespace {

// plusX is folded into x, so a point with x 100 and plusX 20 is exported as [120, y]. The overload
// below takes points that have no such offset.
nlohmann::json at(phase4::PiecePoint p) { return {p.x + p.plusX, p.y}; }
nlohmann::json at(phase4::DesignPoint p) { return {p.x, p.y}; }

// Constructing this object registers the writer; the lambda runs later, when main() walks the
// groups. It captures nothing because AssetTableWriter is a plain function pointer.
const AssetTables kPhase4("phase4", [](nlohmann::json& out) {
  for (const phase4::PuzzleRecord& r : phase4::kPuzzles) {
    nlohmann::json puzzle = {{"pieces", r.pieces},
                             {"picture", r.picture},
                             {"picturePoint", at(r.picturePoint)},
                             {"silhouetteFiles", r.silhouetteFiles},
                             {"looseFiles", r.looseFiles},
                             {"fittedFiles", r.fittedFiles},
                             {"markerFiles", r.markerFiles}};
    for (const phase4::PieceRow& row : r.rows) {
      // The first push_back turns the missing "rows" value into an array.
      puzzle["rows"].push_back({{"silhouette", at(row.silhouette)},
                                {"fitted", at(row.fitted)},
                                {"marker", at(row.marker)},
                                {"start", at(row.start)},
                                {"flyTo", at(row.flyTo)}});
    }
    out["puzzles"].push_back(puzzle);
  }
});

}  // namespace
