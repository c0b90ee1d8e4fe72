#pragma once
// Engine-internal shared state between the object model and the frame loop.
#include <vector>

#include "engine/object.h"

namespace engine {
class GameObject;
class Component;
namespace world {
std::vector<GameObject*>& Roots();
void RemoveRoot(GameObject* go);
void AddRoot(GameObject* go);
int ActiveSceneIndex();
void ClearScenes();                  // forget the active scene (reset)
void ProcessPendingSceneLoads();     // the SceneLoad phase
void DestroyAllObjectsImmediate();   // shutdown: every root, kept ones too
void ClearLifecycleQueues();
// The components of an object as links, for walks whose entries may destroy them.
std::vector<Ref<Component>> ComponentRefs(const GameObject* g);
}  // namespace world
}  // namespace engine
