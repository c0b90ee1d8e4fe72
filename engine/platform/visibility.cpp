#include "engine/platform/visibility.h"

#include <algorithm>
#include <map>
#include <vector>

namespace engine {
namespace {

// Renderer id -> ids of the cameras that see it. Ids are never reused, so a destroyed renderer's
// entry is only dead weight.
std::map<int, std::vector<int>>& Views() {
  static std::map<int, std::vector<int>> views;
  return views;
}

void Tell(Component* renderer, bool visible) {
  GameObject* go = renderer->gameObject();
  if (!go) return;
  std::vector<Ref<Component>> heard;
  for (Component* c : go->components()) heard.emplace_back(c);
  // A hook may destroy the object or add components: each is called through its own handle.
  for (const Ref<Component>& c : heard)
    if (c) Lifecycle::CallVisibility(c.get(), visible);
}

}  // namespace

void RendererVisibility::Report(Component* renderer, const Component* camera, bool seen) {
  if (!renderer || !renderer->IsAlive() || !camera) return;
  std::vector<int>& cameras = Views()[renderer->GetInstanceID()];
  const int id = camera->GetInstanceID();
  const auto at = std::find(cameras.begin(), cameras.end(), id);
  if (seen == (at != cameras.end())) return;
  if (seen) {
    cameras.push_back(id);
    if (cameras.size() == 1) Tell(renderer, true);
  } else {
    cameras.erase(at);
    if (cameras.empty()) Tell(renderer, false);
  }
}

bool RendererVisibility::IsVisible(const Component* renderer) {
  if (!renderer) return false;
  const auto found = Views().find(renderer->GetInstanceID());
  return found != Views().end() && !found->second.empty();
}


}  // namespace engine
