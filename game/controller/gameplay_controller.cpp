/*
 * Lists bubbles to pop or drop, plays both lists out, and passes points, rescues and resources on
 * to the level state. The two add methods share one membership test, so a bubble they list sits in
 * one list at most. ExecuteBubbleLists starts the pops first and the drops after a delay, and
 * empties each list once its coroutines are started. The scoring methods raise needUpdateHUD
 * rather than refresh the HUD themselves.
 */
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
  if (!b || IsKillOrDropListed(b)) return;
  b->markedToKill = true;
  ref_list::AppendAt(KillList, b, b->killSlot);
  ++killListed;
}

void GameplayController::AddBubbleToDropList(Bubble* b) {
  if (!b || IsKillOrDropListed(b)) return;
  b->markedToKill = true;
  ref_list::AppendAt(DropList, b, b->dropSlot);
  ++dropListed;
}

bool GameplayController::IsKillOrDropListed(const Bubble* b) const {
  return ref_list::InSlot(KillList, b, b->killSlot) || ref_list::InSlot(DropList, b, b->dropSlot);
}

engine::Vector3 GameplayController::CalculateLowestPosition(const std::vector<engine::Ref<Bubble>>& list) {
  engine::Vector3 lowest{0, 0, 0};
  bool first = true;
  for (const auto& ref : list) {
    const Bubble* b = ref.get();
    if (!b) continue;
    const engine::Vector3 p = b->transform()->position();
    // The stored y is already 0.2 down and the next bubble's raw y is compared with it: after 1.0
    // stores 0.8, a bubble at 0.9 is passed over and one at 0.7 stores 0.5.
    if (first || p.y < lowest.y) lowest = {p.x, p.y - 0.2f, p.z - 1};
    first = false;
  }
  return lowest;
}

engine::Routine GameplayController::ExecuteBubbleLists() {
  engine::Vector3 lowest = CalculateLowestPosition(KillList);
  // Position and counts are taken before the wait, so bubbles listed while WAIT_TO_KILL holds are
  // still popped or dropped but are not in these counts.
  const int killLength = static_cast<int>(KillList.size());
  const int dropLength = static_cast<int>(DropList.size());
  while (WAIT_TO_KILL) co_await engine::NextFrame();

  for (std::size_t i = 0; i < KillList.size(); ++i) {
    Bubble* b = KillList[i].get();
    if (!b) continue;
    const bool last = i + 1 == KillList.size();
    // The bubble in the last slot carries the position and count for the whole list; the others
    // get -1 in place of a count.
    StartCoroutine(last ? b->Kill(lowest, killLength) : b->Kill({0, 0, 0}, -1));
  }
  KillList.clear();

  if (!DropList.empty()) {
    const Bubble* first = DropList.front().get();
    const engine::Vector3 at = first ? first->transform()->position() : engine::Vector3{0, 0, 0};
    lowest = {at.x, -1.52f, at.z};
    co_await engine::WaitForSeconds{DROP_DELAY_TIME};
    // The delay is static, so it is used up here; a later run waits only if something sets it
    // again.
    DROP_DELAY_TIME = 0;
    // Runs backwards, so the bubble that carries the list's position and count starts first.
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

void GameplayController::IncreaseResource() {
  GameManager* m = GameManager::ins.get();
  if (!m) return;
  m->CurrentResource += 1;
  needUpdateHUD = true;
  // Tested after the increment: with RequiredResource at 2, the second resource drops the board,
  // in puzzle mode only.
  if (m->CurrentResource >= m->RequiredResource && GlobalData::gameMode == GlobalData::GameMode::PUZZLE_MODE &&
      bubbleBoard)
    bubbleBoard->DropEveryThing();
}
void GameplayController::SetComboCount(int inc) {
  if (GameManager* m = GameManager::ins.get()) m->ComboCount = inc;
}
