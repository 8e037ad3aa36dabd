// Level 3's pictures are drawn from its picture table: each gap, overlay and right button.

#include "asset_tables.h"
#include "matching/phase3_tables.h"

static const AssetTables kPhase3("phase3", [](nlohmann::json& out) {
  for (const Phase3Picture& row : kPhase3Pictures) {
    nlohmann::json picture = {{"picture", row.picture},
                              {"gap", {row.gap.x, row.gap.y}},
                              {"gapScale", row.gapScale},
                              {"buttons", row.buttons},
                              {"right", row.right},
                              {"spacing", row.spacing},
                              {"menuY", row.menuY}};
    if (row.overlay) {
      picture["overlay"] = row.overlay;
      picture["overlayAt"] = {row.overlayAt.x, row.overlayAt.y};
    }
    out["pictures"].push_back(picture);
  }
});
