#include "game/lantern/bottle.h"

#include <algorithm>
#include <string>

#include "game/controller/game_manager.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_prefab.h"

namespace {

// Colour indexes in the bar's order of work: red, yellow, green, blue.
constexpr int kOrder[] = {1, 2, 3, 0};
const char* const kNames[] = {"Blue", "Red", "Yellow", "Green"};

float Increment(int colour) {
  const GameManager* m = GameManager::ins.get();
  if (!m) return 0;
  const float fills[] = {m->horzFill, m->bombFill, m->fireFill, m->snakeFill};
  return fills[colour];
}

}  // namespace

void Bottle::DrainLanterns() {
  Bottle* bar = ins.get();
  if (!bar) return;
  ++bar->drainCount;
  for (int colour : kOrder) {
    if (Increment(colour) > 0) bar->StartCoroutine(bar->Reset(colour));
  }
}

engine::Routine Bottle::Reset(int colour) {
  if (colour < 0 || colour > 3) co_return;
  while (fillAmount[colour] > 0) {
    fillAmount[colour] = std::max(0.0f, fillAmount[colour] - 0.02f);
    co_await engine::WaitForSeconds{0.02f};
  }
}

void Bottle::ShowBottles() {
  const engine::Ref<engine::GameObject> lanterns[] = {bottleBlue, bottleRed, bottleYellow, bottleGreen};
  for (int colour : kOrder) {
    if (Increment(colour) > 0 && lanterns[colour]) lanterns[colour]->SetActive(true);
  }
}

void Bottle::AppearBottles() {
  const engine::Ref<engine::Animation> anims[] = {blueAnim, redAnim, yellowAnim, greenAnim};
  for (int colour : kOrder) {
    if (Increment(colour) > 0 && anims[colour]) anims[colour]->Play(std::string(kNames[colour]) + "Appear");
  }
}

engine::Routine Bottle::PopLanternFill(int ID, engine::Vector3 position, engine::Ref<engine::GameObject> effect) {
  if (ID < 0 || ID > 3) co_return;
  if (effect) {
    effect->SetActive(true);
    effect->transform()->position(position);
  }
  co_await engine::WaitForSeconds{0.3f};
  engine::Ref<engine::GameObject> particle;
  if (const MnPrefab* prefab = MnPrefab::ins.get()) {
    const MnPrefab::Tpl templates[] = {prefab->BlueParticle, prefab->RedParticle, prefab->YellowParticle,
                                       prefab->GreenParticle};
    if (templates[ID]) {
      particle = engine::Instantiate(templates[ID].get(), position, engine::Quaternion::identity);
      particle->SetActive(true);
    }
  }
  co_await engine::WaitForSeconds{1.3f};
  if (GameplayController* c = GameplayController::ins.get()) c->UpdateBottleStatus(ID, true);
  if (effect) effect->SetActive(false);
  if (particle) engine::Destroy(particle.get(), 0.5f);
}
