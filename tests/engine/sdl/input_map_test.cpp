// The window's pointer events reach engine input in screen pixels, origin bottom-left, scaled to
// the drawable's pixels.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/sdl/input_map.h"

using namespace engine;
using engine::sdl::FeedPointer;
using engine::sdl::ToScreen;
using engine::sdl::Viewport;

namespace {

// Every test here goes through the engine's static input state, so a reset runs on both sides of
// each one: a button or key left down by one test must not be seen by the next.
class InputMapTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }

  // Builds a zeroed event with only the fields a button event needs. The position is in window
  // points counted from the top-left. A which of SDL_TOUCH_MOUSEID marks a mouse event that SDL
  // made up from a touch.
  static SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
};

TEST(InputMapPoints, FlipAndScaleToTheDrawable) {
  struct Case {
    Viewport v;
    float x, y;
    Vector2 want;
  };
  // A viewport lists the window's size, then the drawable's. In the third row the scale is 1080 /
  // 540 = 2, so y = 200 from the top becomes (960 - 200) * 2 = 1520 from the bottom.
  const Case cases[] = {
      {{540, 960, 540, 960}, 0, 0, {0, 960}},           // top-left of the window
      {{540, 960, 540, 960}, 270, 960, {270, 0}},       // bottom edge
      {{540, 960, 1080, 1920}, 100, 200, {200, 1520}},  // a HiDPI screen doubles the points
      {{540, 960, 1080, 1920}, 540, 0, {1080, 1920}},
  };
  for (const Case& c : cases) {
    const Vector2 p = ToScreen(c.v, c.x, c.y);
    EXPECT_FLOAT_EQ(p.x, c.want.x) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(p.y, c.want.y) << c.x << "," << c.y;
  }
}

TEST_F(InputMapTest, MouseButtonsMapToTheEngineNumbering) {
  const Viewport v{540, 960, 540, 960};
  struct Case {
    Uint8 sdl;
    int engine;
  };
  // SDL numbers the middle button 2 and the right one 3, while the engine has right as 1 and
  // middle as 2. Press and release each get their own step, because the down and up edges are read
  // per frame. The y of 60 flips to 960 - 60 = 900.
  for (const Case c : {Case{SDL_BUTTON_LEFT, 0}, Case{SDL_BUTTON_RIGHT, 1}, Case{SDL_BUTTON_MIDDLE, 2}}) {
    EXPECT_TRUE(FeedPointer(Button(SDL_MOUSEBUTTONDOWN, c.sdl, 10, 60), v));
    Engine::Step(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButtonDown(c.engine)) << int(c.sdl);
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 10);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 900);
    FeedPointer(Button(SDL_MOUSEBUTTONUP, c.sdl, 10, 60), v);
    Engine::Step(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButtonUp(c.engine)) << int(c.sdl);
  }
}

TEST_F(InputMapTest, TouchesAreFedOnceAndOtherEventsAreNotPointerEvents) {
  const Viewport v{540, 960, 1080, 1920};
  // SDL's mouse copy of a touch is dropped: the touch itself is the input.
  EXPECT_TRUE(FeedPointer(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID), v));
  // Finger positions are fractions of the window, not points: 0.25 * 1080 = 270 and (1 - 0.75) *
  // 1920 = 480.
  SDL_Event touch{};
  touch.type = SDL_FINGERDOWN;
  touch.tfinger.fingerId = 7;
  touch.tfinger.x = 0.25f;
  touch.tfinger.y = 0.75f;
  EXPECT_TRUE(FeedPointer(touch, v));
  Engine::Step(1.0f / 60);
  // FeedPointer returned true for the mouse copy as well, so true means the event was recognised
  // as a pointer event, not that it changed the input.
  EXPECT_FALSE(Input::GetMouseButton(0));
  ASSERT_EQ(Input::touchCount(), 1);
  const Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 7);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(t.position.x, 270);
  EXPECT_FLOAT_EQ(t.position.y, 480);

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  EXPECT_FALSE(FeedPointer(key, v));
}

}  // namespace

namespace {

TEST_F(InputMapTest, KeysRepeatsAndControllerAxesReachTheEngine) {
  EXPECT_EQ(engine::sdl::KeyName(SDLK_a), "a");
  EXPECT_EQ(engine::sdl::KeyName(SDLK_SPACE), "space");
  EXPECT_EQ(engine::sdl::KeyName(SDLK_RETURN), "return");
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_w;
  EXPECT_TRUE(engine::sdl::FeedKeysAndAxes(key));
  key.key.repeat = 1;  // held-key repeats are no new presses
  EXPECT_TRUE(engine::sdl::FeedKeysAndAxes(key));
  Engine::Step(0.02f);
  EXPECT_TRUE(Input::GetKeyDown("w"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
  Engine::Step(0.02f);
  EXPECT_FALSE(Input::GetKeyDown("w"));

  struct Case {
    Uint8 axis;
    Sint16 value;
    const char* name;
    float want;
  };
  // The Sint16 range is lopsided, yet both ends must give a full 1 or -1. Half deflection, 16384,
  // may come out a hair off 0.5 depending on the divisor, hence the tolerance below.
  const Case cases[] = {{SDL_CONTROLLER_AXIS_LEFTX, 32767, "Horizontal", 1},
                        {SDL_CONTROLLER_AXIS_LEFTX, -32768, "Horizontal", -1},
                        {SDL_CONTROLLER_AXIS_LEFTY, 16384, "Vertical", -0.5f},  // SDL's down is positive
                        {SDL_CONTROLLER_AXIS_RIGHTX, -16384, "Horizontal2", -0.5f}};
  // Axis values are read without a step in between. No key-up was sent for w, so the LEFTY row
  // also shows that the stick's -0.5 wins over the held key's 1.
  for (const Case& c : cases) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = c.axis;
    e.caxis.value = c.value;
    EXPECT_TRUE(engine::sdl::FeedKeysAndAxes(e));
    EXPECT_NEAR(Input::GetAxis(c.name), c.want, 1e-4f) << c.name;
  }
}

}  // namespace
