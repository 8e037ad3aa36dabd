// The runner's window on SDL's dummy video driver (no display): mouse and touch become
// touches at design points of the stretched design, the back keys and focus reach the game.

#include "window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/application.h"
#include "engine/input/touch.h"
#include "engine/node/layer.h"
#include "engine/node/scene.h"
#include "engine/time/director.h"

namespace {

// One touch as it was when its callback ran. The values are copied out of the engine's Touch, so
// later moves do not change earlier entries.
struct SeenTouch {
  char phase;  // 'b'egan, 'm'oved, 'e'nded, 'c'ancelled
  int id;
  engine::Point at;  // design points
};

// Writes the touches of all four phases into one list, so a test can check their order across
// phases as well as their places.
class RecordingLayer : public engine::Layer {
 public:
  void touchesBegan(const std::vector<engine::Touch*>& t) override { record('b', t); }
  void touchesMoved(const std::vector<engine::Touch*>& t) override { record('m', t); }
  void touchesEnded(const std::vector<engine::Touch*>& t) override { record('e', t); }
  void touchesCancelled(const std::vector<engine::Touch*>& t) override { record('c', t); }
  void keyBackClicked() override { ++backs; }

  std::vector<SeenTouch> touches;
  int backs = 0;

 private:
  void record(char phase, const std::vector<engine::Touch*>& t) {
    // A callback with several touches adds one entry for each, in the order given.
    for (engine::Touch* touch : t) touches.push_back({phase, touch->id(), touch->location()});
  }
};

// Keeps background and foreground calls as letters in one string, so "BF" proves both the order
// and that each came once.
class RecordingApp : public engine::Application {
 public:
  bool launch() override { return true; }
  void didEnterBackground() override { lifecycle += 'B'; }
  void willEnterForeground() override { lifecycle += 'F'; }
  std::string lifecycle;
};

// Opens a real GameWindow on the dummy driver and runs a scene with a recording layer, so SDL
// events pass through the window and the director before they are checked.
class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL picks its video driver when video starts, so the hint has to be set before the window
    // opens.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    engine::Director& director = engine::Director::instance();
    director.reset();
    std::string error;
    window_ = GameWindow::open(error);
    ASSERT_TRUE(window_) << error;
    window_->pollEvents();  // whatever the driver says about a new window
    // The director needs the frame size to turn window positions into design points.
    director.setFrameSize(window_->drawableSize());
    app_.run();
    layer_ = engine::createNode<RecordingLayer>();
    // The layer has to ask for touches and keys before it gets them.
    layer_->setTouchEnabled(true);
    layer_->setKeypadEnabled(true);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(layer_);
    director.runWithScene(scene);
  }

  // The director lets go of the scene first, then the layer and the window go. The hint is cleared
  // last, so it does not reach other tests in this process.
  void TearDown() override {
    engine::Director::instance().reset();
    layer_ = nullptr;
    window_.reset();
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }

  // Pushes the events, lets the window take them and runs the frame that delivers them.
  void deliver(std::vector<SDL_Event> events) {
    // SDL copies a pushed event into its queue, so the local ones may go afterwards.
    for (SDL_Event& e : events) SDL_PushEvent(&e);
    // Also asserts that none of the events asked the window to close.
    ASSERT_TRUE(window_->pollEvents());
    engine::Director::instance().mainLoop();
  }

  // Motion and button events use different members of SDL's union, so each type fills its own. A
  // which of SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a finger.
  static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }

  // SDL gives finger positions as fractions of the window from its top left, so x and y run from 0
  // to 1, not in pixels.
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }

  static SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }

  static SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }

  void expectTouch(size_t i, char phase, int id, engine::Point at) {
    // Stops this helper before the list is read past its end; the calling test goes on.
    ASSERT_LT(i, layer_->touches.size());
    const SeenTouch& t = layer_->touches[i];
    EXPECT_EQ(t.phase, phase) << i;
    EXPECT_EQ(t.id, id) << i;
    EXPECT_NEAR(t.at.x, at.x, 0.01f) << i;
    EXPECT_NEAR(t.at.y, at.y, 0.01f) << i;
  }

  std::unique_ptr<GameWindow> window_;
  RecordingApp app_;
  engine::RefPtr<RecordingLayer> layer_;
};

struct WindowSizeCase {
  const char* name;
  int width, height;
};

class GameWindowSizes : public GameWindowTest, public ::testing::WithParamInterface<WindowSizeCase> {};

TEST_P(GameWindowSizes, MouseDragIsTouchAtDesignPointsOfTheStretchedDesign) {
  const int w = GetParam().width, h = GetParam().height;
  SDL_SetWindowSize(window_->sdlWindow(), w, h);
  // The window hands its new size to the director while polling. Without this step the touches
  // below would be scaled by the old size.
  ASSERT_TRUE(window_->pollEvents());
  EXPECT_EQ(engine::Director::instance().frameSize(),
            engine::Size(static_cast<float>(w), static_cast<float>(h)));

  // Points at a quarter, a half and three quarters of each axis land on the same design points at
  // any size. In the 600 x 900 window, (150, 225) gives x = 150 * 1024 / 600 = 256 and y = 768 -
  // 225 * 768 / 900 = 576.
  deliver({mouse(SDL_MOUSEBUTTONDOWN, w / 4, h / 4), mouse(SDL_MOUSEMOTION, w / 2, h / 2),
           mouse(SDL_MOUSEBUTTONUP, 3 * w / 4, 3 * h / 4)});
  ASSERT_EQ(layer_->touches.size(), 3u);
  // Each axis by its own factor, y turned up.
  expectTouch(0, 'b', 0, {256, 576});
  expectTouch(1, 'm', 0, {512, 384});
  expectTouch(2, 'e', 0, {768, 192});
}

// Wide stretches one axis and Tall both by different factors, so a single common scale would fail
// on them.
INSTANTIATE_TEST_SUITE_P(Sizes, GameWindowSizes,
                         ::testing::Values(WindowSizeCase{"Design", 1024, 768},
                                           WindowSizeCase{"Half", 512, 384},
                                           WindowSizeCase{"Wide", 2048, 768},
                                           WindowSizeCase{"Tall", 600, 900}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameWindowTest, MouseMovesWithoutButtonAndOtherButtonsAreNoTouches) {
  SDL_Event right = mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  right.button.button = SDL_BUTTON_RIGHT;
  // The helper marks the left button as held in the motion, but no press came before it, so there
  // is no touch to move.
  deliver({mouse(SDL_MOUSEMOTION, 100, 100), right});
  EXPECT_TRUE(layer_->touches.empty());
}

// Six events go in and four touches come out, as the two mouse events that echo the first finger
// are dropped.
TEST_F(GameWindowTest, FingersAreTouchesOfTheirOwnAndTheirMouseEchoIsDropped) {
  deliver({finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f),
           mouse(SDL_MOUSEBUTTONDOWN, 512, 192, SDL_TOUCH_MOUSEID),
           finger(SDL_FINGERDOWN, 78, 0.25f, 0.5f),
           finger(SDL_FINGERMOTION, 77, 0.75f, 0.25f),
           finger(SDL_FINGERUP, 77, 0.75f, 0.25f),
           mouse(SDL_MOUSEBUTTONUP, 768, 192, SDL_TOUCH_MOUSEID)});
  ASSERT_EQ(layer_->touches.size(), 4u);
  // The ids are the window's choice, so the test reads them and asks just that they differ from
  // each other and from the mouse's 0.
  const int first = layer_->touches[0].id, second = layer_->touches[1].id;
  EXPECT_NE(first, 0) << "the mouse's finger";
  EXPECT_NE(second, first);
  // (0.5, 0.25) from the top left becomes 0.5 * 1024 = 512 and (1 - 0.25) * 768 = 576.
  expectTouch(0, 'b', first, {512, 576});
  expectTouch(1, 'b', second, {256, 384});
  expectTouch(2, 'm', first, {768, 576});
  expectTouch(3, 'e', first, {768, 576});
}

// One key press and the number of back calls it should cause; repeat marks the events SDL sends
// while a key is held.
struct BackKeyCase {
  const char* name;
  SDL_Keycode key;
  bool repeat;
  int backs;
};

class GameWindowKeys : public GameWindowTest, public ::testing::WithParamInterface<BackKeyCase> {};

TEST_P(GameWindowKeys, BackKeysReachTheGameOncePerPress) {
  deliver({key(GetParam().key, GetParam().repeat)});
  EXPECT_EQ(layer_->backs, GetParam().backs);
}

INSTANTIATE_TEST_SUITE_P(Keys, GameWindowKeys,
                         ::testing::Values(BackKeyCase{"Escape", SDLK_ESCAPE, false, 1},
                                           BackKeyCase{"Backspace", SDLK_BACKSPACE, false, 1},
                                           BackKeyCase{"AndroidBack", SDLK_AC_BACK, false, 1},
                                           BackKeyCase{"HeldEscapeRepeats", SDLK_ESCAPE, true, 0},
                                           BackKeyCase{"Space", SDLK_SPACE, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameWindowTest, FocusLostAndRegainedAreBackgroundAndForegroundOnce) {
  deliver({windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
  EXPECT_EQ(app_.lifecycle, "") << "a new window's first focus is no return from the background";
  // Leaves the mouse button down, so there is a touch to cancel when the focus goes.
  deliver({mouse(SDL_MOUSEBUTTONDOWN, 100, 100)});
  // A second loss in a row must not send the game to the background again.
  deliver({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_EQ(app_.lifecycle, "B");
  ASSERT_EQ(layer_->touches.size(), 2u);
  EXPECT_EQ(layer_->touches[1].phase, 'c') << "the held mouse touch is cancelled on leaving";
  deliver({windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
  EXPECT_EQ(app_.lifecycle, "BF");
  // The real button comes up after the cancel; the window must have forgotten the touch by then.
  deliver({mouse(SDL_MOUSEBUTTONUP, 100, 100)});
  EXPECT_EQ(layer_->touches.size(), 2u) << "the cancelled touch does not end again";
}

TEST_F(GameWindowTest, CloseRequestEndsTheLoop) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Pushed directly, as deliver() asserts that polling returns true and here it must return false.
  SDL_PushEvent(&quit);
  EXPECT_FALSE(window_->pollEvents());
}

}  // namespace
