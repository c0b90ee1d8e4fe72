// The window on SDL's dummy video driver: what it draws for present and missing pictures,
// fills and texts, its screenshots, the screen size it sets, and clicks through its own queue;
// and that what it keeps from frame to frame (pictures scaled to their size, rendered texts)
// follows a changed size or text.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/platform/camera.h"
#include "engine/platform/device.h"
#include "engine/platform/mesh.h"
#include "engine/platform/pointer.h"
#include "engine/platform/renderer.h"
#include "engine/platform/screen_capture.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "engine/sdl/art.h"
#include "engine/sdl/window.h"
#include "scene_support.h"

using namespace engine;
using engine::sdl::Picture;
using engine::sdl::Window;
using engine::sdl::testing::Named;

namespace {

constexpr int kPpu = static_cast<int>(engine::sdl::testing::kPpu);

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    Engine::Reset();
    ResetDevice();
    art_ = std::filesystem::temp_directory_path() / ("tovrin-art-" + std::to_string(::getpid()));
    std::filesystem::create_directories(art_);
    // A 0.5-unit square picture, opaque red.
    Picture red;
    red.width = red.height = 64;
    for (int i = 0; i < 64 * 64; ++i) red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
    ASSERT_TRUE(engine::sdl::SavePicture((art_ / "Red.png").string(), red));

    engine::sdl::WindowOptions o;
    o.artDir = art_.string();
    o.software = true;
    std::string why;
    window_ = Window::Open(o, &why);
    ASSERT_TRUE(window_) << why;
    engine::sdl::testing::MakeMainCamera();
  }
  void TearDown() override {
    window_.reset();
    Engine::Reset();
    std::error_code ec;
    std::filesystem::remove_all(art_, ec);
  }

  static GameObject* At(const char* name, Vector3 at) {
    GameObject* go = GameObject::Create(name);
    go->transform()->position(at);
    return go;
  }

  // One frame, drawn and kept.
  const Picture& Frame(const std::string& path = {}) {
    window_->RequestCapture(path);
    Engine::Step(1.0f / 60);
    return window_->lastCapture();
  }

  // The output pixel of a world point.
  static Color32 PixelAt(const Picture& p, float x, float y) {
    return p.At(270 + static_cast<int>(x * kPpu), 480 - static_cast<int>(y * kPpu));
  }

  std::filesystem::path art_;
  std::unique_ptr<Window> window_;
};

void ExpectColour(Color32 got, Color32 want, const char* what) {
  EXPECT_NEAR(got.r, want.r, 2) << what;
  EXPECT_NEAR(got.g, want.g, 2) << what;
  EXPECT_NEAR(got.b, want.b, 2) << what;
}

TEST_F(WindowTest, DrawsPicturesTintedAndMissingOnesAsTheirPlaceholder) {
  auto* red = At("Red", {-1, 0, 0})->AddComponent<SpriteRenderer>();
  red->sprite(Named("Red"));
  red->color(Color(0.5f, 1, 1, 1));
  At("Missing", {1, 0, 0})->AddComponent<SpriteRenderer>()->sprite(Named("Missing"));
  const Picture& p = Frame();
  ASSERT_EQ(p.width, 540);
  ASSERT_EQ(p.height, 960);
  ExpectColour(PixelAt(p, -1, 0), {128, 0, 0, 255}, "the tinted picture");
  // The picture is 0.5 units wide: 0.3 units off its centre is the backdrop.
  const Color32 clear = PixelAt(p, 0, -3);
  ExpectColour(PixelAt(p, -1.3f, 0), clear, "beside the picture");
  ExpectColour(PixelAt(p, 1, 0), engine::sdl::PlaceholderColor("Missing"), "the placeholder");
}

// A screen capture asked for keeps the frame the window draws, for that frame's end only; the
// window's own screenshot is the same picture.
TEST_F(WindowTest, AScreenCaptureKeepsTheDrawnFrameForThatFrame) {
  At("Red", {0, 0, 0})->AddComponent<SpriteRenderer>()->sprite(Named("Red"));
  ASSERT_TRUE(ScreenCapture::HasRenderer());
  ScreenCapture::Request();
  const Picture& p = Frame();
  ScreenPixels got;
  std::string why;
  ASSERT_TRUE(ScreenCapture::Take(got, &why)) << why;
  ASSERT_EQ(got.width, 540);
  ASSERT_EQ(got.height, 960);
  EXPECT_EQ(got.rgba, p.rgba);
  const std::size_t centre = (static_cast<std::size_t>(480) * 540 + 270) * 4;
  ExpectColour({got.rgba[centre], got.rgba[centre + 1], got.rgba[centre + 2], 255}, {255, 0, 0, 255}, "the picture");
  Engine::Step(1.0f / 60);
  EXPECT_FALSE(ScreenCapture::Take(got, &why)) << "nothing was asked for in this frame";
  window_.reset();
  EXPECT_FALSE(ScreenCapture::HasRenderer());
}

// A mesh fills its triangles with its vertex colours, blended by their alpha.
TEST_F(WindowTest, MeshesFillTheirTrianglesWithVertexColours) {
  GameObject* go = At("Marks", {0, 0, 0});
  Mesh* mesh = New<Mesh>();
  mesh->SetVertices(std::vector<Vector3>{{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}});
  mesh->SetColors(std::vector<Color32>(4, Color32(255, 0, 0, 255)));
  mesh->SetTriangles(std::vector<int>{0, 2, 1, 2, 3, 1});
  go->AddComponent<MeshFilter>()->sharedMesh(mesh);
  go->AddComponent<MeshRenderer>();
  const Picture& p = Frame();
  const Color32 clear = PixelAt(p, 0, -3);
  ExpectColour(PixelAt(p, 0.5f, 0.5f), {255, 0, 0, 255}, "inside the quad");
  ExpectColour(PixelAt(p, 1.3f, 0), clear, "beside it");
  mesh->SetColors(std::vector<Color32>(4, Color32(255, 0, 0, 128)));
  const Picture& half = Frame();
  const Color32 got = PixelAt(half, -0.5f, 0.5f);
  EXPECT_NEAR(got.r, (255 + clear.r) / 2, 3) << "half faded";
  EXPECT_NEAR(got.g, clear.g / 2, 3);
}

TEST_F(WindowTest, ImagesShowTheirFillFromTheBottom) {
  auto* water = At("Water", {0, 0, 0})->AddComponent<Image>();
  water->sprite = Named("Water");
  water->fillAmount(0.5f);
  const Picture& p = Frame();
  const Color32 clear = PixelAt(p, 0, -3);
  ExpectColour(PixelAt(p, 0, -0.1f), engine::sdl::PlaceholderColor("Water"), "the filled half");
  ExpectColour(PixelAt(p, 0, 0.1f), clear, "the empty half");
}

TEST_F(WindowTest, TextsDrawAndScreenshotsAreWritten) {
  At("Label", {0, 2, 0})->AddComponent<Text>()->text = "888";
  const std::string path = (art_ / "shot.png").string();
  const Picture& p = Frame(path);
  const Color32 clear = PixelAt(p, 0, -3);
  int lit = 0;
  for (int y = 480 - 2 * kPpu - 15; y < 480 - 2 * kPpu + 15; ++y)
    for (int x = 270 - 40; x < 270 + 40; ++x) lit += p.At(x, y).r != clear.r;
  EXPECT_GT(lit, 50);
  const std::optional<Picture> saved = engine::sdl::LoadPicture(path);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width, 540);
  EXPECT_EQ(saved->rgba, p.rgba);
}

TEST_F(WindowTest, TheScreenIsTheDrawableAndClicksComeThroughTheWindowQueue) {
  EXPECT_EQ(Screen::width(), window_->viewport().drawWidth);
  EXPECT_EQ(Screen::height(), window_->viewport().drawHeight);
  GameObject* go = At("B", {1, -2, 0});
  auto* b = go->AddComponent<Button>();
  int clicks = 0;
  static const int key = 0;
  b->onClick.AddListener(VoidEvent::Listener::Lambda(nullptr, &key, [&clicks] { ++clicks; }));
  Engine::Step(1.0f / 60);
  Vector2 at;
  ASSERT_TRUE(b->ScreenPoint(at));
  window_->PushClick(at);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(window_->PumpEvents());
    Engine::Step(1.0f / 60);
  }
  EXPECT_EQ(clicks, 1);
}

// A press, a move and a release pushed one frame apart reach the engine as a mouse's would, each
// at the whole window point it was snapped to.
TEST_F(WindowTest, PushedMouseEventsArriveFrameByFrameAtTheirSnappedPoints) {
  using Mouse = Window::Mouse;
  struct Step {
    Mouse what;
    Vector2 at;
    bool down, held, up;
  };
  const Step steps[] = {{Mouse::Press, {100.4f, 200.6f}, true, true, false},
                        {Mouse::Move, {150.7f, 300.2f}, false, true, false},
                        {Mouse::Release, {151.2f, 310.5f}, false, false, true}};
  for (const Step& s : steps) {
    const Vector2 snapped = window_->SnapPoint(s.at);
    EXPECT_EQ(snapped.x, std::round(snapped.x));
    EXPECT_LE(std::fabs(snapped.x - s.at.x), 0.5f);
    EXPECT_LE(std::fabs(snapped.y - s.at.y), 0.5f);
    window_->PushMouse(s.what, s.at);
    ASSERT_TRUE(window_->PumpEvents());
    Engine::Step(1.0f / 60);
    EXPECT_EQ(Input::GetMouseButtonDown(0), s.down);
    EXPECT_EQ(Input::GetMouseButton(0), s.held);
    EXPECT_EQ(Input::GetMouseButtonUp(0), s.up);
    EXPECT_EQ(Input::mousePosition().x, snapped.x);
    EXPECT_EQ(Input::mousePosition().y, snapped.y);
  }
}

// The lit pixels of a frame in a box around (x, y), half-sizes hw x hh.
int LitAround(const Picture& p, int x, int y, int hw, int hh) {
  const Color32 clear = p.At(2, p.height - 3);
  int lit = 0;
  for (int j = y - hh; j < y + hh; ++j)
    for (int i = x - hw; i < x + hw; ++i) lit += p.At(i, j).r != clear.r;
  return lit;
}

TEST_F(WindowTest, APictureFollowsItsDrawnSizeFromFrameToFrame) {
  auto* red = At("Red", {0, 0, 0})->AddComponent<SpriteRenderer>();
  red->sprite(Named("Red"));
  struct Case {
    float scale;
    float inside;   // world units off the centre still on the picture
    float outside;  // and past its edge
  };
  // 0.5 units wide at scale 1, grown, then back: each frame shows the size it has.
  for (const Case& c : {Case{1, 0.2f, 0.3f}, Case{2, 0.45f, 0.55f}, Case{0.5f, 0.1f, 0.15f}, Case{1, 0.2f, 0.3f}}) {
    red->transform()->localScale({c.scale, c.scale, 1});
    const Picture& p = Frame();
    const Color32 clear = PixelAt(p, 0, -3);
    ExpectColour(PixelAt(p, c.inside, 0), {255, 0, 0, 255}, "on the picture");
    ExpectColour(PixelAt(p, c.outside, 0), clear, "past its edge");
    ExpectColour(PixelAt(p, 0, -c.outside), clear, "below it");
  }
}

TEST_F(WindowTest, AChangedTextShowsTheNewText) {
  Text* label = At("Label", {0, 2, 0})->AddComponent<Text>();
  struct Case {
    std::string text;
    bool reachesRight;  // lit 60 pixels right of the centre
  };
  const Case cases[] = {{"8", false}, {"88888888", true}, {"8", false}};
  for (const Case& c : cases) {
    label->text = c.text;
    const int lit = LitAround(Frame(), 270 + 60, 480 - 2 * kPpu, 30, 15);
    if (c.reachesRight)
      EXPECT_GT(lit, 50) << c.text;
    else
      EXPECT_EQ(lit, 0) << c.text;
  }
}

// A short text stands on its object wherever that is; one too long for a line wraps into lines
// centred under each other.
TEST_F(WindowTest, TextsStayCentredOnTheirObjects) {
  At("Count", {1.8f, 2, 0})->AddComponent<Text>()->text = "8";
  At("Help", {0, -1, 0})->AddComponent<Text>()->text = "88888888888888888888 88888";
  const Picture& p = Frame();
  const int right = 270 + static_cast<int>(1.8f * kPpu), top = 480 - 2 * kPpu;
  EXPECT_GT(LitAround(p, right, top, 12, 15), 20) << "the short text on its object";
  EXPECT_EQ(LitAround(p, right - 60, top, 30, 15), 0) << "nothing beside it";
  // The second line holds the short word, in the middle.
  const Color32 clear = p.At(2, p.height - 3);
  int first = -1, last = -1;
  for (int y = 480 + kPpu; y < 480 + kPpu + 60; ++y)
    for (int x = 0; x < 540; ++x)
      if (p.At(x, y).r != clear.r && y > 480 + kPpu + 20) {
        if (first < 0) first = x;
        last = std::max(last, x);
      }
  ASSERT_GE(first, 0) << "no second line";
  EXPECT_NEAR((first + last) / 2, 270, 12);
}

// The dummy driver's only window, the one the test opened.
SDL_Window* OpenWindow() {
  for (Uint32 id = 1; id < 10000; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

TEST_F(WindowTest, AResizedWindowDrawsAtItsNewSize) {
  auto* red = At("Red", {0, 0, 0})->AddComponent<SpriteRenderer>();
  red->sprite(Named("Red"));
  At("Label", {0, 2, 0})->AddComponent<Text>()->text = "88";
  const Picture& before = Frame();
  ASSERT_EQ(before.width, 540);
  const int textBefore = LitAround(before, 270, 480 - 2 * kPpu, 60, 20);

  SDL_Window* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  SDL_SetWindowSize(w, 270, 480);
  EXPECT_TRUE(window_->PumpEvents());
  const Picture& after = Frame();
  ASSERT_EQ(after.width, 270);
  ASSERT_EQ(after.height, 480);
  // Half the pixels per world unit: the picture is 24 pixels wide around (135, 240).
  const Color32 clear = after.At(2, 477);
  ExpectColour(after.At(135 + 10, 240), {255, 0, 0, 255}, "on the picture");
  ExpectColour(after.At(135 + 14, 240), clear, "past its edge");
  // The text at half its height: about a quarter of its pixels.
  const int textAfter = LitAround(after, 135, 240 - kPpu, 60, 20);
  EXPECT_GT(textAfter, 10);
  EXPECT_LT(textAfter, textBefore * 2 / 3);
}

}  // namespace

namespace {

// Names GL drivers give; the processor-drawn ones make the window take SDL's software renderer.
TEST(WindowRendererChoice, GlThatDrawsOnTheProcessorIsRecognised) {
  struct Case {
    const char* name;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa X11 swrast", true},
      {"SWR (LLVM 12.0.0, 256 bits)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::sdl::IsSoftwareGlRenderer(c.name), c.software) << c.name;
}

TEST_F(WindowTest, NeverSleepKeepsTheScreenSaverOffAndTheFrameRateSetsThePeriod) {
  struct Case {
    int sleepTimeout;
    bool saverOn;
  } cases[] = {{kSleepNeverSleep, false}, {kSleepSystemSetting, true}, {kSleepNeverSleep, false}, {30, true}};
  for (const Case& c : cases) {
    Device().sleepTimeout = c.sleepTimeout;
    ASSERT_TRUE(window_->PumpEvents());
    EXPECT_EQ(SDL_IsScreenSaverEnabled() == SDL_TRUE, c.saverOn) << c.sleepTimeout;
  }
  Device().targetFrameRate = 30;
  EXPECT_DOUBLE_EQ(window_->framePeriod(), 1.0 / 30);
}

}  // namespace

namespace {

// Writes every pointer call of its object to a shared log.
class PointerLog : public Component, public PointerReceiver {
 public:
  const char* TypeName() const override { return "PointerLog"; }
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(const PointerEventData&) override { log->push_back("down"); }
  void OnPointerUp(const PointerEventData&) override { log->push_back("up"); }
  void OnPointerClick(const PointerEventData&) override { log->push_back("click"); }
  void OnPointerEnter(const PointerEventData&) override { log->push_back("enter"); }
  void OnPointerExit(const PointerEventData&) override { log->push_back("exit"); }
  void OnDrag(const PointerEventData& e) override {
    log->push_back("drag " + std::to_string(static_cast<int>(std::lround(e.delta.x))));
  }
};

}  // namespace

// SDL mouse events pushed on the window's queue become the object's pointer calls: hover
// without a press, then a press, a drag and a release on it, then leaving it.
TEST_F(WindowTest, PushedMouseEventsBecomePointerCallsOfTheObjectUnderThem) {
  std::vector<std::string> log;
  GameObject* go = At("Pad", {0, 0, 0});
  go->AddComponent<PointerTarget>()->size = {2, 2};
  go->AddComponent<PointerLog>()->log = &log;
  Engine::Step(1.0f / 60);
  const Vector3 c = Camera::main()->WorldToScreenPoint({0, 0, 0});
  const Vector2 centre{c.x, c.y};
  using Mouse = Window::Mouse;
  const std::pair<Mouse, Vector2> steps[] = {{Mouse::Move, {centre.x - 5 * kPpu, centre.y}},
                                             {Mouse::Move, centre},
                                             {Mouse::Press, centre},
                                             {Mouse::Move, {centre.x + 20, centre.y}},
                                             {Mouse::Release, {centre.x + 20, centre.y}},
                                             {Mouse::Move, {centre.x + 5 * kPpu, centre.y}}};
  for (const auto& [what, at] : steps) {
    window_->PushMouse(what, at);
    ASSERT_TRUE(window_->PumpEvents());
    Engine::Step(1.0f / 60);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "down", "drag 20", "up", "click", "exit"}));
}

// Key events on the window's queue reach the named keys and the key axes.
TEST_F(WindowTest, PushedKeyEventsReachTheNamedKeysAndAxes) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = SDLK_LEFT;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  ASSERT_TRUE(window_->PumpEvents());
  Engine::Step(1.0f / 60);
  EXPECT_TRUE(Input::GetKeyDown("left"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  ASSERT_TRUE(window_->PumpEvents());
  Engine::Step(1.0f / 60);
  EXPECT_TRUE(Input::GetKeyUp("left"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
}
