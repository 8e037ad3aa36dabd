/*
 * Drives the level chooser's paged strip and the menu inside it with simulated touches and clock
 * steps. A touch goes to the strip first, which may make it a drag, and then to the menu, which
 * may make it a tap that selects a level. On release the strip changes its current page at once
 * and slides to that page's rest x; CHage_Tag later writes the page to Which_Page, where the next
 * visit reopens. Running_View and multi_lang_open steer the snap-back and the dragging, so tests
 * set them before the step they influence.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ScrollLayer.h"
#include "ZentuScrollingMenuNew.h"
#include "chooser_driver.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/services/audio.h"
#include "engine/time/director.h"

namespace {

constexpr const char* kPageSound = "play button.mp3";

// x of the strip at rest on page p.
float restX(int page) { return -512.0f * static_cast<float>(page - 1); }

// Building ----------------------------------------------------------------------------------

TEST(ScrollLayer, ItemsSitHalfAPageApartInTheMenuAtTheWindowCentre) {
  ChooserDriver d;
  d.open(1);
  ScrollLayer* strip = d.strip();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->pageCount(), 13);
  EXPECT_EQ(strip->pageWidth(), 1024);
  EXPECT_EQ(strip->pageHeight(), 768);
  EXPECT_EQ(strip->menu()->position(), (engine::Point{512, 384}));
  // Positions are relative to the menu at (512, 384), so at strip x 0 button 1 is centred at (512,
  // 409) and button 2 at x 1024.
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(strip->items()[i]->position(), (engine::Point{512.0f * i, 25})) << i;
    EXPECT_EQ(strip->items()[i]->zOrder(), i);
    EXPECT_EQ(strip->items()[i]->tag(), i + 1);
  }
}

TEST(ScrollLayer, RegistersAheadOfTheMenusWithoutSwallowingWhileInTheScene) {
  ChooserDriver d;
  d.openReady(14, 3);
  // Held by reference because the scene that contains the strip is replaced below and the strip is
  // still asked about afterwards.
  engine::RefPtr<ScrollLayer> strip = d.strip();
  engine::TouchDispatcher& dispatcher = engine::Director::instance().touchDispatcher();
  EXPECT_TRUE(dispatcher.isRegistered(strip.get()));

  // A swipe that starts on a button turns the page (the strip saw the touch first), and a
  // tap still reaches the button (the strip did not swallow it).
  d.swipe(-300, 512);
  d.advance(0.4);
  EXPECT_EQ(strip->currentPage(), 4);
  d.tap(ChooserDriver::kCentreButton);
  EXPECT_EQ(Running_View, 4);

  engine::Director::instance().replaceScene(engine::Scene::create());
  d.frames(1);
  EXPECT_FALSE(dispatcher.isRegistered(strip.get()));
}

TEST(ScrollLayer, KeepsAtMostOneHundredItemsAndLogsTheRest) {
  ChooserDriver d;
  // 1 is what the flag holds once a first visit has opened the chooser, as the slide-in test below
  // shows.
  isScrollLayerFirstTime = 1;
  std::vector<engine::RefPtr<engine::MenuItem>> items;
  for (int i = 0; i < 101; ++i) items.push_back(engine::MenuItem::create());
  engine::RefPtr<ScrollLayer> strip = ScrollLayer::create(items, {0, 0, 1024, 768});
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->pageCount(), ScrollLayer::kMaxItems);
  EXPECT_EQ(strip->menu()->childrenCount(), 100u);
  // Index 100 is the one item too many: it gets no parent, so it stays out of the menu as well as
  // out of the count.
  EXPECT_EQ(items[100]->parent(), nullptr);
  EXPECT_TRUE(d.logContains("101 items given, only the first 100 are kept"));
}

// First visit and later visits --------------------------------------------------------------

TEST(ScrollLayer, FirstVisitSlidesInToPage1InThreeSecondsAndTakesNoDragForThreeAndAHalf) {
  ChooserDriver d;
  Running_View = 2;  // so that a snap-back would be instant
  d.open(14, 1, /*firstVisit=*/true);
  ScrollLayer* strip = d.strip();
  EXPECT_EQ(isScrollLayerFirstTime, 1);
  EXPECT_EQ(strip->touchState(), StripTouchState::Locked);
  // The slide has already begun when open returns, so its start can only be bounded. From near
  // -5700 to 0 in 3 s is about 1900 a second, hence about -2850 after 1.5 s.
  EXPECT_LT(strip->positionX(), -5600.0f);
  EXPECT_GT(strip->positionX(), -5700.0f);

  d.advance(1.5);
  EXPECT_NEAR(strip->positionX(), -2850.0f, 60.0f);  // a plain move
  d.advance(1.55);
  EXPECT_EQ(strip->positionX(), 0.0f);
  EXPECT_EQ(Which_Page, 1);

  // 3.1 s: no drag yet, though the menu already takes taps.
  d.swipe(-300);
  d.advance(0.1);
  EXPECT_EQ(strip->positionX(), 0.0f);
  EXPECT_EQ(strip->currentPage(), 1);
  EXPECT_EQ(d.effectCount(kPageSound), 0);

  d.advance(0.2);  // past 3.5 s
  EXPECT_EQ(strip->touchState(), StripTouchState::Idle);
  d.swipe(-300);
  d.advance(0.4);
  EXPECT_EQ(strip->currentPage(), 2);
  EXPECT_EQ(strip->positionX(), -512.0f);
  EXPECT_EQ(Which_Page, 2);
}

TEST(ScrollLayer, MenuTakesTapsWhileTheFirstStripIsStillLocked) {
  ChooserDriver d;
  d.open(14, 1, /*firstVisit=*/true);
  d.advance(3.1);
  // The tap proves something only while the strip is still locked, which it is until 3.5 s.
  ASSERT_EQ(d.strip()->touchState(), StripTouchState::Locked);
  d.tap(ChooserDriver::kCentreButton);
  EXPECT_EQ(d.chooser()->selectionState(), 1);
}

TEST(ScrollLayer, LaterVisitReopensOnWhichPageAndTakesDragsAfterATenthOfASecond) {
  ChooserDriver d;
  d.open(14, 6);
  ScrollLayer* strip = d.strip();
  EXPECT_EQ(strip->currentPage(), 6);
  EXPECT_EQ(strip->positionX(), restX(6));
  // A later visit starts in NotReady, not Locked, and stands at page 6's rest x of -2560 without
  // sliding in.
  EXPECT_EQ(strip->touchState(), StripTouchState::NotReady);
  d.advance(0.1);
  EXPECT_EQ(strip->touchState(), StripTouchState::Idle);
}

TEST(ScrollLayer, ChoosingALevelOnPage9ReopensThereWithButton9FullSize) {
  ChooserDriver d;
  d.openReady(14, 8);
  d.swipe(-300);
  d.advance(0.4);
  ASSERT_EQ(Which_Page, 9);
  d.tap(ChooserDriver::kCentreButton);
  ASSERT_EQ(Running_View, 9);
  d.advance(1.1);

  // Back from the level, as a level returns.
  engine::Director::instance().replaceScene(LevelScreen::scene());
  d.frames(2);
  // The new chooser has a strip of its own, so the pointer is fetched again.
  ScrollLayer* strip = d.strip();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->currentPage(), 9);
  EXPECT_EQ(strip->positionX(), restX(9));
  // Button 9 is at index 8; full size there and 0.8 elsewhere shows that the sizes follow the
  // reopened page.
  for (int i = 0; i < 13; ++i)
    EXPECT_FLOAT_EQ(strip->items()[i]->scale(), i == 8 ? 1.0f : 0.8f) << "item " << i + 1;
}

// Swipes ----------------------------------------------------------------------------------

TEST(ScrollLayer, SwipeTurnsAPageOnlyBeyondASixthOfThePageWidth) {
  struct Case {
    int page;
    float dx;
    int expectedPage;
  };
  const Case cases[] = {
      {1, -170, 1}, {1, -171, 2},   {5, 170, 5},
      {5, 171, 4},  {13, -300, 13},  // no page after the last
      {1, 300, 1},                   // none before the first
      {7, -600, 8},                  // one page per swipe
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " dx " << c.dx);
    ChooserDriver d;
    Running_View = 3;  // instant snap-back
    d.openReady(14, c.page);
    d.swipe(c.dx, c.dx < 0 ? 900 : 100);
    // The page number changes on release, before the strip has got there; position and Which_Page
    // are looked at after 0.4 s, when the slide is over.
    EXPECT_EQ(d.strip()->currentPage(), c.expectedPage);
    EXPECT_EQ(d.effectCount(kPageSound), c.expectedPage != c.page ? 1 : 0);
    d.advance(0.4);
    EXPECT_EQ(d.strip()->positionX(), restX(c.expectedPage));
    EXPECT_EQ(Which_Page, c.expectedPage);
    EXPECT_EQ(d.strip()->touchState(), StripTouchState::Idle);
  }
}

// Points far outside the window once overflowed the strip's int conversions (undefined
// behaviour; on x86 a swipe to -3e9 read as one to the right).
TEST(ScrollLayer, TouchesFarOutsideTheWindowCountByTheirDirection) {
  struct Case {
    const char* name;
    int page;
    float downX, moveX, upX;
    int expectedPage;
  };
  // An int ends near 2.1e9, so 3e9 does not fit. A release far to the left is still a left swipe
  // and turns page 1 to 2. A far move alone does not count, because the release at 600 is where
  // the touch began. A far touch down lies outside the touch rectangle, so even -3e9 followed by a
  // release at 600, by its numbers a huge step right, leaves page 3 alone.
  const Case cases[] = {
      {"UpFarLeftTurnsToTheNextPage", 1, 600, 500, -3e9f, 2},
      {"UpFarRightTurnsToThePreviousPage", 5, 600, 700, 3e9f, 4},
      {"MoveBeyondFloatsEndsWhereTheFingerLifts", 3, 600, 1e38f, 600, 3},
      {"DownFarOffStartsNoDrag", 3, 3e9f, 3e9f, 3e9f, 3},
      {"DownFarOffToTheLeftStartsNoDrag", 3, -3e9f, -3e9f, 600, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChooserDriver d;
    Running_View = 3;  // instant snap-back
    d.openReady(14, c.page);
    d.down(c.downX, ChooserDriver::kCentreButton.y);
    d.frames(1);
    d.move(c.moveX, ChooserDriver::kCentreButton.y);
    d.frames(1);
    d.up(c.upX, ChooserDriver::kCentreButton.y);
    d.advance(0.4);
    EXPECT_EQ(d.strip()->currentPage(), c.expectedPage);
    EXPECT_EQ(d.strip()->positionX(), restX(c.expectedPage));
    EXPECT_EQ(d.strip()->touchState(), StripTouchState::Idle);
  }
}

// From 700 to 640.5 is -59.5, so page 3's -1024 becomes -1083.5: the fraction is kept and the 10
// of vertical movement is ignored. Between two rest positions no button is in the centre, so they
// are all at 0.8.
TEST(ScrollLayer, StripFollowsTheFingerFromItsRestPosition) {
  ChooserDriver d;
  d.openReady(14, 3);
  d.down(700, 300);
  d.move(640.5f, 310);
  EXPECT_EQ(d.strip()->positionX(), restX(3) - 59.5f);
  EXPECT_EQ(d.strip()->positionY(), 0.0f);
  for (const engine::MenuItem* item : d.strip()->items()) EXPECT_FLOAT_EQ(item->scale(), 0.8f);
  d.up(640.5f, 310);
}

TEST(ScrollLayer, DragStartsOnlyInsideTheTouchRectangle) {
  ChooserDriver d;
  d.openReady(14, 3);
  // 400 to the left would be enough for a page, but y 769 is one above the top of the rectangle,
  // so no drag begins.
  d.drag({{700, 769}, {300, 769}}, 0.2);  // above the rectangle (0, 0, 1024, 768)
  d.advance(0.4);
  EXPECT_EQ(d.strip()->currentPage(), 3);
  EXPECT_EQ(d.strip()->positionX(), restX(3));
}

// Running_View picks the speed: with 1 the strip is still moving after 1.1 s and home by 2.1 s,
// with 2 it is home within 0.1 s. Which_Page is written later than the instant snap, so the 7 set
// here survives the first look and becomes 2 after 0.3 s more.
TEST(ScrollLayer, ShortSwipeSnapsBackSlowlyUntilALevelAboveOneWasTapped) {
  struct Case {
    int runningView;
    bool slow;
  };
  for (const Case c : {Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.runningView);
    ChooserDriver d;
    Running_View = c.runningView;
    d.openReady(14, 2);
    d.swipe(-100);
    Which_Page = 7;  // to see when CHage_Tag runs
    d.advance(0.1);
    if (c.slow) {
      // The strip was let go at -612, 100 left of page 2's -512, and must be somewhere on the way
      // back.
      EXPECT_LT(d.strip()->positionX(), restX(2) + 1);
      EXPECT_GT(d.strip()->positionX(), restX(2) - 100);
      EXPECT_NE(d.strip()->positionX(), restX(2));
      d.advance(1.0);
      EXPECT_NE(d.strip()->positionX(), restX(2));
      EXPECT_EQ(Which_Page, 7);
      d.advance(1.0);
    } else {
      EXPECT_EQ(d.strip()->positionX(), restX(2));
      EXPECT_EQ(Which_Page, 7);
      d.advance(0.3);
    }
    EXPECT_EQ(d.strip()->positionX(), restX(2));
    EXPECT_EQ(Which_Page, 2);
    EXPECT_EQ(d.effectCount(kPageSound), 0);
  }
}

TEST(ScrollLayer, ALockedLevelTapMakesLaterSnapBacksInstant) {
  ChooserDriver d;
  // The first argument decides what may be chosen: with 1 the button of page 3 is refused, with 14
  // other tests select it.
  d.openReady(1, 3);
  d.advance(2.0);
  d.tap(ChooserDriver::kCentreButton);  // refused, but Running_View is 3 now
  ASSERT_EQ(Running_View, 3);
  d.swipe(-100);
  // Two frames are far too few for the slow return, which is still under way after a second.
  d.frames(2);
  EXPECT_EQ(d.strip()->positionX(), restX(3));
}

TEST(ScrollLayer, OpenPopupKeepsTheStripStill) {
  ChooserDriver d;
  Running_View = 2;
  d.openReady(14, 4);
  multi_lang_open = true;
  d.down(900, 300);
  d.move(500, 300);
  EXPECT_EQ(d.strip()->positionX(), restX(4));
  d.up(500, 300);
  d.advance(0.5);
  EXPECT_EQ(d.strip()->currentPage(), 4);
  EXPECT_EQ(d.effectCount(kPageSound), 0);

  // A drag already under way when the popup opens stops there.
  multi_lang_open = false;
  // The first 100 to the left count. The move and the release made while the popup is open are
  // ignored, which leaves the strip 100 off its rest x and in Dragging.
  d.down(900, 300);
  d.move(800, 300);
  multi_lang_open = true;
  d.move(500, 300);
  EXPECT_EQ(d.strip()->positionX(), restX(4) - 100);
  d.up(500, 300);
  EXPECT_EQ(d.strip()->currentPage(), 4);
  EXPECT_EQ(d.strip()->touchState(), StripTouchState::Dragging);

  multi_lang_open = false;
  // The next touch starts a fresh drag from that leftover state, and its 400 to the left turns
  // page 4 to 5.
  d.swipe(-400, 900);
  EXPECT_EQ(d.strip()->currentPage(), 5);
}

// Page bookkeeping -------------------------------------------------------------------------

TEST(ScrollLayer, ChageTagReadsThePageFromTheStripPosition) {
  struct Case {
    float x;
    int page;  // 0: Which_Page unchanged
  };
  // A page is recognised within 20 of its rest x, ends included: -492 is page 2, -491 is none.
  // Pages up to 20 count although this strip has 13, so -9728, which is -19 * 512, gives 20 and
  // -10240 gives nothing.
  const Case cases[] = {
      {0, 1},      {20, 1},     {-20, 1},    {20.5f, 0}, {-21, 0},    {-491, 0},
      {-492, 2},   {-512, 2},   {-532, 2},   {-533, 0},  {-6144, 13}, {-6164, 13},
      {-9728, 20}, {-9748, 20}, {-10240, 0}, {3000, 0},
  };
  ChooserDriver d;
  d.open(14);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // 99 matches no page, so a call that leaves Which_Page alone can be told from one that writes
    // it.
    Which_Page = 99;
    d.strip()->setPosition(c.x, 0);
    d.strip()->CHage_Tag();
    EXPECT_EQ(Which_Page, c.page == 0 ? 99 : c.page);
  }
  EXPECT_TRUE(d.logContains("Layer Position POSX*3000.000000,POSY*0.000000"));
  EXPECT_TRUE(d.logContains("Which Page = 99"));
}

TEST(ScrollLayer, OnlyTheButtonAtWorldXZeroIsDrawnFullSize) {
  ChooserDriver d;
  My_ScreenSize = {2048, 1536};  // mean factor 2
  d.open(14, 1);
  ScrollLayer* strip = d.strip();
  // Mean factor 2 makes full size 2.0 and the rest 0.8 * 2 = 1.6. The item at index 1 stands at
  // 512 in the menu and reaches zero at strip x -512 exactly; a quarter unit further it is small
  // again.
  for (const float x : {-512.0f, -512.25f}) {
    SCOPED_TRACE(x);
    strip->setPosition(x, 0);
    d.frames(1);
    for (int i = 0; i < 13; ++i)
      EXPECT_FLOAT_EQ(strip->items()[i]->scale(), i == 1 && x == -512.0f ? 2.0f : 1.6f) << i;
  }
}

TEST(ScrollLayer, MoveToPageClampsAPageOutsideTheStrip) {
  ChooserDriver d;
  Running_View = 2;
  d.open(14, 3);
  d.strip()->moveToPage(40);
  d.frames(1);
  EXPECT_EQ(d.strip()->currentPage(), 13);
  EXPECT_EQ(d.strip()->positionX(), restX(13));
  EXPECT_TRUE(d.logContains("page 40 outside 1..13"));
}

// The menu's tap rule ------------------------------------------------------------------------

TEST(ZentuScrollingMenuNew, TapActivatesOnlyWhenItBarelyMovedAndEndsInTheWindowBox) {
  using P = engine::Point;
  struct Case {
    const char* what;
    std::vector<P> moves;
    P end;
    bool activates;
  };
  // The x of the last move decides first. If it equals the x where the touch began, the tap counts
  // wherever it ends, even at (700, 620). Otherwise it must be less than 15 away, so 14.5 passes
  // and 15 does not, and the touch must end inside the window box, whose top is 570, so y 575
  // fails.
  const P c = ChooserDriver::kCentreButton;
  const Case cases[] = {
      {"no move", {}, c, true},
      {"10 right", {{522, 409}}, {522, 409}, true},
      {"20 right", {{532, 409}}, {532, 409}, false},
      {"14.5 right", {{526.5f, 409}}, {526.5f, 409}, true},
      {"15 right", {{527, 409}}, {527, 409}, false},
      {"10 left", {{502, 409}}, {502, 409}, true},
      {"20 left", {{492, 409}}, {492, 409}, false},
      {"left then back to the began x ends", {{492, 409}}, c, true},
      {"last move at the began x, end far off", {{600, 409}, c}, {700, 620}, true},
      {"last move one right, end far off", {{600, 409}, {513, 409}}, {700, 620}, false},
      {"10 right but ends above the box", {{522, 500}}, {522, 575}, false},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.what);
    // The menu keeps its moved x from one touch to the next, so each case gets a chooser of its
    // own.
    ChooserDriver d;
    d.openReady(14, 3);
    d.down(c);
    for (const P& m : tc.moves) d.move(m);
    d.up(tc.end);
    EXPECT_EQ(d.chooser()->selectionState(), tc.activates ? 3 : LevelScreen::kSelectionReady);
  }
}

TEST(ZentuScrollingMenuNew, TapOnANeighboursVisibleHalfDoesNothing) {
  // With button 3 in the centre its neighbours stand at x 0 and 1024, half in view. 74 and 950
  // touch them but lie outside the box, which runs from 276 to 758.
  for (const float x : {950.0f, 74.0f}) {
    SCOPED_TRACE(x);
    ChooserDriver d;
    d.openReady(14, 3);
    d.tap(x, 409);
    EXPECT_EQ(d.chooser()->selectionState(), LevelScreen::kSelectionReady);
    EXPECT_EQ(Running_View, 1);
  }
}

TEST(ZentuScrollingMenuNew, MovedXIsKeptFromTouchToTouch) {
  ChooserDriver d;
  d.openReady(14, 3);
  // A swipe right from the centre button turns to page 2 and leaves moved x at 950 ...
  d.down(ChooserDriver::kCentreButton);
  // 438 to the right is well over a sixth of the page, so the strip goes back to page 2 and button
  // 3 moves to x 1024, within reach of the next tap at 950.
  d.move(950, 409);
  d.up(950, 409);
  d.advance(0.4);
  ASSERT_EQ(d.strip()->currentPage(), 2);
  EXPECT_EQ(d.stripMenu()->movedX(), 950.0f);
  EXPECT_EQ(d.chooser()->selectionState(), LevelScreen::kSelectionReady);
  // ... so a tap there without a move of its own counts as one whose last move was at its
  // began x: it activates the neighbour, box or not.
  d.tap(950, 409);
  EXPECT_EQ(d.chooser()->selectionState(), 3);
}

TEST(ZentuScrollingMenuNew, WindowBoxIsStrictAndScalesWithTheWindow) {
  struct Case {
    engine::Point p;
    engine::Size window;
    bool inside;
  };
  // The limits themselves are outside: 276 and 758 for x, 187 and 570 for y in a 1024 x 768
  // window. They grow with the window, so at 2048 x 1536 the left limit is 552 and the top one
  // 1140.
  const Case cases[] = {
      {{276, 400}, {1024, 768}, false},   {{276.5f, 400}, {1024, 768}, true},
      {{758, 400}, {1024, 768}, false},   {{757.5f, 400}, {1024, 768}, true},
      {{500, 187}, {1024, 768}, false},   {{500, 187.5f}, {1024, 768}, true},
      {{500, 570}, {1024, 768}, false},   {{500, 569.5f}, {1024, 768}, true},
      {{553, 375}, {2048, 1536}, true},   {{552, 800}, {2048, 1536}, false},
      {{1000, 1139}, {2048, 1536}, true}, {{1000, 1140}, {2048, 1536}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << " in " << c.window.width);
    EXPECT_EQ(ZentuScrollingMenuNew::insideWindowBox(c.p, c.window), c.inside);
  }
}

TEST(ZentuScrollingMenuNew, CancelledTouchUnselectsWithoutActivating) {
  ChooserDriver d;
  d.openReady(14, 3);
  d.down(ChooserDriver::kCentreButton);
  // Checked first, since the test after the cancel would also pass if no touch had ever reached
  // the item.
  EXPECT_TRUE(d.chooser()->levelItem(3)->isSelected());
  d.cancel();
  EXPECT_FALSE(d.chooser()->levelItem(3)->isSelected());
  EXPECT_EQ(d.stripMenu()->state(), engine::MenuState::Waiting);
  EXPECT_EQ(d.chooser()->selectionState(), LevelScreen::kSelectionReady);
}

}  // namespace
