// The shop panels in the window, through real X mouse events: a booster at count 0 opens the
// booster shop, a purchase without coins opens the coin store over it, both close, and play goes
// on; a hint that waits for a purchase has the automatic player buy a lantern's fill through its
// popup. Each panel's screenshot is kept under <build>/screenshots to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "engine/sdl/art.h"
#include "program_support.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;
using engine::sdl::Picture;
using std::chrono::milliseconds;
using std::chrono::seconds;

fs::path Screenshots() { return fs::path(TOVRIN_PROGRAM).parent_path().parent_path() / "screenshots"; }

engine::Color32 ArtMiddle(const std::string& name) {
  const std::optional<Picture> p = engine::sdl::LoadPicture(std::string(TOVRIN_SOURCE_DIR) + "/assets/art/" + name + ".png");
  return p ? p->At(p->width / 2, p->height / 2) : engine::Color32{};
}

bool Near(engine::Color32 a, engine::Color32 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Pixels of the panel's own colour, and pixels of other colours (texts, buttons, icons) in a
// band `unitsUp` above the middle (96 pixels a unit).
int FaceCount(const Picture& p, engine::Color32 face) {
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) n += Near(p.At(x, y), face, 6);
  return n;
}
int MarkedIn(const Picture& p, engine::Color32 face, float unitsUp, int halfWidth) {
  const int cy = p.height / 2 - static_cast<int>(std::lround(unitsUp * 96));
  int n = 0;
  for (int y = cy - 12; y <= cy + 12; ++y)
    for (int x = p.width / 2 - halfWidth; x <= p.width / 2 + halfWidth; ++x) n += !Near(p.At(x, y), face, 60);
  return n;
}

// Window pixels of a world point on the game's screen (the view is 10 units tall, its middle
// at the origin once the start's pan has ended).
std::string At(float x, float y) {
  return std::to_string(static_cast<int>(std::lround(270 + x * 96))) + " " +
         std::to_string(static_cast<int>(std::lround(480 - y * 96)));
}

TEST(ShopWindow, TheShopAndTheStoreOpenBuyAndCloseThroughTheMouse) {
  if (!HasXvfbRun() || !HasCommand("xdotool"))
    GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/setup.sh installs them)";
  const fs::path shots = Screenshots();
  std::error_code ec;
  for (const char* old : {"shop.png", "store.png"}) fs::remove(shots / old, ec);
  Program w({"--screenshot-dir", shots.string(), "--verbose"}, FreshDataDir(),
            PersonDisplay(),
            {"SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software", WindowAsanOptions()}, seconds(200));
  PersonSession person;
  ASSERT_TRUE(OpenPersonSession(w, person)) << w.out << w.err;
  const auto mouse = [&person](const std::string& actions) { return person.Mouse(actions); };
  const long pid = person.pid;
  // Waits for a screenshot while the program's output is read.
  auto shotTaken = [&](const char* name, milliseconds wait) {
    for (auto waited = milliseconds(0); waited < wait; waited += milliseconds(250)) {
      if (fs::exists(shots / name)) {
        w.WaitForLog("\x01never", 1, milliseconds(500));  // the file is complete
        return true;
      }
      w.WaitForLog("\x01never", 1, milliseconds(250));
    }
    return false;
  };
  ASSERT_TRUE(w.WaitForLog("\"Map\" is loaded", 1, seconds(60))) << w.err;
  for (int tries = 0; tries < 5 && !w.WaitForLog("ShowGameScene", 1, seconds(3)); ++tries)
    ASSERT_TRUE(mouse("mousemove 68 785 click 1 sleep 0.7 mousemove 356 557 click 1"));
  ASSERT_TRUE(w.WaitForLog("ShowGameScene", 1, seconds(1))) << w.err;

  // The rainbow booster (none held) opens the shop once the game takes taps.
  bool shop = false;
  for (int tries = 0; tries < 15 && !shop; ++tries) {
    ASSERT_TRUE(mouse("mousemove " + At(-2.55f, -3.45f) + " click 1"));
    shop = shotTaken("shop.png", seconds(2));
  }
  ASSERT_TRUE(shop) << w.err.substr(0, 3000);
  // A drag over the open shop throws nothing.
  ASSERT_TRUE(mouse("mousemove 270 420 mousedown 1 mousemove 250 400 mouseup 1"));
  EXPECT_FALSE(w.WaitForLog("Sfx-Throw", 1, seconds(2))) << "a shot went through the shop";
  // The rainbow's price without a coin: the coin store opens over the shop.
  ASSERT_TRUE(mouse("mousemove " + At(1.6f, 1.95f) + " click 1"));
  ASSERT_TRUE(shotTaken("store.png", seconds(10))) << w.err.substr(0, 3000);
  // The store's Close, then the shop's; then a drag throws again.
  ASSERT_TRUE(mouse("mousemove " + At(0, -1.0f) + " click 1 sleep 0.5 mousemove " + At(0, -2.8f) + " click 1 sleep 0.5"));
  bool thrown = false;
  for (int tries = 0; tries < 10 && !thrown; ++tries) {
    ASSERT_TRUE(mouse("mousemove 270 420 mousedown 1 mousemove 250 400 mouseup 1"));
    thrown = w.WaitForLog("Sfx-Throw", 1, seconds(2));
  }
  EXPECT_TRUE(thrown) << "no shot once the panels closed";
  ::kill(static_cast<pid_t>(pid), SIGTERM);
  EXPECT_EQ(w.Finish(), 128 + SIGTERM) << w.err.substr(0, 2000);

  const std::optional<Picture> shopShot = engine::sdl::LoadPicture((shots / "shop.png").string());
  const std::optional<Picture> storeShot = engine::sdl::LoadPicture((shots / "store.png").string());
  ASSERT_TRUE(shopShot && storeShot);
  // The shop's panel (5.4 x 6.6 units) fills most of the screen, a row of text and buttons on
  // each of its seven wares; the store (5.4 x 3.4 units) says why nothing was bought.
  const engine::Color32 face = ArtMiddle("ShopPanel");
  EXPECT_GT(FaceCount(*shopShot, face), 518 * 634 / 8);
  for (int row = 0; row < 7; ++row) EXPECT_GT(MarkedIn(*shopShot, face, 1.95f - 0.6f * row, 250), 400) << "ware " << row;
  EXPECT_GT(FaceCount(*storeShot, ArtMiddle("StorePanel")), 518 * 326 / 8);
  for (const float row : {1.15f, 0.55f, 0.0f}) EXPECT_GT(MarkedIn(*storeShot, ArtMiddle("StorePanel"), row, 200), 150) << row;
}

TEST(ShopWindow, AHintThatWaitsForAPurchaseHasTheAutomaticPlayerBuyThroughThePopup) {
  if (!HasXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it); no virtual display";
  const fs::path shots = Screenshots();
  std::error_code ec;
  fs::remove(shots / "lantern-shop.png", ec);
  // 20 s of game: the start, the hint's lantern tap, the popup's Buy and the first shot.
  Program w({"--autoplay", "--level", "38", "--dt", "0.0166667", "--frames", "1200", "--screenshot-dir",
             shots.string(), "--verbose"},
            FreshDataDir(), {"xvfb-run", "-a", "-s", "-screen 0 540x960x24"},
            {"SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software", WindowAsanOptions()}, seconds(200));
  ASSERT_EQ(w.Finish(), 0) << w.err.substr(0, 3000);
  EXPECT_NE(w.err.find("Sfx-Throw"), std::string::npos) << "no shot after the purchase";
  EXPECT_TRUE(fs::exists(shots / "lantern-shop.png"));
  const std::optional<Picture> popup = engine::sdl::LoadPicture((shots / "lantern-shop.png").string());
  ASSERT_TRUE(popup);
  const engine::Color32 face = ArtMiddle("StorePanel");
  EXPECT_GT(FaceCount(*popup, face), 518 * 326 / 8);
  for (const float row : {1.15f, 0.55f, 0.0f}) EXPECT_GT(MarkedIn(*popup, face, row, 200), 150) << row;
}

}  // namespace
}  // namespace app::testing
