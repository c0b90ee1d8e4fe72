#pragma once
// Engine-internal shared state between the object model and the frame loop.
#include <vector>

namespace engine {
class GameObject;
class Component;
namespace world {
std::vector<GameObject*>& Roots();
void RemoveRoot(GameObject* go);
void AddRoot(GameObject* go);
int ActiveSceneIndex();
void ClearScenes();                  // forget the active scene (reset)
void ProcessPendingSceneLoads();     // frame phase 3
void DestroyAllObjectsImmediate();   // shutdown: every root, kept ones too
void ClearLifecycleQueues();
}  // namespace world
}  // namespace engine
