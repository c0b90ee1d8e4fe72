// The services every scene shares: the routine host, the scene loader with its loading screen
// and the modal window live on the boot scene's managers root, kept across loads; a scene built without the
// boot scene (the tests' rigs) gets a host and a loader of its own.
#include <memory>

#include "engine/platform/ui.h"
#include "game/map/loading_screen.h"
#include "game/scene/puzzle_scene.h"
#include "game/scene/ui_art.h"
#include "runtime/startup.h"
#include "services/application/mn_loader.h"
#include "services/application/mn_quality.h"
#include "services/messages/mn_popup_window.h"
#include "runtime/kit/connect.h"
#include "runtime/kit/tick_rig.h"
#include "toolkit/tween/tween_variants.h"
#include "toolkit/tween/tweener.h"

namespace {

using rEri::MnLoader;
using rEri::yNode::NodeKey;

constexpr NodeKey<MnLoader::NodeInt> kLoadedLevel{"loadedLevel"};
constexpr NodeKey<MnLoader::NodeFloat> kLoadingProgress{"loadingProgress"};
constexpr NodeKey<MnLoader::NodeBool> kLoadingEarly{"loadingEarly"};
constexpr NodeKey<MnLoader::NodeBool> kLoadingLate{"loadingLate"};
constexpr NodeKey<MnLoader::NodeInt> kQualityAuto{"qualityAuto"};
constexpr NodeKey<MnLoader::NodeInt> kQualitySetting{"qualitySetting"};
constexpr NodeKey<MnLoader::NodeInt> kQualityLevel{"qualityLevel"};
constexpr NodeKey<MnLoader::NodeBool> kPopupResult{"popupResult"};

// Seconds of real time the loading screen shows before the load and after it.
constexpr float kLoadingDelay = 0.25f;

// The loader last added: a scene's wiring is made before its creation entries make it the
// instance.
engine::Ref<MnLoader> g_added;

MnLoader* AddLoader(engine::GameObject* parent) {
  auto* loader = SceneChild("MnLoader", parent)->AddComponent<MnLoader>();
  g_added = loader;
  loader->loadedLevel = kLoadedLevel.Define({.value = -1});
  loader->loadingProgress = kLoadingProgress.Define({.value = 0.0f});
  loader->loadingEarly = kLoadingEarly.Define({.value = false});
  loader->loadingLate = kLoadingLate.Define({.value = false});
  loader->delay = kLoadingDelay;

  // The screen: a panel with a caption and a bar, up from the load's start to its late end.
  engine::GameObject* holder = SceneChild("Loading", parent);
  engine::GameObject* screen = SceneChild("Screen", holder, {0, 0, -5});
  screen->SetActive(false);
  AddPicture(screen, "Panel");
  SceneChild("Caption", screen, {0, 0.5f, 0})->AddComponent<engine::Text>()->text = "Loading";
  auto* bar = holder->AddComponent<LoadingBar>();
  bar->early = loader->loadingEarly;
  bar->late = loader->loadingLate;
  bar->progress = loader->loadingProgress;
  bar->screen = screen;
  // The empty track first, so the player sees how far the bar has to go.
  AddPicture(SceneChild("Track", screen, {0, -0.4f, 0}), "StarBarFrame");
  // The fill grows from the track's left end: it is scaled about a pivot there.
  constexpr float kBarWidth = 3;  // the fill picture's width in world units
  engine::GameObject* pivot = SceneChild("Bar", screen, {-kBarWidth / 2, -0.4f, 0});
  AddPicture(SceneChild("Fill", pivot, {kBarWidth / 2, 0, 0}), "StarBarFill");
  bar->bar = pivot->transform();
  return loader;
}

engine::Text* WindowText(const char* name, engine::GameObject* parent, engine::Vector3 at) {
  return SceneChild(name, parent, at)->AddComponent<engine::Text>();
}

engine::Button* WindowButton(const char* name, engine::GameObject* panel, float x) {
  engine::GameObject* go = SceneChild(name, panel, {x, -0.8f, 0});
  AddPicture(go, "PanelButton");
  auto* b = go->AddComponent<engine::Button>();
  b->size = {1.6f, 0.5f};
  return b;
}

// The modal window: a panel faded in and out by its motor over a quarter second of real time,
// shown only while it is not fully out; accept answers true, cancel false.
void AddPopupWindow(engine::GameObject* parent) {
  engine::GameObject* holder = SceneChild("PopupWindow", parent);
  auto* window = holder->AddComponent<rEri::MnPopupWindow>();
  window->result = kPopupResult.Define({.value = false, .isCompare = false});
  engine::GameObject* panel = SceneChild("Panel", holder, {0, 0, -6});
  panel->SetActive(false);
  AddPicture(panel, "Panel");
  window->header = WindowText("Header", panel, {0, 1.0f, 0});
  window->body = WindowText("Body", panel, {0, 0.3f, 0});
  engine::Button* accept = WindowButton("Accept", panel, 0.9f);
  window->accept = accept->gameObject()->AddComponent<engine::Text>();
  window->objAccept = accept->gameObject();
  rEri::kit::Connect(accept->onClick, [] { rEri::StPopupWindow::Result(true); });
  engine::Button* cancel = WindowButton("Cancel", panel, -0.9f);
  cancel->gameObject()->AddComponent<engine::Text>()->text = "cancel";
  rEri::kit::Connect(cancel->onClick, [] { rEri::StPopupWindow::Result(false); });

  // The motor's tweens sit on an object that never comes alive, so only the motor moves them.
  engine::GameObject* motion = SceneChild("Motion", holder);
  motion->SetActive(false);
  auto* shown = motion->AddComponent<rEri::ToolTween::TweenGameObject>();
  shown->target = panel;
  auto* fade = motion->AddComponent<rEri::ToolTween::TweenCanvasAlpha>();
  fade->target = panel->AddComponent<engine::CanvasGroup>();
  fade->to = 1;
  auto* motor = holder->AddComponent<rEri::ToolTweener::TweenerCurve>();
  motor->tickTime = rEri::kit::DefineTickNode(rEri::kit::kTickUnscaledUpdate);
  motor->duration = 0.25f;
  motor->target.emplace_back(motion);
  motor->enabled(false);  // closed until shown
  window->window = motor;
}

}  // namespace

void AddKeptServices(engine::GameObject* managers) {
  SceneChild("MnCoroutine", managers)->AddComponent<rEri::MnCoroutine>();
  AddLoader(managers);
  auto* quality = SceneChild("MnQuality", managers)->AddComponent<rEri::MnQuality>();
  quality->qualityAuto = kQualityAuto.Define({.value = 0});
  quality->qualitySetting = kQualitySetting.Define({.value = -1});
  quality->qualityLevel = kQualityLevel.Define({.value = 0});
  quality->targetFrameRate = 60;
  // Three levels; they change nothing drawn.
  quality->scoreQuality = {0.25f, 0.5f, 0.625f};
  AddPopupWindow(managers);
}

void AddSceneServices(engine::GameObject* root) {
  if (!rEri::MnCoroutine::ins) SceneChild("Coroutine", root)->AddComponent<rEri::MnCoroutine>();
  if (!MnLoader::ins && !g_added) AddLoader(root);
}

void ConnectLoad(engine::Event<>& event, int buildIndex) {
  MnLoader* loader = MnLoader::ins ? MnLoader::ins.get() : g_added.get();
  if (!loader) return;
  static const char key = 0;
  const engine::Ref<MnLoader> target(loader);
  event.AddPersistentListener(engine::Delegate<void()>::Lambda(loader, &key, [target, buildIndex] {
    if (MnLoader* l = target.get()) l->LoadLevel(buildIndex);
  }));
}
