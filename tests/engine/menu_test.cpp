/*
 * Sends touches through the input entry points, one frame per event, and checks which menu item is
 * selected or activated and which touches pass through to the layer below. The fixture builds a
 * scene with a listening layer and a two-item menu inside a holder layer; callbacks write to
 * "activated", and the layer below counts what it hears. A test changes the set-up first, then
 * calls start() to run the scene, and only then sends touches. Other tests check hit areas under
 * transforms, item layout, the pictures of an item's states and a menu subclass with its own idea
 * of a tap.
 */
#include "engine/node/menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/input/input_events.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"

namespace engine {
namespace {

// A bare node with a size is enough as an item picture, because hit tests and layout depend on the
// content size and not on a texture.
RefPtr<Node> picture(Size size) {
  auto p = Node::create();
  p->setContentSize(size);
  return p;
}

// Hears the touches that no menu swallowed.
class Below : public Layer {
 public:
  // Counts calls and not fingers; send() passes one touch at a time, so here the two are the same.
  int began = 0;
  void touchesBegan(const std::vector<Touch*>&) override { ++began; }
};

class MenuTest : public ::testing::Test {
 public:  // the rule table's set-up steps reach into the fixture
  void SetUp() override {
    d.reset();
    scene = Scene::create();
    below = createNode<Below>();
    below->setTouchEnabled(true);
    scene->addChild(below);
    holder = Layer::create();
    scene->addChild(holder);
    a = item("a", {100, 50});
    b = item("b", {100, 50});
    // Positions are relative to the menu's origin at the window centre, so b is centred at x = 512
    // + 200 = 712 while a stays at 512.
    b->setPosition(200, 0);
    menu = Menu::create(a, b);
    holder->addChild(menu);
  }
  void TearDown() override { d.reset(); }

  // The name is captured by value because the callback runs long after this call has returned.
  RefPtr<MenuItemSprite> item(std::string name, Size size) {
    auto it = MenuItemSprite::create(picture(size), picture(size),
                                     [this, name](MenuItem*) { activated.push_back(name); });
    return it;
  }

  void start() { d.runWithScene(scene); }
  // The entry points take view coordinates while the tests think in design points, hence the
  // conversion. The frame afterwards delivers the queued touch, so callers can check the result
  // straight away.
  void send(void (*entry)(const std::vector<int>&, const std::vector<Point>&), int id, Point p) {
    entry({id}, {d.convertToView(p)});
    d.runFrames(1);
  }
  // The id tells fingers apart. Calls that leave it out all mean finger 1, so a plain down, move
  // and up form one gesture.
  void down(Point p, int id = 1) { send(touchesBegin, id, p); }
  void move(Point p, int id = 1) { send(touchesMove, id, p); }
  void up(Point p, int id = 1) { send(touchesEnd, id, p); }
  void tap(Point p) {
    down(p);
    up(p);
  }

  Director& d = Director::instance();
  RefPtr<Scene> scene;
  RefPtr<Below> below;
  RefPtr<Layer> holder;
  RefPtr<MenuItemSprite> a, b;
  RefPtr<Menu> menu;
  std::vector<std::string> activated;
};

TEST_F(MenuTest, SitsAtTheWindowCentreAndTakesOneSwallowedTouchAtItsPriority) {
  EXPECT_EQ(menu->position(), Point(512, 384));
  EXPECT_EQ(menu->touchMode(), TouchMode::OneByOne);
  EXPECT_EQ(menu->touchPriority(), -128);
  EXPECT_TRUE(menu->swallowsTouches());
  EXPECT_TRUE(menu->isTouchEnabled());
  // The z-orders follow the order of the arguments given to Menu::create().
  EXPECT_EQ(a->zOrder(), 0);
  EXPECT_EQ(b->zOrder(), 1);
  EXPECT_EQ(a->anchorPoint(), Point(0.5f, 0.5f));
}

// The menu rule -------------------------------------------------------------------------

// Item a covers x 462..562, y 359..409 in design points; b covers x 662..762.
struct RuleCase {
  // One row of the rule: prepare the fixture, tap one point, and expect either a named item or no
  // claim at all. A null setup leaves the fixture as built.
  const char* what;
  std::function<void(MenuTest&)> setup;
  Point at;
  const char* activates;  // null: the touch is not claimed and reaches the layer below
};

// The edges count as inside: a ends at x = 562, so 562 hits and 562.5 misses. The point 612 lies
// in the gap before b, which starts at 662.
const RuleCase kRuleCases[] = {
    {"an enabled, visible item is activated", nullptr, {512, 384}, "a"},
    {"the item under the finger is the one chosen", nullptr, {700, 400}, "b"},
    {"a disabled item is never chosen",
     [](MenuTest& t) { t.a->setEnabled(false); }, {512, 384}, nullptr},
    {"a hidden item is never chosen",
     [](MenuTest& t) { t.a->setVisible(false); }, {512, 384}, nullptr},
    {"a hidden menu claims nothing",
     [](MenuTest& t) { t.menu->setVisible(false); }, {512, 384}, nullptr},
    {"a hidden ancestor stops the menu",
     [](MenuTest& t) { t.holder->setVisible(false); }, {512, 384}, nullptr},
    {"a disabled menu claims nothing",
     [](MenuTest& t) { t.menu->setEnabled(false); }, {512, 384}, nullptr},
    {"a menu with touch off claims nothing",
     [](MenuTest& t) { t.menu->setTouchEnabled(false); }, {512, 384}, nullptr},
    {"a touch between items is not claimed", nullptr, {612, 384}, nullptr},
    {"the bottom-left corner is inside", nullptr, {462, 359}, "a"},
    {"the top-right corner is inside", nullptr, {562, 409}, "a"},
    {"just right of the edge is outside", nullptr, {562.5f, 384}, nullptr},
    {"just above the edge is outside", nullptr, {512, 409.5f}, nullptr},
    {"an item scaled to 0 is never hit, even at its position",
     [](MenuTest& t) { t.a->setScale(0); }, {512, 384}, nullptr},
};

TEST_F(MenuTest, ClaimsATouchOnlyAsTheRuleSays) {
  for (const auto& c : kRuleCases) {
    SCOPED_TRACE(c.what);
    // GoogleTest calls SetUp() once per test, so it is repeated here to give each row new items
    // and a zero touch count; otherwise an item disabled or hidden by one row would stay so for
    // the next.
    SetUp();
    if (c.setup) c.setup(*this);
    start();
    tap(c.at);
    if (c.activates) {
      EXPECT_EQ(activated, std::vector<std::string>{c.activates});
      EXPECT_EQ(below->began, 0) << "a claimed touch is swallowed";
    } else {
      EXPECT_TRUE(activated.empty());
      EXPECT_EQ(below->began, 1);
    }
    // SetUp() does not clear this list, so names would carry over into the next row.
    activated.clear();
  }
}

TEST_F(MenuTest, AMoveSelectsTheItemNowUnderTheFinger) {
  start();
  down({512, 384});
  EXPECT_EQ(menu->state(), MenuState::TrackingTouch);
  EXPECT_EQ(menu->selectedItem(), a.get());
  EXPECT_TRUE(a->isSelected());
  move({700, 384});
  EXPECT_FALSE(a->isSelected());
  EXPECT_TRUE(b->isSelected());
  EXPECT_EQ(menu->selectedItem(), b.get());
  // The item under the finger at the end counts, so b is activated although the touch began on a.
  up({700, 384});
  EXPECT_EQ(activated, std::vector<std::string>{"b"});
  EXPECT_FALSE(b->isSelected());
  EXPECT_EQ(menu->state(), MenuState::Waiting);
}

TEST_F(MenuTest, LiftingOffEveryItemActivatesNothing) {
  b->setEnabled(false);
  start();
  down({512, 384});
  move({700, 384});  // onto the disabled item: nothing selected
  EXPECT_FALSE(a->isSelected());
  EXPECT_FALSE(b->isSelected());
  EXPECT_EQ(menu->selectedItem(), nullptr);
  // The menu keeps its claim on the touch while nothing is selected, and lifting the finger still
  // brings it back to Waiting.
  up({700, 384});
  EXPECT_TRUE(activated.empty());
  EXPECT_EQ(menu->state(), MenuState::Waiting);
}

TEST_F(MenuTest, ACancelUnselectsWithoutActivating) {
  start();
  down({512, 384});
  send(touchesCancel, 1, {512, 384});
  EXPECT_FALSE(a->isSelected());
  EXPECT_EQ(menu->state(), MenuState::Waiting);
  EXPECT_TRUE(activated.empty());
  // A new tap has to work after the cancel, which shows that the menu did not stay stuck in
  // tracking.
  tap({512, 384});
  EXPECT_EQ(activated, std::vector<std::string>{"a"});
}

TEST_F(MenuTest, ASecondFingerIsNotClaimedWhileTheMenuTracks) {
  start();
  down({512, 384}, 1);
  down({700, 384}, 2);
  // The one touch heard below is finger 2; finger 1 was claimed and swallowed by the menu.
  EXPECT_EQ(below->began, 1);
  EXPECT_EQ(menu->selectedItem(), a.get());
  // Lifting the finger that the menu does not track must not end the tracking or activate a.
  up({700, 384}, 2);
  up({512, 384}, 1);
  EXPECT_EQ(activated, std::vector<std::string>{"a"});
}

TEST_F(MenuTest, SwitchingTouchOffWhileTrackingDropsTheSelection) {
  start();
  down({512, 384});
  menu->setTouchEnabled(false);
  EXPECT_FALSE(a->isSelected());
  EXPECT_EQ(menu->state(), MenuState::Waiting);
  // The lift arrives while touch is off and activates nothing, so the single "a" expected at the
  // end comes from the later tap.
  up({512, 384});
  menu->setTouchEnabled(true);
  tap({512, 384});
  EXPECT_EQ(activated, std::vector<std::string>{"a"});
}

TEST_F(MenuTest, ACallbackMayRemoveItsOwnMenuAndReplaceTheScene) {
  // setCallback() replaces the recording callback made by item(), so this one has to add the name
  // itself.
  a->setCallback([this](MenuItem* item) {
    activated.push_back("a");
    item->parent()->removeFromParent();
    // The holder's reference went with removeFromParent() and this drops the fixture's own. The
    // touch handling must therefore cope with the menu losing its owners in the middle of the
    // callback.
    menu = nullptr;
    d.replaceScene(Scene::create());
  });
  start();
  tap({512, 384});
  EXPECT_EQ(activated, std::vector<std::string>{"a"});
  EXPECT_NE(d.runningScene(), scene.get());
}

TEST_F(MenuTest, TheCallbackReceivesTheItemWithItsTag) {
  int tag = 0;
  a->setTag(103);
  a->setCallback([&](MenuItem* item) { tag = item->tag(); });
  start();
  tap({512, 384});
  EXPECT_EQ(tag, 103);
}

TEST_F(MenuTest, ADisabledItemIsNotActivatedEvenWhenAskedDirectly) {
  a->setEnabled(false);
  // No touch is involved, so the hit test cannot filter the item out; activate() has to check the
  // enabled flag itself.
  a->activate();
  EXPECT_TRUE(activated.empty());
}

// Hit tests under transforms ------------------------------------------------------------

TEST_F(MenuTest, HitTestsFollowTheItemsRotationAndScale) {
  // Unscaled, the item reaches 50 along its length and 10 across from its centre. Scaling by 2
  // makes that 100, so 95 hits and 105 misses; a scale of 0.5, on the item or on the menu, makes
  // it 25, so 20 hits and 30 misses. Positive rotation is clockwise with y pointing up: at 45
  // degrees the long side runs through (30, -30), about 42 from the centre and still inside.
  struct Case {
    const char* what;
    float rotation, scaleX, scaleY, menuScale;
    Point at;  // relative to the item's centre in design points
    bool hit;
  };
  // The item is 100 x 20.
  const Case cases[] = {
      {"unrotated, along the long side", 0, 1, 1, 1, {45, 0}, true},
      {"unrotated, beyond the short side", 0, 1, 1, 1, {0, 15}, false},
      {"rotated 90: the long side stands up", 90, 1, 1, 1, {0, 45}, true},
      {"rotated 90: nothing left along x", 90, 1, 1, 1, {45, 0}, false},
      {"rotated 45: along the diagonal", 45, 1, 1, 1, {30, -30}, true},
      {"rotated 45: the other diagonal", 45, 1, 1, 1, {30, 30}, false},
      {"scaled 2 reaches twice as far", 0, 2, 2, 1, {95, 0}, true},
      {"scaled 2, beyond it", 0, 2, 2, 1, {105, 0}, false},
      {"scaled 0.5 per axis", 0, 0.5f, 1, 1, {30, 0}, false},
      {"mirrored", 0, -1, 1, 1, {-45, 5}, true},
      {"the menu's own scale counts", 0, 1, 1, 0.5f, {30, 0}, false},
      {"the menu's own scale, inside", 0, 1, 1, 0.5f, {20, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case runs its own scene, so the menu of the case before must not be there to take the
    // touch.
    d.reset();
    int hits = 0;
    auto it = MenuItemSprite::create(picture({100, 20}), nullptr, [&](MenuItem*) { ++hits; });
    it->setRotation(c.rotation);
    it->setScale(c.scaleX, c.scaleY);
    auto m = Menu::create(it);
    m->setScale(c.menuScale);
    auto s = Scene::create();
    s->addChild(m);
    d.runWithScene(s);
    // A scaled menu shrinks towards its own centre, which is not the item's.
    const Point p = it->convertToWorldSpaceAR({0, 0}) + c.at;
    // The direct query and the full touch path are both checked, so they have to agree on the
    // item's area.
    EXPECT_EQ(it->containsWorldPoint(p), c.hit);
    tap(p);
    EXPECT_EQ(hits, c.hit ? 1 : 0);
  }
}

// Layout --------------------------------------------------------------------------------

TEST_F(MenuTest, AlignsItemsVerticallyTopToBottomAroundItsOrigin) {
  auto tall = item("tall", {30, 120});
  tall->setScale(0.5f);  // counts as 60 high
  auto m = Menu::create(item("top", {10, 40}), tall, item("bottom", {10, 20}));
  // Stacking starts at +70, half the height. The centres are 70 - 20 = 50, then 20 - 30 = -10
  // after the first gap, then -50 - 10 = -60.
  m->alignItemsVerticallyWithPadding(10);  // 40 + 60 + 20 + 2 * 10 = 140 high
  const auto& kids = m->children();
  ASSERT_EQ(kids.size(), 3u);
  EXPECT_EQ(kids[0]->position(), Point(0, 50));
  EXPECT_EQ(kids[1]->position(), Point(0, -10));
  EXPECT_EQ(kids[2]->position(), Point(0, -60));
  // Aligning again replaces the earlier positions on both axes. The row starts at -17.5, which
  // puts the centres at -17.5 + 5 = -12.5, -7.5 + 7.5 = 0 and 7.5 + 5 = 12.5.
  m->alignItemsHorizontallyWithPadding(0);  // 10 + 15 + 10 = 35 wide
  EXPECT_EQ(kids[0]->position(), Point(-12.5f, 0));
  EXPECT_EQ(kids[1]->position(), Point(0, 0));
  EXPECT_EQ(kids[2]->position(), Point(12.5f, 0));
}

// Picture items -------------------------------------------------------------------------

TEST_F(MenuTest, APictureItemShowsThePictureOfItsState) {
  // Each row says which optional pictures exist and which state the item is put in. A state
  // without a picture of its own falls back to the normal one.
  struct Case {
    const char* what;
    bool hasSelected, hasDisabled;
    bool select, enabled;
    int shown;  // 0 normal, 1 selected, 2 disabled
  };
  const Case cases[] = {
      {"at rest", true, true, false, true, 0},
      {"pressed", true, true, true, true, 1},
      {"pressed without a pressed picture", false, true, true, true, 0},
      {"disabled", true, true, false, false, 2},
      {"disabled without a disabled picture", true, false, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RefPtr<Node> pics[3] = {picture({40, 30}), c.hasSelected ? picture({50, 50}) : nullptr,
                            c.hasDisabled ? picture({60, 60}) : nullptr};
    auto it = MenuItemSprite::create(pics[0], pics[1], pics[2], nullptr);
    // The three pictures differ in size on purpose: the item takes its size from the normal one
    // alone.
    EXPECT_EQ(it->contentSize(), Size(40, 30));
    it->setEnabled(c.enabled);
    if (c.select) it->selected();
    for (int i = 0; i < 3; ++i)
      if (pics[i]) {
        // Exactly one picture shows at a time. The others are hidden but stay children of the
        // item, so a change of state only switches visibility.
        EXPECT_EQ(pics[i]->isVisible(), i == c.shown) << "picture " << i;
        EXPECT_EQ(pics[i]->parent(), it.get());
      }
    it->unselected();
    it->setEnabled(true);
    EXPECT_TRUE(pics[0]->isVisible());
  }
}

TEST_F(MenuTest, PicturesCanBeReplacedAfterCreation) {
  auto first = picture({40, 30});
  auto it = MenuItemSprite::create(first, nullptr, nullptr);
  it->selected();
  auto pressed = picture({40, 30});
  it->setSelectedImage(pressed);  // while pressed: the new picture shows at once
  EXPECT_TRUE(pressed->isVisible());
  EXPECT_FALSE(first->isVisible());
  it->unselected();

  auto bigger = picture({80, 60});
  // An anchor and position other than zero are set here so that the checks below can show that the
  // item resets them.
  bigger->setAnchorPoint({0.5f, 0.5f});
  bigger->setPosition(7, 7);
  it->setNormalImage(bigger);
  EXPECT_EQ(it->normalImage(), bigger.get());
  // The replaced picture is detached from the item, not just hidden.
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_EQ(it->contentSize(), Size(80, 60));
  EXPECT_EQ(bigger->anchorPoint(), Point(0, 0));  // fills the item's content rect
  EXPECT_EQ(bigger->position(), Point(0, 0));
  EXPECT_TRUE(bigger->isVisible());
  EXPECT_FALSE(pressed->isVisible());

  {
    LogCapture logs;
    // A null normal picture is refused and logged, and the current one stays, because the other
    // states fall back to it.
    it->setNormalImage(nullptr);
    EXPECT_TRUE(logs.contains("no normal picture"));
  }
  EXPECT_EQ(it->normalImage(), bigger.get());
  // A null pressed picture is accepted, unlike a null normal one: the old one is detached and a
  // press shows the normal picture again.
  it->setSelectedImage(nullptr);
  EXPECT_EQ(pressed->parent(), nullptr);
  it->selected();
  EXPECT_TRUE(bigger->isVisible());
}

TEST_F(MenuTest, TheItemsOpacityAndColourReachItsPictures) {
  auto normal = picture({10, 10});
  auto it = MenuItemSprite::create(normal, nullptr, nullptr);
  it->setOpacity(100);
  it->setColor({255, 0, 0});
  EXPECT_EQ(normal->displayedOpacity(), 100);
  EXPECT_EQ(normal->displayedColor(), (Color3B{255, 0, 0}));
  // This picture joins after the opacity and colour were set, so it must pick them up on being
  // added and not only when they change.
  auto later = picture({10, 10});
  it->setSelectedImage(later);
  EXPECT_EQ(later->displayedOpacity(), 100);
  EXPECT_EQ(later->displayedColor(), (Color3B{255, 0, 0}));
}

TEST_F(MenuTest, AnImageItemTakesItsPicturesFromFiles) {
  // Registering a name with a size lets the sprites be created without image files on disk; the
  // item then takes its 120 x 90 from the first.
  d.textureCache().registerImage("Level_1.png", {120, 90});
  d.textureCache().registerImage("Level_1_on.png", {130, 95});
  auto it = MenuItemImage::create("Level_1.png", "Level_1_on.png", nullptr);
  auto* normal = dynamic_cast<Sprite*>(it->normalImage());
  auto* pressed = dynamic_cast<Sprite*>(it->selectedImage());
  // dynamic_cast gives null if a picture is not a Sprite, so this has to stop the test before the
  // pointers are used.
  ASSERT_TRUE(normal && pressed);
  EXPECT_EQ(normal->fileName(), "Level_1.png");
  EXPECT_EQ(pressed->fileName(), "Level_1_on.png");
  EXPECT_EQ(it->contentSize(), Size(120, 90));
  EXPECT_EQ(MenuItemImage::create("Level_1.png", "", nullptr)->selectedImage(), nullptr);
}

// Subclasses ----------------------------------------------------------------------------

// Like the paging strip's menu: activates only a tap that did not move, using the base
// menu's state and selected item.
class TapOnlyMenu : public Menu {
 public:
  bool moved = false;
  bool touchBegan(Touch* t) override {
    // Cleared at the start of each touch, or one drag would make later taps count as moved too.
    moved = false;
    return Menu::touchBegan(t);
  }
  void touchMoved(Touch* t) override {
    moved = true;
    Menu::touchMoved(t);
  }
  // The base version is not called, so this override has to do the whole ending itself: unselect
  // the item, perhaps activate it, clear the selection and go back to Waiting.
  void touchEnded(Touch*) override {
    if (selectedItem_) {
      // Holds a reference of its own, because the callback run by activate() may remove the item
      // from the menu.
      RefPtr<MenuItem> item = selectedItem_;
      item->unselected();
      if (!moved) item->activate();
    }
    selectedItem_ = nullptr;
    // A menu that is still tracking claims no new touch, so without this step the next tap would
    // be ignored.
    state_ = MenuState::Waiting;
  }
};

TEST_F(MenuTest, ASubclassCanDecideWhatCountsAsATap) {
  auto m = createNode<TapOnlyMenu>(std::vector<RefPtr<MenuItem>>{item("t", {100, 100})});
  // The item sits at the menu's origin and covers 150 to 250 on both axes. The move to x = 210
  // stays inside it, so only the subclass's own rule can prevent the activation.
  m->setPosition(200, 200);
  scene->addChild(m);
  start();
  down({200, 200});
  move({210, 200});
  up({210, 200});
  EXPECT_TRUE(activated.empty());
  EXPECT_EQ(m->state(), MenuState::Waiting);
  tap({200, 200});
  EXPECT_EQ(activated, std::vector<std::string>{"t"});
}

}  // namespace
}  // namespace engine
