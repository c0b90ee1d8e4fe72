/*
 * Makes fresh copies of a template and, for the child and sibling spawners, tracks the live one in
 * temp. Spawn first removes the old copy when destroy is set, then creates, places and records the
 * new one. RandomSpawnChild keeps no record, so its copies pile up with each call.
 */
#include "toolkit/spawn/spawners.h"

#include "core/ext.h"
#include "engine/platform/device.h"
#include "engine/platform/random.h"

namespace rEri::ToolGameObject {
namespace {

// Destroys the live copy (at once when asked) and forgets it.
void DestroyLive(engine::Ref<engine::GameObject>& temp, bool immediate) {
  engine::GameObject* copy = temp.get();
  // A deferred destroy leaves the object alive until the frame ends, so temp must be cleared here;
  // otherwise the Spawn that asked for the removal would find it set and make nothing.
  temp.reset();
  if (!copy) return;
  if (immediate)
    engine::DestroyImmediate(copy);
  else
    engine::Destroy(copy);
}

}  // namespace

void SpawnChild::Spawn() {
  if (destroy) Destroy();
  engine::GameObject* source = prefab.get();
  engine::Transform* under = target.get();
  // With destroy off, a copy that still lives makes this call do nothing.
  if (temp || !source || !under) return;
  engine::GameObject* copy = engine::Instantiate(source, under->position(), under->rotation(), under);
  if (!copy) return;
  copy->transform()->SetParent(under, true);
  ExtTransform::ResetTransform(copy->transform(), resetScale);
  temp = copy;
}

void SpawnChild::Spawn(engine::GameObject* template_) {
  // The template stays in prefab, so later calls without an argument use it too.
  prefab = template_;
  Spawn();
}

// Outside play the copy goes at once, whatever destroyImmediate says.
void SpawnChild::Destroy() { DestroyLive(temp, destroyImmediate || !engine::Device().isPlaying); }

void SpawnChild::SetActive(bool value) {
  if (!isMy && !spawnMulti) return;
  if (value)
    Spawn();
  else
    Destroy();
}

void SpawnSibling::Spawn() {
  if (destroy) Destroy();
  engine::GameObject* source = prefab.get();
  engine::Transform* beside = target.get();
  if (temp || !source || !beside) return;
  engine::Transform* parent = beside->parent();
  engine::GameObject* copy = engine::Instantiate(source, beside->position(), beside->rotation(), parent);
  if (!copy) return;
  // The pose is set before the parent, and SetParent is told to keep the world pose, so the copy
  // stays on the sibling.
  ExtTransform::SetTransform(copy->transform(), beside, resetScale);
  copy->transform()->SetParent(parent, true);
  temp = copy;
}

void SpawnSibling::Spawn(engine::GameObject* template_) {
  prefab = template_;
  Spawn();
}

void SpawnSibling::Destroy() { DestroyLive(temp, destroyImmediate); }

void RandomSpawnChild::Call() {
  if (array.empty()) return;
  // The empty check above keeps the range valid; the index has to stay below the size, so three
  // templates give 0, 1 or 2.
  engine::GameObject* source =
      array[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(array.size())))].get();
  engine::Transform* own = transform();
  if (!source || !own) return;
  engine::GameObject* copy = engine::Instantiate(source, own->position(), own->rotation(), nullptr);
  if (!copy) return;
  copy->transform()->SetParent(own, true);
  ExtTransform::ResetTransform(copy->transform(), true);
}

}  // namespace rEri::ToolGameObject
