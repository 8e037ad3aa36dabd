#pragma once
// The headless script: one command a line, '#' starts a comment, coordinates in design
// points (y up), times in seconds.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/geometry.h"

/// What a script line asks for.
enum class CommandKind {
  Wait,                  ///< wait SECONDS
  Down,                  ///< down X Y
  Move,                  ///< move X Y
  Up,                    ///< up X Y
  Tap,                   ///< tap X Y: down, then up on the next frame
  Drag,                  ///< drag X1 Y1 X2 Y2 SECONDS: down, a move every frame, up
  Back,                  ///< back
  Background,            ///< background
  Foreground,            ///< foreground
  JavaScaleMyView,       ///< java ScaleMyView TEXT
  JavaAdAvailable,       ///< java isAdColonyAdAvailable
  JavaVideoShown,        ///< java AdColonyVideoShown
  Dump,                  ///< dump FILE
  Screenshot,            ///< screenshot FILE
};

/// One parsed line.
struct ScriptCommand {
  CommandKind kind = CommandKind::Wait;
  /// 1-based line number in the script.
  int line = 0;
  /// Wait, Drag: seconds.
  double seconds = 0;
  /// Down, Move, Up, Tap: the point; Drag: the start.
  engine::Point from;
  /// Drag: the end.
  engine::Point to;
  /// JavaScaleMyView: the text; Dump, Screenshot: the file.
  std::string text;
};

/// A line the parser refused.
struct ScriptError {
  int line = 0;
  std::string message;
};

/// The parsed script, or its first bad line.
struct Script {
  std::vector<ScriptCommand> commands;
  std::optional<ScriptError> error;
};

/// The longest wait or drag a line may ask for, in seconds (keeps a typo from running for
/// days).
inline constexpr double kMaxScriptSeconds = 24 * 3600;

/// The farthest a point may lie from the origin on either axis, in design points.
inline constexpr double kMaxScriptCoordinate = 1'000'000;

/// Parses a whole script. Numbers are plain decimals ("12", "-0.5", ".5"; no hexadecimal,
/// exponent, infinity or NaN) and points lie within kMaxScriptCoordinate. Besides the
/// syntax it checks the finger: down needs it up, move and up need it down, and tap or drag
/// need it up. A word quoted in an error message is cut after 40 bytes.
Script parseScript(std::string_view text);
