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
#include "game/ref_list.h"

namespace {

void Hide(engine::Ref<Bubble>& slot) {
  if (Bubble* b = slot.get()) b->gameObject()->SetActive(false);
  slot.reset();
}

}  // namespace

// --- start ------------------------------------------------------------------------------------

void GameplayController::Started() {
  callStarted = false;
  isSuperAim_ = false;
  if (MnProject* project = MnProject::ins.get()) project->countBubbleThrow = 0;
  StartGame();
}

void GameplayController::UpdateWalls() {
  const engine::Camera* camera = engine::Camera::main();
  const int height = engine::Screen::height();
  if (!camera || height <= 0) return;
  const float ratio = static_cast<float>(engine::Screen::width()) / static_cast<float>(height);
  const float x = std::min(ratio, 0.5f) * camera->orthographicSize();
  LeftWall = 0.1f - x;
  RightWall = x - 0.1f;
  // The colliders' inner faces sit on the walls.
  if (LeftWallObject) {
    engine::Vector3 p = LeftWallObject->position();
    p.x = LeftWall - 0.1f;
    LeftWallObject->position(p);
  }
  if (RightWallObject) {
    engine::Vector3 p = RightWallObject->position();
    p.x = RightWall + 0.1f;
    RightWallObject->position(p);
  }
}

void GameplayController::StartGame() {
  UpdateWalls();
  const float x = RightWall + 0.1f;
  if (engine::Camera::main() && x > 0) {
    Bubble::BUBBLE_RADIUS = 2 * x / 12;
    Bubble::BUBBLE_SCALE = Bubble::BUBBLE_RADIUS / 0.6f;
    Bubble::BUBBLE_COLLIDE_RADIUS = Bubble::BUBBLE_RADIUS - 0.14f;
  }
  MnProject* project = MnProject::ins.get();
  GameManager* manager = GameManager::ins.get();
  if (GlobalData::gameMode == GlobalData::GameMode::PUZZLE_MODE) {
    if (project && project->scoreCurrent) project->scoreCurrent->Value(0);
    if (manager) manager->RequiredResource = 1;
    if (!ModePuzzlePrefab || !BoardAttachPoint) {
      rEri::yDebug::LogExceptionFormat(this, "GameplayController:StartGame:NoBoardTemplate");
      return;
    }
    engine::GameObject* board = engine::Instantiate(ModePuzzlePrefab.get(), BoardAttachPoint.get());
    board->SetActive(true);
    bubbleBoard = board->GetComponent<BubbleBoard>();
    if (!bubbleBoard) {
      rEri::yDebug::LogExceptionFormat(this, "GameplayController:StartGame:NoBubbleBoard");
      return;
    }
    bubbleBoard->InitBubbleBoard();
    if (const MapData* data = bubbleBoard->GetMapData()) {
      BUBBLE_SHOOT = data->moves;
      if (manager) {
        manager->bombFill = data->bombFill;
        manager->horzFill = data->horzFill;
        manager->snakeFill = data->snakeFill;
        manager->fireFill = data->fireFill;
        manager->forcedFirstBubble = data->forcedFirstBubble;
        manager->forcedSecondBubble = data->forcedSecondBubble;
        manager->StarTargets = data->targets;
      }
      if (project && project->goalTarget) project->goalTarget->Value(data->target);
    }
    if (Bottle* bottle = Bottle::ins.get()) bottle->ShowBottles();
  }
  needUpdateHUD = true;
  gameEnded = false;
  // The start sequences (camera pan, "Ready Go!") are not built: play begins at once.
  gameStarted = true;
  callStarted = true;
}

// --- frame step -------------------------------------------------------------------------------

void GameplayController::Update() {
  if (!callStarted) return;
  if (gameStarted && !gameEnded && NeedUpdateFlyingBubbles) {
    UpdateFlyingBubbles();
    NeedUpdateFlyingBubbles = false;
  }
  if (NeedExecutingBubbleList) {
    StartCoroutine(ExecuteBubbleLists());
    NeedExecutingBubbleList = false;
  }
  if (NeedUpdateQuestionBubble) {
    StartCoroutine(UpdateQuestionMarkBubbles(0.8f));
    NeedUpdateQuestionBubble = false;
  }
}

// --- flight -----------------------------------------------------------------------------------

engine::Vector2 GameplayController::GetVelocity(float angle) {
  const float r = (90 - angle) * 3.1415927f / 180;
  return {std::sin(r) / _FlyingSpeedDiv, std::cos(r) / _FlyingSpeedDiv};
}

void GameplayController::UpdateFlyingBubbles() {
  // By index: a flight step may change the list.
  for (std::size_t i = 0; i < _flyingBubbles.size(); ++i) {
    if (Bubble* b = _flyingBubbles[i].get()) StartCoroutine(b->Move());
  }
}

int GameplayController::onBubbleMove(const engine::Vector3& position, Bubble* b) {
  const float r = Bubble::BUBBLE_RADIUS;
  if (position.x < LeftWall + r / 2) return 1;
  if (position.x > RightWall - r / 2) return 2;
  if (position.y > TopWall - r / 2) return 3;
  if (position.y < BotWall - r / 2 && b && b->isBounced) {
    ShotFellOut(b);
    return 4;
  }
  return 0;
}

void GameplayController::ShotFellOut(Bubble* b) {
  if (!b) return;
  NeedExecutingBubbleList = true;
  isShooting = false;
  b->isMoving = false;
  b->isForceKill = true;
  ref_list::Remove(_flyingBubbles, b);
  if (_flyingBubbles.empty() && bubbleBoard) bubbleBoard->_lastFlyingBubble = b;
  AddBubbleToKillList(b);
  if (bubbleBoard) bubbleBoard->SetNeedUpdateBoard(true);
}

// --- kill and drop lists ----------------------------------------------------------------------

void GameplayController::AddBubbleToKillList(Bubble* b) {
  if (!b || ref_list::Contains(KillList, b) || ref_list::Contains(DropList, b)) return;
  b->markedToKill = true;
  KillList.emplace_back(b);
}

void GameplayController::AddBubbleToDropList(Bubble* b) {
  if (!b || ref_list::Contains(KillList, b) || ref_list::Contains(DropList, b)) return;
  b->markedToKill = true;
  DropList.emplace_back(b);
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
  needUpdateHUD = true;
}

void GameplayController::AddRescuedKidBubble() {
  MnProject* project = MnProject::ins.get();
  if (project && project->goalCurrent) project->goalCurrent->ValueAdd(1);
  needUpdateHUD = true;
}

// --- smoke and cannons ------------------------------------------------------------------------

void GameplayController::AddToLstSmokeBubble(Bubble* b) { lstSmokeBubble.emplace_back(b); }
void GameplayController::RemoveToLstSmokeBubble(Bubble* b) { ref_list::Remove(lstSmokeBubble, b); }
void GameplayController::AddToListCannon(CannonBubbleManager* c) { lstCannon.emplace_back(c); }
void GameplayController::RemoveToListCannon(CannonBubbleManager* c) { ref_list::Remove(lstCannon, c); }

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

// --- shot triggers ----------------------------------------------------------------------------

Bubble* GameplayController::NewQueueBubble() {
  if (!BubblePrefab) return nullptr;
  engine::GameObject* go = engine::Instantiate(BubblePrefab.get(), BoardAttachPoint.get());
  go->SetActive(false);
  Bubble* b = go->GetComponent<Bubble>();
  if (b) lstQueueBubble.emplace_back(b);
  return b;
}

engine::Routine GameplayController::TriggerTextFlight() {
  // Runs on the popping bubble, which may outlive the controller.
  engine::Ref<GameplayController> self = this;
  co_await engine::WaitForSeconds{0.4f};
  if (!self) co_return;
  co_await engine::WaitForSeconds{0.6f};
  if (!self) co_return;
  needUpdateRemainBubble = true;
  needUpdateHUD = true;
}

engine::Routine GameplayController::ReduceShootTrigger(engine::Vector3) {
  engine::Ref<GameplayController> self = this;
  --ReduedShootBubble;
  MnSfx::VillainHit();
  const std::size_t n = lstQueueBubble.size();
  if (n >= 2) {
    lstQueueBubble.resize(n - 2);
  } else if (n == 1) {
    minusAmount -= 1;
    if (_waitingBubble && _loadedBubble) {
      Hide(_waitingBubble);
    } else {
      Hide(_waitingBubble);
      Hide(_loadedBubble);
    }
    lstQueueBubble.clear();
  } else {
    minusAmount -= 2;
    Hide(_loadedBubble);
    Hide(_waitingBubble);
  }
  co_await TriggerTextFlight();
  if (!self) co_return;
  if (ReduedShootBubble == 0 && !gameEnded && !HasAnyChance()) {
    waitToFinishTime += 1;
    gameEnded = true;
    ++defeatAnnounced;
  }
}

engine::Routine GameplayController::AddShootTrigger(engine::Vector3) {
  engine::Ref<GameplayController> self = this;
  --AddedShootBubble;
  MnSfx::ParentHappy();
  minusAmount += 2;
  if (minusAmount >= 1) {
    NewQueueBubble();
    NewQueueBubble();
  }
  co_await TriggerTextFlight();
  if (!self) co_return;
  co_await engine::WaitForSeconds{0.1f};
}

// --- launch, power-ups, loaded element --------------------------------------------------------

void GameplayController::ShootBubble() {
  Bottle::EffectID = 0;
  StartCoroutine(CannonsAfterShot());
}

engine::Routine GameplayController::CannonsAfterShot() {
  co_await engine::WaitForSeconds{1.0f};
  // A cannon may be destroyed by the chance of the one before it.
  for (const engine::Ref<CannonBubbleManager>& c : std::vector<engine::Ref<CannonBubbleManager>>(lstCannon))
    if (c) c->Randomchance();
}

void GameplayController::PowerUp(int id) {
  if (id == 2) {
    arrowUpgraded = true;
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

// --- question bubbles -------------------------------------------------------------------------

engine::Routine GameplayController::UpdateQuestionMarkBubbles(float waitTime) {
  co_await engine::WaitForSeconds{waitTime};
  for (const auto& ref : lstQuestion) {
    if (ref && !ref->markedToKill) StartCoroutine(UpdateQuestionBubble(ref));
  }
  co_await engine::WaitForSeconds{0.48f * static_cast<float>(lstQuestion.size())};
}

engine::Routine GameplayController::UpdateQuestionBubble(engine::Ref<Bubble> b) {
  if (!b) co_return;
  if (b->AccessoryPart) {
    if (auto* animator = b->AccessoryPart->GetComponent<engine::Animator>()) {
      animator->enabled(true);
      animator->Play("Fade");
    }
  }
  co_await engine::WaitForSeconds{0.5f};
  if (b) b->ChangeRandomColor();
}

// --- end of the game --------------------------------------------------------------------------

bool GameplayController::HasAnyChance() const {
  return !_flyingBubbles.empty() || _loadedBubble || _waitingBubble || AddedShootBubble > 0;
}

void GameplayController::AnnounceVictory() {
  if (GlobalData::gameMode != GlobalData::GameMode::PUZZLE_MODE) return;
  gameEnded = true;
  ++victoryAnnounced;
}

void GameplayController::AnnounceDefeated() {
  gameEnded = true;
  ++defeatAnnounced;
}
