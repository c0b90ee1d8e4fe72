#include "game/board/bubble_board.h"

#include <algorithm>
#include <cmath>

#include "core/ext.h"
#include "engine/platform/animation.h"
#include "engine/platform/physics2d.h"
#include "game/board/grid.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_sfx.h"
#include "game/lantern/bottle.h"
#include "game/ref_list.h"

namespace {

GameplayController* Controller() { return GameplayController::ins.get(); }

constexpr float kOverlapRadius = 0.2f;

// Angle of v in degrees, in [0, 360).
float AngleOf(engine::Vector2 v) {
  float a = std::atan2(v.y, v.x) * engine::Mathf::Rad2Deg;
  while (a < 0) a += 360;
  return a;
}

}  // namespace

// --- per-frame step ---------------------------------------------------------------------------

void BubbleBoard::Update() {
  GameplayController* c = Controller();
  if (!c || !c->gameStarted || c->gameEnded) return;
  if (needUpdateBoard) {
    needUpdateBoard = false;
    UpdateProcessList();
    UpdateWinLose();
  }
  // One glide at a time: a request made while one runs is served when it ends.
  if (needUpdateMoving && !isMoving) StartRequestedScroll();
  if (!c->_flyingBubbles.empty()) UpdateFlyingBubble();
}

void BubbleBoard::StartRequestedScroll() {
  // Cleared first: a glide with nothing to do ends inside its start and looks at the requests.
  const bool back = needMovingBack;
  needMovingBack = false;
  needUpdateMoving = false;
  if (!back) {
    UpdateBoardedBubbles();
    if (GameplayController* c = Controller()) c->needUpdateArrowPosition = true;
    StartCoroutine(UpdateMoving(distance));
  } else {
    isMovingBack = true;
    StartCoroutine(UpdateMoving(-distance));
  }
}

void BubbleBoard::UpdateFlyingBubble() {
  GameplayController* c = Controller();
  if (!c || !tmpTransform) return;
  const float originY = tmpTransform->position().y;
  // A bumper's wall-corner rule may attach a shot inside the contact test, so walk a copy.
  const std::vector<engine::Ref<Bubble>> shots = c->_flyingBubbles;
  for (const auto& ref : shots) {
    Bubble* b = ref.get();
    if (!b || !ref_list::Contains(c->_flyingBubbles, b)) continue;
    const engine::Vector3 at = b->transform()->position();
    if (at.y < lowestBubblePos - Bubble::BUBBLE_RADIUS) continue;
    if (at.y > originY) {
      AddFlyingBubble(b, static_cast<Bubble*>(nullptr));
      return;
    }
    const engine::Vector3 probe{at.x + b->velocity.x, at.y + b->velocity.y, 0};
    Bubble* met = MeetAnyBubble(probe, true, b);
    if (met && !Bubble::IsBounceID(met->ID)) {
      AddFlyingBubble(b, met);
      return;
    }
  }
}

// --- contact and bounce -----------------------------------------------------------------------

Bubble* BubbleBoard::MeetAnyBubble(engine::Vector3 pos, bool, Bubble* root) {
  const float reach = Bubble::BUBBLE_COLLIDE_RADIUS;
  if (pos.y < lowestBubblePos - (reach + reduceY)) return nullptr;
  Bubble* hit = nullptr;
  for (auto it = _bubbleList.rbegin(); it != _bubbleList.rend(); ++it) {
    Bubble* b = it->get();
    if (!b) continue;
    const engine::Vector3 at = b->transform()->position();
    if (std::fabs(at.y - pos.y) < reach && std::fabs(at.x - pos.x) < reach) {
      hit = b;
      break;
    }
  }
  if (!hit || !root) return hit;
  if (Bubble::IsBounceID(hit->ID)) {
    CalculateVelocity(root, hit);
    root->isBounced = true;
    return hit;
  }
  if (root->touchedBubble.get() == hit) return nullptr;
  root->touchedBubble = hit;
  return hit;
}

bool BubbleBoard::TouchesOtherCollider(Bubble* root, float radius) {
  const engine::Vector3 at = root->transform()->position();
  for (engine::Collider2D* c : engine::Physics2D::OverlapCircleAll({at.x, at.y}, radius)) {
    // The shot's own collider always overlaps its centre; only the scene's others count.
    if (c && !c->transform()->IsChildOf(root->transform())) return true;
  }
  return false;
}

bool BubbleBoard::AttachAtWallCorner(Bubble* root, Bubble* bumper) {
  if (bumper->ID != 34 && bumper->ID != 42) return false;
  const int column = bumper->_positionX;
  const int row = bumper->_positionY;
  if ((column != 0 && column != 10) || row % 2 != 1) return false;
  if (!TouchesOtherCollider(root, kOverlapRadius)) return false;
  const int x = column == 10 ? 11 : 0;
  // An occupied corner cell takes the ordinary snap instead.
  if (IsValidPosition(x, row - 1)) {
    AddFlyingBubble(root, x, row - 1);
  } else {
    AddFlyingBubble(root, bumper);
  }
  return true;
}

void BubbleBoard::CalculateVelocity(Bubble* root, Bubble* b) {
  if (!root || !b) return;
  const engine::Vector2 v = root->velocity;
  switch (b->ID) {
    case 22:
      root->velocity = {v.x, -v.y};
      return;
    case 23:
    case 41:
      root->velocity = TouchesOtherCollider(root, kOverlapRadius) ? engine::Vector2{-v.x, v.y} : engine::Vector2{v.x, -v.y};
      return;
    case 29:
    case 33:
    case 42:
    case 30:
    case 34:
    case 43:
      break;
    default:
      return;
  }
  if (AttachAtWallCorner(root, b)) return;
  const bool axis120 = b->ID == 29 || b->ID == 33 || b->ID == 42;
  const float c = axis120 ? 120.0f : 60.0f;
  const float a = AngleOf(v);
  float out = a;
  if (!root->isBounced) {
    if (v.y > 0) {
      const float d = 2 * std::fabs(a - c);
      out = a + d > 180 ? a - d : a + d;
    }
  } else if (axis120) {
    if (v.y >= 0) {
      const float t = 180 - 2 * std::fabs(std::fabs(a - 120) - 90);
      if (a <= 30) {
        out = a + 360 - t;
      } else {
        out = a + t;
        if (out > 180) out -= 180;
      }
    } else {
      out = 600 - a;
    }
  } else {
    if (v.y >= 0) {
      const float t = 180 - 2 * std::fabs(std::fabs(a - 60) - 90);
      out = a < 150 ? a + t : 360 - a + t;
    } else {
      out = a + (180 - 2 * std::fabs(a - 150));
    }
  }
  root->velocity = GameplayController::GetVelocity(out);
}

// --- snap and attach --------------------------------------------------------------------------

void BubbleBoard::PrepareLanding(Bubble* root) {
  movingDelay = 0;
  if (GameplayController* c = Controller()) {
    auto& flying = c->_flyingBubbles;
    flying.erase(std::remove_if(flying.begin(), flying.end(),
                                [root](const engine::Ref<Bubble>& r) { return r.get() == root; }),
                 flying.end());
    c->waitToFinishTime = 0;
  }
  GameplayController::DROP_DELAY_TIME = 0;
  root->isMoving = false;
  root->gameObject()->tag("bubble");
  if (tmpTransform) root->transform()->SetParent(tmpTransform.get(), true);
}

GridCell BubbleBoard::SnapCell(engine::Vector3 local) const {
  const float r = Bubble::BUBBLE_RADIUS;
  const int top = mapData.mapSizeY;
  const int y = std::min(top, top + BoardGrid::RoundHalfEven(local.y / Pitch()));
  const float half = IsShiftedRow(y) ? r / 2 : 0.0f;
  const int x = std::clamp(BoardGrid::RoundHalfEven((local.x - half) / r), 0, BoardGrid::LastColumn(y, mapData.isStartWithLeft));
  return {x, y};
}

void BubbleBoard::TreatAsFallen(Bubble* root) {
  root->isForceKill = true;
  if (GameplayController* c = Controller()) {
    c->ShotFellOut(root);
    if (c->_flyingBubbles.empty()) _lastFlyingBubble = root;
  }
  needUpdateBoard = true;
}

void BubbleBoard::AddFlyingBubble(Bubble* root, Bubble*) {
  if (!root) return;
  PrepareLanding(root);
  const float r = Bubble::BUBBLE_RADIUS;
  engine::Vector3 step{root->velocity.x / 10, root->velocity.y / 10, 0};
  engine::Transform* t = root->transform();
  auto localOf = [&] { return tmpTransform ? tmpTransform->InverseTransformPoint(t->position()) : t->position(); };
  GridCell cell = SnapCell(localOf());
  int row = BoardGrid::ArrayRow(mapData.mapSizeY, cell.y);
  // The back-step retraces the flight; it ends at a free cell, below the grid (which then
  // grows), or after as many steps as crossing the grid twice takes.
  const float stepLength = std::hypot(step.x, step.y);
  const float span = static_cast<float>(lengthY + BoardGrid::kColumns) * r;
  const int maxSteps = stepLength > 0 ? static_cast<int>(std::ceil(2 * span / stepLength)) : 0;
  int steps = 0;
  while (row < lengthY && AtArray(row, cell.x)) {
    if (++steps > maxSteps) {
      TreatAsFallen(root);
      return;
    }
    engine::Vector3 at = t->position() - step;
    if (at.x <= GameplayController::LeftWall + r / 2) {
      at.x = GameplayController::LeftWall + r / 2;
      step.x = -step.x;
    } else if (at.x >= GameplayController::RightWall - r / 2) {
      at.x = GameplayController::RightWall - r / 2;
      step.x = -step.x;
    }
    t->position(at);
    cell = SnapCell(localOf());
    row = BoardGrid::ArrayRow(mapData.mapSizeY, cell.y);
  }
  _indY = row;
  if (!EnsureArrayRow(row)) {
    rEri::yDebug::LogExceptionFormat(this, "BubbleBoard:AddFlyingBubble:OutsideGrid:{0}:{1}", cell.x, cell.y);
    TreatAsFallen(root);
    return;
  }
  AppendFlyingBubble(root, cell.x, cell.y, row);
}

void BubbleBoard::AddFlyingBubble(Bubble* root, int x, int y) {
  if (!root) return;
  PrepareLanding(root);
  const int row = BoardGrid::ArrayRow(mapData.mapSizeY, y);
  if (x < 0 || x >= BoardGrid::kColumns || !EnsureArrayRow(row)) {
    rEri::yDebug::LogExceptionFormat(this, "BubbleBoard:AddFlyingBubble:OutsideGrid:{0}:{1}", x, y);
    TreatAsFallen(root);
    return;
  }
  AppendFlyingBubble(root, x, y, row);
}

void BubbleBoard::AppendFlyingBubble(Bubble* root, int x, int y, int indY) {
  if (!root) return;
  GameplayController* c = Controller();
  engine::Transform* t = root->transform();
  t->localPosition(CellCentre(x, y, -0.5f));
  if (root->effectID == 0 || root->effectID == 16) {
    t->localScale({Bubble::BUBBLE_SCALE, Bubble::BUBBLE_SCALE, 1});
  }
  root->_positionX = x;
  root->_positionY = y;
  SetBubbleLinks(root);
  _bubbleList.emplace_back(root);
  SetAtArray(indY, x, root);

  if (root->effectID == 0 && root->ShowingPart) {
    if (auto* animator = root->ShowingPart->GetComponent<engine::Animator>()) {
      animator->enabled(true);
      if (!Bubble::IsBounceID(root->ID)) animator->Play("Touched");
    }
  }
  // An out and back glide under way keeps its distance until it is back; a landing above the
  // top wall meanwhile joins it.
  const bool overshootUnderway = isMoving || needMovingBack;
  if (!overshootUnderway) distance = 0;
  if (root->effectID >= 1) {
    const float height = t->position().y;
    if (height > GameplayController::TopWall && !overshootUnderway) {
      distance = height - GameplayController::TopWall;
      needUpdateMoving = true;
    }
    UpdateProccessListForSpecialBubble(root, &_connectedList, nullptr);
  }

  const std::vector<engine::Ref<Bubble>> neighbours = root->linkedBubbles;
  const bool hasNormal = std::any_of(neighbours.begin(), neighbours.end(), [](const engine::Ref<Bubble>& n) {
    return n.get() && Bubble::IsNormalID(n->ID);
  });
  bool drained = false;
  bool death = false;
  for (const auto& ref : neighbours) {
    Bubble* n = ref.get();
    if (!n) continue;
    const int id = n->ID;
    if (!hasNormal && id == 11) {
      MnSfx::SpikeHit();
      n->markedToKill = true;
      _nextProcessList.emplace_back(root);
    } else if (id == 63 || Bubble::IsSmokeID(id) || id == 999 || id == 64) {
      n->markedToKill = true;
      n->isInSpecialList = true;
      _nextProcessList.emplace_back(n);
      if (id == 64 && !drained) {
        drained = true;
        Bottle::DrainLanterns();
      }
    } else if (!hasNormal && id == 13) {
      MnSfx::DeathActive();
      StartCoroutine(n->ActiveDeath());
      death = true;
      break;
    }
    if (n != root && n->effectID >= 1) UpdateProccessListForSpecialBubble(n, &_connectedList, nullptr);
    if (!Bubble::IsBounceID(id) && !Bubble::IsSmokeID(id)) StartCoroutine(MoveTouchedBubble(root, n));
  }

  _lastFlyingBubble = !death && c && c->_flyingBubbles.empty() ? root : nullptr;
  needUpdateBoard = true;
  if (auto* body = root->gameObject()->GetComponent<engine::Rigidbody2D>()) engine::Destroy(body);
  if (auto* circle = root->gameObject()->GetComponent<engine::CircleCollider2D>()) engine::Destroy(circle);
}

engine::Routine BubbleBoard::MoveTouchedBubble(engine::Ref<Bubble> root, engine::Ref<Bubble> touchedBubble) {
  if (!root || !touchedBubble) co_return;
  engine::Transform* t = touchedBubble->transform();
  const engine::Vector3 dir = t->position() - root->transform()->position();
  const engine::Vector2 delta = GameplayController::GetVelocity(AngleOf({dir.x, dir.y})) / 6.0f;
  for (int i = 0; i < 2; ++i) {
    engine::Vector3 at = t->localPosition();
    t->localPosition({at.x + delta.x, at.y + delta.y, at.z});
    co_await engine::WaitForSeconds{0.03f};
    if (!touchedBubble) co_return;
  }
  // Back to the cell centre, not to a saved place: a second nudge begun inside the first would
  // save the pushed place and leave the bubble off its cell.
  const Bubble& b = *touchedBubble;
  t->localPosition(CellCentre(b._positionX, b._positionY, t->localPosition().z));
}

void BubbleBoard::AddCannonBubble(Bubble* b, int x, int y) {
  if (!b) return;
  const int row = BoardGrid::ArrayRow(mapData.mapSizeY, y);
  if (x < 0 || x >= BoardGrid::kColumns || !EnsureArrayRow(row)) {
    rEri::yDebug::LogExceptionFormat(this, "BubbleBoard:AddCannonBubble:OutsideGrid:{0}:{1}", x, y);
    return;
  }
  b->transform()->localScale({Bubble::BUBBLE_SCALE, Bubble::BUBBLE_SCALE, 1});
  if (tmpTransform) b->transform()->SetParent(tmpTransform.get(), true);
  b->_positionX = x;
  b->_positionY = y;
  SetBubbleLinks(b);
  _bubbleList.emplace_back(b);
  SetAtArray(row, x, b);
}
