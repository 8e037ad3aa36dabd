// Level 12's view tables, for the pictures of the train sceneries: each scenery picture is
// drawn around the outlines that lie on it, the outlines at their copies' sizes.

#include "action/phase12_train.h"
#include "action/phase12_trainViews.h"
#include "asset_tables.h"

namespace {

nlohmann::json point(TrainPoint p) { return {p.x, p.y}; }

// Inside the outer braces, pairs that begin with a string become the keys of an object; point's
// two bare numbers become an array.
nlohmann::json picture(const TrainPicture& p) { return {{"picture", p.picture}, {"at", point(p.at)}}; }

// Taking the array by reference keeps its length N in the type, so the loop covers the whole
// table. It also lets a braced list of pictures be passed directly, as view 1 does.
template <std::size_t N>
nlohmann::json pictures(const TrainPicture (&list)[N]) {
  nlohmann::json out = nlohmann::json::array();
  for (const TrainPicture& p : list) out.push_back(picture(p));
  return out;
}

template <std::size_t N>
nlohmann::json points(const TrainPoint (&list)[N]) {
  nlohmann::json out = nlohmann::json::array();
  for (const TrainPoint& p : list) out.push_back(point(p));
  return out;
}

// The outline's enum value is the index into kTrainOutlinePictures, so the enum's order must match
// that table's.
template <std::size_t N>
nlohmann::json outlines(const TrainOutlinePlace (&list)[N]) {
  nlohmann::json out = nlohmann::json::array();
  for (const TrainOutlinePlace& o : list)
    out.push_back({{"picture", kTrainOutlinePictures[static_cast<std::size_t>(o.outline)]}, {"at", point(o.at)}});
  return out;
}

template <std::size_t N>
nlohmann::json zones(const TrainZonePlace (&list)[N]) {
  nlohmann::json out = nlohmann::json::array();
  for (const TrainZonePlace& z : list) out.push_back({{"zone", z.zone}, {"at", point(z.at)}});
  return out;
}

// Views are numbered from 1. Copy and outline are written as picture names, looked up by their
// enum values, so kTrainCopyRows must keep its enum's order as well.
nlohmann::json blocks(int view) {
  nlohmann::json out = nlohmann::json::array();
  for (const TrainZoneBlock& b : trainViewBlocks(view))
    out.push_back({{"copy", kTrainCopyRows[static_cast<std::size_t>(b.copy)].picture},
                   {"zone", b.zone},
                   {"outline", kTrainOutlinePictures[static_cast<std::size_t>(b.outline)]},
                   {"particle", point(b.particle)}});
  return out;
}

const AssetTables kTrainViews("train_views", [](nlohmann::json& out) {
  out["rows"] = points(kTrainRows);
  for (const TrainCopyRow& c : kTrainCopyRows)
    out["copies"].push_back({{"picture", c.picture}, {"row", c.row}, {"turned", c.turned}});
  out["backing"] = phase12_train::kBackingPicture;
  out["hint"] = point(phase12_train::kHintAt);
  out["zone_picture"] = kTrainZonePicture;
  out["zone_scale"] = kTrainZoneScale;
  // The position gives the view: index 0 holds the background of view 1.
  out["backgrounds"] = {kTrainView1Background, kTrainView2Background, kTrainView3Background};

  // The key is the string "1", which makes out["views"] an object; a number as index would make it
  // an array.
  nlohmann::json& v1 = out["views"]["1"];
  v1["pictures"] = pictures({kTrainTree1, kTrainTree2, kTrainHouse, kTrainSun, kTrainNest});
  v1["leaves"] = pictures(kTrainLeaves);
  v1["outlines"] = outlines(kTrainView1Outlines);
  v1["zones"] = zones(kTrainView1Zones);
  v1["blocks"] = blocks(1);

  nlohmann::json& v2 = out["views"]["2"];
  v2["pictures"] = pictures(kTrainView2Pictures);
  // This entry alone carries sized_as: view 2 has its own picture for the first tree, set at the
  // place of kTrainTree1 and naming that tree's picture beside it.
  v2["pictures"].push_back({{"picture", kTrainView2Tree1Picture}, {"at", point(kTrainTree1.at)}, {"sized_as", kTrainTree1.picture}});
  // Leaves are bare points here and in view 3, while those of view 1 also carry their pictures.
  v2["leaves"] = points(kTrainView2Leaves);
  v2["outlines"] = outlines(kTrainView2Outlines);
  v2["zones"] = zones(kTrainView2Zones);
  v2["blocks"] = blocks(2);

  nlohmann::json& v3 = out["views"]["3"];
  v3["pictures"] = pictures(kTrainView3Pictures);
  v3["pictures"].push_back(picture(kTrainView3SecondTree));
  // The sun keeps the picture used in view 1 but stands at view 3's own point, so picture() cannot
  // write it.
  v3["pictures"].push_back({{"picture", kTrainSun.picture}, {"at", point(kTrainView3Sun)}});
  v3["leaves"] = points(kTrainView3Leaves);
  v3["outlines"] = outlines(kTrainView3Outlines);
  v3["zones"] = zones(kTrainView3Zones);
  v3["blocks"] = blocks(3);
});

}  // namespace
