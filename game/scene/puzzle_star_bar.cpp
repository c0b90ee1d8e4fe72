/*
 * Builds the level's star bar under the gameplay object: a frame, a fill picture that starts
 * empty, and three flag tweens and three hidden stars handed to MnBarStar by index.
 */
#include "engine/platform/ui.h"
#include "game/map/mn_bar_star.h"
#include "game/scene/puzzle_scene.h"
#include "game/scene/ui_art.h"
#include "toolkit/tween/tween_variants.h"

void BuildStarBar(PuzzleScene&, engine::GameObject* gameplay) {
  engine::GameObject* root = SceneChild("StarBar", gameplay, {0, 4.8f, 0});
  auto* bar = root->AddComponent<MnBarStar>();
  AddPicture(root, "StarBarFrame");
  auto* image = AddPicture(SceneChild("Bar", root), "StarBarFill");
  image->fillAmount(0);
  bar->barStar = image;
  constexpr float kLength = 3;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    engine::GameObject* flagObject = SceneChild(("Flag" + n).c_str(), root);
    auto* flag = flagObject->AddComponent<rEri::ToolTween::TweenLocalPosition>();
    flag->target = flagObject->transform();
    // The path runs the whole length of the bar, centred on the root: with kLength 3 it goes from
    // x = -1.5 to x = 1.5.
    flag->from = {-kLength / 2, 0, 0};
    flag->to = {kLength / 2, 0, 0};
    flag->isClamped = true;
    bar->StarTargetFlags[i] = flag;
    engine::GameObject* star = SceneChild(("Star" + n).c_str(), root);
    AddPicture(star, "Star");
    star->SetActive(false);
    bar->StarDisplayGame[i] = star;
  }
}
