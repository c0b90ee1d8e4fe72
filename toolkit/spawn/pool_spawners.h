#pragma once
// Spawners that keep one pooled copy under or beside a target while they are registered, and the
// component that fills the pool ahead of time. A copy goes back to the queue of the template it
// came from; a return made while the component is being disabled waits for the pool's next frame.
#include <vector>

#include "core/lifecycle.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace rEri::ToolGameObject {

// One live copy of `prefab` under `target` while registered, with the template's active state.
// Outside play (Device().isPlaying false) it makes and destroys plain copies instead.
class PoolChild : public BaseRegister {
 public:
  engine::Ref<engine::Transform> target;
  bool resetScale = true;
  engine::Ref<engine::GameObject> prefab;
  engine::Ref<engine::GameObject> temp;  // the live copy
  const char* TypeName() const override { return "PoolChild"; }

  bool Register(bool value) override;
};

// One live copy of `prefab` beside `target` (under the target's parent) while registered.
class PoolSibling : public BaseRegister {
 public:
  engine::Ref<engine::Transform> target;
  bool resetScale = true;
  engine::Ref<engine::GameObject> prefab;
  engine::Ref<engine::GameObject> temp;
  const char* TypeName() const override { return "PoolSibling"; }

  bool Register(bool value) override;
};

// One live copy under `target` of a template drawn from `array` at each spawn; `prefab` is the
// template drawn, so the copy returns to that template's queue.
class RandomPoolChild : public BaseRegister {
 public:
  engine::Ref<engine::Transform> target;
  bool resetScale = true;
  std::vector<engine::Ref<engine::GameObject>> array;
  engine::Ref<engine::GameObject> prefab;
  engine::Ref<engine::GameObject> temp;
  const char* TypeName() const override { return "RandomPoolChild"; }

  bool Register(bool value) override;
};

}  // namespace rEri::ToolGameObject

namespace rEri::ToolPool {

// On each registration, queues `count` copies of every template of `value`, in order. Each copy
// records its template in its PoolSelf, so it can send itself back after use.
class PoolAdd : public BaseRegister {
 public:
  std::vector<engine::Ref<engine::GameObject>> value;
  int count = 0;
  const char* TypeName() const override { return "PoolAdd"; }

  bool Register(bool value) override;
};

}  // namespace rEri::ToolPool
