// The booster bar below the board: seven buttons with their count labels, the counter-boosters
// hidden in the dragon egg's place until the level's hazards show them, and the third slot's
// marker.
#include "engine/platform/ui.h"
#include "game/booster/booster_manager.h"
#include "game/controller/mn_project.h"
#include "game/scene/puzzle_scene.h"
#include "game/scene/ui_art.h"
#include "runtime/kit/kit.h"

namespace {

// The boosters sit in a row left of the launcher, above the waiting bubble; the last place is
// shared by the dragon egg and the counter-boosters.
constexpr float kBarY = -3.45f;
constexpr float kSpacing = 0.55f;
constexpr float kFirstX = -2.55f;

engine::GameObject* BoosterButtonObject(const char* name, engine::GameObject* bar, float x,
                                        const engine::Ref<BoosterButton::NodeInt>& count) {
  engine::GameObject* go = SceneChild(name, bar, {x, 0, 0});
  AddPicture(go, std::string("Booster_") + name);
  auto* button = go->AddComponent<engine::Button>();
  button->size = {kSpacing - 0.05f, 0.5f};
  auto* booster = go->AddComponent<BoosterButton>();
  booster->count = count;
  engine::GameObject* label = SceneChild("Count", go, {0.2f, -0.2f, 0});
  AddPicture(label, "CountBadge");
  booster->label = label->AddComponent<engine::Text>();
  rEri::kit::Connect(button->onClick, booster, &BoosterButton::Press);
  return go;
}

}  // namespace

void BuildBoosters(PuzzleScene& scene, engine::GameObject* root) {
  MnProject& p = *scene.project;
  engine::GameObject* bar = SceneChild("Boosters", root, {0, kBarY, 0});
  auto* boosters = bar->AddComponent<BoosterManager>();
  boosters->rainBow = BoosterButtonObject("RainbowBubble", bar, kFirstX, p.itemRainbow);
  boosters->superAim = BoosterButtonObject("SuperAim", bar, kFirstX + kSpacing, p.itemSuperAim);
  boosters->superSwap = BoosterButtonObject("SuperSwap", bar, kFirstX + 2 * kSpacing, p.itemSuperSwap);
  // The dragon egg and the three counter-boosters share one place.
  const float shared = kFirstX + 3 * kSpacing;
  boosters->dragonBubble = BoosterButtonObject("DragonEgg", bar, shared, p.itemDragonEgg);
  boosters->antiVillain = BoosterButtonObject("AntiVillain", bar, shared, p.itemAntiVillain);
  boosters->antiDeath = BoosterButtonObject("AntiDeath", bar, shared, p.itemAntiDeath);
  boosters->antiLaternDrain = BoosterButtonObject("AntiLanternDrain", bar, shared, p.itemAntiDrain);
  for (engine::GameObject* anti : {boosters->antiVillain.get(), boosters->antiDeath.get(), boosters->antiLaternDrain.get()})
    anti->SetActive(false);
  // At the controller's post-waiting slot (-1.6, -4.4).
  boosters->pointBubble2 = SceneChild("PointBubble2", bar, {-1.6f, -4.4f - kBarY, 0});
  boosters->pointBubble2->SetActive(false);
}
