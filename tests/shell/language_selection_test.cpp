/*
 * Checks the language popup alone over a plain screen and then over its two real owners, the title
 * screen and the level chooser. A tap goes through a menu to the popup's button handler, which
 * plays the click, tells the Java part through the bridge, writes settings and lowers
 * multi_lang_open. Tests take marks on the audio, bridge and settings records before acting and
 * compare only what came after. Closing merely moves the popup far away, the back key makes the
 * owner remove it, and a pick replaces the whole screen, so which pointers stay usable depends on
 * the way out.
 */
#include "LanguageSelection.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "GameGlobals.h"
#include "LevelScreen.h"
#include "Localisation.h"
#include "MainScreen.h"
#include "ScreenFactors.h"
#include "ScrollLayer.h"
#include "chooser_driver.h"
#include "engine/backend/sdl/sdl_fonts.h"
#include "engine/node/sprite.h"
#include "engine/services/device.h"
#include "engine/services/settings.h"
#include "engine/time/director.h"
#include "support/game_driver.h"
#include "support/game_globals_reset.h"

namespace {

using engine::test::DriverTest;

constexpr const char* kClick = "Zq_Other button.mp3";
constexpr float kLanguagePictureWidth = 160;
constexpr float kLanguagePictureHeight = 120;

std::string languagePicture(int column) {
  char name[32];
  std::snprintf(name, sizeof name, "Language_%d.png", column);
  return name;
}

// Returns a readable text instead of failing on a null or foreign node, so a wrong layout shows up
// as a plain string mismatch.
std::string pictureOf(const engine::Node* node) {
  auto* sprite = dynamic_cast<const engine::Sprite*>(node);
  return sprite ? sprite->fileName() : std::string("<not a sprite>");
}

std::string normalPictureOf(const engine::MenuItemSprite* item) {
  return item ? pictureOf(item->normalImage()) : std::string("<no item>");
}

// Pictures of the popup's real proportions: a full-screen backdrop, small buttons.
void declarePopupPictures(engine::test::GameDriver& d) {
  // The sizes decide which taps hit. A language button of 160 by 120, scaled by 0.45 and 0.5,
  // measures 72 by 60 on a 1024 by 768 screen, while the spots lie 200 apart across and at least
  // 150 apart down. Taps can therefore land between them on purpose.
  d.picture("PopUp_Bg.png", 1024, 768);
  d.picture("PopUp_Box.png", 700, 560);
  d.picture("PopUp_Close.png", 80, 80);
  for (int column = 0; column < kLanguageColumnCount; ++column)
    d.picture(languagePicture(column), kLanguagePictureWidth, kLanguagePictureHeight);
}

// What a popup is laid over: a screen that counts its own touches and has a full-screen
// button that counts presses.
class ScreenBelow : public engine::Layer {
 public:
  bool init() override {
    if (!engine::Layer::init()) return false;
    // Touches could leak past the popup in two ways, to the layer itself and to its menu, so both
    // are counted.
    setTouchEnabled(true);
    engine::RefPtr<engine::MenuItem> button =
        engine::MenuItem::create([this](engine::MenuItem*) { ++presses; });
    // The item has no picture to take a size from; without this it would have no area to press.
    button->setContentSize({1024, 768});
    addChild(engine::Menu::create(button));
    return true;
  }
  void touchesBegan(const std::vector<engine::Touch*>& touches) override {
    touchesSeen += static_cast<int>(touches.size());
  }

  int presses = 0;
  int touchesSeen = 0;
};

class LanguageSelectionTest : public DriverTest {
 protected:
  void SetUp() override {
    // Equal to the size the layout is designed for, so both screen factors are 1 and design
    // coordinates can be tapped directly.
    My_ScreenSize = {1024, 768};  // as launch leaves it
    declarePopupPictures(*this);
  }

  // Opens a popup over a plain screen the way an owner screen does: added to the running
  // screen, then a frame so that its menus take touches.
  LanguageSelection* open(bool fromHome) {
    boot(engine::Scene::create());
    engine::RefPtr<ScreenBelow> below = engine::createNode<ScreenBelow>();
    below_ = below;
    scene()->addChild(below);
    frames(1);
    // Decides what the close button reports: with true the Java part hears mainScreenTrue before
    // showMore, with false only showMore.
    isFromHome = fromHome;
    // Taken after the screen below is up and before the popup exists, so callsSinceOpening()
    // starts with the calls of the popup's own build.
    bridgeMark_ = bridgeCalls().size();
    engine::RefPtr<LanguageSelection> popup = LanguageSelection::create();
    popup_ = popup;
    below_->addChild(popup, 1000);
    frames(1);
    return popup_.get();
  }

  // Everything recorded from the popup's creation on, including its build's two calls. Tests that
  // care only about a later tap take their own mark and use methodsSince().
  std::vector<engine::JavaCall> callsSinceOpening() const {
    std::vector<engine::JavaCall> all = bridgeCalls();
    return {all.begin() + static_cast<long>(bridgeMark_), all.end()};
  }
  std::vector<std::string> methodsSince(size_t mark) const {
    std::vector<std::string> out;
    std::vector<engine::JavaCall> all = bridgeCalls();
    for (size_t i = mark; i < all.size(); ++i) out.push_back(all[i].method);
    return out;
  }
  std::vector<std::string> argsOf(const std::string& method) const {
    std::vector<std::string> out;
    for (const engine::JavaCall& call : bridgeCalls())
      if (call.method == method) out.push_back(call.args.empty() ? "" : call.args.front());
    return out;
  }
  // The settings as the file holds them (what a later launch reads).
  std::unique_ptr<engine::Settings> storedOnDisk() const {
    // A fresh object that loads the file, so it sees only what was really flushed and nothing held
    // in the running game's memory.
    auto stored = std::make_unique<engine::Settings>();
    stored->setFolder(writableFolder());
    stored->load();
    return stored;
  }

  // Not owned: the scene holds it, so it must not be dereferenced once a pick has replaced the
  // scene.
  ScreenBelow* below_ = nullptr;
  engine::RefPtr<LanguageSelection> popup_;  // kept, to look at it after its scene is gone
  size_t bridgeMark_ = 0;
};

// Build ------------------------------------------------------------------------------------

TEST_F(LanguageSelectionTest, BuildTellsJavaTheHomeScreenIsNotShowingRaisesTheFlagAndHidesPromotion) {
  // Lowered first, so that finding it raised afterwards proves the build did it.
  multi_lang_open = false;
  LanguageSelection* popup = open(true);
  ASSERT_NE(popup, nullptr);
  std::vector<std::string> methods;
  for (const engine::JavaCall& call : callsSinceOpening()) methods.push_back(call.method);
  EXPECT_EQ(methods, (std::vector<std::string>{"mainScreenFalse", "hideMore"}));
  EXPECT_TRUE(multi_lang_open);
  EXPECT_TRUE(popup->isTouchEnabled());
  EXPECT_FALSE(popup->isKeypadEnabled()) << "the owner screen answers the back key";
}

// Centre of a menu in 1024 by 768 design coordinates. The layout test multiplies it by the screen
// factors, and the close test taps it unscaled because both factors are 1 there.
struct SpotCase {
  float x, y;
};

// Column order.
constexpr SpotCase kLanguageSpots[kLanguageColumnCount] = {
    {310, 640}, {510, 640}, {710, 640}, {310, 490}, {510, 490}, {710, 490},
    {310, 320}, {510, 320}, {710, 320}, {310, 170}, {510, 170},
};

TEST_F(LanguageSelectionTest, BuildLaysOutEveryItemInItsOwnMenuByTheScreenFactors) {
  // A screen that is not 4:3, so that sx and sy differ and each scale shows which it uses.
  My_ScreenSize = {1280, 800};
  // 1280 / 1024 = 1.25 across and 800 / 768, about 1.042, down. They are written out instead of
  // read from the game's own functions, so a mistake there would show.
  const float sx = 1.25f;
  const float sy = 800.0f / 768.0f;
  engine::RefPtr<LanguageSelection> popup = LanguageSelection::create();
  ASSERT_NE(popup, nullptr);

  const auto& menus = popup->children();
  // Backdrop, close button and then one menu for each language column. The checks below rely on
  // this order of children.
  ASSERT_EQ(menus.size(), 2u + kLanguageColumnCount);
  for (size_t i = 0; i < menus.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(menus[i]->zOrder(), 0);
    ASSERT_NE(dynamic_cast<engine::Menu*>(menus[i].get()), nullptr);
    EXPECT_EQ(menus[i]->childrenCount(), 1u);
  }

  // Backdrop first: the whole screen, the same picture pressed, the box at its centre.
  EXPECT_EQ(menus[0].get(), popup->backdropMenu());
  // With these factors the centre comes to (640, 400), the middle of the 1280 by 800 screen.
  EXPECT_EQ(popup->backdropMenu()->position(), (engine::Point{512 * sx, 384 * sy}));
  engine::MenuItemSprite* backdrop = popup->backdropItem();
  EXPECT_EQ(backdrop->tag(), LanguageSelection::kBackdropTag);
  EXPECT_EQ(normalPictureOf(backdrop), "PopUp_Bg.png");
  EXPECT_EQ(pictureOf(backdrop->selectedImage()), "PopUp_Bg.png");
  EXPECT_FLOAT_EQ(backdrop->scaleX(), sx);
  EXPECT_FLOAT_EQ(backdrop->scaleY(), sy);
  engine::Node* box = nullptr;
  // The box is looked up by its picture because the item's children are not only the box: its
  // normal and pressed images may be among them.
  for (const auto& child : backdrop->children())
    if (pictureOf(child.get()) == "PopUp_Box.png") box = child.get();
  ASSERT_NE(box, nullptr);
  // Unscaled on purpose: the box is a child of the backdrop item and takes over that item's scale,
  // so multiplying here would apply the factors twice.
  EXPECT_EQ(box->position(), (engine::Point{512, 384}));
  EXPECT_EQ(box->parent()->children().back().get(), box) << "drawn over the backdrop";

  // Then the close button.
  EXPECT_EQ(menus[1].get(), popup->closeMenu());
  EXPECT_EQ(popup->closeMenu()->position(), (engine::Point{815 * sx, 715 * sy}));
  EXPECT_EQ(popup->closeItem()->tag(), LanguageSelection::kCloseTag);
  EXPECT_EQ(normalPictureOf(popup->closeItem()), "PopUp_Close.png");
  // Only the width is reduced: 0.85 * 1.25 = 1.0625 across, while the height takes the plain
  // screen factor.
  EXPECT_FLOAT_EQ(popup->closeItem()->scaleX(), 0.85f * sx);
  EXPECT_FLOAT_EQ(popup->closeItem()->scaleY(), sy);

  // Then the languages in column order.
  for (int column = 0; column < kLanguageColumnCount; ++column) {
    SCOPED_TRACE(column);
    engine::Menu* menu = popup->languageMenu(column);
    engine::MenuItemSprite* item = popup->languageItem(column);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(menus[2 + static_cast<size_t>(column)].get(), menu);
    EXPECT_EQ(item->parent(), menu);
    EXPECT_EQ(menu->position(),
              (engine::Point{kLanguageSpots[column].x * sx, kLanguageSpots[column].y * sy}));
    EXPECT_EQ(item->tag(), column);
    EXPECT_EQ(normalPictureOf(item), languagePicture(column));
    // The two axes differ: 0.45 * 1.25 = 0.5625 across and 0.5 * 1.042, about 0.521, down.
    EXPECT_FLOAT_EQ(item->scaleX(), 0.45f * sx);
    EXPECT_FLOAT_EQ(item->scaleY(), 0.5f * sy);
  }
  // One step past either end of the column range gives null instead of reading outside the table.
  EXPECT_EQ(popup->languageItem(-1), nullptr);
  EXPECT_EQ(popup->languageItem(kLanguageColumnCount), nullptr);
}

TEST_F(LanguageSelectionTest, SceneHoldsANewPopup) {
  engine::RefPtr<engine::Scene> scene = LanguageSelection::scene();
  ASSERT_EQ(scene->childrenCount(), 1u);
  EXPECT_NE(dynamic_cast<LanguageSelection*>(scene->children().front().get()), nullptr);
  EXPECT_TRUE(multi_lang_open);
}

// Backdrop ---------------------------------------------------------------------------------

TEST_F(LanguageSelectionTest, TapsAndDragsOnTheBackdropDoNothingAndReachNothingBelow) {
  LanguageSelection* popup = open(true);
  ASSERT_NE(popup, nullptr);
  // The marks are set after opening, so a click or a write can only come from the taps below.
  const size_t audioMark = audio().mark();
  const size_t settingsMark = settingsWrites().size();
  // Between the buttons, on the box, on the dimmed rim and on the very corners.
  for (const engine::Point at : {engine::Point{410, 565}, engine::Point{610, 405},
                                 engine::Point{512, 90}, engine::Point{40, 730},
                                 engine::Point{0, 0}, engine::Point{1023, 767}}) {
    SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
    tap(at);
  }
  // A drag is tried as well as taps: it must neither reach the screen below nor move the popup,
  // whose position is checked at the end.
  drag({{100, 400}, {900, 400}}, 0.3);

  EXPECT_EQ(below_->presses, 0);
  EXPECT_EQ(below_->touchesSeen, 0);
  EXPECT_TRUE(audio().effectsPlayedSince(audioMark).empty());
  EXPECT_EQ(settingsWrites().size(), settingsMark);
  EXPECT_EQ(callsSinceOpening().size(), 2u) << "only the build's two calls";
  EXPECT_TRUE(multi_lang_open);
  EXPECT_EQ(popup->position(), (engine::Point{0, 0}));
}

TEST_F(LanguageSelectionTest, APressWithAnUnknownTagOrNoItemIsLoggedAndIgnored) {
  LanguageSelection* popup = open(true);
  ASSERT_NE(popup, nullptr);
  engine::RefPtr<engine::MenuItem> stray = engine::MenuItem::create();
  // One past the last language column, which is 10. It is the nearest value that belongs to no
  // button, so a check that is off by one would take it for a language.
  stray->setTag(11);
  popup->Button_TouchMethod(stray.get());
  popup->Button_TouchMethod(nullptr);
  EXPECT_TRUE(logContains("no button has tag 11"));
  EXPECT_TRUE(logContains("without an item"));
  EXPECT_TRUE(multi_lang_open);
  EXPECT_EQ(callsSinceOpening().size(), 2u);
  EXPECT_TRUE(settingsWrites().empty());
}

// Close ------------------------------------------------------------------------------------

struct CloseCase {
  // Also the suffix of the generated test, so it has to be unique and free of spaces and
  // punctuation.
  const char* name;
  bool fromHome;
  std::vector<std::string> calls;  // what the Java part hears on close
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class PopupClose : public LanguageSelectionTest,
                   public ::testing::WithParamInterface<CloseCase> {};

TEST_P(PopupClose, ClicksTellsJavaAndMovesThePopupFarOffButKeepsItAChild) {
  const CloseCase& c = GetParam();
  LanguageSelection* popup = open(c.fromHome);
  ASSERT_NE(popup, nullptr);
  const size_t audioMark = audio().mark();
  // Leaves out the calls made while the popup was built; otherwise mainScreenFalse and hideMore
  // would come first in the comparison.
  const size_t bridgeMark = bridgeCalls().size();
  tap(popup->closeItem());

  EXPECT_EQ(audio().effectsPlayedSince(audioMark), std::vector<std::string>{kClick});
  EXPECT_EQ(methodsSince(bridgeMark), c.calls);
  EXPECT_FALSE(multi_lang_open);
  // Written as numbers and not as kFarPoint, so a change of that constant is noticed here.
  EXPECT_EQ(popup->position(), (engine::Point{564654592, 56456456}));
  EXPECT_EQ(popup->parent(), below_) << "closed, not removed";
  EXPECT_TRUE(settingsWrites().empty());

  // Out of the way: the screen below takes taps again, and no language can be picked.
  tap(512, 384);
  // This was the place of column 2's button. If the popup still took touches here, a language
  // would be written to the settings; instead the press counts as the second one below.
  tap(kLanguageSpots[2].x, kLanguageSpots[2].y);
  EXPECT_EQ(below_->presses, 2);
  EXPECT_TRUE(settingsWrites().empty());
  EXPECT_EQ(runningLayer<ScreenBelow>(), below_);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, PopupClose,
    ::testing::Values(CloseCase{"FromTheTitleScreen", true, {"mainScreenTrue", "showMore"}},
                      CloseCase{"FromTheLevelChooser", false, {"showMore"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pick -------------------------------------------------------------------------------------

struct PickCase {
  // The column is what gets stored and sent to Java. The language ID is a separate numbering kept
  // in LanguageID: column 2, for example, has ID 10, while the English column 10 has ID 13.
  int column;
  int languageId;
  const char* title;
};

// Column order; the title screen's picture of each language.
constexpr PickCase kPicks[] = {
    {0, 54, "ms_title_Chinese.png"},  {1, 19, "ms_title_French.png"},
    {2, 10, "ms_title_German.png"},   {3, 15, "ms_title_Spanish.png"},
    {4, 41, "ms_title_Russian.png"},  {5, 29, "ms_title_Korean.png"},
    {6, 26, "ms_title_Japanese.png"}, {7, 34, "ms_title_Dutch.png"},
    {8, 2, "ms_title_Arabic.png"},    {9, 21, "ms_title_Hindi.png"},
    {10, 13, "ms_title.png"},
};

void PrintTo(const PickCase& c, std::ostream* os) { *os << "column " << c.column; }

class PopupPick : public LanguageSelectionTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PopupPick, StoresTheColumnTellsJavaTwiceAndShowsANewTitleScreenInThatLanguage) {
  const PickCase& c = GetParam();
  const std::string column = std::to_string(c.column);
  // Opened as if from the chooser, so the mainScreenTrue expected further down can only come from
  // the new title screen's build.
  LanguageSelection* popup = open(false);
  ASSERT_NE(popup, nullptr);
  const size_t audioMark = audio().mark();
  const size_t bridgeMark = bridgeCalls().size();
  tap(popup->languageItem(c.column));

  EXPECT_EQ(audio().effectsPlayedSince(audioMark), std::vector<std::string>{kClick});

  // Stored for good, each value flushed on its own.
  const std::vector<engine::SettingsEvent> writes = settingsWrites();
  // Exactly set, flush, set, flush. The flag that a language was picked is on disk before the
  // column is written, and any additional write would fail here.
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_EQ(writes[0].kind, engine::SettingsEventKind::Set);
  EXPECT_EQ(writes[0].key, kIsLocalAppLanguageKey);
  EXPECT_EQ(writes[0].value, "true");
  EXPECT_EQ(writes[1].kind, engine::SettingsEventKind::Flush);
  EXPECT_EQ(writes[2].kind, engine::SettingsEventKind::Set);
  EXPECT_EQ(writes[2].key, kMyLanguageCodeKey);
  EXPECT_EQ(writes[2].value, column);
  EXPECT_EQ(writes[3].kind, engine::SettingsEventKind::Flush);
  std::unique_ptr<engine::Settings> stored = storedOnDisk();
  EXPECT_TRUE(stored->getBool(kIsLocalAppLanguageKey));
  // The default of -1 is no valid column, so a missing entry cannot pass for column 0.
  EXPECT_EQ(stored->getInt(kMyLanguageCodeKey, -1), c.column);

  EXPECT_EQ(LanguageID, c.languageId);
  // The popup's screen has been replaced by now. The pointer is still good only because popup_
  // holds a reference.
  EXPECT_EQ(popup->position(), (engine::Point{564654592, 56456456}));

  // The pick's two calls and its promotion, then the new title screen's build.
  std::vector<engine::JavaCall> calls = bridgeCalls();
  calls.erase(calls.begin(), calls.begin() + static_cast<long>(bridgeMark));
  std::vector<std::string> methods;
  for (const engine::JavaCall& call : calls) methods.push_back(call.method);
  ASSERT_EQ(methods, (std::vector<std::string>{"call_multilang", "call_multilang", "showMore",
                                               "showMore", "mainScreenTrue", "call_multilang"}));
  // Positions 0, 1 and 5 are the call_multilang entries. Each must carry the column as its single
  // argument, also the last one, which the new title screen sends.
  for (size_t i : {0u, 1u, 5u}) EXPECT_EQ(calls[i].args, std::vector<std::string>{column});

  // At once: no fade, and the screen the popup was over is gone.
  EXPECT_FALSE(engine::Director::instance().isInTransition());
  // Looked up right after the tap without advancing any frames, so the switch has to be complete
  // by the time the tap returns.
  MainScreen* title = runningLayer<MainScreen>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->title()->fileName(), c.title);
  EXPECT_EQ(find<ScreenBelow>(), nullptr);
  EXPECT_FALSE(multi_lang_open);
}

INSTANTIATE_TEST_SUITE_P(Columns, PopupPick, ::testing::ValuesIn(kPicks),
                         [](const auto& info) { return "Column" + std::to_string(info.param.column); });

// Over the title screen and the level chooser ---------------------------------------------

// Opens the popup the way a child does: the language button of the title screen (tag 101)
// or of the level chooser, once it has dropped into place.
class OwnerDriver : public ChooserDriver {
 public:
  // Declared in the constructor so that the pictures exist before any screen or popup is built.
  OwnerDriver() { declarePopupPictures(*this); }

  LanguageSelection* openOverTitleScreen() {
    boot(MainScreen::scene());
    // Waits until the language button has dropped into place; an earlier tap would aim at a button
    // that is still moving. The chooser needs only 2.1 s for this.
    advance(3.1);
    return pressLanguageButton();
  }
  LanguageSelection* openOverChooser() {
    open(1);
    advance(2.1);
    return pressLanguageButton();
  }
  LanguageSelection* openOver(bool titleScreen) {
    return titleScreen ? openOverTitleScreen() : openOverChooser();
  }
  LanguageSelection* pressLanguageButton() {
    // The button is found by its picture, which works on both owners. The result is whatever popup
    // the scene holds afterwards: null if none opened, or the earlier one if the tap was swallowed
    // by its backdrop.
    tap(findByPicture("ms_multy.png"));
    return find<LanguageSelection>();
  }

  // Only the first argument of each matching call, in call order; a call without arguments gives
  // an empty string so that the count stays right.
  std::vector<std::string> argsOf(const std::string& method) const {
    std::vector<std::string> out;
    for (const engine::JavaCall& call : bridgeCalls())
      if (call.method == method) out.push_back(call.args.empty() ? "" : call.args.front());
    return out;
  }
};

TEST(LanguagePopupOverOwners, GermanPickedFromTheChooserLeadsToTheGermanTitleScreen) {
  OwnerDriver d;
  d.picture("ms_title_German.png", 400, 150);
  // No device language matters here: the title picture must follow from the picked column 2 alone.
  LanguageSelection* popup = d.openOverChooser();
  ASSERT_NE(popup, nullptr);
  d.tap(popup->languageItem(2));

  ASSERT_EQ(d.chooser(), nullptr) << "not back to the chooser";
  MainScreen* title = d.runningLayer<MainScreen>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->title()->fileName(), "ms_title_German.png");
  EXPECT_EQ(d.settings().getInt(kMyLanguageCodeKey, -1), 2);
  // Twice from the pick, once from the new title screen.
  EXPECT_EQ(d.argsOf("call_multilang"), std::vector<std::string>(3, "2"));
}

TEST(LanguagePopupOverOwners, PickingEnglishOnAFrenchDeviceStores10AndIgnoresTheDeviceFromThen) {
  OwnerDriver d;
  // Set before the app boots, since the first title screen already takes its language from the
  // device.
  engine::Director::instance().device().setLanguageCode("fr");
  d.picture("ms_title_French.png", 400, 150);
  d.picture("ms_title.png", 400, 150);
  ASSERT_TRUE(d.bootApp(std::make_unique<AppDelegate>()));
  d.advance(2.1);  // the splash hands over to the title screen
  ASSERT_NE(d.runningLayer<MainScreen>(), nullptr);
  EXPECT_EQ(d.runningLayer<MainScreen>()->title()->fileName(), "ms_title_French.png");
  d.advance(3.1);
  LanguageSelection* popup = d.pressLanguageButton();
  ASSERT_NE(popup, nullptr);
  d.tap(popup->languageItem(kEnglishColumn));

  // The column 10 is stored, not the language ID 13 that the next checks read.
  EXPECT_EQ(d.settings().getInt(kMyLanguageCodeKey, -1), 10);
  EXPECT_TRUE(d.settings().getBool(kIsLocalAppLanguageKey));
  EXPECT_EQ(LanguageID, 13);
  ASSERT_NE(d.runningLayer<MainScreen>(), nullptr);
  EXPECT_EQ(d.runningLayer<MainScreen>()->title()->fileName(), "ms_title.png");

  // Changes the device language after the pick. With a stored choice both lookups must go on
  // giving English, ID 13 and column 10.
  engine::Director::instance().device().setLanguageCode("de");
  EXPECT_EQ(currentLanguageId(), 13);
  EXPECT_EQ(currentLanguageColumn(), 10);
}

// The family of the face level 13's kanji-only "circle" is set in now.
std::string familyOfCircle() {
  // A cast to a reference throws std::bad_cast if the backend is another one, so the test fails
  // clearly instead of using a null pointer.
  auto& fonts = dynamic_cast<engine::SdlFonts&>(engine::Director::instance().fonts());
  const auto layout = fonts.layout(fonts.resolveFontFile("Bubblegum"), 30, "円");
  // One character should give one run. Anything else returns an empty name, which matches neither
  // expected family.
  if (!layout || layout->runs.size() != 1) return {};
  const engine::SdlFonts::Run& run = layout->runs.front();
  // The face index is passed on because one font file can hold several families; opening the file
  // alone would give its first face.
  TTF_Font* face = TTF_OpenFontIndex(run.fontFile.c_str(), 30, run.faceIndex);
  // The null checks matter because building a std::string from a null pointer is undefined. The
  // name is copied here, before the face that owns it is closed.
  const std::string family = face && TTF_FontFaceFamilyName(face) ? TTF_FontFaceFamilyName(face) : "";
  if (face) TTF_CloseFont(face);
  return family;
}

TEST(LanguagePopupOverOwners, PickingJapaneseOnAnEnglishDeviceSetsKanjiInJapaneseForms) {
  OwnerDriver d;
  engine::Director::instance().device().setLanguageCode("en");
  d.picture("ms_title.png", 400, 150);
  d.picture("ms_title_Japanese.png", 400, 150);
  ASSERT_TRUE(d.bootApp(std::make_unique<AppDelegate>()));
  EXPECT_EQ(familyOfCircle(), "Noto Sans CJK SC") << "nothing picked: the device's language";
  // 2.1 s for the splash and 3.1 s for the button to drop into place, taken in one step.
  d.advance(5.2);
  LanguageSelection* popup = d.pressLanguageButton();
  ASSERT_NE(popup, nullptr);
  d.tap(popup->languageItem(6));

  ASSERT_NE(d.runningLayer<MainScreen>(), nullptr);
  EXPECT_EQ(d.runningLayer<MainScreen>()->title()->fileName(), "ms_title_Japanese.png");
  // The same character now comes from a different face, so the pick must have changed the font
  // fallback of the running game and not only the title picture.
  EXPECT_EQ(familyOfCircle(), "Noto Sans CJK JP");
}

struct OwnerCase {
  const char* name;
  bool titleScreen;
  int homeScreenCallsOnClose;  // mainScreenTrue heard when the close button is pressed
};

void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

class LanguagePopupOwner : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(LanguagePopupOwner, CloseTellsJavaTheHomeScreenShowsOnlyOverTheTitleScreen) {
  const OwnerCase& c = GetParam();
  OwnerDriver d;
  LanguageSelection* popup = d.openOver(c.titleScreen);
  ASSERT_NE(popup, nullptr);
  engine::Node* owner = popup->parent();
  // Counted before the tap because building the title screen already reports mainScreenTrue; only
  // the increase belongs to the close button.
  const int homeCalls = d.bridgeCallsTo("mainScreenTrue");
  const int showMore = d.bridgeCallsTo("showMore");
  d.tap(popup->closeItem());

  EXPECT_EQ(d.bridgeCallsTo("mainScreenTrue"), homeCalls + c.homeScreenCallsOnClose);
  EXPECT_EQ(d.bridgeCallsTo("showMore"), showMore + 1);
  EXPECT_FALSE(multi_lang_open);
  EXPECT_EQ(popup->position(), LanguageSelection::kFarPoint);
  EXPECT_EQ(popup->parent(), owner) << "stays a child of its screen";
  EXPECT_EQ(d.scene()->children().front().get(), owner) << "the owner screen stays";

  // Opening again builds a new popup; the owner keeps the newest.
  LanguageSelection* second = d.pressLanguageButton();
  std::vector<LanguageSelection*> popups = d.findAll<LanguageSelection>();
  ASSERT_EQ(popups.size(), 2u);
  EXPECT_TRUE(multi_lang_open);
  // Each owner has its own global for its popup: multi for the title screen, Multi_LevelScreen for
  // the chooser.
  engine::Layer* kept = c.titleScreen ? multi : Multi_LevelScreen;
  // Makes no assumption about the order in which findAll lists the popups: the new one is
  // whichever is not the first popup.
  EXPECT_EQ(kept, popups[0] == popup ? popups[1] : popups[0]);
  EXPECT_NE(second, nullptr);
}

TEST_P(LanguagePopupOwner, BackKeyClosesOnlyThePopupAndTheNextBackKeyLeaves) {
  const OwnerCase& c = GetParam();
  OwnerDriver d;
  LanguageSelection* popup = d.openOver(c.titleScreen);
  ASSERT_NE(popup, nullptr);
  engine::Node* owner = popup->parent();
  // Unlike the close button, this removes the popup from its owner, so `popup` is not used again
  // below.
  d.back();

  EXPECT_FALSE(multi_lang_open);
  EXPECT_EQ(d.find<LanguageSelection>(), nullptr) << "removed by its owner";
  EXPECT_EQ(c.titleScreen ? multi : Multi_LevelScreen, nullptr);
  EXPECT_EQ(d.scene()->children().front().get(), owner);
  EXPECT_EQ(d.bridgeCallsTo("getInstance"), 0);

  d.back();
  if (c.titleScreen) {
    // The title screen is the end of the way back: the key goes to the Java part, while from the
    // chooser it leads to the title screen.
    EXPECT_EQ(d.bridgeCallsTo("getInstance"), 1) << "handed over to the Java part";
  } else {
    EXPECT_EQ(d.chooser(), nullptr);
    EXPECT_NE(d.runningLayer<MainScreen>(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LanguagePopupOwner,
                         ::testing::Values(OwnerCase{"TitleScreen", true, 1},
                                           OwnerCase{"LevelChooser", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LanguagePopupOverOwners, TwoPressesOfTheChooserButtonOpenOnePopup) {
  OwnerDriver d;
  LanguageSelection* popup = d.openOverChooser();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Multi_LevelScreen, popup);
  EXPECT_EQ(popup->zOrder(), LevelScreen::kPopupZ);

  d.pressLanguageButton();          // lands on the backdrop
  // Skips touch handling, so here it is not the backdrop that prevents a second popup but a check
  // within the callback.
  d.chooser()->Call_MultiLanguage();  // reaches the button's callback itself
  EXPECT_EQ(d.findAll<LanguageSelection>().size(), 1u);
  EXPECT_EQ(Multi_LevelScreen, popup);
  // One click in all: the ignored second call must be silent as well.
  EXPECT_EQ(d.effectCount(kClick), 1);
  EXPECT_TRUE(multi_lang_open);
}

TEST(LanguagePopupOverOwners, BackdropOverTheChooserKeepsTheStripStillAndChoosesNoLevel) {
  OwnerDriver d;
  LanguageSelection* popup = d.openOverChooser();
  ASSERT_NE(popup, nullptr);
  ScrollLayer* strip = d.strip();
  // The strip has to be at rest first, or a leftover movement could be mistaken for an effect of
  // the swipes.
  ASSERT_EQ(strip->touchState(), StripTouchState::Idle);
  const engine::Point stripAt = strip->position();
  const size_t audioMark = d.audio().mark();

  // On level 1's button, between the language buttons; then swipes both ways.
  d.tap(610, 405);
  d.swipe(-400);
  d.swipe(400, 200);
  // Gives a page turn or a delayed level start time to show itself before the state is compared.
  d.advance(2.5);

  EXPECT_EQ(strip->position(), stripAt);
  EXPECT_EQ(strip->currentPage(), 1);
  EXPECT_EQ(strip->touchState(), StripTouchState::Idle);
  // A press on a level button would have moved the state on from ready, so this covers the tap
  // that landed above level 1.
  EXPECT_EQ(d.chooser()->selectionState(), LevelScreen::kSelectionReady);
  EXPECT_TRUE(d.chooser()->languageMenu()->isEnabled()) << "Selection was never called";
  EXPECT_TRUE(d.audio().effectsPlayedSince(audioMark).empty());
  EXPECT_TRUE(multi_lang_open);
}

TEST(LanguagePopupOverOwners, BackdropOverTheTitleScreenKeepsThePlaySignFromLeading) {
  OwnerDriver d;
  d.picture("ms_play.png", 200, 120);
  LanguageSelection* popup = d.openOverTitleScreen();
  ASSERT_NE(popup, nullptr);
  MainScreen* title = d.runningLayer<MainScreen>();
  const size_t audioMark = d.audio().mark();

  d.tap(600, 250);  // on the play sign, off every language button
  // Makes sure the tap really was on the play sign. Without this check a moved sign would let the
  // test pass because the tap missed.
  ASSERT_TRUE(title->playSign()->boundingBox().containsPoint({600, 250}));
  // Longer than the 0.5 s before the chooser's build and the 0.5 s fade together, so an accepted
  // tap would have changed the screen by now.
  d.advance(1.5);

  EXPECT_EQ(d.runningLayer<MainScreen>(), title);
  EXPECT_TRUE(title->isTouchEnabled());
  EXPECT_TRUE(d.audio().effectsPlayedSince(audioMark).empty());
  EXPECT_TRUE(multi_lang_open);
}

// A regression: a popup opened in the half second between the play sign's tap and the
// chooser's build went with the title screen but left `multi_lang_open` raised, so the
// chooser's strip never paged, its language button did nothing and its back key only
// showed the promotion button.
TEST(LanguagePopupOverOwners, PopupOpenedAsThePlaySignLeadsAwayGoesWithTheTitleScreen) {
  OwnerDriver d;
  d.picture("ms_play.png", 200, 120);
  d.boot(MainScreen::scene());
  d.advance(3.1);
  // Starts the half second before the chooser is built. The popup has to be opened within it, so
  // no time is advanced in between.
  d.tap(d.runningLayer<MainScreen>()->playSign());
  ASSERT_NE(d.pressLanguageButton(), nullptr) << "opened on the outgoing title screen";
  ASSERT_TRUE(multi_lang_open);
  d.advance(1.2);  // 0.5 s to the chooser's build, then the 0.5 s fade

  ASSERT_NE(d.chooser(), nullptr);
  EXPECT_EQ(d.find<LanguageSelection>(), nullptr);
  // The popup went away with its screen and neither its close button nor the back key was used, so
  // the flag must be lowered on this path too.
  EXPECT_FALSE(multi_lang_open) << "the popup is gone, so it is not open";

  d.advance(3.6);  // the first visit's slide-in, until the strip takes drags
  d.swipe(-400);
  d.advance(0.5);
  // Paging depends on the flag, so this shows that the chooser really works and not merely that
  // the variable reads false.
  EXPECT_EQ(d.strip()->currentPage(), 2) << "a swipe turns a page";

  LanguageSelection* popup = d.pressLanguageButton();
  ASSERT_NE(popup, nullptr) << "the chooser's language button opens a popup";
  EXPECT_EQ(Multi_LevelScreen, popup);
  d.back();
  EXPECT_EQ(d.find<LanguageSelection>(), nullptr) << "the first back key closes the popup";
  d.back();
  EXPECT_EQ(d.chooser(), nullptr) << "the second leaves for the title screen";
  EXPECT_NE(d.runningLayer<MainScreen>(), nullptr);
}

// A pick always leads to a new title screen, also when it lands in the very frame the play
// sign's way to the chooser is due.
TEST(LanguagePopupOverOwners, PickAtAnyFrameBeforeThePlaySignLeadsAwayBuildsANewTitleScreen) {
  // Each pass starts a new game and waits one frame longer before the pick, so every possible
  // moment up to the screen change is tried. The loop ends at the first pass in which the popup
  // can no longer be used.
  int frames = 0;
  for (;; ++frames) {
    SCOPED_TRACE(testing::Message() << frames << " frames after the popup opened");
    // Ends the search after 60 passes if the screen change never comes; otherwise the loop would
    // not stop.
    ASSERT_LT(frames, 60) << "the play sign never led away";
    // Created inside the loop so that no setting or screen of the previous pass carries over.
    OwnerDriver d;
    d.picture("ms_play.png", 200, 120);
    d.picture("ms_title_German.png", 400, 150);
    d.boot(MainScreen::scene());
    d.advance(3.1);
    d.tap(d.runningLayer<MainScreen>()->playSign());
    LanguageSelection* popup = d.pressLanguageButton();
    ASSERT_NE(popup, nullptr);
    d.frames(frames);
    // Once the fade to the chooser has begun, touches wait for its end and the popup goes.
    if (engine::Director::instance().isInTransition() || d.find<LanguageSelection>() == nullptr) break;
    d.tap(popup->languageItem(2));
    // The finger lifted after the screen had begun to leave: nothing was picked.
    if (d.settings().getInt(kMyLanguageCodeKey, -1) != 2) break;
    d.advance(1.5);  // past the fade a chooser would have come with
    // A chooser that was already due must not replace the new title screen afterwards, hence the
    // wait before this check.
    EXPECT_EQ(d.chooser(), nullptr);
    MainScreen* title = d.runningLayer<MainScreen>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->title()->fileName(), "ms_title_German.png");
  }
  // Guards against a loop that ends too early and so tests hardly anything. At 60 frames per
  // second 0.5 s is 30 frames; the lower bound leaves room for the frames that the taps themselves
  // use.
  EXPECT_GE(frames, 25) << "the chooser is due 0.5 s after the play sign's tap";
}


}  // namespace
