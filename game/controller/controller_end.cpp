/*
 * Ends a game in victory or defeat. An accepted announcement sets gameEnded and starts a coroutine
 * that waits waitToFinishTime, clears the launcher, plays a reaction and finally raises the
 * matching menu flag. The victory path first shoots up the leftover bubbles and saves score and
 * stars; the defeat path is taken back if the queue has been refilled while an offer was open. The
 * object mover at the end is separate, but its coroutines run on the same controller.
 */
#include "game/controller/gameplay_controller.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/ext.h"
#include "core/services_contract.h"
#include "engine/engine.h"
#include "engine/platform/random.h"
#include "game/board/bubble_board.h"
#include "game/controller/game_manager.h"
#include "game/controller/mn_project.h"
#include "game/controller/mn_sfx.h"
#include "game/level/global_data.h"
#include "game/map/level_progress.h"
#include "game/map/progress_save.h"

namespace {

// Empties the caller's slot as well as hiding the bubble, so a caller that still needs the bubble
// must copy the reference first, as the victory sequence does with its queue.
void HideSlot(engine::Ref<Bubble>& slot) {
  if (Bubble* b = slot.get()) b->gameObject()->SetActive(false);
  slot.reset();
}

void HideFlying(std::vector<engine::Ref<Bubble>>& flying) {
  for (const engine::Ref<Bubble>& b : flying)
    if (b) b->gameObject()->SetActive(false);
  flying.clear();
}

int ReadInt(const engine::Ref<MnProject::NodeInt>& node) { return node ? node->Value() : 0; }

void LogFinish(const char* action) {
  const MnProject* p = MnProject::ins.get();
  const int level = p ? ReadInt(p->selectedLevel) : 0;
  const int throws = p ? p->countBubbleThrow : 0;
  rEri::StAnalytics::LogEvent("Finish", action, std::to_string(level), std::to_string(throws));
}

}  // namespace

// --- announcements ----------------------------------------------------------------------------

void GameplayController::AnnounceVictory() {
  // In other modes the call has no effect: gameEnded keeps its value and no sequence starts.
  if (GlobalData::gameMode != GlobalData::GameMode::PUZZLE_MODE) return;
  gameEnded = true;
  ++victoryAnnounced;
  StartCoroutine(StartVictorySequence());
}

void GameplayController::AnnounceDefeated() {
  gameEnded = true;
  ++defeatAnnounced;
  StartCoroutine(StartDefeatSequence());
}

void GameplayController::ShowLoseMenu() { StartCoroutine(ShowLoseMenuSequence()); }

// --- victory ----------------------------------------------------------------------------------

engine::Routine GameplayController::StartVictorySequence() {
  State(5);
  co_await engine::WaitForSeconds{waitToFinishTime};
  // The last freed kid has to land first.
  while (!GameManager::ins || !GameManager::ins->isCompleted) co_await engine::NextFrame();

  // Shots still in flight are dropped without going back to the queue, so the payout loop below
  // does not count them.
  HideFlying(_flyingBubbles);
  for (engine::Ref<Bubble>* slot : {&_loadedBubble, &_waitingBubble}) {
    if (!*slot) continue;
    // Unshot bubbles rejoin the queue and are paid out like the rest. The remaining count stays
    // the same, since UpdateHUD adds slots and queue together.
    lstQueueBubble.push_back(*slot);
    HideSlot(*slot);
  }
  if (needUpdateHUD) {
    UpdateHUD();
    needUpdateHUD = false;
  }
  co_await engine::WaitForSeconds{1.0f};

  MnSfx::ParentHappy();
  BigCatState = 5;
  SetAnimation(5, 0);
  // A copy, so whatever a started drop does to the board's own list cannot disturb the loop below.
  std::vector<engine::Ref<Bubble>> left;
  if (bubbleBoard)
    if (const auto* list = bubbleBoard->GetBubbleList()) left = *list;
  for (auto it = left.rbegin(); it != left.rend(); ++it)
    if (Bubble* b = it->get()) StartCoroutine(b->Drop({0, 0, 0}, -1));
  // The wait grows with the board: 50 bubbles give 2 seconds before the list is cleared.
  co_await engine::WaitForSeconds{0.04f * static_cast<float>(left.size())};

  if (bubbleBoard) bubbleBoard->ClearBubbleList();
  const int point = 500;
  while (!lstQueueBubble.empty()) {
    engine::Ref<Bubble> b = lstQueueBubble.back();
    lstQueueBubble.pop_back();
    if (!b) continue;
    if (WaitingPosition) b->transform()->position(WaitingPosition->position());
    b->transform()->localScale(b->transform()->localScale() + engine::Vector3{0.09f, 0.09f, 1});
    b->gameObject()->SetActive(true);
    b->SetBubbleColor(engine::Random::Range(0, 4), 0, false, 0, -1);
    StartCoroutine(b->ShootUp(point));
    // UpdateHUD clears this flag and returns early without it, so it is set again for each bubble.
    // The bubble has already left the queue, so the count shown excludes it.
    needUpdateRemainBubble = true;
    UpdateHUD();
    co_await engine::WaitForSeconds{0.1f};
  }

  co_await engine::WaitForSeconds{1.5f};
  if (MnProject* p = MnProject::ins.get()) {
    // Score and stars are saved together: a kill between two saves kept the score alone.
    const ProgressSave::Batch oneSave;
    const int level = ReadInt(p->selectedLevel);
    const int score = ReadInt(p->scoreCurrent);
    const int storedScore = level_progress::At(p->arrayLevelScore.get(), level);
    // The best score is the higher of the one the game started with and the stored entry.
    int best = std::max(ReadInt(p->scoreHigh), storedScore);
    // With a starting best of 3000 and a stored 4200, a score of 4000 leaves 4200 and writes no
    // entry, while 5000 becomes the new best, sets the stamp and is stored.
    if (best < score) {
      if (p->scoreHighStamp) p->scoreHighStamp->Value(true);
      best = score;
    }
    if (p->scoreHigh) p->scoreHigh->Value(best);
    if (best > storedScore) level_progress::Set(p->arrayLevelScore.get(), level, best);

    const GameManager* m = GameManager::ins.get();
    const std::array<int, 3> targets = m ? m->StarTargets : std::array<int, 3>{};
    const int stars = GameManager::StarsFor(score, targets);
    const int storedStar = level_progress::At(p->arrayLevelStar.get(), level);
    // Stars are not lowered by a weaker replay: a stored 3 stays 3 when this game earns 1.
    int kept = std::max(ReadInt(p->selectedLevelStar), storedStar);
    if (kept < stars) kept = stars;
    if (p->selectedLevelStar) p->selectedLevelStar->Value(kept);
    if (kept > storedStar) level_progress::Set(p->arrayLevelStar.get(), level, kept);
  }
  co_await engine::WaitForSeconds{0.5f};

  // Raised after the save block, so score, best and stars are already in place when the menu flag
  // changes.
  if (MnProject* p = MnProject::ins.get(); p && p->menuWin) p->menuWin->Value(true);
  LogFinish("Win");
}

// --- defeat -----------------------------------------------------------------------------------

engine::Routine GameplayController::StartDefeatSequence() {
  State(4);
  co_await engine::WaitForSeconds{waitToFinishTime};

  HideFlying(_flyingBubbles);
  HideSlot(_loadedBubble);
  HideSlot(_waitingBubble);
  BigCatState = 4;
  SetAnimation(4, 0);
  bool isFailed = true;

  // Shots were left (a death bubble ended the game): no offer.
  if (lstQueueBubble.empty()) {
    co_await engine::WaitForSeconds{2.0f};
    // The loop below waits until this value is set back to false. Holding the node by reference
    // also lets the wait end if the node itself goes away.
    engine::Ref<MnProject::NodeBool> offer;
    if (MnProject* p = MnProject::ins.get()) offer = p->menu10ExtraBubble;
    if (offer) {
      offer->Value(true);
      while (offer && offer->Value()) co_await engine::WaitForEndOfFrame{};
    } else {
      rEri::yDebug::LogExceptionFormat(this, "GameplayController:StartDefeatSequence:NoExtraBubbleOffer");
    }
    // The queue decides, not the way the offer was closed: if it holds bubbles now, play resumes.
    if (!lstQueueBubble.empty()) isFailed = false;
  }

  if (isFailed) {
    StartCoroutine(ShowLoseMenuSequence());
    co_return;
  }
  gameEnded = false;
  // The launch that ended the game never reached its turn's glide (a death touch leaves the turn
  // unresolved), so it ends here.
  isShooting = false;
  BigCatState = 1;
  State(0);
  SetAnimation(1, stateIdx);
}

engine::Routine GameplayController::ShowLoseMenuSequence() {
  MnSfx::Cry();
  co_await engine::WaitForSeconds{1.5f};
  if (GlobalData::gameMode == GlobalData::GameMode::ENDLESS_MODE) {
    // No endless board is built: without a board there is nothing to drop.
    if (bubbleBoard) {
      bubbleBoard->DropEveryThing();
      co_await engine::WaitForSeconds{2.0f};
    } else {
      rEri::yDebug::LogExceptionFormat(this, "GameplayController:ShowLoseMenuSequence:NoBoard");
    }
  }
  MnSfx::VillainLaugh();
  MnSfx::Fail();
  UpdateHUD();
  if (MnProject* p = MnProject::ins.get(); p && p->menuLose) p->menuLose->Value(true);
  LogFinish("Lose");
}

// --- the object mover -------------------------------------------------------------------------

void GameplayController::move(engine::GameObject* obj, engine::Vector3 destination, float duration,
                              engine::Vector3 manipulate, float delayTime) {
  // Stops the controller's other coroutines too, not just an earlier move, so a sequence still
  // waiting at this point would not resume.
  StopAllCoroutines();
  StartCoroutine(tweenTo(obj, destination, duration, manipulate, delayTime));
}

engine::Routine GameplayController::tweenTo(engine::Ref<engine::GameObject> obj, engine::Vector3 destination,
                                            float duration, engine::Vector3 manipulate, float delayTime) {
  if (delayTime > 0) co_await engine::WaitForSeconds{delayTime};
  if (!obj) co_return;
  const engine::Vector3 start = obj->transform()->position();
  float t = 0;
  while (obj && engine::Vector3::Distance(obj->transform()->position(), destination) >= 0.05f && t < duration) {
    // Unscaled time keeps the move going while the game's time scale is zero.
    t += engine::Time::unscaledDeltaTime();
    const engine::Vector3 base = engine::Vector3::Lerp(start, destination, t / duration);
    // Rises from 0 to half the duration and falls back to 0, which bends the path out and in
    // again. With a duration of 1 and a manipulate height of 2, the lift peaks at 1 when t is 0.5.
    const float p = engine::Mathf::PingPong(t, duration / 2);
    const engine::Vector3 arc = engine::Vector3::Lerp({0, 0, 0}, manipulate, p);
    obj->transform()->position(base + arc);
    co_await engine::NextFrame();
  }
  // The loop may stop up to 0.05 short or run out of time, so the object is set exactly on its
  // goal.
  if (obj) obj->transform()->position(destination);
}
