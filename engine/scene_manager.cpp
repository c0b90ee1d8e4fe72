// The build list of scenes, single-mode loads and asynchronous loads.
#include "engine/scene.h"

#include <map>
#include <memory>

#include "engine/engine.h"
#include "engine/internal/guard.h"
#include "engine/internal/world.h"
#include "engine/log.h"

namespace engine {

namespace {
// Holds -1 until the first load and again after ClearScenes.
int g_activeScene = -1;
std::vector<std::pair<int, std::shared_ptr<AsyncOperation>>> g_pendingLoads;

using detail::Guard;
}  // namespace

int world::ActiveSceneIndex() { return g_activeScene; }
void world::ClearScenes() {
  g_activeScene = -1;
  g_pendingLoads.clear();
}

// ---------------------------------------------------------------------------------------------
// Scenes
namespace {
struct BuildEntry {
  std::string name;
  SceneFn fn;
};
// The map is made on the first call, so code that runs during static initialisation can already
// add scenes.
std::map<int, BuildEntry>& Build() {
  static std::map<int, BuildEntry> b;
  return b;
}
}  // namespace

void SceneManager::AddToBuild(int buildIndex, std::string name, SceneFn build) {
  Build()[buildIndex] = BuildEntry{std::move(name), std::move(build)};
}
void SceneManager::ClearBuild() { Build().clear(); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Build().size()); }

// Entries are tried in ascending build index, each against the whole path and then the bare file
// name, so of two scenes sharing a name the lower index is returned. No match gives -1.
int SceneManager::GetBuildIndexByScenePath(std::string_view path) {
  for (auto& [i, e] : Build()) {
    if (e.name == path) return i;
    // "Assets/Scenes/Game.scene" names the scene "Game".
    std::string_view p = path;
    if (auto s = p.find_last_of('/'); s != std::string_view::npos) p = p.substr(s + 1);
    if (auto d = p.find_last_of('.'); d != std::string_view::npos) p = p.substr(0, d);
    if (e.name == p) return i;
  }
  return -1;
}

bool SceneManager::LoadScene(int buildIndex) {
  auto it = Build().find(buildIndex);
  // An unknown index returns before anything is destroyed, so the current scene stays as it was.
  if (it == Build().end()) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
    return false;
  }
  // The roots to remove are gathered first because destroying a tree can change world::Roots()
  // during the loop. Each handle is tested again, since an earlier destruction may have taken that
  // object too.
  std::vector<Ref<GameObject>> old;
  for (GameObject* r : world::Roots())
    if (!r->keepAcrossLoads()) old.emplace_back(r);
  for (auto& r : old)
    if (r) Lifecycle::DestroyTreeImmediate(r.get());
  // Set before the builder runs, so code it calls already reads the new index.
  g_activeScene = buildIndex;
  SceneBuilder b(buildIndex);
  Lifecycle::OpenBatch();
  Guard(nullptr, "LoadScene", [&] { it->second.fn(b); });
  Lifecycle::CloseBatch();
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  if (!Build().count(buildIndex)) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
    return nullptr;
  }
  // Nothing is built yet: the operation stays at 0.9 until ProcessPendingSceneLoads runs the load
  // and completes it.
  op->SetProgress(0.9f);
  g_pendingLoads.emplace_back(buildIndex, op);
  return op;
}

int SceneManager::activeSceneIndex() { return g_activeScene; }
std::string SceneManager::activeSceneName() {
  auto it = Build().find(g_activeScene);
  return it == Build().end() ? std::string() : it->second.name;
}

void world::ProcessPendingSceneLoads() {
  // The queue is taken over whole, so a load requested while a scene is being built waits for the
  // next call instead of growing the vector under this loop.
  auto loads = std::move(g_pendingLoads);
  g_pendingLoads.clear();
  for (auto& [index, op] : loads) {
    SceneManager::LoadScene(index);
    op->Complete();
  }
}

GameObject* SceneBuilder::Object(std::string name) { return GameObject::Create(std::move(name)); }
GameObject* SceneBuilder::Object(std::string name, GameObject* parent) {
  GameObject* g = GameObject::Create(std::move(name));
  if (parent) g->transform()->SetParent(parent->transform(), false);
  return g;
}

}  // namespace engine
