// Level 6's shape tables, for the parts, highlights, whole shapes, leaf and board of the pack.

#include "asset_tables.h"
#include "tracing/Phase6_MakeShape.h"
#include "tracing/Phase6_ShapeTables.h"

namespace {

// Takes only the first count entries, so count must not exceed the length of Phase6PartPoints.
// Starting from an explicit array makes a count of 0 come out as [] and not as null.
nlohmann::json pointsOf(const Phase6PartPoints& points, int count) {
  nlohmann::json out = nlohmann::json::array();
  for (int i = 0; i < count; ++i) out.push_back({points[static_cast<size_t>(i)].x, points[static_cast<size_t>(i)].y});
  return out;
}

const AssetTables kPhase6("phase6", [](nlohmann::json& out) {
  // The row number is what joins the six tables read here: shapes, pictures, part ranges, part
  // points, restart points and checkpoints. A shape moved in one table must move in the others
  // too.
  for (int row = 0; row < kPhase6ShapeCount; ++row) {
    const Phase6Shape& shape = kPhase6Shapes[row];
    const Phase6Pictures& pictures = kPhase6Pictures[row];
    nlohmann::json ranges = nlohmann::json::array();
    for (int k = 0; k < shape.parts; ++k) {
      const Phase6PartRange& r = kPhase6PartRanges[row][static_cast<size_t>(k)];
      // Without a string key the braces make a plain JSON array, so a reader tells the values
      // apart by position alone.
      ranges.push_back({r.first, r.last, r.threshold});
    }
    nlohmann::json checkpoints = nlohmann::json::array();
    // Unlike the ranges, the checkpoints are not cut to shape.parts; the whole row goes out.
    for (const TracePoint& p : kPhase6Checkpoints[row]) checkpoints.push_back({p.x, p.y});
    // The first push_back turns the null out["shapes"] into an array. A null extra is written as
    // "", because a string cannot be built from a null pointer.
    out["shapes"].push_back({{"word", shape.word},
                             {"parts", shape.parts},
                             {"leafStart", {shape.leafStart.x, shape.leafStart.y}},
                             {"tipFactor", shape.tipFactor},
                             {"labelAt", {shape.labelAt.x, shape.labelAt.y}},
                             {"nameVoice", shape.nameVoice},
                             {"highlightFormat", pictures.highlightFormat},
                             {"partFormat", pictures.partFormat},
                             {"full", pictures.full},
                             {"extra", pictures.extra ? pictures.extra : ""},
                             {"partPoints", pointsOf(kPhase6PartPoints[row], shape.parts)},
                             {"ranges", ranges},
                             {"restartPoints", pointsOf(kPhase6RestartPoints[row], shape.parts)},
                             {"checkpoints", checkpoints}});
  }
  out["leaf"] = kPhase6LeafPicture;
  out["tip"] = kPhase6TipPicture;
  out["background"] = Phase6_MakeShape::kBackgroundPicture;
  out["blocking"] = Phase6_MakeShape::kBlockingPicture;
  out["popup"] = Phase6_MakeShape::kPopupPicture;
  out["backgroundScale"] = Phase6_MakeShape::kBackgroundScale;
  out["layerScale"] = Phase6_MakeShape::kLayerScale;
  out["highlightOpacity"] = Phase6_MakeShape::kHighlightOpacity;
  out["instruction"] = Phase6_MakeShape::kInstructionVoice;
  out["firstTouchVoice"] = Phase6_MakeShape::kFirstTouchVoice;
  // The hint voice comes from the level frame's row for level 6, not from the class's own
  // constants.
  out["hintVoice"] = levelFrameRow(6).hintVoice;
  out["circleVoice"] = Phase6_MakeShape::kCircleVoice;
  for (const char* voice : Phase6_MakeShape::kPraiseVoices) out["praise"].push_back(voice);
  out["tryAgain"] = Phase6_MakeShape::kTryAgainVoice;
});

}  // namespace
