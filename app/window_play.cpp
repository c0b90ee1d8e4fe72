#include "app/window_play.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <SDL2/SDL_events.h>

#include "engine/color_text.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/camera.h"
#include "engine/platform/device.h"
#include "engine/platform/media_record.h"
#include "engine/platform/renderer.h"
#include "engine/platform/resources.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "engine/sdl/audio_mixer.h"
#include "engine/sdl/window.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_project.h"
#include "game/scene/puzzle_scene.h"
#include "services/application/mn_loader.h"
#include "services/messages/mn_popup_bar.h"

namespace app {

namespace {

// A real frame longer than this (a stall, a debugger) counts as this long.
constexpr double kLongestFrame = 0.1;
// Frames the map, the board after its first scoring shot and the victory panel get to settle before
// their screenshots.
constexpr int kMapSettle = 30;
constexpr int kShotsSettle = 90;
constexpr int kVictorySettle = 45;
// The shop panels, each saved once the first time it has been open this long (they show at once;
// the automatic player's purchase closes the fill popup a few frames after it opens).
constexpr int kPanelSettle = 2;
struct PanelShot {
  engine::Ref<MnProject::NodeBool> MnProject::*flag;
  const char* file;
};
constexpr PanelShot kPanelShots[] = {{&MnProject::menuShop, "shop.png"},
                                     {&MnProject::menuBoosterShop, "lantern-shop.png"},
                                     {&MnProject::menuStore, "store.png"}};
constexpr int kShotsBeforeScreenshot = 1;
// The first toast, once it has been up this long; the loading screen on its way to the level.
constexpr int kToastSettle = 20;
constexpr int kLoadingSettle = 8;
// The automatic player presses a button this many frames after it asks to, as a person takes a
// moment to read a panel before clicking.
constexpr int kPressDelay = 60;
// The map's rows: one wheel click scrolls one row.
constexpr float kMapRow = 1.2f;

bool Flag(const engine::Ref<MnProject::NodeBool>& node) { return node && node->Value(); }

std::string AssetsFolder() { return engine::Resources::AssetsRoot(); }

}  // namespace

struct WindowPlay::Impl {
  WindowPlayOptions o;
  std::FILE* out = nullptr;
  std::unique_ptr<engine::sdl::Window> window;
  std::unique_ptr<engine::sdl::AudioMixer> mixer;
  std::unique_ptr<HeadlessPlay> play;
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
  int scene = -1;
  int sceneFrames = 0;
  bool mapShot = false, startShot = false, levelShot = false, victoryShot = false, toastShot = false;
  bool loadingShot = false;
  int toastFrames = 0, loadingFrames = 0;
  int shotsSeenAt = -1;  // scene frame the first scoring throw was seen
  int victoryFrames = 0;
  int panelFrames[std::size(kPanelShots)] = {};
  bool panelShot[std::size(kPanelShots)] = {};
  std::uint64_t frame = 0;
  struct PendingPress {
    engine::Ref<engine::Button> button;
    std::uint64_t due;
  };
  std::vector<PendingPress> presses;

  ~Impl() {
    play.reset();
    engine::Media::SetBackend(engine::MediaKind::Audio, nullptr);
  }

  // Places the map's camera at `y`, within the rows of buttons, with the play dialog in front
  // of it (the map's UI stays on screen as the map scrolls).
  void PlaceMapCamera(float y) {
    engine::Camera* cam = engine::Camera::main();
    engine::GameObject* map = engine::GameObject::Find("Map");
    if (!cam || !map) return;
    float top = 0;
    if (engine::GameObject* levels = engine::GameObject::Find("Levels"))
      for (int i = 0; i < levels->transform()->childCount(); ++i)
        top = std::max(top, levels->transform()->GetChild(i)->position().y);
    engine::Transform* t = cam->transform();
    engine::Vector3 p = t->position();
    p.y = std::clamp(y, 0.0f, std::max(top - 3.5f, 0.0f));
    t->position(p);
    if (engine::Transform* dialog = map->transform()->Find("PlayDialog")) dialog->position({p.x, p.y, 0});
  }

  // The first level still to win, in the middle of the view.
  void CentreMapOnNextLevel() {
    engine::GameObject* found = engine::GameObject::Find("Map") ? engine::GameObject::Find("Levels") : nullptr;
    engine::Transform* levels = found ? found->transform() : nullptr;
    if (!levels) return;
    for (int i = 0; i < levels->childCount(); ++i) {
      engine::Transform* b = levels->GetChild(i);
      engine::Transform* fresh = b->Find("Unlocked/NotPlayed");
      if (fresh && fresh->gameObject()->activeInHierarchy()) {
        PlaceMapCamera(b->position().y);
        return;
      }
    }
  }

  void Press(engine::Button& b) { presses.push_back({engine::Ref<engine::Button>(&b), frame + kPressDelay}); }

  void PressDue() {
    for (std::size_t i = 0; i < presses.size();) {
      if (presses[i].due > frame) {
        ++i;
        continue;
      }
      if (engine::Button* b = presses[i].button.get(); b && b->isActiveAndEnabled()) Click(*b);
      presses.erase(presses.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }

  void Click(engine::Button& b) {
    if (engine::SceneManager::activeSceneIndex() == puzzle_nodes::kMapSceneIndex &&
        b.transform()->parent() && b.transform()->parent()->name() == "Levels")
      PlaceMapCamera(b.transform()->position().y);
    engine::Vector2 at;
    if (!b.ScreenPoint(at)) return;
    window->PushClick(at);
  }

  void Capture(const char* name) {
    if (o.screenshotDir.empty()) return;
    window->RequestCapture(o.screenshotDir + "/" + name);
  }

  // Each board bubble's colour sprite and tint at its centre, in screenshot pixels (top-left).
  void WriteCells(const std::string& path) {
    const GameplayController* c = GameplayController::ins.get();
    const engine::Camera* cam = engine::Camera::main();
    if (!c || !c->bubbleBoard || !cam) return;
    std::ofstream f(path);
    const float h = static_cast<float>(engine::Screen::height());
    for (const auto& row : c->bubbleBoard->_bubblesArray)
      for (const engine::Ref<Bubble>& b : row) {
        if (!b || !b->gameObject()->activeInHierarchy()) continue;
        for (engine::SpriteRenderer* r : b->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
          const engine::Sprite* s = r->sprite();
          if (!r->enabled() || !s || s->name().rfind("bubble_", 0) != 0) continue;
          const engine::Vector3 p = cam->WorldToScreenPoint(r->transform()->position());
          f << std::lround(p.x) << ' ' << std::lround(h - p.y) << ' ' << s->name() << ' '
            << engine::ToHtmlStringRGBA(r->color()) << '\n';
          break;
        }
      }
  }

  // Before the frame: which screenshots this frame's drawing takes.
  void PlanScreenshots() {
    const int index = engine::SceneManager::activeSceneIndex();
    if (index != scene) {
      scene = index;
      sceneFrames = 0;
      shotsSeenAt = -1;
      victoryFrames = 0;
    }
    ++sceneFrames;
    if (index == puzzle_nodes::kMapSceneIndex && sceneFrames == 2 && !o.fixedMapView) CentreMapOnNextLevel();
    if (o.screenshotDir.empty()) return;
    if (index == puzzle_nodes::kMapSceneIndex && !mapShot && sceneFrames == kMapSettle) {
      mapShot = true;
      Capture("map.png");
    }
    const rEri::MnLoader* loader = rEri::MnLoader::ins.get();
    loadingFrames = loader && loader->inLoad ? loadingFrames + 1 : 0;
    if (!loadingShot && loadingFrames == kLoadingSettle) {
      loadingShot = true;
      Capture("loading.png");
    }
    const MnProject* p = MnProject::ins.get();
    if (index != puzzle_nodes::kGameSceneIndex || !p) return;
    // The level as its first shot leaves, before anything has scored.
    if (!startShot && p->countBubbleThrow >= 1) {
      startShot = true;
      Capture("level-start.png");
    }
    // After the first shots that scored, so the score shows a pop.
    const bool scored = p->scoreCurrent && p->scoreCurrent->Value() > 0;
    if (shotsSeenAt < 0 && p->countBubbleThrow >= kShotsBeforeScreenshot && scored) shotsSeenAt = sceneFrames;
    if (!levelShot && shotsSeenAt >= 0 && sceneFrames - shotsSeenAt == kShotsSettle) {
      levelShot = true;
      Capture("level.png");
      pendingCells = true;
    }
    for (std::size_t i = 0; i < std::size(kPanelShots); ++i) {
      panelFrames[i] = Flag(p->*kPanelShots[i].flag) ? panelFrames[i] + 1 : 0;
      if (!panelShot[i] && panelFrames[i] == kPanelSettle) {
        panelShot[i] = true;
        Capture(kPanelShots[i].file);
      }
    }
    const rEri::MnPopupBar* toast = rEri::MnPopupBar::ins.get();
    toastFrames = toast && toast->IsBusy() ? toastFrames + 1 : 0;
    if (!toastShot && toastFrames == kToastSettle) {
      toastShot = true;
      Capture("toast.png");
    }
    victoryFrames = Flag(p->menuWin) ? victoryFrames + 1 : 0;
    if (!victoryShot && victoryFrames == kVictorySettle) {
      victoryShot = true;
      Capture("victory.png");
    }
  }
  bool pendingCells = false;

  bool Frame() {
    if (!window->PumpEvents()) engine::Engine::RequestQuit();
    if (engine::SceneManager::activeSceneIndex() == puzzle_nodes::kMapSceneIndex && !o.fixedMapView)
      if (const int wheel = window->TakeWheel(); wheel != 0)
        if (engine::Camera* cam = engine::Camera::main()) PlaceMapCamera(cam->transform()->position().y + wheel * kMapRow);
    if (engine::Engine::quitRequested()) return false;
    PlanScreenshots();
    ++frame;
    if (play) play->Frame();
    PressDue();
    if (play && play->done()) return false;

    const auto start = std::chrono::steady_clock::now();
    double dt = o.dt;
    if (dt <= 0) dt = std::min(std::chrono::duration<double>(start - last).count(), kLongestFrame);
    last = start;
    if (o.beforeStep) o.beforeStep();
    engine::Engine::Step(static_cast<float>(dt));
    if (pendingCells) {
      pendingCells = false;
      WriteCells(o.screenshotDir + "/level.cells");
    }
    // The real clock runs at the device's frame rate; a fixed delta at the real clock's pace
    // runs one delta a frame. Vsync paces too where the display does.
    if (o.dt <= 0 || o.paced) window->WaitForNextFrame(o.dt > 0 ? o.dt : window->framePeriod());
    return true;
  }
};

WindowPlay::WindowPlay(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WindowPlay::~WindowPlay() = default;

std::unique_ptr<WindowPlay> WindowPlay::Open(const WindowPlayOptions& options, std::FILE* out, std::string* why) {
  auto impl = std::make_unique<Impl>();
  impl->o = options;
  impl->out = out;
  engine::sdl::WindowOptions w;
  w.artDir = AssetsFolder() + "/art";
  impl->window = engine::sdl::Window::Open(w, why);
  if (!impl->window) return nullptr;
  if (!options.screenshotDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.screenshotDir, ec);
  }
  if (options.ignorePointer)
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_FINGERDOWN,
                        SDL_FINGERUP, SDL_FINGERMOTION})
      SDL_EventState(type, SDL_IGNORE);
  impl->mixer = std::make_unique<engine::sdl::AudioMixer>(AssetsFolder() + "/sounds");
  engine::Media::SetBackend(engine::MediaKind::Audio, impl->mixer.get());
  if (options.autoplay) {
    PlayOptions play = options.play;
    Impl* raw = impl.get();
    if (!options.asHeadless) play.press = [raw](engine::Button& b) { raw->Press(b); };
    // The player's aims and taps come through the window's event queue, as a mouse's do.
    using Mouse = engine::sdl::Window::Mouse;
    engine::sdl::Window* win = impl->window.get();
    play.pointer.down = [win](engine::Vector2 at) { win->PushMouse(Mouse::Press, at); };
    play.pointer.move = [win](engine::Vector2 at) { win->PushMouse(Mouse::Move, at); };
    play.pointer.up = [win](engine::Vector2 at) { win->PushMouse(Mouse::Release, at); };
    play.pointer.snap = [win](engine::Vector2 at) { return win->SnapPoint(at); };
    impl->play = std::make_unique<HeadlessPlay>(play, out, stderr);
  }
  return std::unique_ptr<WindowPlay>(new WindowPlay(std::move(impl)));
}

bool WindowPlay::Frame() { return impl_->Frame(); }

const HeadlessPlay* WindowPlay::autoplay() const { return impl_->play.get(); }

}  // namespace app
