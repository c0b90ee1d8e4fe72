#include "game/effect/bird_fly.h"

#include "game/controller/effect.h"

namespace {

// The three birds made with this one; none that is gone.
std::vector<engine::GameObject*> Others() {
  std::vector<engine::GameObject*> out;
  if (Effect* fx = Effect::ins.get())
    for (const auto* bird : {&fx->Bird2NewPrefab, &fx->bird4Prefab, &fx->bird5Prefab})
      if (*bird) out.push_back(bird->get());
  return out;
}

}  // namespace

void BirdFly::FlyGo() {
  // Before the first frame the animator has not been taken yet.
  if (!anim) anim = GetComponent<engine::Animator>();
  if (anim) anim->SetBool("fly", true);
  for (engine::GameObject* bird : Others())
    if (auto* a = bird->GetComponent<engine::Animator>()) a->SetBool("fly", true);
}

void BirdFly::disableGo() {
  const std::vector<engine::GameObject*> others = Others();
  engine::Destroy(gameObject());
  for (engine::GameObject* bird : others) engine::Destroy(bird);
}
