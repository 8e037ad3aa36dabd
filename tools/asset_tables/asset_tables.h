#pragma once
// The level tables that pictures are drawn from, exported for the asset pack's generator, so
// a picture and the logic that reads the same table cannot disagree.
//
// A level adds one file here that registers a group:
//
//   #include "asset_tables.h"
//   #include "puzzles/phase9_tables.h"
//   static const AssetTables kPhase9("phase9", [](nlohmann::json& out) {
//     for (const auto& slot : kSlots) out["slots"].push_back({slot.x, slot.y, slot.w, slot.h});
//   });
//
// and the generator's source module reads it with pack.tables("phase9")["slots"].

#include <nlohmann/json.hpp>

/// Writes one group's tables into its JSON object.
using AssetTableWriter = void (*)(nlohmann::json& out);

/// Registers a group of tables under a name (one static object per group).
struct AssetTables {
  AssetTables(const char* group, AssetTableWriter writer);
};
