#pragma once
// One input of a storm as a line of text, and lists of them.
//
// A storm is a list of lines; each line is one thing the device or the app's Java part does
// to the game, or a wait. Points are whole design points (1024 x 768, y up), so a line reads
// back exactly. Lines:
//   seed N                      the game's random seed (first line of a list; not an input)
//   wait N                      runs N frames (1/60 s each)
//   down F X Y [F X Y ...]      fingers F go down at (X, Y), in one touch event
//   move F X Y [F X Y ...]      fingers that are down move
//   up F X Y [F X Y ...]        fingers that are down lift
//   cancel                      the system takes away every finger that is down
//   back                        the back key
//   background, foreground      the app leaves and comes back
//   java ScaleMyView TEXT       the Java part asks for a view scale (TEXT escaped, see below)
//   java isAdColonyAdAvailable  the rewarded-video notices
//   java AdColonyVideoShown
//   enter L                     from wherever the game is, back to the level chooser and into
//                               level L through its button, as the storm does between rounds
// '#' starts a comment. In TEXT a backslash, '#', and bytes below 0x20 or above 0x7e are
// written as \xNN, so any text fits on one line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/geometry.h"

namespace storm {

enum class EventKind {
  Seed,
  Wait,
  Down,
  Move,
  Up,
  Cancel,
  Back,
  Background,
  Foreground,
  ScaleMyView,
  AdAvailable,
  VideoShown,
  Enter,
};

/// One finger of a touch event.
struct FingerAt {
  int finger = 0;
  engine::Point at;
  bool operator==(const FingerAt&) const = default;
};

struct Event {
  EventKind kind = EventKind::Wait;
  /// Seed: the seed; Wait: frames; Enter: the level.
  long long number = 0;
  /// Down, Move, Up: the fingers of the event (at least one).
  std::vector<FingerAt> fingers;
  /// ScaleMyView: the text as the Java part passes it (raw bytes).
  std::string text;

  bool operator==(const Event&) const = default;

  static Event seed(unsigned value) { return {EventKind::Seed, value, {}, {}}; }
  static Event wait(int frames) { return {EventKind::Wait, frames, {}, {}}; }
  static Event touch(EventKind kind, std::vector<FingerAt> fingers) {
    return {kind, 0, std::move(fingers), {}};
  }
  static Event simple(EventKind kind) { return {kind, 0, {}, {}}; }
  static Event scaleMyView(std::string text) { return {EventKind::ScaleMyView, 0, {}, std::move(text)}; }
  static Event enter(int level) { return {EventKind::Enter, level, {}, {}}; }

  /// True for what the game receives as input (everything but Seed, Wait and Enter).
  bool isInput() const;
};

/// Most fingers of one touch event, and the largest finger id (as a device reports them).
inline constexpr int kMaxFingers = 10;
/// Longest wait a line may ask for, in frames (an hour).
inline constexpr long long kMaxWaitFrames = 60LL * 3600;

/// The line of event (no line end).
std::string toLine(const Event& event);

/// The event of one line, nullopt for a blank or comment line; error is set (and nullopt
/// returned) for a line that is not an event.
std::optional<Event> parseLine(std::string_view line, std::string& error);

/// A whole list: its events, or the first bad line.
struct ParsedList {
  std::vector<Event> events;
  int errorLine = 0;  ///< 1-based; 0 when every line was read
  std::string error;
};
ParsedList parseList(std::string_view text);

/// The text of a list, one line each, with a line end after each.
std::string toText(const std::vector<Event>& events);

/// What a device could really send, given the events before: drops a touch of a finger that
/// is not down (or, for down, that is down already), a cancel with no finger down, touches
/// and the back key while the app is in the background, a background while a finger is
/// down or already in the background, a foreground while in the foreground, and a seed line
/// after the first event. A list cut by the shrinker stays a list a device could send.
std::vector<Event> keepPossible(const std::vector<Event>& events);

/// The same list with each run of waits joined into one wait (it plays exactly the same).
std::vector<Event> joinWaits(const std::vector<Event>& events);

/// Escapes text for a ScaleMyView line; unescape() reverses it.
std::string escapeText(std::string_view text);
/// Reverses escapeText(); false for a malformed escape.
bool unescapeText(std::string_view text, std::string& out);

}  // namespace storm
