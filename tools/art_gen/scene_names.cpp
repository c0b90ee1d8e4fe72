#include "tools/art_gen/scene_names.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/platform/media.h"
#include "engine/platform/texture.h"
#include "game/level/global_data.h"
#include "game/scene/game_reset.h"
#include "game/scene/puzzle_scene.h"

namespace art_gen {

namespace {

// Reads every live object's name by instance id: ids are handed out in order, so a fresh object
// bounds the range.
void ReadLiveNames(SceneNames& out) {
  engine::Object* probe = engine::New<engine::Sprite>();
  const int last = probe->GetInstanceID();
  engine::DestroyImmediate(probe);
  for (int id = 1; id < last; ++id) {
    engine::Object* o = engine::ObjectStore::Find(id);
    if (!o || o->name().empty()) continue;
    if (dynamic_cast<engine::Sprite*>(o)) out.sprites.insert(o->name());
    else if (dynamic_cast<engine::AudioClip*>(o)) out.clips.insert(o->name());
  }
}

}  // namespace

SceneNames CollectSceneNames() {
  SceneNames names;
  // Each scene on a fresh engine, as a load would have it; no level file is read.
  for (void (*build)() : {+[] { BuildBootScene(); }, +[] { BuildMapScene(1); }, +[] { BuildPuzzleScene(); }}) {
    ResetGameRun();
    GlobalData::DataLoaded = true;
    GlobalData::lstTutorial.emplace_back();
    build();
    ReadLiveNames(names);
  }
  ResetGameRun();
  return names;
}

const std::set<std::string>& UiSpriteNames() {
  static const std::set<std::string> names = {
      "Background", "MapBackground", "Launcher",
      "LanternRed", "LanternBlue", "LanternGreen", "LanternYellow",
      "LanternWaterRed", "LanternWaterBlue", "LanternWaterGreen", "LanternWaterYellow",
      "Booster_RainbowBubble", "Booster_SuperAim", "Booster_SuperSwap", "Booster_DragonEgg",
      "Booster_AntiVillain", "Booster_AntiDeath", "Booster_AntiLanternDrain",
      "StarBarFrame", "StarBarFill", "Star", "StarEmpty",
      "MapButton", "MapButtonLocked", "MapButtonWon",
      "Panel", "PanelButton", "AimDot", "TutorialArrow", "TutorialCat", "CounterBox",
      "HelpCard", "CountBadge"};
  return names;
}

std::set<std::string> NeededSprites() {
  std::set<std::string> all = CollectSceneNames().sprites;
  all.insert(UiSpriteNames().begin(), UiSpriteNames().end());
  return all;
}

}  // namespace art_gen
