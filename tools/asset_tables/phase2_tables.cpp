// Level 2's garden tables, for the pictures drawn around them: the tree around its icon
// backs, the table around the jug and plates that stand on it over their targets, the cup
// around its empty-cup picture and its outline, and the pets around the squares they drink at.

#include "action/Zq_Phase_2_File.h"
#include "action/phase2_tables.h"
#include "asset_tables.h"

namespace {

nlohmann::json spot(phase2::Spot s) { return {s.x, s.y}; }

const AssetTables kPhase2("phase2", [](nlohmann::json& out) {
  using namespace phase2;
  for (const ShapeKindRow& k : kShapeKinds)
    out["kinds"].push_back({{"kind", k.kind}, {"shape", k.shape}, {"picture", k.picture}, {"at", {k.x, k.y}}});
  for (const ShapeTargetRow& t : kShapeTargets)
    out["targets"].push_back({{"kind", t.takes},
                              {"object", t.object},
                              {"square", {t.x, t.y, t.side}},
                              {"outline", t.outline},
                              {"onTable", t.outlineOnTable},
                              {"outlineAt", {t.outlineX, t.outlineY}}});
  for (const CupRow& c : kCups)
    out["cups"].push_back({{"pet", c.pet}, {"at", {c.x, c.y}}, {"petSquare", {c.petX, c.petY, c.petSide}},
                           {"drinkAt", {c.drinkX, c.drinkY}}});
  for (const PetRow* p : {&kDog, &kCat})
    out["pets"].push_back({{"skeleton", p->skeleton},
                           {"at", {p->x, p->y}},
                           {"scale", {p->scaleX, p->scaleY}},
                           {"idle", p->idle},
                           {"drinking", p->drinking}});
  for (const Spot& s : kIconBacks) out["iconBacks"].push_back(spot(s));
  for (const Spot& s : kPlates) out["plates"].push_back(spot(s));
  for (const Spot& s : kChairs) out["chairs"].push_back(spot(s));
  out["jug"] = spot(kJugOnTable);
  out["tree"] = spot(kTreeAt);
  out["table"] = spot(kTableAt);
  out["frontGrass"] = spot(kFrontGrassAt);
  out["emptyCupInCup"] = spot(kEmptyCupInCup);
  out["hint"] = {Zq_Phase_2_File::kHintAt.x, Zq_Phase_2_File::kHintAt.y};
});

}  // namespace
