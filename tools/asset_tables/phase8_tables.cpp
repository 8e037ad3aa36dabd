// Level 8's scene is drawn from its tables: the toys' homes, the juggling path, the monkey.

#include "asset_tables.h"
#include "matching/phase8_tables.h"

static const AssetTables kPhase8("phase8", [](nlohmann::json& out) {
  for (const Phase8KindRow& row : kPhase8Kinds)
    out["kinds"].push_back({{"picture", row.picture}, {"button", row.button}, {"labelAt", {row.labelAt.x, row.labelAt.y}}});
  for (const Phase8Toy& toy : kPhase8Toys) out["homes"].push_back({toy.home.x, toy.home.y});
  for (const Phase8Slot& slot : kPhase8Slots) out["path"].push_back({slot.pathPoint.x, slot.pathPoint.y});
  out["monkeyAt"] = {kPhase8MonkeyAt.x, kPhase8MonkeyAt.y};
  out["treeStandAt"] = {kPhase8TreeStandAt.x, kPhase8TreeStandAt.y};
  for (const Phase8Scenery& row : kPhase8Scenery) out["scenery"].push_back({{"picture", row.picture}, {"at", {row.at.x, row.at.y}}});
});
