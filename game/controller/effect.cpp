/*
 * Plays the bursts of fire, earth, sun and water on board cells, and also leaf curtains, the
 * dragon burst and birds. A burst takes one path: CellCentre finds the spot, TakeEffect supplies a
 * recycled or new object, an animator state is played, and HiddenEffect later switches the object
 * off and queues it for reuse. The larger patterns are coroutines that repeat this ring by ring or
 * column by column, 0.15 seconds apart. Leaf curtains go through Spawner, which uses one spare
 * slot per kind in place of the queue.
 */
#include "game/controller/effect.h"

#include <cstdlib>

#include "engine/platform/animation.h"
#include "engine/platform/renderer.h"
#include "game/board/bubble_board.h"
#include "game/bubble/bubble.h"
#include "game/controller/gameplay_controller.h"
#include "game/effect/bird_fly.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

Quaternion Turn(float degrees) { return Quaternion::Euler(0, 0, degrees); }

// Enables the animator first, since a disabled one would not run the state. A null object is
// accepted.
void Play(engine::GameObject* go, const char* state) {
  if (!go) return;
  if (auto* a = go->GetComponent<engine::Animator>()) {
    a->enabled(true);
    a->Play(state);
  }
}

void DrawOnTop(engine::GameObject* go) {
  if (auto* r = go ? go->GetComponent<engine::SpriteRenderer>() : nullptr) r->sortingOrder(2);
}

// The local position is set after the parent, because it is measured from that parent. With a null
// parent the object stays where it hangs, which for a recycled one may be the parent of its last
// use.
void PlaceUnder(engine::GameObject* go, engine::Transform* parent, const Vector3& local) {
  if (parent) go->transform()->SetParent(parent, true);
  go->transform()->localPosition(local);
}

// Axial coordinates of a cell whose odd rows are shifted half a cell to the right.
int HexDistance(int x0, int y0, int x1, int y1) {
  // Undoing the row shift lets one formula serve odd and even rows. From (5, 1) to (6, 2): q is 5
  // - 0 = 5 and 6 - 1 = 5, so dq = 0, dr = 1 and the distance is (0 + 1 + 1) / 2 = 1. To (4, 2),
  // dq = -2 and the distance is (2 + 1 + 1) / 2 = 2. Subtracting y & 1 keeps the halving exact for
  // negative rows too.
  const int q0 = x0 - (y0 - (y0 & 1)) / 2;
  const int q1 = x1 - (y1 - (y1 & 1)) / 2;
  const int dq = q1 - q0;
  const int dr = y1 - y0;
  return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
}

}  // namespace

// Tests every cell of the square around (x, y) and keeps those at exactly d: one cell for d = 0,
// otherwise 6 * d. Cells are not clipped to the board, so negative indices can occur.
std::vector<std::pair<int, int>> Effect::Ring(int x, int y, int d) {
  std::vector<std::pair<int, int>> cells;
  for (int row = y - d; row <= y + d; ++row)
    for (int col = x - d; col <= x + d; ++col)
      if (HexDistance(x, y, col, row) == d) cells.emplace_back(col, row);
  return cells;
}

// An explicitly set board goes before the controller's. With neither, every cell maps to a default
// Vector3.
Vector3 Effect::CellCentre(int x, int y) const {
  IBubbleBoard* b = board.get();
  if (!b && GameplayController::ins) b = GameplayController::ins->bubbleBoard.get();
  return b ? b->IndexToPosition(x, y) : Vector3{};
}

// The position and rotation given apply only to a new copy; a recycled object still has those of
// its last use, so callers set them again. Callers must also start HiddenEffect with type -1, or
// the object never returns to the queue. Null when a new copy is needed and there is no template.
engine::GameObject* Effect::TakeEffect(const Vector3& at, const Quaternion& rotation) {
  Tpl taken;
  if (!EffectBubbles.empty()) {
    taken = EffectBubbles.front();
    EffectBubbles.pop_front();
  }
  // One still in use is not lost: its own return puts it back.
  if (taken && !taken->activeSelf()) {
    taken->SetActive(true);
    return taken.get();
  }
  if (!effect) return nullptr;
  engine::GameObject* copy = engine::Instantiate(effect.get(), at, rotation);
  if (copy) copy->SetActive(true);
  return copy;
}

// Hands out the slot itself rather than its content, so HiddenEffect can store into it. Kinds
// outside 0 to 3 have no slot and are not kept for reuse.
Effect::Tpl* Effect::Spare(int type) {
  switch (type) {
    case 0: return &Tree1Green;
    case 1: return &Tree3Green;
    case 2: return &Tree11Green;
    case 3: return &Tree3Red;
    default: return nullptr;
  }
}

// Type -1 sends the object back to the shared queue, 0 to 3 into the spare slot of that kind. An
// object destroyed during the wait, for instance along with its parent, is not stored.
engine::Routine Effect::HiddenEffect(int type, Tpl object, float waitTime) {
  co_await engine::WaitForSeconds{waitTime};
  if (!object) co_return;
  object->SetActive(false);
  if (type == -1) EffectBubbles.push_back(object);
  else if (Tpl* spare = Spare(type)) *spare = object;
}

void Effect::CreateFireBall(int x, int y, int angle, engine::Transform* parent) {
  const Vector3 p = CellCentre(x, y);
  engine::GameObject* ball = TakeEffect(p, Turn(static_cast<float>(angle)));
  if (!ball) return;
  DrawOnTop(ball);
  PlaceUnder(ball, parent, p);
  // Repeated after placing, because a recycled object ignored the rotation passed to TakeEffect.
  ball->transform()->rotation(Turn(static_cast<float>(angle)));
  Play(ball, "FireActive");
  StartCoroutine(HiddenEffect(-1, ball, 0.9f));
}

engine::Routine Effect::ActiveFire(int x, int y, engine::Ref<engine::Transform> parent) {
  engine::Ref<Effect> self = this;
  // Neighbouring rows are shifted by half a cell, so the columns next to x depend on the row's
  // parity: above an even row they are x - 1 and x, above an odd row x and x + 1.
  const int s = y & 1;
  struct Ball {
    int x, y, angle;
  };
  const Ball centre[] = {{x, y, 0}};
  // The angles turn the flames away from the centre: 90 on the left, -90 on the right, 0 towards
  // higher rows and 180 towards lower ones. These are the 6 cells at distance 1; the next table
  // holds the 12 at distance 2.
  const Ball ring1[] = {{x - 1, y, 90},         {x - 1 + s, y + 1, 0},   {x + s, y + 1, 0},
                        {x + 1, y, -90},        {x - 1 + s, y - 1, 180}, {x + s, y - 1, 180}};
  const Ball ring2[] = {{x - 2, y, 90},         {x + 2, y, -90},         {x + s - 2, y + 1, 40},
                        {x + s + 1, y + 1, -40}, {x - 1, y + 2, 20},      {x, y + 2, 0},
                        {x + 1, y + 2, -20},    {x + s + 1, y - 1, 230}, {x + s - 2, y - 1, 130},
                        {x + 1, y - 2, 210},    {x, y - 2, 180},         {x - 1, y - 2, 150}};
  for (const Ball& b : centre) CreateFireBall(b.x, b.y, b.angle, parent.get());
  co_await engine::WaitForSeconds{0.15f};
  if (!self) co_return;
  for (const Ball& b : ring1) CreateFireBall(b.x, b.y, b.angle, parent.get());
  co_await engine::WaitForSeconds{0.15f};
  if (!self) co_return;
  for (const Ball& b : ring2) CreateFireBall(b.x, b.y, b.angle, parent.get());
}

// Only type 3 makes a difference, choosing the sun animation and the width test; the types 1 and 2
// passed below look the same.
void Effect::CreateEarthBall(int x, int y, engine::Transform* parent, int type) {
  const Vector3 p = CellCentre(x, y);
  // Sun bursts beyond the board's width are not shown.
  if (type == 3 && (p.x < 0 || p.x > 12 * Bubble::BUBBLE_RADIUS)) return;
  engine::GameObject* ball = TakeEffect(p, Quaternion::identity);
  if (!ball) return;
  DrawOnTop(ball);
  PlaceUnder(ball, parent, p);
  ball->transform()->rotation(Quaternion::identity);
  Play(ball, type == 3 ? "SunExplore" : "EarthActive");
  StartCoroutine(HiddenEffect(-1, ball, 1.5f));
}

// Seven bursts in one frame: the cell and its six neighbours.
void Effect::ActiveEarth(int x, int y, engine::Transform* parent) {
  for (int d = 0; d <= 1; ++d)
    for (auto [cx, cy] : Ring(x, y, d)) CreateEarthBall(cx, cy, parent, 1);
}

// Nineteen bursts in one frame: 1 + 6 + 12 cells out to distance 2.
void Effect::ActiveEarthFire(int x, int y, engine::Transform* parent) {
  for (int d = 0; d <= 2; ++d)
    for (auto [cx, cy] : Ring(x, y, d)) CreateEarthBall(cx, cy, parent, 2);
}

engine::Routine Effect::ActiveEarthRun(int x, int y, engine::Ref<engine::Transform> parent) {
  engine::Ref<Effect> self = this;
  const Vector3 p = CellCentre(x, y);
  if (CombineFirstEffect) {
    // Not returned: its template ends its own life.
    if (engine::GameObject* opening = engine::Instantiate(CombineFirstEffect.get(), p, Quaternion::identity)) {
      DrawOnTop(opening);
      PlaceUnder(opening, parent.get(), p);
      opening->SetActive(true);
    }
  }
  // Gives the opening effect time to play before the first sun burst.
  co_await engine::WaitForSeconds{0.85f};
  if (!self) co_return;
  CreateEarthBall(x, y, parent.get(), 3);
  // Eleven rings are enough to cross a board twelve cells wide from one edge to the other. Only
  // rows within three of the centre are used, so the run spreads as a band.
  for (int d = 1; d <= 11; ++d) {
    co_await engine::WaitForSeconds{0.15f};
    if (!self) co_return;
    for (auto [cx, cy] : Ring(x, y, d))
      if (cy >= y - 3 && cy <= y + 3) CreateEarthBall(cx, cy, parent.get(), 3);
  }
  // Lets the last ring have its step before the coroutine ends, about 2.65 seconds after it began.
  co_await engine::WaitForSeconds{0.15f};
}

// Shared by the water and fire sweeps; it leaves the sorting order alone, unlike the fire and
// earth balls.
void Effect::Sweep(engine::Transform* parent, int column, int row, const Quaternion* rotation, const char* state,
                   float seconds) {
  const Vector3 p = CellCentre(column, row);
  engine::GameObject* fx = TakeEffect(p, Quaternion::identity);
  if (!fx) return;
  PlaceUnder(fx, parent, p);
  // A reused water object keeps the turn of its last use.
  if (rotation) fx->transform()->rotation(*rotation);
  Play(fx, state);
  StartCoroutine(HiddenEffect(-1, fx, seconds));
}

engine::Routine Effect::ActiveWaterCombineEffect(engine::Ref<engine::Transform> placement, int fromCol, int toCol,
                                                 int fromRow, int toRow, int type) {
  engine::Ref<Effect> self = this;
  // The sweep runs either way, with both end columns included: from 5 to 2 it visits 5, 4, 3 and
  // 2. Equal columns give a single pass. Rows must be given in rising order, or nothing appears.
  const int step = fromCol <= toCol ? 1 : -1;
  for (int col = fromCol;; col += step) {
    // Read anew for each column, because the placement may have been destroyed during the wait.
    engine::Transform* parent = placement ? placement->parent() : nullptr;
    for (int row = fromRow; row <= toRow; ++row)
      Sweep(parent, col, row, nullptr, type == 0 ? "WaterActive" : "WaterExplore", 1.4f);
    co_await engine::WaitForSeconds{0.15f};
    if (!self || col == toCol) co_return;
  }
}

engine::Routine Effect::ActiveFireCombineEffect(engine::Ref<engine::Transform> placement, int fromColumn,
                                                int toColumn, int fromRow, int toRow) {
  engine::Ref<Effect> self = this;
  const int step = fromColumn <= toColumn ? 1 : -1;
  // Points the flames along the sweep: 270 is the same turn as the -90 used for the right side in
  // ActiveFire, and 90 points left.
  const Quaternion turn = Turn(step > 0 ? 270.0f : 90.0f);
  for (int col = fromColumn;; col += step) {
    engine::Transform* parent = placement ? placement->parent() : nullptr;
    for (int row = fromRow; row <= toRow; ++row) Sweep(parent, col, row, &turn, "FireActive", 1.0f);
    co_await engine::WaitForSeconds{0.15f};
    if (!self || col == toColumn) co_return;
  }
}

void Effect::BreakLeafBubble(engine::Vector3 pos, int type) {
  // Kinds outside 1 to 3 fall back to the first template. Spawner still receives the original
  // type, which decides whether a spare can be used and kept.
  const std::size_t entry = type >= 1 && type <= 3 ? static_cast<std::size_t>(type) : 0;
  const Tpl tpl = entry < LeafPrefabs.size() ? LeafPrefabs[entry] : Tpl{};
  Spawner(type, {pos.x, pos.y, -3}, tpl, VINE_TIME, nullptr);
}

void Effect::Spawner(int type, engine::Vector3 pos, const Tpl& tpl, float TIME, engine::Transform* parent) {
  Tpl* spare = Spare(type);
  engine::GameObject* go = nullptr;
  // The spare stays in its slot while in use, and its active flag tells that it is taken. A second
  // curtain of the same kind in that time is made from the template.
  if (spare && *spare && !(*spare)->activeSelf()) {
    go = spare->get();
    go->SetActive(true);
  } else if (tpl) {
    go = engine::Instantiate(tpl.get());
    if (go) go->SetActive(true);
  }
  if (!go) return;
  // `pos` is local when a parent is given and a world position otherwise.
  if (parent) PlaceUnder(go, parent, pos);
  else go->transform()->position(pos);
  StartCoroutine(HiddenEffect(type, go, TIME));
}

void Effect::BurstDragon(engine::Vector3 pos) {
  if (!DragonBurst) return;
  // Not returned: its template ends its own life.
  tmp = engine::Instantiate(DragonBurst.get(), pos, Quaternion::identity);
  if (tmp) tmp->SetActive(true);
}

void Effect::CreateBird() {
  // A second dragon before the first one's birds have gone takes their place: the earlier birds
  // are removed, not left behind.
  for (const Tpl* bird : {&newPrefab, &Bird2NewPrefab, &bird4Prefab, &bird5Prefab})
    if (*bird) engine::Destroy(bird->get());
  auto copy = [](const Tpl& tpl) -> engine::Ref<engine::GameObject> {
    if (!tpl) return {};
    engine::GameObject* go = engine::Instantiate(tpl.get(), tpl->transform()->position(), Quaternion::identity);
    if (go) go->SetActive(true);
    return go;
  };
  // Each slot is overwritten even when its template is missing, so none goes on referring to a
  // bird destroyed above.
  newPrefab = copy(Bird2);
  Bird2NewPrefab = copy(bird3);
  bird4Prefab = copy(birds.size() > 0 ? birds[0] : Tpl{});
  bird5Prefab = copy(birds.size() > 1 ? birds[1] : Tpl{});
}

// Both act through the current bird flight; without one (no birds made, or gone) nothing happens.
void Effect::EnableBird() {
  if (BirdFly* flight = BirdFly::instance.get()) flight->FlyGo();
}

void Effect::DisableBird() {
  if (BirdFly* flight = BirdFly::instance.get()) flight->disableGo();
}

// The copy keeps the template's active state, as it is not switched on here. The result is empty
// without a template or when the copy has no SkeletonAnimation.
engine::Ref<engine::SkeletonAnimation> Effect::BirdFlying() {
  if (!BirdPrefab) return {};
  engine::GameObject* go = engine::Instantiate(BirdPrefab.get(), BirdPrefab->transform()->position(), Quaternion::identity);
  return go ? go->GetComponent<engine::SkeletonAnimation>() : nullptr;
}
