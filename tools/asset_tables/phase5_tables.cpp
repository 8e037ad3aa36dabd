// Level 5's shape table, for the dots, sides, outlines and band of the pack.

#include "asset_tables.h"
#include "tracing/Phase5_JoinTheDots.h"
#include "tracing/Phase5_ShapeTable.h"

namespace {

// Exports only the first count points, which must not exceed the size of points. Starting from an
// explicit array makes a count of 0 give [] rather than null.
nlohmann::json pointsOf(const Phase5Points& points, int count) {
  nlohmann::json out = nlohmann::json::array();
  for (int i = 0; i < count; ++i) out.push_back({points[static_cast<size_t>(i)].x, points[static_cast<size_t>(i)].y});
  return out;
}

const AssetTables kPhase5("phase5", [](nlohmann::json& out) {
  // One row index reads the shape, background, outline, dot picture and centre tables together, so
  // they must all keep the same order and have at least kPhase5ShapeCount rows.
  for (int row = 0; row < kPhase5ShapeCount; ++row) {
    const Phase5Shape& shape = kPhase5Shapes[row];
    // shape.dots cuts both centre lists: a shape with 3 dots exports 3 dot centres and 3 segment
    // centres.
    out["shapes"].push_back({{"word", shape.word},
                             {"dots", shape.dots},
                             {"band", {shape.band.r, shape.band.g, shape.band.b}},
                             {"popup", shape.popup},
                             {"nameVoice", shape.nameVoice},
                             {"background", kPhase5Backgrounds[row]},
                             {"dark", kPhase5Outlines[row].dark},
                             {"light", kPhase5Outlines[row].light},
                             {"segmentFormat", kPhase5Outlines[row].segmentFormat},
                             {"smallDot", kPhase5DotPictures[row].small},
                             {"largeDot", kPhase5DotPictures[row].large},
                             {"dotCentres", pointsOf(kPhase5DotCentres[row], shape.dots)},
                             {"segmentCentres", pointsOf(kPhase5SegmentCentres[row], shape.dots)}});
  }
  out["popup"] = kPhase5PopupPicture;
  out["band"] = Phase5_JoinTheDots::kBandPicture;
  out["bandSlack"] = Phase5_JoinTheDots::kBandSlack;
  out["backgroundScale"] = Phase5_JoinTheDots::kBackgroundScale;
  out["numberAt"] = {Phase5_JoinTheDots::kNumberAt.x, Phase5_JoinTheDots::kNumberAt.y};
  out["nameAt"] = {Phase5_JoinTheDots::kNameAt.x, Phase5_JoinTheDots::kNameAt.y};
  out["instruction"] = Phase5_JoinTheDots::kInstructionVoice;
  // The hint voice comes from the frame row of level 5, not from the level's class like the values
  // around it.
  out["hintVoice"] = levelFrameRow(5).hintVoice;
  // Both voice lists keep their table order, and the first push_back creates each array.
  for (const char* voice : Phase5_JoinTheDots::kPraiseVoices) out["praise"].push_back(voice);
  for (const char* voice : Phase5_JoinTheDots::kJointVoices) out["joints"].push_back(voice);
});

}  // namespace
