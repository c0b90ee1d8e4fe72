// The gallery: the date picker on a fixed "today", the prize wheel with its bulb ring, the
// joystick, rect and wheel controls, and the sky at four times of day, in the SDL window on a
// virtual display. The outer test runs this binary
// again under xvfb-run; the inner one drives the scene through mouse events on SDL's own queue,
// saves screenshots beside the game's (<build>/screenshots/gallery-*.png) and checks sampled
// pixels: the selected day's colour, a lit pair of bulbs, the dragged knobs, the blended skies.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/app.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/camera.h"
#include "engine/platform/datetime.h"
#include "engine/platform/physics2d.h"
#include "engine/platform/pointer.h"
#include "engine/platform/rect_transform.h"
#include "engine/platform/renderer.h"
#include "engine/platform/storage.h"
#include "engine/platform/texture.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "engine/sdl/art.h"
#include "engine/sdl/window.h"
#include "nodes/node_key.h"
#include "nodes/node_value.h"
#include "nodes/node_void.h"
#include "runtime/startup.h"
#include "support/main_camera.h"
#include "toolkit/effects/prize_wheel.h"
#include "toolkit/effects/sky.h"
#include "toolkit/input/input_sources.h"
#include "toolkit/relay/relay_support.h"
#include "toolkit/share/share.h"
#include "toolkit/ui/date_picker.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::sdl::Picture;

// Tells the two runs apart. The outer test sets it on the command line it builds, and both the
// outer test and SetUp() look only at whether it exists, so the value does not matter.
constexpr const char* kChild = "TOVRIN_GALLERY_CHILD";

// The path of the running binary, read from the Linux /proc link. The error_code overload does not
// throw; a failed read gives an empty path.
fs::path Self() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec);
}
// Beside the game's screenshots: <build>/screenshots.
fs::path Screenshots() { return Self().parent_path().parent_path() / "screenshots"; }

// The shell's "command -v" exits with 0 when it finds the program, so nothing is started just to
// probe for it.
bool HasXvfbRun() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

TEST(Gallery, UnderXvfbMouseEventsDriveTheGalleryAndItsScreenshotsShowIt) {
  // The inner run's filter already leaves this test out. This check also stops it when the
  // variable is set by hand, where it would otherwise start another child.
  if (std::getenv(kChild)) GTEST_SKIP() << "the inner run";
  if (!HasXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it); no virtual display";
  const fs::path log = Screenshots() / "gallery.log";
  // The folder has to exist before the command runs, because the shell opens the log for
  // redirection and would not start the child if it couldn't.
  fs::create_directories(Screenshots());
  // Leak checks would report the display libraries' own start-up allocations.
  std::string asan = "ASAN_OPTIONS=";
  // Options already set are kept in front and the new one comes last: "abort_on_error=1" becomes
  // "ASAN_OPTIONS=abort_on_error=1:detect_leaks=0".
  if (const char* a = std::getenv("ASAN_OPTIONS")) asan += std::string(a) + ":";
  asan += "detect_leaks=0";
  // The option -a lets xvfb-run pick a free display number, so parallel runs do not collide. The
  // screen is 540x960, the size the inner test asserts for its captures. The filter names the
  // fixture GalleryScene, which does not match this test's own suite, Gallery.
  const std::string cmd = "env '" + asan + "' " + kChild + "=1 xvfb-run -a -s '-screen 0 540x960x24' '" + Self().string() +
                          "' --gtest_filter='GalleryScene.*' > '" + log.string() + "' 2>&1";
  const int rc = std::system(cmd.c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(rc, 0) << text.str();
  // An exit status of 0 is not enough, since a run that skips its test also exits with 0. The
  // fixture must report exactly one passed test; a second TEST_F in GalleryScene would print "2
  // tests" and fail here.
  EXPECT_NE(text.str().find("[  PASSED  ] 1 test"), std::string::npos) << text.str();
}

// ---------------------------------------------------------------------------------------------
Picture Solid(int w, int h, Color32 c) {
  Picture p{w, h, {}};
  // Pixels are stored as four bytes each, R, G, B, A, row after row.
  for (int i = 0; i < w * h; ++i) p.rgba.insert(p.rgba.end(), {c.r, c.g, c.b, c.a});
  return p;
}
// A filled circle as wide as the picture. Pixels outside it keep the colour and differ only in
// their alpha of 0.
Picture Disc(int d, Color32 c) {
  Picture p{d, d, {}};
  const float r = d / 2.0f;
  for (int y = 0; y < d; ++y)
    for (int x = 0; x < d; ++x) {
      // Measures from the pixel's centre, hence the 0.5. With d = 32 and r = 16, pixel (0, 0) lies
      // 21.9 from the middle and is transparent, while (16, 0) lies 15.5 away and is opaque.
      const bool in = std::hypot(x + 0.5f - r, y + 0.5f - r) <= r;
      p.rgba.insert(p.rgba.end(), {c.r, c.g, c.b, static_cast<std::uint8_t>(in ? 255 : 0)});
    }
  return p;
}
// Six sectors, each its own colour, so the turn shows.
Picture WheelArt(int d) {
  const Color32 sectors[6] = {{230, 60, 60, 255}, {250, 160, 40, 255}, {240, 220, 60, 255},
                              {70, 190, 90, 255}, {60, 120, 230, 255}, {160, 80, 210, 255}};
  Picture p{d, d, {}};
  const float r = d / 2.0f;
  for (int y = 0; y < d; ++y)
    for (int x = 0; x < d; ++x) {
      // Rows run downwards but angles are counted with y upwards, so dy is flipped. Sector 0 then
      // starts at the right and the others follow counter-clockwise.
      const float dx = x + 0.5f - r, dy = r - (y + 0.5f);
      const bool in = std::hypot(dx, dy) <= r;
      float a = std::atan2(dy, dx) * 180.0f / 3.14159265f;
      // atan2 gives -180 to 180. Shifting the negative half makes -30 into 330, which falls in
      // sector 5.
      if (a < 0) a += 360;
      // The remainder covers an angle that rounds up to 360 itself, which would otherwise index a
      // seventh sector.
      const Color32 c = sectors[static_cast<int>(a / 60) % 6];
      p.rgba.insert(p.rgba.end(), {c.r, c.g, c.b, static_cast<std::uint8_t>(in ? 255 : 0)});
    }
  return p;
}

const Color kNormal{0.85f, 0.85f, 0.88f, 1};
// Far from kNormal in green, 51 against 217 of 255, so ExpectNear()'s tolerance cannot take one
// for the other.
const Color kSelected{0.90f, 0.20f, 0.30f, 1};
const Color32 kBulbOn{255, 220, 0, 255};
const Color32 kBulbOff{60, 60, 70, 255};
const Color32 kPad{80, 86, 104, 255};
const Color32 kKnob{236, 236, 242, 255};
// Drops the alpha and returns an opaque colour, which suits both tinting an image and comparing
// pixels.
Color Of(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1}; }
// The four skies, one colour each.
const Color kNight{0.05f, 0.05f, 0.20f, 1}, kMorning{1.0f, 0.60f, 0.30f, 1}, kAfternoon{0.30f, 0.70f, 1.0f, 1},
    kEvening{0.80f, 0.30f, 0.50f, 1};

// Owns the window and a temporary art folder for one scene. A skip in SetUp() keeps the test body
// from running, but TearDown() still runs, so it has to cope with a null window and an empty path.
class GalleryScene : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv(kChild)) GTEST_SKIP() << "runs inside the Xvfb test (Gallery.*)";
    rEri::testing::ResetRelayWorld();
    // The picker's "today" depends on the local zone as well as the clock. At 15:30 UTC on 10
    // March a zone nine hours ahead is already at 00:30 on the 11th, and the checks on day 10
    // would fail.
    ASSERT_TRUE(engine::TimeZones::SetLocalZone("UTC"));
    engine::Clock::SetUtcNowForTests(*engine::DateTime::Make(2024, 3, 10, 15, 30));
    // The process id keeps concurrent runs out of each other's folder. A leftover from an earlier
    // process with the same id is removed before the folder is made.
    art_ = fs::temp_directory_path() / ("tovrin-gallery-" + std::to_string(::getpid()));
    fs::remove_all(art_);
    fs::create_directories(art_ / "data");
    // Points saved data into the temporary folder, so it is removed along with the art.
    engine::Application::SetPersistentDataPath((art_ / "data").string());
    // The file stems are the names the scene gives its sprites through Named(). The pictures are
    // written before the window opens on this folder.
    ASSERT_TRUE(engine::sdl::SavePicture((art_ / "White.png").string(), Solid(16, 16, {255, 255, 255, 255})));
    ASSERT_TRUE(engine::sdl::SavePicture((art_ / "BulbOn.png").string(), Disc(32, kBulbOn)));
    ASSERT_TRUE(engine::sdl::SavePicture((art_ / "BulbOff.png").string(), Disc(32, kBulbOff)));
    ASSERT_TRUE(engine::sdl::SavePicture((art_ / "Wheel.png").string(), WheelArt(240)));
    ASSERT_TRUE(engine::sdl::SavePicture((art_ / "Pad.png").string(), Disc(64, kPad)));
    ASSERT_TRUE(engine::sdl::SavePicture((art_ / "Knob.png").string(), Disc(48, kKnob)));
    engine::sdl::WindowOptions o;
    o.artDir = art_.string();
    // Frames need not wait for a display refresh. Scene time is unaffected, as Frames() passes a
    // fixed step.
    o.vsync = false;
    std::string why;
    window_ = engine::sdl::Window::Open(o, &why);
    ASSERT_TRUE(window_) << why;
    std::printf("renderer: %s\n", window_->rendererName().c_str());
    test_support::MakeMainCamera();
    GameObject::Create("Host")->AddComponent<rEri::MnCoroutine>();
    fs::create_directories(Screenshots());
  }
  void TearDown() override {
    // The window goes first, while the engine state it was opened with and its art folder still
    // exist.
    window_.reset();
    engine::Application::SetPersistentDataPath("");
    rEri::testing::ResetRelayWorld();
    engine::Clock::ResetForTests();
    engine::TimeZones::ResetForTests();
    std::error_code ec;
    // With an error_code a failed removal does not throw, so it cannot fail a test that has
    // already finished.
    fs::remove_all(art_, ec);
  }

  // Runs n frames of 1/60 s each, whatever the real time taken, so 60 frames are one second of
  // scene time.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Events are pumped before the step, so input pushed just before Frames() is there for its
      // first frame. A failed assertion here returns from this helper only; the calling test
      // carries on.
      ASSERT_TRUE(window_->PumpEvents());
      engine::Engine::Step(1.0f / 60);
    }
  }
  // One frame, drawn, kept and written to <build>/screenshots/gallery-<name>.png.
  const Picture& Shot(const std::string& name) {
    // The request must come before the frame it is meant to catch.
    window_->RequestCapture((Screenshots() / ("gallery-" + name + ".png")).string());
    Frames(1);
    // No copy is made. Sample each picture before the next Shot() asks the window for another
    // capture.
    return window_->lastCapture();
  }
  // The picture's pixel at a world point.
  static Color32 At(const Picture& p, Vector2 world) {
    const Vector3 s = engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
    // Screen y counts up from the bottom while picture rows count down from the top. With a height
    // of 960, a screen y of 0 reads row 959 and a y of 959.5 reads row 0.
    return p.At(static_cast<int>(s.x), p.height - 1 - static_cast<int>(s.y));
  }
  // Compares red, green and blue in steps of 255 and ignores alpha. A wanted 0.85 becomes 216.75,
  // rounds to 217, and accepts 213 to 221 at the default tolerance.
  static void ExpectNear(Color32 got, Color want, const std::string& what, int tol = 4) {
    const int w[3] = {static_cast<int>(std::lround(want.r * 255)), static_cast<int>(std::lround(want.g * 255)),
                      static_cast<int>(std::lround(want.b * 255))};
    // Widened to int so that the failure message prints numbers; streaming the bytes themselves
    // would print characters.
    const int g[3] = {got.r, got.g, got.b};
    for (int k = 0; k < 3; ++k)
      EXPECT_LE(std::abs(g[k] - w[k]), tol) << what << ": got " << g[0] << "," << g[1] << "," << g[2] << " want "
                                           << w[0] << "," << w[1] << "," << w[2];
  }

  static engine::Sprite* Named(const char* name) {
    auto* s = engine::New<engine::Sprite>();
    s->name(name);
    return s;
  }
  static GameObject* Place(const std::string& name, Vector2 at, engine::Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent);
    // Sets the world position after parenting, so "at" is a world point whether or not there is a
    // parent.
    go->transform()->position({at.x, at.y, 0});
    return go;
  }
  // Gives the object its size in world units and a tinted sprite. The image is returned because
  // the bulb ring and the sky swatches go on using it.
  static engine::Image* Box(GameObject* go, const char* sprite, Vector2 size, Color colour) {
    go->AddComponent<engine::RectTransform>()->sizeDelta(size);
    auto* img = go->AddComponent<engine::Image>();
    img->sprite = Named(sprite);
    img->color = colour;
    return img;
  }
  // "at" is a world point even under a parent, so callers repeat the parent's own position to
  // centre the text on it. A null parent leaves the label at the top level.
  static engine::Text* Label(GameObject* parent, const std::string& text, Vector2 at, Color colour = Color::white) {
    GameObject* go = Place("Label", at, parent ? parent->transform() : nullptr);
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->color = colour;
    return t;
  }

  // Seven columns 0.7 apart, rows 0.5 apart going down. Cell 0 is at (-2.1, 3.4), cell 9 at (-0.7,
  // 2.9) and cell 41 at (2.1, 0.9).
  static Vector2 CellAt(int i) { return {-2.1f + 0.7f * static_cast<float>(i % 7), 3.4f - 0.5f * static_cast<float>(i / 7)}; }

  DatePicker* Picker() {
    GameObject* root = Place("Picker", {0, 0});
    // The panel spans x from -2.6 to 2.6 and y from 0.55 to 4.6, which takes in the last cell's
    // lower edge at 0.68 as well as the month and year line at 4.35.
    GameObject* bg = Place("PickerBg", {0, 2.575f}, root->transform());
    Box(bg, "White", {5.2f, 4.05f}, {0.15f, 0.17f, 0.22f, 1});
    auto* picker = root->AddComponent<DatePicker>();
    picker->DateFormat = "dd-MM-yyyy";
    picker->CurrentMonth = Label(root, "", {-1.0f, 4.35f});
    picker->CurrentYear = Label(root, "", {1.2f, 4.35f});
    picker->SelectedDateText = Label(root, "", {0, 3.85f});
    GameObject* grid = Place("Grid", {0, 0}, root->transform());
    // Six weeks of seven days are needed: a 31-day month that starts in the last column reaches
    // cell 37, past the 35 cells of five weeks.
    for (int i = 0; i < 42; ++i) {
      GameObject* cell = Place("Day" + std::to_string(i), CellAt(i), grid->transform());
      auto* day = cell->AddComponent<DayScript>();
      day->SelectedColor = kSelected;
      day->NormalColor = kNormal;
      Box(cell, "White", {0.62f, 0.44f}, kNormal);
      // As large as the cell's box, so the whole visible cell takes the click.
      cell->AddComponent<engine::Button>()->size = {0.62f, 0.44f};
      Label(cell, "", CellAt(i), {0.1f, 0.1f, 0.1f, 1});
    }
    return picker;
  }

  std::unique_ptr<engine::sdl::Window> window_;
  fs::path art_;
};

// One scene carries all the checks in sequence. The wheel is started early and keeps turning while
// the three controls are tried; its final angle is checked near the end, so the frames spent in
// between count towards the spin.
TEST_F(GalleryScene, PickADaySpinTheWheelWatchTheLightsAndTheSkies) {
  using rEri::yNode::NodeKey;
  using rEri::yNode::NodeObject::NodeBool;
  using rEri::yNode::NodeObject::NodeFloat;
  using rEri::yNode::NodeObject::NodeVoid;
  DatePicker* picker = Picker();

  // The wheel on a kinematic 2D body, its ring of 36 bulbs and the spin button.
  const Vector2 hub{-1.25f, -0.95f};
  GameObject* wheelGo = Place("Wheel", hub);
  wheelGo->AddComponent<engine::SpriteRenderer>()->sprite(Named("Wheel"));
  auto* body = wheelGo->AddComponent<engine::Rigidbody2D>();
  // A kinematic body is not moved by gravity or forces, so it stays on its hub and turns only as
  // it is told to.
  body->bodyType(engine::RigidbodyType2D::Kinematic);
  auto* wheel = wheelGo->AddComponent<rEri::yNew::FortuneWheel>();
  wheel->rigid = body;
  wheel->loop = 2;
  wheel->duration = 2;
  wheel->inSpin = NodeKey<NodeBool>("inSpin").Define({.value = false, .isCompare = false});
  wheel->onPrize = NodeKey<NodeVoid>("onPrize").Define();
  GameObject* ring = Place("Lights", hub);
  auto* lights = ring->AddComponent<rEri::yNew::CasinoLights>();
  // Element 0 is the dark bulb and element 1 the lit one. The test later finds lit bulbs by the
  // sprite name "BulbOn".
  lights->sprite = {Named("BulbOff"), Named("BulbOn")};
  std::vector<Vector2> bulbAt;
  for (int i = 0; i < 36; ++i) {
    const float a = 90.0f - 10.0f * static_cast<float>(i);  // clockwise from the top
    // Bulb 0 is at the top, (-1.25, 0.37), and bulb 9 at the right, (0.07, -0.95). Neighbours are
    // about 0.23 apart and 0.19 wide, so they do not overlap and a sample at a centre sees a
    // single bulb.
    const Vector2 at{hub.x + 1.32f * std::cos(a * 3.14159265f / 180), hub.y + 1.32f * std::sin(a * 3.14159265f / 180)};
    bulbAt.push_back(at);
    // Array order is ring order, which is what lets the check below treat i and (i + 1) % 36 as
    // neighbours.
    lights->array.emplace_back(Box(Place("Bulb" + std::to_string(i), at, ring->transform()), "BulbOff", {0.19f, 0.19f}, Color::white));
  }
  GameObject* spin = Place("Spin", {hub.x, -2.55f});
  Box(spin, "White", {1.3f, 0.42f}, {0.2f, 0.6f, 0.3f, 1});
  auto* spinButton = spin->AddComponent<engine::Button>();
  spinButton->size = {1.3f, 0.42f};
  // One click starts both the wheel and the lights. Call(90) is what the angle check near the end
  // refers to: the wheel comes to rest at -90, that is 270.
  spinButton->onClick.AddListener(engine::Delegate<void()>::Lambda(nullptr, spinButton, [wheel, lights] {
    wheel->Call(90.0f);
    lights->Animate(true);
  }));
  Label(spin, "Spin", {hub.x, -2.55f});

  // The three controls in the right-hand column, each a pointer target driven by the mouse.
  using rEri::yTool::yInput::TouchJoystick;
  using rEri::yTool::yInput::TouchRect;
  using rEri::yTool::yInput::TouchWheel;
  const auto axisNode = [](const char* key) { return NodeKey<NodeFloat>(key).Define({.value = 0, .isCompare = false}); };
  const Vector2 joyAt{1.75f, 0.0f}, rectAt{1.75f, -1.2f}, steerAt{1.75f, -2.35f};
  GameObject* joyGo = Place("Joystick", joyAt);
  Box(joyGo, "Pad", {1.0f, 1.0f}, Color::white);
  joyGo->AddComponent<engine::PointerTarget>()->size = {1.0f, 1.0f};
  auto* joystick = joyGo->AddComponent<TouchJoystick>();
  // In world units. At full reach the knob's centre is 0.35 from the middle of a pad whose radius
  // is 0.5.
  joystick->range = 0.35f;
  joystick->axisX = axisNode("joyX");
  joystick->axisY = axisNode("joyY");
  GameObject* joyKnob = Place("JoyKnob", joyAt, joyGo->transform());
  Box(joyKnob, "Knob", {0.36f, 0.36f}, Color::white);
  joystick->handle = joyKnob->transform();
  GameObject* rectGo = Place("Rect", rectAt);
  // The touch area is larger than the 0.9 by 0.6 box drawn in it, and it belongs to the parent, so
  // it stays put when the box snaps to a press.
  rectGo->AddComponent<engine::PointerTarget>()->size = {1.4f, 1.0f};
  auto* rect = rectGo->AddComponent<TouchRect>();
  rect->axisX = axisNode("rectX");
  rect->axisY = axisNode("rectY");
  rect->range = {0.3f, 0.2f, 0};
  // With this off the box stays where the press put it when the knob is dragged past its range.
  // The pixel check on the knob's corner relies on that.
  rect->canMove = false;
  GameObject* rectBox = Place("RectBox", rectAt, rectGo->transform());
  Box(rectBox, "White", {0.9f, 0.6f}, Of(kPad));
  // A child of the box, so it moves along when the box snaps to the press.
  GameObject* rectKnob = Place("RectKnob", rectAt, rectBox->transform());
  Box(rectKnob, "Knob", {0.3f, 0.3f}, Color::white);
  rect->visual = rectBox->transform();
  rect->handle = rectKnob->transform();
  GameObject* steerGo = Place("Steer", steerAt);
  Box(steerGo, "Wheel", {0.8f, 0.8f}, Color::white);
  steerGo->AddComponent<engine::PointerTarget>()->size = {0.8f, 0.8f};
  auto* steer = steerGo->AddComponent<TouchWheel>();
  steer->axis = axisNode("steer");
  steer->pivot = steerGo->transform();

  // The sky at four times of day, each shown as its blended colour.
  struct SkyCase {
    float time;
    Color main, second;
    // The weight of the second colour. For the first case, night to morning at 0.4 gives red 0.05
    // + 0.4 * 0.95 = 0.43, or 110 of 255.
    float blend;
  };
  const SkyCase skies[] = {{0.10f, kNight, kMorning, 0.4f},
                           {0.35f, kAfternoon, kMorning, 0.6f},
                           {0.60f, kAfternoon, kEvening, 0.4f},
                           {0.85f, kNight, kEvening, 0.6f}};
  // Both pixels hold the same colour, so the height at which the sky samples its texture cannot
  // change the result; only the choice of skies and the blend can.
  const auto column = [](Color c) {
    auto* t = engine::New<engine::Texture2D>(1, 2);
    t->wrapMode(engine::TextureWrapMode::Clamp);
    t->SetPixel(0, 0, c);
    t->SetPixel(0, 1, c);
    return t;
  };
  NodeFloat* tick = NodeKey<NodeFloat>("skyTick").Define({.value = 0, .isCompare = false});
  std::vector<engine::Image*> swatches;
  std::vector<rEri::MobileSkySystem*> skySystems;
  for (int i = 0; i < 4; ++i) {
    GameObject* go = GameObject::Create("Sky" + std::to_string(i));
    // Kept inactive while its fields are filled in, so that the component is first enabled with
    // its textures and nodes in place.
    go->SetActive(false);
    auto* s = go->AddComponent<rEri::MobileSkySystem>();
    s->tickTime = tick;
    s->isNight = NodeKey<NodeBool>("isNight").Define({.value = false, .isCompare = false});
    s->nightSky = column(kNight);
    s->morningSky = column(kMorning);
    s->afternoonSky = column(kAfternoon);
    s->eveningSky = column(kEvening);
    s->pixelCorrect = 0.25f;
    s->ambientCorrect = 0.75f;
    s->useSkyForEffects = true;
    s->sunColorGradient = column(Color::white);
    s->customAmbientLight = column(Color::white);
    s->customFogColor = column(Color::grey);
    s->customCloudsTint = column(Color::white);
    s->clouds = {column(Color::white)};
    auto* dome = GameObject::Create("Dome" + std::to_string(i))->AddComponent<engine::SpriteRenderer>();
    // A material for each dome, so the four skies do not write over one another's.
    dome->sharedMaterial(engine::New<engine::Material>());
    s->clearSkyMesh = dome->gameObject()->transform();
    go->SetActive(true);
    skySystems.push_back(s);
    const Vector2 at{-2.1f + 1.4f * static_cast<float>(i), -3.55f};
    swatches.push_back(Box(Place("Swatch" + std::to_string(i), at), "White", {1.25f, 1.5f}, Color::grey));
    // The label is the time rounded to a whole hour: 0.35 of a day is 8.4 hours and reads "8:00".
    Label(nullptr, std::to_string(static_cast<int>(std::lround(skies[i].time * 24))) + ":00", {at.x, -4.55f});
  }
  Frames(2);  // the picker lays out its month; the skies register
  for (int i = 0; i < 4; ++i) {
    skySystems[i]->Time(skies[i].time);
    // A step of zero brings the blended colour up to date for the time just set. The swatch then
    // takes a copy, as nothing links it to the sky.
    skySystems[i]->Tick(0);
    swatches[i]->color = skySystems[i]->lerpedColor;
  }

  const Picture& start = Shot("start");
  // Asserted, because the samples that follow index into a picture of this size.
  ASSERT_EQ(start.width, 540);
  ASSERT_EQ(start.height, 960);
  // Today (10 March 2024) is selected at start.
  const auto cellOf = [&](int day) -> DayScript* {
    // Finds the cell by its whole text, so day 1 does not match "10". Inactive cells and cells
    // without a label are passed over.
    for (const auto& c : picker->DayList)
      if (c->gameObject()->activeSelf() && c->DayText && c->DayText->text == std::to_string(day)) return c.get();
    return nullptr;
  };
  const auto corner = [](DayScript* c) {
    const Vector3 p = c->gameObject()->transform()->position();
    // The cell reaches 0.31 by 0.22 from its centre, so this point is still inside it, near the
    // upper right corner.
    return Vector2{p.x + 0.23f, p.y + 0.16f};  // off the day's digits
  };
  ASSERT_NE(cellOf(10), nullptr);
  ExpectNear(At(start, corner(cellOf(10))), kSelected, "today selected");
  ExpectNear(At(start, corner(cellOf(20))), kNormal, "another day");
  for (int i = 0; i < 4; ++i) {
    const SkyCase& c = skies[i];
    ExpectNear(At(start, {-2.1f + 1.4f * static_cast<float>(i), -3.3f}), Color::Lerp(c.main, c.second, c.blend),
               "sky at " + std::to_string(c.time), 3);
  }

  // A click on the 20th through SDL's queue selects it.
  Vector2 click;
  // ScreenPoint() fills in the position to click, and its result is asserted so that a click is
  // not pushed with an unset point.
  ASSERT_TRUE(cellOf(20)->gameObject()->GetComponent<engine::Button>()->ScreenPoint(click));
  window_->PushClick(click);
  Frames(3);
  EXPECT_EQ(picker->GetSelectedDate().Day(), 20);
  EXPECT_EQ(picker->SelectedDateText->text, "20-03-2024");
  const Picture& picked = Shot("picked");
  ExpectNear(At(picked, corner(cellOf(20))), kSelected, "the clicked day");
  ExpectNear(At(picked, corner(cellOf(10))), kNormal, "today, no longer selected");

  // Press and release on the spin button: the wheel turns and the chasers run.
  ASSERT_TRUE(spinButton->ScreenPoint(click));
  // Press and release are pumped in separate frames, and the spin is looked for only after the
  // release.
  window_->PushMouse(engine::sdl::Window::Mouse::Press, click);
  Frames(1);
  window_->PushMouse(engine::sdl::Window::Mouse::Release, click);
  Frames(1);
  ASSERT_TRUE(wheel->inSpin->Value()) << "the click started a spin";
  Frames(9);
  // A frame with lit bulbs, checked against what the ring says is lit.
  const Picture* spinning = nullptr;
  std::set<int> lit;
  // The chasers may have no bulb lit at a given moment, so up to 20 frames are tried. The sprites
  // are read right after the frame is drawn, so the set matches the picture, and each try
  // overwrites the same file, leaving the frame that was checked.
  for (int tries = 0; tries < 20 && lit.empty(); ++tries) {
    spinning = &Shot("spin");
    for (int i = 0; i < 36; ++i)
      if (lights->array[i]->sprite.get() && lights->array[i]->sprite->name() == "BulbOn") lit.insert(i);
  }
  ASSERT_FALSE(lit.empty());
  int pairs = 0;
  // Counts each lit bulb whose clockwise neighbour is lit too. The set {4, 5, 20, 21} gives two
  // pairs, and the remainder joins bulb 35 to bulb 0.
  for (int i : lit)
    if (lit.count((i + 1) % 36)) {
      ++pairs;
      ExpectNear(At(*spinning, bulbAt[i]), Color(kBulbOn.r / 255.0f, kBulbOn.g / 255.0f, kBulbOn.b / 255.0f, 1), "lit bulb " + std::to_string(i));
      ExpectNear(At(*spinning, bulbAt[(i + 1) % 36]), Color(kBulbOn.r / 255.0f, kBulbOn.g / 255.0f, kBulbOn.b / 255.0f, 1), "its pair");
    }
  EXPECT_GE(pairs, 1) << "the chasers light bulbs in pairs";
  for (int i = 0; i < 36; ++i)
    if (!lit.count(i)) {
      ExpectNear(At(*spinning, bulbAt[i]), Color(kBulbOff.r / 255.0f, kBulbOff.g / 255.0f, kBulbOff.b / 255.0f, 1), "an unlit bulb");
      // One dark bulb is enough to show that the unlit ones keep their own colour.
      break;
    }

  // The joystick dragged 100 px right of its centre: the knob stops at its range, the x axis is 1.
  const auto screenOf = [](Vector2 w) {
    const Vector3 p = engine::Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
    return Vector2{p.x, p.y};
  };
  // Presses at the first point and moves through the others, one frame for each, so the path must
  // not be empty. The calls below pass false for release, take a screenshot while the control is
  // held, and then push the release themselves.
  const auto drag = [&](std::vector<Vector2> path, bool release) {
    window_->PushMouse(engine::sdl::Window::Mouse::Press, path.front());
    Frames(1);
    for (std::size_t i = 1; i < path.size(); ++i) {
      window_->PushMouse(engine::sdl::Window::Mouse::Move, path[i]);
      Frames(1);
    }
    if (release) {
      window_->PushMouse(engine::sdl::Window::Mouse::Release, path.back());
      Frames(1);
    }
  };
  const Vector2 joyScreen = screenOf(joyAt);
  drag({joyScreen, joyScreen + Vector2{50, 0}, joyScreen + Vector2{100, 0}}, false);
  EXPECT_NEAR(joystick->axisX->Value(), 1.0f, 1e-3f);
  EXPECT_NEAR(joystick->axisY->Value(), 0.0f, 0.02f);
  const Picture& held = Shot("joystick");
  ExpectNear(At(held, joyAt + Vector2{0.35f, 0}), Of(kKnob), "the knob at the joystick's range");
  // The knob is 0.36 wide and sits 0.35 to the right, so its left edge is at 0.17 and the pad's
  // middle shows.
  ExpectNear(At(held, joyAt), Of(kPad), "the pad's centre, uncovered");
  window_->PushMouse(engine::sdl::Window::Mouse::Release, joyScreen + Vector2{100, 0});
  Frames(1);
  EXPECT_EQ(joystick->axisX->Value(), 0.0f) << "the release centres the joystick";

  // The rect control: the box snaps to the press, the knob follows the drag within its range.
  const Vector2 rectPress = screenOf(rectAt + Vector2{-0.2f, 0.1f});
  drag({rectPress, rectPress + Vector2{-10, -10}, rectPress + Vector2{-60, -40}}, false);
  EXPECT_NEAR(rect->axisX->Value(), -1.0f, 1e-3f);
  EXPECT_NEAR(rect->axisY->Value(), -1.0f, 1e-3f);
  const Picture& boxed = Shot("rect");
  // The press moved the box by (-0.2, 0.1) and the drag took the knob to its limit of (-0.3, -0.2)
  // inside it, which puts the knob's centre at (1.25, -1.3).
  ExpectNear(At(boxed, rectAt + Vector2{-0.2f - 0.3f, 0.1f - 0.2f}), Of(kKnob), "the rect's knob at its corner");
  window_->PushMouse(engine::sdl::Window::Mouse::Release, rectPress + Vector2{-60, -40});
  Frames(1);
  EXPECT_EQ(rect->axisX->Value(), 0.0f);

  // The steering wheel turned a quarter clockwise around its pivot: the axis is 90 / 480.
  const Vector2 steerScreen = screenOf(steerAt);
  std::vector<Vector2> arc;
  for (int k = 0; k <= 6; ++k) {
    // Seven points from 90 degrees, the top, down to 0, the right, in steps of 15. Such small
    // steps leave no doubt about the direction of the turn.
    const float a = (90.0f - 15.0f * static_cast<float>(k)) * 3.14159265f / 180;
    arc.push_back(steerScreen + Vector2{30 * std::cos(a), 30 * std::sin(a)});
  }
  drag(arc, false);
  EXPECT_NEAR(steer->axis->Value(), 90.0f / 480.0f, 0.01f);
  // The test turns the picture itself, for the screenshot: 0.1875 of 480 degrees is 90, and a
  // negative z angle is clockwise. It is set back to zero after the release.
  steerGo->transform()->eulerAngles({0, 0, -steer->axis->Value() * steer->rangeAngle});
  Shot("steer");
  window_->PushMouse(engine::sdl::Window::Mouse::Release, arc.back());
  Frames(1);
  EXPECT_EQ(steer->axis->Value(), 0.0f) << "the release springs back";
  steerGo->transform()->eulerAngles({0, 0, 0});

  // The spin ends at -90 (mod 360), and the screenshot component writes the finished screen.
  Frames(150);
  EXPECT_FALSE(wheel->inSpin->Value());
  // fmod keeps the sign of its input, so one more turn is added before the second call. For
  // example, -810 becomes -90, then 270.
  const float angle = std::fmod(std::fmod(body->rotation(), 360.0f) + 360.0f, 360.0f);
  EXPECT_NEAR(angle, 270.0f, 0.5f);
  auto* camera = GameObject::Create("Shooter")->AddComponent<rEri::ToolOther::CaptureScreenShot>();
  camera->fileName = "gallery.png";
  std::string written;
  camera->capturePath.eventString.AddListener(
      engine::Delegate<void(std::string)>::Lambda(nullptr, camera, [&](const std::string& p) { written = p; }));
  // Asked for before Shot() draws its frame, because the comparison below needs both captures to
  // show the same picture.
  camera->Call();
  const Picture& end = Shot("end");
  // A little over a second for the file to be written and its path to reach the listener. No
  // Shot() is called meanwhile, which would replace the picture "end" refers to.
  Frames(70);
  ASSERT_FALSE(written.empty()) << "the screenshot was read back";
  auto bytes = engine::FileIO::ReadAllBytes(written);
  ASSERT_TRUE(bytes.ok());
  std::optional<Picture> again = engine::sdl::LoadPicture(written);
  ASSERT_TRUE(again);
  ASSERT_EQ(again->width, end.width);
  ASSERT_EQ(again->height, end.height);
  // PNG is lossless, so the two pictures can be compared byte for byte, without a tolerance.
  EXPECT_EQ(again->rgba, end.rgba) << "the component's screenshot is the frame the window drew";
  // Copied out because TearDown() deletes the temporary folder. Overwriting lets a second run
  // replace the earlier copy.
  fs::copy_file(written, Screenshots() / "gallery-component.png", fs::copy_options::overwrite_existing);
}

}  // namespace
