/*
 * Checks the text form of events and the two filters that tidy a list of them. Events go out
 * through toLine or toText and come back through parseLine or parseList, and must be equal after
 * the trip. A parse reports its first bad line by number, with 0 for none. keepPossible and
 * joinWaits work on events already in memory, and their results are compared with lists written by
 * hand.
 */
#include "storm_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace storm {
namespace {

Event down(int finger, float x, float y) { return Event::touch(EventKind::Down, {{finger, {x, y}}}); }
Event move(int finger, float x, float y) { return Event::touch(EventKind::Move, {{finger, {x, y}}}); }
Event up(int finger, float x, float y) { return Event::touch(EventKind::Up, {{finger, {x, y}}}); }

TEST(StormEvent, EveryLineReadsBackAsTheEventItWasWrittenFrom) {
  // Covers the edges of the format: the largest 32-bit seed, two fingers in one touch, a negative
  // coordinate, an empty text, and a text with a leading space and control bytes.
  const std::vector<Event> events = {
      Event::seed(4294967295u),
      Event::wait(12),
      Event::touch(EventKind::Down, {{0, {512, 384}}, {3, {0, 767}}}),
      move(0, 1023, -5),
      up(3, 10, 20),
      Event::simple(EventKind::Cancel),
      Event::simple(EventKind::Back),
      Event::simple(EventKind::Background),
      Event::simple(EventKind::Foreground),
      Event::scaleMyView("89"),
      Event::scaleMyView(""),
      Event::scaleMyView(" 4#2\\x\n\t\xc3\xa9\x01\x7f"),
      Event::simple(EventKind::AdAvailable),
      Event::simple(EventKind::VideoShown),
      Event::enter(13),
  };
  const ParsedList read = parseList(toText(events));
  ASSERT_EQ(read.errorLine, 0) << read.error;
  EXPECT_EQ(read.events, events);
  EXPECT_EQ(toLine(events[2]), "down 0 512 384 3 0 767");
  // The first of the two spaces separates the words and the second belongs to the text. The # and
  // the backslash are escaped because they start a comment and an escape; bytes outside printable
  // ASCII become \x and two hex digits.
  EXPECT_EQ(toLine(events[11]), "java ScaleMyView  4\\x232\\x5cx\\x0a\\x09\\xc3\\xa9\\x01\\x7f");
}

TEST(StormEvent, EveryByteOfAScaleTextSurvivesItsLine) {
  std::string all;
  // The counter is an int because an 8-bit one could never reach 256. The text starts with a zero
  // byte and includes both line-end bytes, so none of them may cut the line short.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string error;
  const std::optional<Event> read = parseLine(toLine(Event::scaleMyView(all)), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->text, all);
}

TEST(StormEvent, CommentsAndBlankLinesAreNoEvents) {
  // The fourth line has a trailing comment and a CR LF ending, and neither may become part of the
  // wait.
  const ParsedList read = parseList("# a storm\n\n   \nwait 3 # three frames\r\nback\n");
  ASSERT_EQ(read.errorLine, 0);
  EXPECT_EQ(read.events, (std::vector<Event>{Event::wait(3), Event::simple(EventKind::Back)}));
}

TEST(StormEvent, BadLinesAreRefusedWithTheirLineNumber) {
  // Among these are a finger named twice in one touch, words left over after a complete event, an
  // escape with one hex digit and an escape that is not \x.
  const char* const bad[] = {
      "jump",            "wait",           "wait -1",         "wait 1.5",
      "wait 999999999",  "down 0 1",       "down 10 1 1",     "down 0 1 1 0 2 2",
      "move 0 x 1",      "back now",       "enter 0",         "java",
      "java Other",      "java ScaleMyView \\x4",             "java ScaleMyView \\q00",
      "seed -3",
  };
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    // The good line in front makes 2 the right number, and shows that a failed parse gives back no
    // events, not even those read before the error.
    const ParsedList read = parseList(std::string("wait 1\n") + line + "\n");
    EXPECT_EQ(read.errorLine, 2);
    EXPECT_FALSE(read.error.empty());
    EXPECT_TRUE(read.events.empty());
  }
}

// What a device could send, given what came before.
TEST(StormEvent, KeepPossibleDropsWhatNoDeviceSends) {
  struct Case {
    const char* name;
    std::vector<Event> given;
    std::vector<Event> kept;
  };
  const Event back = Event::simple(EventKind::Back);
  const Event cancel = Event::simple(EventKind::Cancel);
  const Event away = Event::simple(EventKind::Background);
  const Event again = Event::simple(EventKind::Foreground);
  // State is carried from event to event. In the two-finger case only finger 1 is down, so the up
  // is not dropped but reduced to finger 1 at (6, 6). After an enter no finger is down and the
  // game is in front, so the later up and foreground have nothing to act on and go.
  const Case cases[] = {
      {"move and up of a finger that is not down", {move(0, 1, 1), up(0, 1, 1), down(0, 2, 2)}, {down(0, 2, 2)}},
      {"a finger down twice", {down(0, 1, 1), down(0, 2, 2), up(0, 2, 2)}, {down(0, 1, 1), up(0, 2, 2)}},
      {"one finger of two that is not down",
       {down(1, 1, 1), Event::touch(EventKind::Up, {{0, {5, 5}}, {1, {6, 6}}})},
       {down(1, 1, 1), up(1, 6, 6)}},
      {"a cancel with no finger down", {cancel, down(0, 1, 1), cancel, cancel}, {down(0, 1, 1), cancel}},
      {"input while away", {away, down(0, 1, 1), back, again, back}, {away, again, back}},
      {"away while a finger is down", {down(0, 1, 1), away, up(0, 1, 1)}, {down(0, 1, 1), up(0, 1, 1)}},
      {"away twice, back twice", {away, away, again, again}, {away, again}},
      {"the Java part calls at any time", {away, Event::scaleMyView("1"), again}, {away, Event::scaleMyView("1"), again}},
      {"the way into a level lifts the fingers and comes back",
       {down(0, 1, 1), Event::enter(4), up(0, 1, 1), away, Event::enter(7), again},
       {down(0, 1, 1), Event::enter(4), away, Event::enter(7)}},
      {"a seed only first", {Event::seed(3), back, Event::seed(4)}, {Event::seed(3), back}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toText(keepPossible(c.given)), toText(c.kept));
  }
}

TEST(StormEvent, JoinWaitsAddsUpRunsOfWaitsAndDropsEmptyOnes) {
  // The first run adds up to 0 + 2 + 3 = 5. The empty wait between the two back keys vanishes, but
  // the keys stay two events, and the last wait is not added to the first.
  const std::vector<Event> given = {Event::wait(0), Event::wait(2), Event::wait(3), Event::simple(EventKind::Back),
                                    Event::wait(0), Event::simple(EventKind::Back), Event::wait(1)};
  const std::vector<Event> joined = {Event::wait(5), Event::simple(EventKind::Back), Event::simple(EventKind::Back),
                                     Event::wait(1)};
  EXPECT_EQ(joinWaits(given), joined);
}

}  // namespace
}  // namespace storm
