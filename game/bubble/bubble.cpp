/*
 * Builds a bubble's look from its kind, sorts kind numbers into families and steps the bubble's
 * flight. Setting a kind throws the old body away, places a new one from the template registry and
 * adds an accessory where the kind or sub-kind calls for it; elements later hang further parts on
 * that body. The body, accessory and element references must therefore be taken afresh after each
 * change of kind. The flight runs as a routine, one step a frame, and leaves the decision about
 * landing to the motion delegate.
 */
#include "game/bubble/bubble.h"

#include <string>

#include "engine/log.h"
#include "engine/platform/random.h"
#include "engine/platform/renderer.h"
#include "game/aim/arrow_controller.h"
#include "game/controller/effect.h"
#include "game/controller/gameplay_controller.h"
#include "game/controller/mn_prefab.h"
#include "game/controller/mn_project.h"
#include "game/controller/mn_sfx.h"

namespace {

// An active copy of `tpl` at `position`, parented to `parent` with its world placement kept.
engine::GameObject* Place(const engine::GameObject* tpl, const engine::Vector3& position, engine::Transform* parent) {
  // Null is passed through, so a kind without a template gives no part, and callers test the
  // result.
  if (!tpl) return nullptr;
  engine::GameObject* go = engine::Instantiate(tpl);
  if (!go) return nullptr;
  go->transform()->position(position);
  if (parent) go->transform()->SetParent(parent, true);
  go->SetActive(true);
  return go;
}

engine::SpriteRenderer* BodyRenderer(const engine::Ref<engine::GameObject>& body) {
  return body ? body->GetComponent<engine::SpriteRenderer>() : nullptr;
}

}  // namespace

void Bubble::Awake() {
  m_transform = transform();
  rigid = GetComponent<engine::Rigidbody2D>();
}

void Bubble::IsBlured(bool v) { isBlured = v; }

// Rebuilds the bubble from nothing. ID, special, subID and dataValue are written first, since the
// later steps read them and may replace ID or dataValue. The third argument is not used.
void Bubble::SetBubbleColor(int typeId, int special_, bool, int subID_, int value) {
  // Removed at once, not at the end of the frame, so the old and new bodies never exist together.
  if (ShowingPart) engine::DestroyImmediate(ShowingPart);
  ShowingPart.reset();
  AccessoryPart.reset();
  s_transform.reset();
  a_transform.reset();
  anim.reset();
  ID = typeId;
  special = special_;
  subID = subID_;
  dataValue = value;

  MnPrefab* prefab = MnPrefab::ins.get();
  if (!prefab) {
    engine::Debug::LogError("Bubble:SetBubbleColor:no MnPrefab for " + std::to_string(typeId), this);
    return;
  }
  if (!m_transform) m_transform = transform();
  const engine::Vector3 at = m_transform->position();
  // Stays -1 unless the registry reports another kind for one of the lookups below.
  int substitute = -1;
  const bool namedAccessory = subID == 14 || subID == 15 || subID == 51 || subID == 62;

  engine::GameObject* body = nullptr;
  // Kind 26 becomes a random colour with a mark on top: ID takes the colour, while dataValue
  // remembers 26. A named accessory takes the mark's place, since a bubble has a single
  // AccessoryPart.
  if (typeId == 26) {
    dataValue = 26;
    ID = engine::Random::Range(0, 4);
    body = Place(prefab->GetBubbleWithID(ID, substitute), at, nullptr);
    if (body) {
      body->transform()->localScale({1, 1, 1});
      if (!namedAccessory) {
        engine::GameObject* mark = Place(prefab->GetBubbleWithID(26, substitute), at + engine::Vector3(0, 0, -0.2f),
                                         body->transform());
        if (mark) {
          mark->transform()->localScale({1, 1, 1});
          AccessoryPart = mark;
          a_transform = mark->transform();
        }
      }
    }
  } else {
    body = Place(prefab->GetBubbleWithID(typeId, substitute), at, nullptr);
  }
  if (body) {
    body->transform()->SetParent(m_transform.get(), true);
    ShowingPart = body;
    s_transform = body->transform();
    anim = body->GetComponent<engine::Animator>();
  }

  const engine::GameObject* accessory = nullptr;
  engine::Vector3 offset{0, 0, -0.2f};
  switch (subID) {
    case 14: accessory = prefab->GetBubbleWithID(200, substitute); break;
    case 15: accessory = prefab->GetBubbleWithID(300, substitute); break;
    case 51:
      accessory = prefab->GetBubbleWithID(100, substitute);
      offset = {0, -0.04f, -0.2f};
      break;
    case 62: accessory = prefab->LanternFill.get(); break;
    default:
      // Reached only without a named accessory. Here dataValue picks the part laid over the chain
      // or lock, and ID gives the lock level.
      if (IsChainID(ID) || IsLockID(ID)) {
        Lock = LockLevelOf(ID);
        accessory = prefab->GetBubbleWithID(dataValue, substitute);
        offset = {0, 0, 0.2f};
      }
      break;
  }
  if (accessory && body) {
    if (engine::GameObject* part = Place(accessory, at + offset, body->transform())) {
      part->transform()->localScale({1, 1, 1});
      AccessoryPart = part;
      a_transform = part->transform();
    }
  }

  // For a chain or lock the reported kind describes the part it holds, so it goes to dataValue and
  // ID keeps its family. For other bubbles it is the kind itself.
  if (substitute != -1) {
    if (IsChainID(ID) || IsLockID(ID)) {
      Lock = LockLevelOf(ID);
      dataValue = substitute;
    } else {
      ID = substitute;
    }
  }
  // Until AttachFire2 adds a real part, each element reference points at the body and so is null
  // only when the body is.
  firePart = vinePart = sunPart = waterPart = ShowingPart;
  // Tested last, so that a kind reported by the registry counts too.
  if (ID == 12) FrostedState = 1;
}

// The elements weigh 1, 2, 4 and 8, so a sum shows which ones were added: fire and vine, 5 and 7,
// give 1 + 4 = 5. One of each makes 15, which brings the bird.
void Bubble::UpdateEffectID(int id) {
  switch (id) {
    case 5: effectID += 1; break;
    case 6: effectID += 2; break;
    case 7: effectID += 4; break;
    case 8: effectID += 8; break;
    default: return;
  }
  if (effectID == 15 && Effect::ins) Effect::ins->CreateBird();
}

void Bubble::AttachFire2(int id) {
  // Other ids, or a bubble without a body, leave the element references unchanged.
  if (id < 5 || id > 8 || !MnPrefab::ins || !ShowingPart) return;
  int unused = -1;
  engine::GameObject* part = Place(MnPrefab::ins->GetBubbleWithID(id, unused), m_transform->position(),
                                   ShowingPart->transform());
  if (!part) return;
  if (id == 5 || id == 6) {
    part->transform()->localScale({1, 1, 1});
    if (auto* r = part->GetComponent<engine::SpriteRenderer>()) r->sortingOrder(id == 5 ? 0 : 1);
  }
  switch (id) {
    case 5: firePart = part; break;
    case 6: waterPart = part; break;
    case 7: vinePart = part; break;
    default: sunPart = part; break;
  }
}

// Draws again until the colour differs from ID, so the kind does change. ID is set even when no
// sprite is available for it.
void Bubble::ChangeRandomColor() {
  int colour = engine::Random::Range(0, 4);
  while (colour == ID) colour = engine::Random::Range(0, 4);
  if (engine::SpriteRenderer* r = BodyRenderer(ShowingPart)) {
    if (MnPrefab::ins && colour < static_cast<int>(MnPrefab::ins->bubbleSprites.size()))
      r->sprite(MnPrefab::ins->bubbleSprites[static_cast<std::size_t>(colour)]);
  }
  ID = colour;
}

void Bubble::ResetBadBubble() {
  if (ShowingPart) {
    engine::Transform* body = ShowingPart->transform();
    // Counts down so that removing a child cannot shift the ones still to be visited.
    for (int i = body->childCount() - 1; i >= 0; --i) engine::Destroy(body->GetChild(i)->gameObject());
    if (engine::SpriteRenderer* r = BodyRenderer(ShowingPart))
      r->sprite(MnProject::ins ? MnProject::ins->transparentBubble : engine::Ref<engine::Sprite>{});
  }
  // 999 belongs to none of the kind families below. The object and its emptied body stay in place.
  ID = 999;
  subID = -1;
}

void Bubble::SetPartVisible() {
  if (s_transform) s_transform->localScale({1, 1, 1});
}

bool Bubble::IsNormalID(int id) { return (id >= 0 && id <= 3) || id == 69 || id == 70; }
bool Bubble::IsChainID(int id) { return (id >= 16 && id <= 18) || (id >= 35 && id <= 40); }
bool Bubble::IsLockID(int id) { return (id >= 19 && id <= 21) || (id >= 44 && id <= 49); }
bool Bubble::IsBounceID(int id) {
  switch (id) {
    case 22: case 23: case 29: case 30: case 33: case 34: case 41: case 42: case 43: return true;
    default: return false;
  }
}
bool Bubble::IsSmokeID(int id) { return id == 72 || id == 73 || id == 76 || id == 77; }
bool Bubble::IsCannonID(int id) { return id >= 78 && id <= 83; }

int Bubble::LockLevelOf(int id) {
  if (!IsChainID(id) && !IsLockID(id)) return 0;
  // Each triple starts upright (1), then -60 degrees (3), then +60 degrees (2).
  static constexpr int kLevels[] = {1, 3, 2};
  // Finds the first id of the triple, and the distance from it picks the level. For 46: 35 + 11 /
  // 3 * 3 = 44, distance 2, level 2. For 17 the triple starts at 16, distance 1, level 3.
  const int first = id <= 21 ? (id <= 18 ? 16 : 19) : 35 + (id - 35) / 3 * 3;
  return kLevels[id - first];
}

// Refreshes Lock on a match; for any other kind Lock keeps its old value.
bool Bubble::IsChain() {
  if (!IsChainID(ID)) return false;
  Lock = LockLevelOf(ID);
  return true;
}
bool Bubble::IsLock() {
  if (!IsLockID(ID)) return false;
  Lock = LockLevelOf(ID);
  return true;
}
bool Bubble::IsABounce() const { return IsBounceID(ID); }
bool Bubble::IsSmoke() const { return IsSmokeID(ID); }
bool Bubble::IsCannon() const { return IsCannonID(ID); }

engine::Routine Bubble::Move() {
  // The reference lets the routine notice that the bubble was destroyed between frames or inside a
  // callback.
  engine::Ref<Bubble> self = this;
  int steps = 0;
  while (self && self->isMoving) {
    Bubble& b = *self;
    if (++steps > kMaxFlightSteps) {
      if (GameplayController* c = GameplayController::ins.get()) {
        c->ShotFellOut(&b);
      } else {
        b.isMoving = false;
      }
      co_return;
    }
    engine::Transform* t = b.transform();
    if (auto* collider = b.GetComponent<engine::Collider2D>()) {
      const engine::Vector3 punch = ArrowController::punchPosition;
      // A punch position of exactly zero means no punch is pending.
      if (!(punch.x == 0 && punch.y == 0 && punch.z == 0) && collider->OverlapPoint({punch.x, punch.y})) {
        b.velocity = GameplayController::GetVelocity(ArrowController::anglee);
        // Clearing the point and removing the collider makes the punch turn this bubble only once.
        ArrowController::punchPosition = {0, 0, 0};
        b.isBounced = true;
        engine::DestroyImmediate(collider);
      }
    }
    engine::Vector3 p = t->position();
    p.x += b.velocity.x * Bubble::kFlightFactor;
    p.y += b.velocity.y * Bubble::kFlightFactor;
    t->position(p);
    if (b.motionDelegate) {
      const int result = b.motionDelegate(p, &b);
      // The delegate may have destroyed the bubble, so it is checked before b is used again.
      if (!self) co_return;
      if (result == 1 || result == 2) {
        MnSfx::Bounce();
        b.velocity.x = -b.velocity.x;
        b.metWall = true;
        // Set back inside the wall by half the radius, 0.215 for a radius of 0.43, so the next
        // step starts clear of the wall and does not flip the velocity again.
        p.x = result == 1 ? GameplayController::LeftWall + BUBBLE_RADIUS * 0.5f
                          : GameplayController::RightWall - BUBBLE_RADIUS * 0.5f;
        t->position(p);
      }
    }
    co_await engine::NextFrame();
  }
}
