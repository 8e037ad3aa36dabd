#pragma once
// Level 5's nine shapes, in the order they come (`shapeCounter` 1..9 is row 0..8): the word,
// the dots, the band colour, the pictures, and where the dots and the sides lie (design
// points of the sprites' centres). Side i joins dot i to dot i + 1; the last side joins the
// last dot back to dot 1.

#include <array>

#include "tracing/TracePoint.h"

/// Number of shapes of the level.
inline constexpr int kPhase5ShapeCount = 9;
/// Most dots (and sides) a shape can have; the arrays of the level are this long.
inline constexpr int kPhase5MaxDots = 15;

/// A colour of the rubber band, 0..255 per channel.
struct Phase5Colour {
  int r;
  int g;
  int b;
};

/// What tells one shape from another, besides its pictures and points.
struct Phase5Shape {
  /// Key of the shape's word in the localisation table.
  const char* word;
  /// Number of dots, also the number of sides (3 to 10).
  int dots;
  /// Font of the shape-name label.
  const char* labelFont;
  /// Tint of the rubber band.
  Phase5Colour band;
  /// Whether "Phase5_JTD_triangle_popup.png" lies above the background.
  bool popup;
  /// The voice that names the finished shape.
  const char* nameVoice;
};

/// The outlines and the printf format of the sides' pictures (side number 1..N).
struct Phase5Outline {
  const char* dark;
  const char* light;
  const char* segmentFormat;
};

/// The pictures of the numbered dots and of the marker of the current dot.
struct Phase5Dots {
  const char* small;
  const char* large;
};

/// A shape's points, the first N used (N = its dot count).
using Phase5Points = std::array<TracePoint, 10>;

/// The extra picture above the background of the shapes whose `popup` is set.
inline constexpr const char* kPhase5PopupPicture = "Phase5_JTD_triangle_popup.png";

/// The shapes, row 0 first.
inline constexpr Phase5Shape kPhase5Shapes[kPhase5ShapeCount] = {
    {"circle", 8, "helsinki", {209, 151, 47}, false, "circle .mp3"},
    {"rectangle", 4, "helsinki", {118, 179, 52}, false, "ractangle .mp3"},
    {"square", 4, "Calibri", {213, 46, 82}, true, "square .mp3"},
    {"star", 10, "helsinki", {246, 196, 15}, false, "star .mp3"},
    {"triangle", 3, "helsinki", {74, 3, 166}, true, "triangle .mp3"},
    {"heart", 6, "helsinki", {225, 85, 114}, true, "heart .mp3"},
    {"hexagon", 6, "helsinki", {246, 196, 15}, false, "hexagone.mp3"},
    {"oval", 8, "helsinki", {209, 151, 47}, false, "ovel .mp3"},
    {"pentagon", 5, "helsinki", {70, 3, 188}, true, "pentagon .mp3"},
};

/// The background of each shape.
inline constexpr const char* kPhase5Backgrounds[kPhase5ShapeCount] = {
    "Phase5_JTD_ipad.png",
    "Phase5_JTD_rect_ipad.png",
    "Phase5_JTD_sqr_ipad.png",
    "Phase5_JTD_star_ipad.png",
    "Phase5_JTD_Tri_Line_ipad.png",
    "Phase5_JTD_sqr_ipad.png",
    "Phase5_JTD_star_ipad.png",
    "Phase5_JTD_ipad.png",
    "Phase5_JTD_rect_ipad.png",
};

/// The outlines and sides of each shape.
inline constexpr Phase5Outline kPhase5Outlines[kPhase5ShapeCount] = {
    {"Phase5_JTD_Line_dark.png", "Phase5_JTD_Line_light.png", "Phase5_JTD_Line_%d.png"},
    {"Phase5_JTD_rect_Line_dark.png", "Phase5_JTD_rect_Line_light.png", "Phase5_JTD_rect_Line_%d.png"},
    {"Phase5_JTD_sqr_Line_dark.png", "Phase5_JTD_sqr_Line_light.png", "Phase5_JTD_sqr_Line_%d.png"},
    {"Phase5_JTD_star_Line_dark.png", "Phase5_JTD_star_Line_light.png", "Phase5_JTD_star_Line_%d.png"},
    {"Phase5_JTD_Tri_dark.png", "Phase5_JTD_Tri_light.png", "Phase5_JTD_Tri_%d.png"},
    {"phase5_JTD_heart_dark_shape.png", "phase5_JTD_heart_dark_shape.png", "Phase5_JTD_heart_Line_%d.png"},
    {"Phase5_JTD_hexagon_shape.png", "Phase5_JTD_hexagon_shape.png", "Phase5_JTD_Hexa_Line_%d.png"},
    {"Phase5_JTD_oval_shape.png", "Phase5_JTD_oval_shape.png", "Phase5_JTD_oval_Line_%d.png"},
    {"Phase5_JTD_pentagon_shape.png", "Phase5_JTD_pentagon_shape.png", "Phase5_JTD_penta_Line_%d.png"},
};

/// The dot pictures of each shape.
inline constexpr Phase5Dots kPhase5DotPictures[kPhase5ShapeCount] = {
    {"Phase5_JTD_small.png", "Phase5_JTD_large.png"},
    {"Phase5_JTD_rect_small.png", "Phase5_JTD_rect_large.png"},
    {"Phase5_JTD_sqr_small.png", "Phase5_JTD_sqr_large.png"},
    {"Phase5_JTD_rect_small.png", "Phase5_JTD_rect_large.png"},
    {"Phase5_JTD_Tri_small.png", "Phase5_JTD_Tri_large.png"},
    {"Phase5_JTD_rect_small.png", "Phase5_JTD_rect_large.png"},
    {"Phase5_JTD_rect_small.png", "Phase5_JTD_rect_large.png"},
    {"Phase5_JTD_rect_small.png", "Phase5_JTD_rect_large.png"},
    {"Phase5_JTD_large.png", "Phase5_JTD_large.png"},
};

/// The dot centres of each shape, dot 1 first (the order the child joins them in).
inline constexpr Phase5Points kPhase5DotCentres[kPhase5ShapeCount] = {
    {{{326, 363}, {393, 520}, {533, 562}, {661, 489}, {695, 363}, {631, 251}, {505, 212}, {367, 252}}},
    {{{182, 216}, {182, 566}, {840, 566}, {840, 216}}},
    {{{390, 265}, {390, 506}, {633, 506}, {633, 265}}},
    {{{310, 437}, {454, 438}, {511, 586}, {568, 441}, {716, 438}, {603, 346}, {633, 204}, {515, 278}, {378, 192}, {416, 340}}},
    {{{303, 275}, {511, 491}, {721, 276}}},
    {{{501, 157}, {297, 311}, {288, 556}, {507, 560}, {740, 540}, {704, 320}}},
    {{{198, 393}, {358, 656}, {663, 655}, {822, 386}, {657, 112}, {356, 114}}},
    {{{303, 375}, {376, 586}, {516, 654}, {666, 559}, {715, 371}, {648, 191}, {524, 119}, {362, 198}}},
    {{{391, 200}, {315, 428}, {515, 566}, {717, 426}, {640, 198}}},
};

/// The side centres of each shape, side 1 (dot 1 to dot 2) first.
inline constexpr Phase5Points kPhase5SegmentCentres[kPhase5ShapeCount] = {
    {{{357, 440}, {453, 532}, {585, 526}, {671, 435}, {667, 309}, {580, 231}, {452, 231}, {352, 320}}},
    {{{184, 387}, {512, 563}, {841, 387}, {512, 210}}},
    {{{388, 385}, {512, 507}, {634, 382}, {512, 263}}},
    {{{380, 436}, {480, 507}, {542, 508}, {640, 437}, {657, 387}, {618, 275}, {576, 238}, {447, 233}, {397, 267}, {365, 387}}},
    {{{405, 386}, {618, 387}, {513, 270}}},
    {{{398, 232}, {274, 431}, {400, 576}, {626, 571}, {737, 424}, {605, 229}}},
    {{{278, 522}, {509, 654}, {742, 520}, {740, 246}, {508, 115}, {278, 252}}},
    {{{342, 482}, {441, 616}, {594, 610}, {685, 468}, {676, 273}, {593, 164}, {438, 158}, {333, 289}}},
    {{{354, 312}, {411, 501}, {618, 501}, {681, 310}, {516, 198}}},
};

static_assert(
    [] {
      for (const Phase5Shape& shape : kPhase5Shapes)
        if (shape.dots < 3 || shape.dots > 10) return false;
      return true;
    }(),
    "every shape has 3 to 10 dots");
