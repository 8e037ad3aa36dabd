// Level 9's round table and drop targets, for the shadows, shapes and board of the pack.

#include "asset_tables.h"
#include "puzzles/phase9_rounds.h"

namespace {

// The array type fixes the count at kSlotsPerShape, so unlike a counted list no length has to be
// passed.
nlohmann::json pointsOf(const std::array<phase9::DesignPoint, phase9::kSlotsPerShape>& points) {
  nlohmann::json out = nlohmann::json::array();
  for (const phase9::DesignPoint& p : points) out.push_back({p.x, p.y});
  return out;
}

const AssetTables kPhase9("phase9", [](nlohmann::json& out) {
  for (const phase9::RoundShape& s : phase9::kRoundShapes) {
    out["shapes"].push_back({{"round", s.round},
                             {"shape", s.shape},
                             {"button", s.button},
                             {"shadow", s.shadow},
                             {"picture", s.picture},
                             {"shadows", pointsOf(s.shadows)},
                             {"filled", pointsOf(s.filled)}});
  }
  // Both levels are flattened into one list, the first shape's rects before the second's. The
  // shape is not written with them, so a reader finds it by counting positions.
  for (const auto& shape : phase9::kSlotRects)
    for (const phase9::SlotRect& r : shape) out["slots"].push_back({r.x, r.y, r.side});
  for (const phase9::DesignPoint& p : phase9::kPlatePoints) out["plates"].push_back({p.x, p.y});
});

}  // namespace
