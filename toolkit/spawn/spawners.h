#pragma once
// Spawners of fresh copies: one live copy under or beside a target, driven by calls (and, for
// SpawnChild, by its activation when the object belongs to the local player), and a spawner of
// untracked copies of a randomly drawn template.
#include <vector>

#include "core/lifecycle.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace rEri::ToolGameObject {

// With `destroy` set each spawn replaces the live copy; without it a spawn while a copy lives
// does nothing. Activation spawns and deactivation despawns only on the local player's objects,
// or everywhere with `spawnMulti`.
class SpawnChild : public BaseMono {
 public:
  engine::Ref<engine::Transform> target;
  bool resetScale = true;
  bool destroy = true;
  bool destroyImmediate = false;
  engine::Ref<engine::GameObject> prefab;
  engine::Ref<engine::GameObject> temp;  // the live copy
  bool spawnMulti = false;
  const char* TypeName() const override { return "SpawnChild"; }

  void Spawn();
  void Spawn(engine::GameObject* template_);
  // Despawns: destroys the live copy (at the end of the frame unless destroyImmediate).
  void Destroy();

 protected:
  void SetActive(bool value) override;
};

// The same beside the target (under the target's parent), taking the target's pose; calls only.
class SpawnSibling : public BaseM {
 public:
  engine::Ref<engine::Transform> target;
  bool resetScale = true;
  bool destroy = true;
  bool destroyImmediate = false;
  engine::Ref<engine::GameObject> prefab;
  engine::Ref<engine::GameObject> temp;
  const char* TypeName() const override { return "SpawnSibling"; }

  void Spawn();
  void Spawn(engine::GameObject* template_);
  void Destroy();
};

// Call(): a copy of a template drawn from `array`, under this object at its local origin.
// Copies are not tracked.
class RandomSpawnChild : public BaseM {
 public:
  std::vector<engine::Ref<engine::GameObject>> array;
  const char* TypeName() const override { return "RandomSpawnChild"; }

  void Call();
};

}  // namespace rEri::ToolGameObject
