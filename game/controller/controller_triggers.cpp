#include "game/controller/gameplay_controller.h"

#include "engine/platform/animation.h"
#include "game/cannon/cannon_bubble_manager.h"
#include "game/controller/mn_sfx.h"
#include "game/ref_list.h"

namespace {

void Hide(engine::Ref<Bubble>& slot) {
  if (Bubble* b = slot.get()) b->gameObject()->SetActive(false);
  slot.reset();
}

}  // namespace

// --- shot triggers ----------------------------------------------------------------------------

Bubble* GameplayController::NewQueueBubble() { return CreateQueueBubble(); }

namespace {
// Runs on the popping bubble, which may outlive the controller.
engine::Routine TriggerTextFlight(engine::Ref<GameplayController> self) {
  co_await engine::WaitForSeconds{0.4f};
  if (!self) co_return;
  co_await engine::WaitForSeconds{0.6f};
  if (!self) co_return;
  self->needUpdateRemainBubble = true;
  self->needUpdateHUD = true;
}
}  // namespace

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
  co_await TriggerTextFlight(self);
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
  co_await TriggerTextFlight(self);
  if (!self) co_return;
  co_await engine::WaitForSeconds{0.1f};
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

bool GameplayController::HasAnyChance() const {
  return !_flyingBubbles.empty() || _loadedBubble || _waitingBubble || AddedShootBubble > 0;
}

// --- smoke and cannons ------------------------------------------------------------------------

void GameplayController::AddToLstSmokeBubble(Bubble* b) { lstSmokeBubble.emplace_back(b); }
void GameplayController::RemoveToLstSmokeBubble(Bubble* b) { ref_list::Remove(lstSmokeBubble, b); }
void GameplayController::AddToListCannon(CannonBubbleManager* c) { lstCannon.emplace_back(c); }
void GameplayController::RemoveToListCannon(CannonBubbleManager* c) { ref_list::Remove(lstCannon, c); }

engine::Routine GameplayController::UpdateCannonBubble() {
  co_await engine::WaitForSeconds{1.0f};
  // A cannon may be destroyed by the chance of the one before it.
  for (const engine::Ref<CannonBubbleManager>& c : std::vector<engine::Ref<CannonBubbleManager>>(lstCannon))
    if (c) c->Randomchance();
}


void GameplayController::AddBubbles(int value) {
  for (int i = 0; i < value; ++i) NewQueueBubble();
  needUpdateRemainBubble = true;
  UpdateHUD();
}

engine::Routine GameplayController::UpdateSmokeBubble() { co_return; }
engine::Routine GameplayController::UpdateSmokeAnimation(engine::Ref<engine::GameObject>) { co_return; }
