/*
 * Carries out what shots and popped bubbles set off: two moves lost or won, question bubbles
 * changing colour, cannons taking their chance and smoke covers turning over. Most of it runs as
 * coroutines, and bubbles, texts or the controller may be destroyed during their waits, so these
 * are held as engine::Ref and tested again afterwards. Losses and gains share the queue, the
 * launcher slots and minusAmount. A loss ends with a defeat check, which HasAnyChance can hold off
 * while a shot or a pending gain remains.
 */
#include "game/controller/gameplay_controller.h"

#include <vector>

#include "engine/platform/animation.h"
#include "engine/platform/renderer.h"
#include "game/cannon/cannon_bubble_manager.h"
#include "game/controller/mn_sfx.h"
#include "game/ref_list.h"

namespace {

// The bubble is only switched off, not destroyed. Emptying the caller's slot matters as much,
// because HasAnyChance and the frame step judge the launcher by whether its slots are filled.
void Hide(engine::Ref<Bubble>& slot) {
  if (Bubble* b = slot.get()) b->gameObject()->SetActive(false);
  slot.reset();
}

}  // namespace

// --- shot triggers ----------------------------------------------------------------------------

Bubble* GameplayController::NewQueueBubble() { return CreateQueueBubble(); }

namespace {

// A floating "+2" or "-2" at the popped bubble, in front of the board.
engine::Ref<engine::GameObject> MakeTriggerText(const engine::Ref<engine::GameObject>& prefab, engine::Vector3 pos,
                                                const char* text, const engine::Color* colour) {
  // An empty result is allowed: FlyTriggerText then skips the flight but still keeps its timing
  // and updates the counter. A null colour leaves the prefab's own.
  if (!prefab) return {};
  engine::GameObject* go = engine::Instantiate(prefab.get(), {pos.x, pos.y, -3}, engine::Quaternion::identity);
  if (!go) return {};
  go->SetActive(true);
  if (auto* mesh = go->GetComponentInChildren<engine::TextMesh>(true)) {
    mesh->text = text;
    if (colour) mesh->color = *colour;
  }
  return go;
}

// Runs on the popping bubble, which may outlive the controller: the text flies to the bubble
// counter, then goes, and the counter shows the new number.
engine::Routine FlyTriggerText(engine::Ref<GameplayController> self, engine::Ref<engine::GameObject> text) {
  // The text rests for 0.4 seconds, and the second wait matches its 0.6 second flight. It is
  // destroyed before the controller is tested, so it does not stay behind when the controller has
  // gone.
  co_await engine::WaitForSeconds{0.4f};
  if (self && text && self->transformBubbleCounter)
    self->StartCoroutine(self->tweenTo(text, self->transformBubbleCounter->position(), 0.6f, {0, 0, 0}, 0));
  co_await engine::WaitForSeconds{0.6f};
  if (text) engine::Destroy(text.get(), 0.1f);
  if (!self) co_return;
  self->needUpdateRemainBubble = true;
  self->UpdateHUD();
}

}  // namespace

engine::Routine GameplayController::ReduceShootTrigger(engine::Vector3 position) {
  // Members are used freely up to the first wait; after it, only once this reference has been
  // tested.
  engine::Ref<GameplayController> self = this;
  --ReduedShootBubble;
  MnSfx::VillainHit();
  engine::Ref<engine::GameObject> text = MakeTriggerText(subBubbleTextPrefab, position, "-2", nullptr);
  const std::size_t n = lstQueueBubble.size();
  // The two moves come out of the queue first and then out of the launcher, with minusAmount
  // lowered by what the queue could not cover. Five queued become three. With one queued, that one
  // goes and the launcher gives up one more, the waiting bubble if both slots are filled. With
  // none queued, both launcher slots are emptied.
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
  co_await FlyTriggerText(self, text);
  if (!self) co_return;
  // Judged only after the text has landed and when no further loss is pending. Setting gameEnded
  // here also keeps another trigger that finishes later from announcing the defeat twice.
  if (ReduedShootBubble == 0 && !gameEnded && !HasAnyChance()) {
    waitToFinishTime += 1;
    gameEnded = true;
    ++defeatAnnounced;
    StartCoroutine(StartDefeatSequence());
  }
}

// Takes its gain off AddedShootBubble at once and queues the bubbles before the first wait, so the
// text only follows what has already happened.
engine::Routine GameplayController::AddShootTrigger(engine::Vector3 position) {
  engine::Ref<GameplayController> self = this;
  --AddedShootBubble;
  MnSfx::ParentHappy();
  static constexpr engine::Color kBlue{0, 0, 1, 1};
  engine::Ref<engine::GameObject> text = MakeTriggerText(addBubbleTextPrefab, position, "+2", &kBlue);
  minusAmount += 2;
  // A shortfall left by earlier losses is settled first: from -2 the sum is 0 and no bubbles are
  // made, while from 0 it is 2 and two are queued.
  if (minusAmount >= 1) {
    NewQueueBubble();
    NewQueueBubble();
  }
  co_await FlyTriggerText(self, text);
  if (!self) co_return;
  co_await engine::WaitForSeconds{0.1f};
}

// --- question bubbles -------------------------------------------------------------------------

engine::Routine GameplayController::UpdateQuestionMarkBubbles(float waitTime) {
  co_await engine::WaitForSeconds{waitTime};
  // The bubbles all start to change together, not one after another. Those already gone or marked
  // to be killed are passed over.
  for (const auto& ref : lstQuestion) {
    if (ref && !ref->markedToKill) StartCoroutine(UpdateQuestionBubble(ref));
  }
  // The wait grows with the list: five entries give 2.4 seconds.
  co_await engine::WaitForSeconds{0.48f * static_cast<float>(lstQuestion.size())};
  // Launcher bubbles whose colour has left the board take another.
  UpdateBulletBubbles();
}

engine::Routine GameplayController::UpdateQuestionBubble(engine::Ref<Bubble> b) {
  if (!b) co_return;
  // A bubble without this part, or without an animator on it, shows no fade but still changes
  // colour after the same half second.
  if (b->AccessoryPart) {
    if (auto* animator = b->AccessoryPart->GetComponent<engine::Animator>()) {
      animator->enabled(true);
      animator->Play("Fade");
    }
  }
  co_await engine::WaitForSeconds{0.5f};
  if (b) b->ChangeRandomColor();
}

// A bubble in flight still counts, since its hit may yet change the outcome. AddedShootBubble
// stands for gains whose AddShootTrigger has not started.
bool GameplayController::HasAnyChance() const {
  return !_flyingBubbles.empty() || _loadedBubble || _waitingBubble || AddedShootBubble > 0;
}

// --- smoke and cannons ------------------------------------------------------------------------

void GameplayController::AddToLstSmokeBubble(Bubble* b) { lstSmokeBubble.emplace_back(b); }
void GameplayController::RemoveToLstSmokeBubble(Bubble* b) { ref_list::Remove(lstSmokeBubble, b); }
void GameplayController::AddToListCannon(CannonBubbleManager* c) { lstCannon.emplace_back(c); }
void GameplayController::RemoveToListCannon(CannonBubbleManager* c) { ref_list::Remove(lstCannon, c); }

engine::Routine GameplayController::UpdateCannonBubble() {
  // The loop walks a copy of the list, so a cannon that leaves lstCannon during its turn does not
  // upset the iteration.
  co_await engine::WaitForSeconds{1.0f};
  // A cannon may be destroyed by the chance of the one before it.
  for (const engine::Ref<CannonBubbleManager>& c : std::vector<engine::Ref<CannonBubbleManager>>(lstCannon))
    if (c) c->Randomchance();
}


// Does not touch minusAmount, unlike AddShootTrigger. Zero or a negative value adds nothing but
// still refreshes the counter.
void GameplayController::AddBubbles(int value) {
  for (int i = 0; i < value; ++i) NewQueueBubble();
  needUpdateRemainBubble = true;
  UpdateHUD();
}

// Every shot turns each smoke cover over: a shown one fades out, a hidden one comes back.
engine::Routine GameplayController::UpdateSmokeBubble() {
  co_await engine::WaitForSeconds{0.5f};
  for (const engine::Ref<Bubble>& b : std::vector<engine::Ref<Bubble>>(lstSmokeBubble)) {
    if (!b || b->markedToKill || !b->ShowingPart) continue;
    engine::Transform* part = b->ShowingPart->transform();
    // The smoke is the part's first child, so a part without children has nothing to turn over.
    if (part->childCount() == 0) continue;
    engine::Ref<engine::GameObject> smoke = part->GetChild(0)->gameObject();
    // Only IDs 72, 73, 76 and 77 go on to the animation, and the last two have their smoke scaled
    // to 0.7 first.
    if (b->ID == 76 || b->ID == 77) smoke->transform()->localScale({0.7f, 0.7f, 0});
    else if (b->ID != 72 && b->ID != 73) continue;
    StartCoroutine(UpdateSmokeAnimation(smoke));
  }
}

engine::Routine GameplayController::UpdateSmokeAnimation(engine::Ref<engine::GameObject> smoke) {
  if (!smoke) co_return;
  auto* skeleton = smoke->GetComponent<engine::SkeletonAnimation>();
  // The active flag is the only record of which way to go. When fading out, the object must stay
  // active for 0.9 seconds, or the animation would not be seen.
  if (smoke->activeSelf()) {
    if (skeleton) skeleton->SetAnimation(0, "smoke_bubble_fade_out", false);
    co_await engine::WaitForSeconds{0.9f};
    if (smoke) smoke->SetActive(false);
    co_return;
  }
  // Activated before the animation is set. The opening animation plays once, and after 1.3333
  // seconds the looping one takes over.
  smoke->SetActive(true);
  if (skeleton) skeleton->SetAnimation(0, "smoke_bubble2", false);
  co_await engine::WaitForSeconds{1.3333f};
  if (!smoke) co_return;
  // Looked up again because the plain pointer from above may no longer be valid after the wait.
  if (auto* s = smoke->GetComponent<engine::SkeletonAnimation>()) s->SetAnimation(0, "smoke_bubble", true);
}
