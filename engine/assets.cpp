// Shared data assets: loaded once, entries at load and at unload.
#include "engine/scene.h"

#include "engine/internal/guard.h"

namespace engine {

namespace {
using detail::Guard;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Assets
namespace {
// Built on the first call, so it is ready even for a registration made during static
// initialisation.
std::vector<std::pair<std::string, Ref<Asset>>>& AssetTable() {
  static std::vector<std::pair<std::string, Ref<Asset>>> t;
  return t;
}
}  // namespace

// Register does not reject a repeated name: the earliest entry whose link still holds wins, hiding
// later ones.
Asset* Assets::FindAny(const std::string& name) {
  for (auto& [n, a] : AssetTable())
    if (n == name && a) return a.get();
  return nullptr;
}

void Assets::Register(const std::string& name, Asset* a) { AssetTable().emplace_back(name, Ref<Asset>(a)); }

void Assets::Start(Asset* a) {
  // The flag is set before the hook, so a Start from inside Awake does not run Awake again.
  if (!a->awoken_) {
    a->awoken_ = true;
    Guard(a, "Awake", [&] { a->Awake(); });
  }
  Enable(a);
}

void Assets::Enable(Asset* a) {
  if (!a || !a->IsAlive() || a->assetEnabled_) return;
  a->assetEnabled_ = true;
  Guard(a, "OnEnable", [&] { a->OnEnable(); });
}

void Assets::Disable(Asset* a) {
  if (!a || !a->IsAlive() || !a->assetEnabled_) return;
  a->assetEnabled_ = false;
  Guard(a, "OnDisable", [&] { a->OnDisable(); });
}

void Assets::Unload(Asset* a) {
  if (!a || !a->IsAlive()) return;
  Disable(a);
  Guard(a, "OnDestroy", [&] { a->OnDestroy(); });
  // OnDestroy may itself have unloaded this asset; Kill and Retire must not then run a second
  // time.
  if (!a->IsAlive()) return;
  auto& t = AssetTable();
  std::erase_if(t, [&](auto& e) { return e.second.get() == a; });
  ObjectStore::Kill(a);
  ObjectStore::Retire(a);
}

void Assets::UnloadAll() {
  // Disable entries first, then destruction entries, both in load order.
  auto t = AssetTable();
  for (auto& [n, a] : t)
    if (a) Disable(a.get());
  // Looping over the copy matters here: Unload erases from the live table, which would invalidate
  // the loop's iterators.
  for (auto& [n, a] : t)
    if (a) Unload(a.get());
  AssetTable().clear();
}

}  // namespace engine
