/*
 * Plays out the end of a bubble: popped in a match, dropped when cut loose, or shot upward, with
 * the changes this causes around it. Kill and Drop are timed routines that mark the bubble, score
 * it through CalculatePoint, play sound and animation, and deactivate the object at the end of a
 * full run. Kill opens a locked bubble with UnLock first and hands one with an effectID to
 * ElementPop. DisconnectBubble works on the neighbours, thawing frosted ones and opening gifts.
 * These steps share ShowingPart, AccessoryPart and anim, so a step that swaps the body must update
 * them before the next animation plays.
 */
#include "game/bubble/bubble.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/log.h"
#include "engine/platform/random.h"
#include "engine/platform/renderer.h"
#include "game/board/bubble_board.h"
#include "game/controller/effect.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_prefab.h"
#include "game/controller/mn_project.h"
#include "game/controller/mn_sfx.h"
#include "game/controller/moving_queue.h"
#include "game/kid/kid.h"
#include "game/lantern/bottle.h"
#include "game/ref_list.h"

namespace {

using engine::WaitForSeconds;

GameplayController* Controller() { return GameplayController::ins.get(); }

// An empty reference is skipped, so callers can pass optional parts such as vinePart without
// testing them first.
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

void DeactivateChildren(engine::GameObject* body) {
  if (!body) return;
  for (engine::Transform* child : body->transform()->children())
    if (child->IsAlive()) child->gameObject()->SetActive(false);
}

// Hides the sprite but leaves the object active, so its children and its other components carry
// on. Use SetActive when the whole part has to go.
void EnableRenderer(engine::GameObject* go, bool on) {
  if (!go) return;
  if (auto* r = go->GetComponent<engine::SpriteRenderer>()) r->enabled(on);
}

// The first child of the body when it carries a skeleton animation that is active.
engine::SkeletonAnimation* ActiveCover(engine::GameObject* body) {
  if (!body || body->transform()->childCount() == 0) return nullptr;
  engine::GameObject* first = body->transform()->GetChild(0)->gameObject();
  auto* skeleton = first->GetComponent<engine::SkeletonAnimation>();
  return skeleton && skeleton->isActiveAndEnabled() ? skeleton : nullptr;
}

// The animator is switched on before the state is played, so a body that rests with its animator
// disabled still animates. A bubble without an animator is passed over quietly.
void PlayOn(const engine::Ref<engine::Animator>& anim, const char* state) {
  if (!anim) return;
  anim->enabled(true);
  anim->Play(state);
}

// Decides whether a bubble with ID 13 still ends the game. A missing counter reads as 0, so with
// both counters absent, or with no project at all, the goal counts as met and no defeat follows.
bool GoalMet() {
  MnProject* p = MnProject::ins.get();
  if (!p) return true;
  const int current = p->goalCurrent ? p->goalCurrent->Value() : 0;
  const int target = p->goalTarget ? p->goalTarget->Value() : 0;
  return current == target;
}

// Starts `rigid` falling or rising with a random push; adds a body with `angularDrag` when missing.
void Launch(Bubble& b, float angularDrag, float minX, float maxX, float minY, float maxY) {
  // Leaving the parent with the world position kept means the bubble flies from where it is seen,
  // and later movement of the board does not carry it along.
  b.transform()->SetParent(nullptr, true);
  if (!b.rigid) {
    b.rigid = b.gameObject()->AddComponent<engine::Rigidbody2D>();
    // The drag is set on a newly added body; a body that was already there keeps its own value.
    if (b.rigid) b.rigid->angularDrag(angularDrag);
  }
  if (!b.rigid) return;
  b.rigid->bodyType(engine::RigidbodyType2D::Dynamic);
  const float x = engine::Random::Range(minX, maxX);
  const float y = engine::Random::Range(minY, maxY);
  b.rigid->AddForce({x, y});
}

// Ends what Launch began: a kinematic body no longer answers to gravity or forces, so the break
// animation is not pulled along by them.
void Stop(Bubble& b) {
  if (b.rigid) b.rigid->bodyType(engine::RigidbodyType2D::Kinematic);
}

}  // namespace

// The score depends on the controller's running counts, so the moment of the call matters. Cut
// loose with a drop count of 3, a bubble gives 40 * 3 + 20 = 140, or 630 for subID 51. Popped, it
// gives 10 per scored bubble, so a count of 4 gives 40, or 540 for subID 51. Without a controller
// both counts are 0.
int Bubble::CalculatePoint(engine::Vector3, bool isUnlink, int) const {
  const GameplayController* c = Controller();
  const bool kid = subID == 51;
  if (isUnlink) {
    const int d = c ? c->shootDropedCount : 0;
    return 40 * d + (kid ? 510 : 20);
  }
  const int s = c ? c->shootScoredCount : 0;
  // The popped score stops growing at a count of 7: 7 gives 70, and so do 8 and above, with 500
  // more for subID 51.
  if (s > 7) return kid ? 570 : 70;
  return 10 * s + (kid ? 500 : 0);
}

void Bubble::DisconnectBubble(bool isKilled) {
  // The loop walks a copy, so a change to linkedBubbles while neighbours are being handled cannot
  // upset it. This bubble's own list is left as it was; the links removed are those pointing back
  // at it.
  const std::vector<engine::Ref<Bubble>> neighbours = linkedBubbles;
  for (const engine::Ref<Bubble>& ref : neighbours) {
    Bubble* n = ref.get();
    if (!n) continue;
    ref_list::Remove(n->linkedBubbles, this);
    if (!isKilled) continue;
    // Frost breaks next to an ordinary pop: no effect, KillID 0, and neither bubble in the special
    // list. The neighbour takes on this bubble's colour. While this bubble is still locked its
    // real colour is in dataValue, the value UnLock later copies into ID, so that one is passed
    // instead.
    if (!isInSpecialList && effectID == 0 && n->FrostedState >= 1 && KillID == 0 && !n->isInSpecialList)
      StartCoroutine(n->Defrost(Lock >= 1 ? dataValue : ID));
    if (n->ID >= 65 && n->ID <= 68) StartCoroutine(GetGift(n));
  }
}

engine::Routine Bubble::Defrost(int newID) {
  // Runs on the popped neighbour, so this bubble may be gone at any wait.
  engine::Ref<Bubble> self = this;
  if (FrostedState <= 0) co_return;
  // The new colour holds from the start of the ice animation, while FrostedState stays set until
  // the end.
  ID = newID;
  PlayOn(anim, "IceBreak");
  co_await WaitForSeconds{0.25f};
  // Two pops in one move can both start a thaw on the same bubble. The first to wake clears
  // FrostedState, and the second then leaves here instead of adding another body.
  if (!self || FrostedState < 1) co_return;
  int unused = -1;
  const engine::GameObject* tpl = MnPrefab::ins ? MnPrefab::ins->GetBubbleWithID(newID, unused) : nullptr;
  if (engine::GameObject* body = tpl ? engine::Instantiate(tpl) : nullptr) {
    body->transform()->position(transform()->position() + engine::Vector3(0, 0, -0.1f));
    // The world position is kept on parenting, so the small z offset set above survives. The scale
    // is then reset, since keeping the world transform may have altered it.
    body->transform()->SetParent(transform(), true);
    body->transform()->localScale({1, 1, 1});
    body->SetActive(true);
    ShowingPart = body;
  }
  // The frost is cleared even when no prefab was found for the colour; the bubble then goes on
  // with the body it had.
  FrostedState = 0;
  if (ShowingPart) {
    s_transform = ShowingPart->transform();
    anim = ShowingPart->GetComponent<engine::Animator>();
  }
}

// Takes the gift as a reference of its own because the routine is hosted by the popped bubble, and
// the gift may be destroyed during the wait.
engine::Routine Bubble::GetGift(engine::Ref<Bubble> b) {
  if (!b) co_return;
  // The gift is hidden for 0.3 s behind the explosion, then shown again and passed to the board to
  // be reset, so it stays in play. The explosion object outlives that wait and is destroyed after
  // 1 s.
  b->gameObject()->SetActive(false);
  if (MnPrefab::ins && MnPrefab::ins->giftExplosion) {
    engine::GameObject* boom = engine::Instantiate(MnPrefab::ins->giftExplosion.get(),
                                                   b->transform()->position() + engine::Vector3(0, 0, -1),
                                                   engine::Quaternion::identity);
    if (boom) {
      boom->SetActive(true);
      engine::Destroy(boom, 1.0f);
    }
  }
  co_await WaitForSeconds{0.3f};
  if (!b) co_return;
  b->gameObject()->SetActive(true);
  if (GameplayController* c = Controller(); c && c->bubbleBoard) c->bubbleBoard->ResetGiftBubble(b.get());
}

// Turns a locked bubble into the one inside it: dataValue becomes the ID and the accessory becomes
// the showing part. A second call does nothing because Lock is already 0.
void Bubble::UnLock() {
  if (Lock < 1) return;
  ID = dataValue;
  Lock = 0;
  engine::GameObject* lock = ShowingPart.get();
  // The lock's rotation is cleared before the inner part is moved out. Moving keeps the world
  // transform, so an inner part hanging under a tilted lock would otherwise stay tilted.
  if (lock) lock->transform()->localRotation(engine::Quaternion::identity);
  engine::GameObject* inner = AccessoryPart.get();
  // The inner part becomes a sibling of the lock, so the LockBreak animation cannot move, scale or
  // hide it along with the lock.
  if (inner && lock) inner->transform()->SetParent(lock->transform()->parent(), true);
  if (lock) {
    if (auto* a = lock->GetComponent<engine::Animator>()) {
      a->enabled(true);
      a->Play("LockBreak");
    }
  }
  if (!inner) return;
  // From here the inner body is what later steps animate. Both accessory references are emptied
  // afterwards, so that code hiding AccessoryPart does not hide the new body.
  ShowingPart = inner;
  s_transform = inner->transform();
  anim = inner->GetComponent<engine::Animator>();
  inner->transform()->localPosition({0, 0, 0});
  inner->transform()->localScale({1, 1, 1});
  AccessoryPart.reset();
  a_transform.reset();
}

engine::Routine Bubble::UnLockChildren() {
  // The list is copied into the routine, so after a wait the loop reads no member of this bubble.
  // Chained bubbles open 0.1 s apart, and a reference that has gone empty still takes its 0.1 s.
  const std::vector<engine::Ref<Bubble>> chains = ChainList;
  for (const engine::Ref<Bubble>& chain : chains) {
    if (chain) chain->UnLock();
    co_await WaitForSeconds{0.1f};
  }
}

engine::Routine Bubble::CreateKid(float delay) {
  co_await WaitForSeconds{delay};
  engine::Debug::Log("Try-UnLockEnd", this);
  engine::Debug::Log("Face Animation", this);
  // The position is taken before the half-second wait, so the kid later appears where the face did
  // even if the bubble has been launched meanwhile.
  const engine::Vector3 p = transform()->position();
  engine::Ref<engine::GameObject> face;
  if (MnPrefab::ins && MnPrefab::ins->face) {
    face = engine::Instantiate(MnPrefab::ins->face.get(), p, engine::Quaternion::identity);
    if (face) face->SetActive(true);
  }
  co_await WaitForSeconds{0.5f};
  GameplayController* c = Controller();
  if (face) {
    if (auto* mover = face->GetComponent<MovingQueue>(); mover && c && c->transformIconRescue)
      mover->moveTo(c->transformIconRescue->position(), 0.6f, {0, 0, 0}, {}, 0);
    // The flight to the rescue icon takes 0.6 s, and the face is removed just after it, at 0.62 s.
    engine::Destroy(face, 0.62f);
  }
  // The search includes inactive children, since the kid may be hidden inside the body.
  Kid* kid = ShowingPart ? ShowingPart->GetComponentInChildren<Kid>(true) : nullptr;
  AccessoryPart.reset();
  a_transform.reset();
  if (!kid) co_return;
  // The kid is detached before it moves, so deactivating the bubble at the end of Kill or Drop
  // does not take it along.
  kid->transform()->SetParent(nullptr, true);
  kid->transform()->localScale({1, 1, 1});
  kid->transform()->position(p + engine::Vector3(0, -0.2f, -0.5f));
  kid->Move();
}

engine::Routine Bubble::ActiveDeath() {
  PlayOn(anim, "DeathExplose");
  MnSfx::DeathHit();
  co_await WaitForSeconds{0.8f};
  GameplayController* c = Controller();
  // Several bubbles with ID 13 can go off together; the gameEnded flag lets the first one announce
  // the defeat and keeps the others silent.
  if (c && !c->gameEnded) {
    c->gameEnded = true;
    c->AnnounceDefeated();
  }
}

// The rainbow and dragon parts lose their sprite but stay active, while the other four are
// deactivated as a whole.
void Bubble::HideAllPart() {
  SetActive(vinePart, false);
  SetActive(firePart, false);
  SetActive(waterPart, false);
  SetActive(sunPart, false);
  EnableRenderer(rainbowPart.get(), false);
  EnableRenderer(dragonPart.get(), false);
}

void Bubble::ActiveSunEffect() {
  SetActive(sunPart, false);
  if (Effect::ins) Effect::ins->ActiveEarth(_positionX, _positionY, transform()->parent());
}

void Bubble::ActiveSunFireEffect() {
  SetActive(sunPart, false);
  if (Effect::ins) Effect::ins->ActiveEarthFire(_positionX, _positionY, transform()->parent());
}

engine::Routine Bubble::Kill(engine::Vector3 lowestPosition, int killLength) {
  // Run by the controller: every wait is followed by a test that this bubble still exists.
  engine::Ref<Bubble> self = this;
  isMoving = false;
  markedToKill = true;
  // Each count adds 0.05 s, so a bubble with dieDelayCount 4 begins after 0.2 s. Different counts
  // make a group burst one after another.
  co_await WaitForSeconds{dieDelayCount * 0.05f};
  if (!self) co_return;

  // Scoring comes before the branches below, so a bubble that leaves early through ActiveDeath has
  // still been counted.
  if (GameplayController* c = Controller()) c->GiveBubblePoint(CalculatePoint(lowestPosition, false, killLength));
  if (IsNormalID()) {
    if (auto* r = ShowingPart ? ShowingPart->GetComponent<engine::SpriteRenderer>() : nullptr) origSprite = r->sprite();
  }

  // UnLock replaces the ID, and with an inner part also the body and animator, so the code further
  // down pops what was inside. Being the first branch, it also keeps the revealed bubble out of
  // the ID 13 and smoke cases.
  if (IsLock()) {
    UnLock();
    StartCoroutine(UnLockChildren());
  } else if (ID == 13 && !GoalMet()) {
    MnSfx::DeathActive();
    StartCoroutine(ActiveDeath());
    // Leaves at once: ActiveDeath takes over, and the burst and the final deactivation are
    // skipped.
    co_return;
  } else if (IsSmoke()) {
    if (engine::SkeletonAnimation* cover = ActiveCover(ShowingPart.get())) {
      engine::Ref<engine::GameObject> coverObject = cover->gameObject();
      cover->SetAnimation(0, "smoke_bubble_fade_out", false);
      // The fade is given 0.9 s before the cover is hidden, so the burst that follows is not
      // played underneath it.
      co_await WaitForSeconds{0.9f};
      if (!self) co_return;
      SetActive(coverObject, false);
    }
  }

  // A forced kill skips the element effects and the subID cases: no lantern is filled, no shots
  // change and no kid is freed here.
  if (isForceKill) {
    DeactivateChildren(ShowingPart.get());
    EnableRenderer(ShowingPart.get(), true);
    MnSfx::Pop();
    PlayOn(anim, "Break");
  } else if (effectID > 0) {
    co_await ElementPop();
    if (!self) co_return;
  } else {
    const engine::Vector3 at = transform()->position();
    GameplayController* c = Controller();
    switch (subID) {
      case 51:
        StartCoroutine(CreateKid(0.01f));
        // CreateKid looks for the kid in ShowingPart after 0.01 + 0.5 = 0.51 s. Waiting 0.6 s
        // keeps the burst from starting before the kid is out.
        co_await WaitForSeconds{0.6f};
        break;
      case 14:
      case 15:
        SetActive(AccessoryPart, false);
        // The controller hosts this routine rather than the bubble, which is about to be
        // deactivated. The position was read beforehand, so nothing has to come back to the bubble
        // for it.
        if (c) c->StartCoroutine(subID == 14 ? c->ReduceShootTrigger(at) : c->AddShootTrigger(at));
        co_await WaitForSeconds{0.2f};
        break;
      case 62:
        SetActive(AccessoryPart, false);
        if (c) c->PopLanternFill(ID, at);
        break;
      default: break;
    }
    if (!self) co_return;
    if (ID == 63) {
      EnableRenderer(ShowingPart.get(), false);
      if (ShowingPart && ShowingPart->transform()->childCount() > 0)
        ShowingPart->transform()->GetChild(0)->gameObject()->SetActive(true);
      co_await WaitForSeconds{0.5f};
      if (!self) co_return;
    } else if (ID == 64) {
      Bottle::DrainLanterns();
    }
    // The children are hidden so that the Burst animation on the body is not covered by them.
    if (dataValue == 26 || IsCannon()) DeactivateChildren(ShowingPart.get());
    MnSfx::Pop();
    PlayOn(anim, "Burst");
  }

  // Leaves time for the burst to play out; deactivating earlier would cut it off.
  co_await WaitForSeconds{1.1f};
  if (!self) co_return;
  gameObject()->SetActive(false);
}

engine::Routine Bubble::ElementPop() {
  // Nested in Kill, on Kill's host: after each wait the caller's test that this bubble exists
  // is repeated here.
  engine::Ref<Bubble> self = this;
  Effect* fx = Effect::ins.get();
  const int x = _positionX;
  const int y = _positionY;
  engine::Ref<engine::Transform> board = transform()->parent();
  const engine::Vector3 at = transform()->position();
  // Three row pitches below the bubble, at the left edge.
  const engine::Vector3 below{-0.2f, at.y - 3 * (BUBBLE_RADIUS - 0.06f), -3};

  auto fireRing = [&] {
    if (fx) StartCoroutine(fx->ActiveFire(x, y, board));
  };
  // Two sweeps run outward from the bubble to the edges. For x = 5 one goes from column 5 to 12
  // and the other from 4 to 0, so the bubble's own column is covered once.
  auto waterSweeps = [&](int fromRow, int toRow, int mode) {
    if (!fx) return;
    StartCoroutine(fx->ActiveWaterCombineEffect(transform(), x, 12, fromRow, toRow, mode));
    StartCoroutine(fx->ActiveWaterCombineEffect(transform(), x - 1, 0, fromRow, toRow, mode));
  };
  // Here rows is a reach to both sides: y = 6 with rows = 3 covers rows 3 to 9.
  auto waterSweep = [&](int from, int to, int rows) {
    if (fx) StartCoroutine(fx->ActiveWaterCombineEffect(transform(), from, to, y - rows, y + rows, 0));
  };
  auto fireSweep = [&](int from, int to, int rows) {
    if (fx) StartCoroutine(fx->ActiveFireCombineEffect(transform(), from, to, y - rows, y + rows));
  };
  auto leaf = [&](engine::Vector3 p, int mode) {
    MnSfx::Vine();
    if (fx) fx->BreakLeafBubble(p, mode);
  };
  auto earthRun = [&] {
    MnSfx::Sun();
    if (fx) StartCoroutine(fx->ActiveEarthRun(x, y, board));
  };
  auto hideBody = [&] { SetActive(ShowingPart, false); };
  auto waterAcross = [&] {
    MnSfx::Water();
    waterSweep(12, 0, 3);
  };
  auto fireAcross = [&] {
    MnSfx::Fire();
    fireSweep(0, 12, 3);
  };

  // One stage of an effect: act runs first, then the routine pauses for wait seconds. A wait of 0
  // goes straight on. The actions capture this routine's locals by reference, so they must not be
  // kept beyond it.
  struct Step {
    std::function<void()> act;
    float wait;
  };
  std::vector<Step> row;
  // Each effectID builds its list of stages here and nothing runs until the loop below. The waits
  // add up to the delay before Kill goes on: effect 7 takes 1.5 + 1.5 + 1.5 = 4.5 s and effect 15
  // takes 0.3 + 0.2 + 0.6 + 0.5 + 0.5 = 2.1 s.
  switch (effectID) {
    case 1: row = {{[&] { MnSfx::Fire(); hideBody(); fireRing(); }, 0}}; break;
    case 2: row = {{[&] { HideAllPart(); MnSfx::Water(); waterSweeps(y, y, 0); }, 0}}; break;
    case 3:
      row = {{[&] { hideBody(); MnSfx::Fire(); MnSfx::Water(); fireRing(); }, 0.6f},
             {[&] { waterSweeps(y - 1, y + 1, 1); }, 0}};
      break;
    case 4: row = {{[&] { SetActive(vinePart, false); leaf(at, 0); }, 0}}; break;
    case 5: row = {{[&] { MnSfx::Fire(); hideBody(); fireRing(); }, 0.6f}, {[&] { leaf(at, 3); }, 0}}; break;
    case 6:
      row = {{[&] { hideBody(); MnSfx::Water(); waterSweeps(y - 1, y + 1, 0); }, 1.0f}, {[&] { leaf(at, 1); }, 0}};
      break;
    case 7: row = {{[&] { HideAllPart(); leaf(below, 2); }, 1.5f}, {waterAcross, 1.5f}, {fireAcross, 1.5f}}; break;
    case 8: row = {{[&] { MnSfx::Sun(); ActiveSunEffect(); }, 0.2f}}; break;
    case 9:
      row = {{[&] { MnSfx::Fire(); HideAllPart(); fireRing(); }, 0.7f},
             {[&] { MnSfx::Sun(); SetActive(sunPart, true); ActiveSunFireEffect(); }, 0.7f}};
      break;
    case 10:
      row = {{[&] { HideAllPart(); MnSfx::Sun(); ActiveSunEffect(); }, 1.2f},
             {[&] { MnSfx::Water(); waterSweeps(y, y + 1, 0); }, 1.0f}};
      break;
    case 11: row = {{[&] { HideAllPart(); earthRun(); }, 1.8f}, {waterAcross, 1.5f}, {fireAcross, 2.3f}}; break;
    case 12:
      row = {{[&] { SetActive(vinePart, false); MnSfx::Sun(); ActiveSunEffect(); }, 0.8f}, {[&] { leaf(at, 0); }, 0}};
      break;
    case 13:
      row = {{[&] { hideBody(); earthRun(); }, 1.8f}, {[&] { leaf(below, 2); }, 1.5f}, {fireAcross, 1.8f}};
      break;
    case 14:
      row = {{[&] { hideBody(); earthRun(); }, 1.8f},
             {[&] { leaf(below, 2); }, 1.5f},
             {[&] { MnSfx::Water(); waterSweep(11, 0, 3); }, 1.5f}};
      break;
    case 15:
      row = {{[&] { hideBody(); MnSfx::Dragon1(); if (fx) fx->BurstDragon(at); }, 0.3f},
             {[&] { if (fx) fx->CreateCrystal(); }, 0.2f},
             {[&] { if (fx) fx->EnableBird(); }, 0.6f},
             {[&] {
                if (fx) fx->DisableBird();
                MnSfx::Dragon2();
                // Fire covers columns 5 down to 0 and water columns 6 up to 12, both over four
                // rows above and below, so together they span the width without overlap.
                fireSweep(5, 0, 4);
                waterSweep(6, 12, 4);
              },
              0.5f},
             {[] { MnSfx::Dragon2(); }, 0.5f}};
      break;
    case 16:
      row = {{[&] {
                SetActive(rainbowPart, false);
                // The body's sprite is switched on again because the burst is played on the body
                // itself, not on the rainbow part.
                EnableRenderer(ShowingPart.get(), true);
                PlayOn(anim, "Burst");
              },
              0}};
      break;
    // An unlisted effectID leaves the list empty, so the routine ends without a pause and Kill
    // goes on to its closing wait.
    default: break;
  }
  for (const Step& step : row) {
    step.act();
    if (step.wait <= 0) continue;
    co_await WaitForSeconds{step.wait};
    // Later stages use members and the transform, so the list is dropped as soon as the bubble is
    // gone.
    if (!self) co_return;
  }
}

// A bubble cut loose is tossed for 0.8 s, breaks in the air, and is deactivated 1.1 s later, about
// 1.9 s in all.
engine::Routine Bubble::Drop(engine::Vector3 lowestPostion, int dropLength) {
  engine::Ref<Bubble> self = this;
  isMoving = false;
  markedToKill = true;
  engine::GameObject* body = ShowingPart.get();
  if (subID == 51) {
    StartCoroutine(CreateKid(0));
  } else if (IsABounce()) {
    if (body) {
      // The body's colliders are removed before the launch, so a falling bounce bubble cannot
      // knock against others through them.
      if (auto* circle = body->GetComponent<engine::CircleCollider2D>()) engine::Destroy(circle);
      if (auto* box = body->GetComponent<engine::BoxCollider2D>()) engine::Destroy(box);
    }
  } else if (IsSmoke()) {
    if (engine::SkeletonAnimation* cover = ActiveCover(body)) cover->gameObject()->SetActive(false);
  }
  if (GameplayController* c = Controller()) c->GiveBubblePoint(CalculatePoint(lowestPostion, true, dropLength));
  Launch(*this, 0.12f, -60, 60, 60, 70);
  co_await WaitForSeconds{0.8f};
  if (!self) co_return;

  Stop(*this);
  SetActive(AccessoryPart, false);
  // The first match wins, so IDs 10 and 11 keep their own sounds whatever the later tests would
  // say.
  if (ID == 10) MnSfx::MetaPop();
  else if (ID == 11) MnSfx::SpikePop();
  else if (IsABounce()) MnSfx::BounceHit();
  else MnSfx::Pop();
  if ((IsABounce() || IsCannon()) && ShowingPart) {
    for (engine::Transform* child : ShowingPart->transform()->children())
      for (auto* r : child->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) r->enabled(false);
  }
  if (!anim) {
    // A bare element part animates through its first child.
    const engine::Ref<engine::GameObject>* part = effectID == 4 ? &vinePart : effectID == 8 ? &sunPart : nullptr;
    if (part && *part) {
      // The part's own sprite is hidden so that the child's animation is seen alone. A part
      // without children leaves anim empty, and PlayOn then does nothing.
      EnableRenderer(part->get(), false);
      engine::Transform* pt = (*part)->transform();
      if (pt->childCount() > 0) anim = pt->GetChild(0)->gameObject()->GetComponent<engine::Animator>();
    }
  }
  PlayOn(anim, "Break");
  co_await WaitForSeconds{0.3f};
  if (!self) co_return;
  co_await WaitForSeconds{0.8f};
  if (!self) co_return;
  gameObject()->SetActive(false);
}

// The points come from the caller, not from CalculatePoint. The routine takes about 1.8 s and,
// unlike Kill and Drop, leaves the object active when it ends.
engine::Routine Bubble::ShootUp(int point) {
  engine::Ref<Bubble> self = this;
  MnSfx::FireworksShoot();
  isMoving = true;
  if (GameplayController* c = Controller()) c->GiveBubblePoint(point);
  Launch(*this, 0.15f, -20, 150, 250, 350);
  co_await WaitForSeconds{1.0f};
  if (!self) co_return;
  Stop(*this);
  MnSfx::FireworksBurst();
  PlayOn(anim, "Break");
  co_await WaitForSeconds{0.2f};
  if (!self) co_return;
  co_await WaitForSeconds{0.6f};
}

engine::Routine Bubble::tweenTo(engine::Vector3 destination, float duration, engine::Vector3 manipulate) {
  // isMoving covers the whole flight; the aiming code reads it to ignore a loaded bubble that has
  // not arrived. Without a movingQueue the position does not change and the flag is cleared at
  // once.
  isMoving = true;
  if (movingQueue) co_await movingQueue->tweenTo(destination, duration, manipulate, {}, 0);
  isMoving = false;
}

engine::Routine Bubble::tweenToLocal(engine::Vector3 destination, float duration, engine::Vector3 manipulate) {
  isMoving = true;
  if (movingQueue) co_await movingQueue->tweenToLocal(destination, duration, manipulate, {});
  isMoving = false;
}

void Bubble::moveTo(engine::Vector3 destination, float duration, engine::Vector3 manipulate) {
  // Stops whatever this bubble is hosting, not just an earlier move, so avoid calling it while
  // another routine on the bubble must finish. A move cut short leaves isMoving set, and the new
  // tween takes the flag over.
  StopAllCoroutines();
  StartCoroutine(tweenTo(destination, duration, manipulate));
}

void Bubble::moveToLocal(engine::Vector3 destination, float duration, engine::Vector3 manipulate) {
  StopAllCoroutines();
  StartCoroutine(tweenToLocal(destination, duration, manipulate));
}
