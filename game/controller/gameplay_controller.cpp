#include "game/controller/gameplay_controller.h"

#include <algorithm>
#include <cmath>

#include "core/ext.h"
#include "engine/log.h"
#include "engine/platform/animation.h"
#include "engine/platform/camera.h"
#include "engine/platform/device.h"
#include "engine/platform/renderer.h"
#include "game/board/bubble_board.h"
#include "game/booster/booster_manager.h"
#include "game/cannon/cannon_bubble_manager.h"
#include "game/controller/game_manager.h"
#include "game/controller/mn_project.h"
#include "game/controller/mn_sfx.h"
#include "game/lantern/bottle.h"
#include "game/level/global_data.h"
#include "game/map/mn_bar_star.h"
#include "game/ref_list.h"

// --- kill and drop lists ----------------------------------------------------------------------

void GameplayController::AddBubbleToKillList(Bubble* b) {
  if (!b || ref_list::Contains(KillList, b) || ref_list::Contains(DropList, b)) return;
  b->markedToKill = true;
  KillList.emplace_back(b);
  ++killListed;
}

void GameplayController::AddBubbleToDropList(Bubble* b) {
  if (!b || ref_list::Contains(KillList, b) || ref_list::Contains(DropList, b)) return;
  b->markedToKill = true;
  DropList.emplace_back(b);
  ++dropListed;
}

engine::Vector3 GameplayController::CalculateLowestPosition(const std::vector<engine::Ref<Bubble>>& list) {
  engine::Vector3 lowest{0, 0, 0};
  bool first = true;
  for (const auto& ref : list) {
    const Bubble* b = ref.get();
    if (!b) continue;
    const engine::Vector3 p = b->transform()->position();
    if (first || p.y < lowest.y) lowest = {p.x, p.y - 0.2f, p.z - 1};
    first = false;
  }
  return lowest;
}

engine::Routine GameplayController::ExecuteBubbleLists() {
  engine::Vector3 lowest = CalculateLowestPosition(KillList);
  const int killLength = static_cast<int>(KillList.size());
  const int dropLength = static_cast<int>(DropList.size());
  while (WAIT_TO_KILL) co_await engine::NextFrame();

  for (std::size_t i = 0; i < KillList.size(); ++i) {
    Bubble* b = KillList[i].get();
    if (!b) continue;
    const bool last = i + 1 == KillList.size();
    StartCoroutine(last ? b->Kill(lowest, killLength) : b->Kill({0, 0, 0}, -1));
  }
  KillList.clear();

  if (!DropList.empty()) {
    const Bubble* first = DropList.front().get();
    const engine::Vector3 at = first ? first->transform()->position() : engine::Vector3{0, 0, 0};
    lowest = {at.x, -1.52f, at.z};
    co_await engine::WaitForSeconds{DROP_DELAY_TIME};
    DROP_DELAY_TIME = 0;
    for (std::size_t i = DropList.size(); i-- > 0;) {
      Bubble* b = DropList[i].get();
      if (!b) continue;
      const bool last = i + 1 == DropList.size();
      StartCoroutine(last ? b->Drop(lowest, dropLength) : b->Drop({0, 0, 0}, -1));
    }
  }
  DropList.clear();
}

// --- score and goal ---------------------------------------------------------------------------

void GameplayController::GiveBubblePoint(int point) {
  MnProject* project = MnProject::ins.get();
  if (project && project->scoreCurrent) project->scoreCurrent->ValueAdd(point);
  if (MnBarStar* bar = MnBarStar::ins.get()) bar->UpdateScore();
  needUpdateHUD = true;
}

void GameplayController::AddRescuedKidBubble() {
  MnProject* project = MnProject::ins.get();
  if (project && project->goalCurrent) project->goalCurrent->ValueAdd(1);
  needUpdateHUD = true;
}

// --- lanterns ---------------------------------------------------------------------------------

void GameplayController::UpdateBottleStatus(int bubbleType, bool isForced) {
  static const char* const kClips[] = {"BlueActive", "RedActive", "YellowActive", "GreenActive"};
  Bottle* bottle = Bottle::ins.get();
  if (bottle && bubbleType >= 0 && bubbleType <= 3) {
    const GameManager* m = GameManager::ins.get();
    const float fills[] = {m ? m->horzFill : 0, m ? m->bombFill : 0, m ? m->fireFill : 0, m ? m->snakeFill : 0};
    const engine::Ref<engine::Animation> anims[] = {bottle->blueAnim, bottle->redAnim, bottle->yellowAnim,
                                                     bottle->greenAnim};
    StartCoroutine(FillLantern(bubbleType, fills[bubbleType], anims[bubbleType], kClips[bubbleType], isForced));
  }
  engine::Debug::Log("Sfx-LanternFill");
}

engine::Routine GameplayController::FillLantern(int colour, float fill, engine::Ref<engine::Animation> anim,
                                                std::string animationName, bool isForced) {
  engine::Ref<Bottle> bottle = Bottle::ins.get();
  if (!bottle || colour < 0 || colour > 3) co_return;
  float speed = 0.005f;
  if (bottle->fillAmount[colour] >= 1) co_return;
  if (isForced) {
    bottle->fillAmount[colour] = 1;
  } else {
    float added = 0;
    while (added <= fill) {
      float& amount = bottle->fillAmount[colour];
      amount = std::min(1.0f, amount + speed);
      added += speed;
      if (amount > 0.8f) speed = 0.01f;
      co_await engine::NextFrame();
      if (!bottle) co_return;
    }
  }
  if (bottle->fillAmount[colour] >= 0.95f && anim) anim->Play(animationName);
}

void GameplayController::PopLanternFill(int ID, engine::Vector3 position) {
  Bottle* bottle = Bottle::ins.get();
  if (!bottle || ID < 0 || ID > 3) return;
  const engine::Ref<engine::GameObject> effects[] = {bottle->blueEffect, bottle->redEffect, bottle->yellowEffect,
                                                      bottle->greenEffect};
  StartCoroutine(bottle->PopLanternFill(ID, position, effects[ID]));
}

// --- power-ups, loaded element --------------------------------------------------------------

void GameplayController::PowerUp(int id) {
  if (id == 2) {
    _arrowUpgraded = true;
    return;
  }
  if (id != 0 && id != 1) return;
  Bubble* b = _loadedBubble ? _loadedBubble.get() : _waitingBubble.get();
  if (b) b->SetBubbleColor(id == 1 ? 26 : 27, 0, false, 0, -1);
}

void GameplayController::UpdateLoadedBubble(int bubbleId) {
  Bubble* b = _loadedBubble.get();
  if (!b) return;
  b->transform()->localScale({1, 1, 1});
  if (b->ShowingPart)
    if (auto* r = b->ShowingPart->GetComponent<engine::SpriteRenderer>()) r->enabled(false);
  b->AttachFire2(bubbleId);
  b->UpdateEffectID(bubbleId);
}

void GameplayController::IncreaseResource() {
  GameManager* m = GameManager::ins.get();
  if (!m) return;
  m->CurrentResource += 1;
  needUpdateHUD = true;
  if (m->CurrentResource >= m->RequiredResource && GlobalData::gameMode == GlobalData::GameMode::PUZZLE_MODE &&
      bubbleBoard)
    bubbleBoard->DropEveryThing();
}
void GameplayController::SetComboCount(int inc) {
  if (GameManager* m = GameManager::ins.get()) m->ComboCount = inc;
}
engine::Routine GameplayController::ToogleBlurBubbles(bool, float) { co_return; }
