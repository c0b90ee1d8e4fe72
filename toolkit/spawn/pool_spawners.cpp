#include "toolkit/spawn/pool_spawners.h"

#include "core/ext.h"
#include "engine/math.h"
#include "engine/platform/device.h"
#include "engine/platform/random.h"
#include "services/application/mn_pool.h"
#include "services/application/pool_self.h"

namespace rEri::ToolGameObject {
namespace {

// Places a fresh or pooled copy: the target's pose, then under `parent` keeping that pose, with
// the template's active state. A missing target places nothing.
engine::GameObject* Place(engine::GameObject* copy, const engine::GameObject* prefab, engine::Transform* target,
                          engine::Transform* parent, bool resetScale) {
  if (!copy) return nullptr;
  ExtTransform::SetTransform(copy->transform(), target, resetScale);
  copy->transform()->SetParent(parent, true);
  copy->SetActive(prefab->activeSelf());
  return copy;
}

// A copy from the pool placed under (or, with beside, next to) the target; none without a
// template, a target or a pool.
engine::GameObject* SpawnPooled(engine::GameObject* prefab, engine::Transform* target, bool beside, bool resetScale) {
  MnPool* pool = MnPool::ins.get();
  if (!prefab || !target || !pool) return nullptr;
  return Place(pool->Get(prefab), prefab, target, beside ? target->parent() : target, resetScale);
}

// Gives the live copy back, deferred while the owner is being disabled, and forgets it.
void ReturnPooled(engine::Ref<engine::GameObject>& temp, const engine::Ref<engine::GameObject>& prefab,
                  bool inDisable) {
  engine::GameObject* copy = temp.get();
  temp.reset();
  if (!copy) return;  // destroyed meanwhile
  if (MnPool* pool = MnPool::ins.get()) pool->Add(prefab.get(), copy, inDisable);
}

}  // namespace

bool PoolChild::Register(bool value) {
  const bool playing = engine::Device().isPlaying;
  if (value) {
    if (temp) return true;
    engine::GameObject* source = prefab.get();
    engine::Transform* under = target.get();
    if (playing) {
      temp = SpawnPooled(source, under, false, resetScale);
    } else if (source && under) {
      temp = Place(engine::Instantiate(source), source, under, under, resetScale);
    }
    return true;
  }
  if (!playing) {
    engine::DestroyImmediate(temp);
    temp.reset();
    return false;
  }
  ReturnPooled(temp, prefab, baseMono.inDisable);
  return false;
}

bool PoolSibling::Register(bool value) {
  if (value) {
    if (!temp) temp = SpawnPooled(prefab.get(), target.get(), true, resetScale);
    return true;
  }
  ReturnPooled(temp, prefab, baseMono.inDisable);
  return false;
}

bool RandomPoolChild::Register(bool value) {
  if (value) {
    if (temp || array.empty()) return true;
    prefab = array[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(array.size())))];
    temp = SpawnPooled(prefab.get(), target.get(), false, resetScale);
    return true;
  }
  ReturnPooled(temp, prefab, baseMono.inDisable);
  return false;
}

}  // namespace rEri::ToolGameObject

namespace rEri::ToolPool {

bool PoolAdd::Register(bool on) {
  if (!on) return false;
  MnPool* pool = MnPool::ins.get();
  if (!pool) return true;
  for (const engine::Ref<engine::GameObject>& entry : value) {
    engine::GameObject* prefab = entry.get();
    if (!prefab) continue;
    for (int i = 0; i < count; ++i) {
      engine::Transform* parent = pool->container.get();
      const engine::Vector3 at = parent ? parent->position() : engine::Vector3::zero;
      engine::GameObject* copy = engine::Instantiate(prefab, at, engine::Quaternion::identity, parent);
      if (!copy) break;  // an uncopyable template was reported by the copy itself
      if (auto* back = copy->GetComponentInChildren<PoolSelf>(true)) back->prefab = prefab;
      pool->Add(prefab, copy, false);
    }
  }
  return true;
}

}  // namespace rEri::ToolPool
