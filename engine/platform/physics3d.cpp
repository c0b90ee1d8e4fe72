/*
 * Moves rigid bodies on a fixed step, then finds which sphere and box colliders overlap and
 * reports contacts that began or ended. It does not push overlapping objects apart: contacts only
 * produce events. Bodies and colliders enter one shared world when enabled and leave it when
 * disabled, and a Physics hook runs that world while it holds any of them. In a step the bodies
 * write their transforms first, then a pass reads collider shapes from those transforms, compares
 * the overlapping pairs with the previous pass and delivers the differences. Receivers can enable,
 * disable or destroy objects during delivery, so the lists and checks allow for changes midway.
 */
#include "engine/platform/physics3d.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/internal/guard.h"
#include "engine/log.h"

namespace engine {

namespace {

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Gate for the setters: a NaN or infinite value is logged and refused, so the caller keeps its old
// setting. The Finite overloads let one template serve floats and vectors.
template <class V>
bool Accept(const Object* who, std::string_view what, const V& value) {
  if (Finite(value)) return true;
  Debug::LogWarning(std::string(what) + ":not a finite number, refused", who);
  return false;
}

// Absolute values let a mirrored (negative) scale count by its size.
float Abs3Max(const Vector3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

// The point of the box nearest to p.
Vector3 Nearest(const Collider::Placed& box, const Vector3& p) {
  const Vector3 d = p - box.centre;
  Vector3 out = box.centre;
  const float half[3] = {box.half.x, box.half.y, box.half.z};
  // Each offset along a box axis is clamped to that half extent. With a half extent of 1, an
  // offset of 3 contributes 1 and an offset of 0.4 stays 0.4, so a point inside the box comes back
  // as itself.
  for (int i = 0; i < 3; ++i) out += box.axis[i] * std::clamp(Vector3::Dot(d, box.axis[i]), -half[i], half[i]);
  return out;
}

// Separating axes of two boxes: their six face normals and the nine cross products of their edges.
bool BoxesOverlap(const Collider::Placed& a, const Collider::Placed& b) {
  const float ha[3] = {a.half.x, a.half.y, a.half.z};
  const float hb[3] = {b.half.x, b.half.y, b.half.z};
  float r[3][3], ar[3][3];
  // Parallel edges make a cross product of nearly zero; the epsilon keeps it from separating.
  constexpr float eps = 1e-6f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // r expresses b's axes in a's frame, so the later tests need only these nine dot products.
      r[i][j] = Vector3::Dot(a.axis[i], b.axis[j]);
      ar[i][j] = std::fabs(r[i][j]) + eps;
    }
  const Vector3 d = b.centre - a.centre;
  const float t[3] = {Vector3::Dot(d, a.axis[0]), Vector3::Dot(d, a.axis[1]), Vector3::Dot(d, a.axis[2])};
  // a's face normals: the boxes are apart when the centre distance along the axis exceeds both
  // reaches added. Two aligned unit cubes 1.2 apart give 1.2 > 0.5 + 0.5, give or take the
  // epsilon, and separate. The comparison is strict, so touching boxes overlap.
  for (int i = 0; i < 3; ++i)
    if (std::fabs(t[i]) > ha[i] + hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2]) return false;
  for (int j = 0; j < 3; ++j) {
    // t is held in a's frame; this projects it onto b's axis j.
    const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(tj) > hb[j] + ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // For the cross product of a's edge i and b's edge j, a box's own edge i or j adds no reach,
      // so only its other two half extents count. The axis is not normalised, but both sides of
      // the test scale alike.
      const float ra = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j];
      const float rb = hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
      if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

bool FiniteShape(const Collider::Placed& s) {
  if (!Finite(s.centre)) return false;
  // A sphere is judged by centre and radius alone, since Overlap reads neither its half extents
  // nor its axes.
  if (!s.box) return Finite(s.radius);
  return Finite(s.half) && Finite(s.axis[0]) && Finite(s.axis[1]) && Finite(s.axis[2]);
}

}  // namespace

// The bodies and colliders that take part in the fixed step, and the contacts of the last pass.
struct Physics3DWorld {
  // A pair in contact, the collider made first as `a`.
  struct Pair {
    // The ids are stored beside the references so that pairs can still be ordered without reading
    // the colliders.
    int idA = 0, idB = 0;
    bool trigger = false;
    Ref<Collider> a, b;
    Ref<GameObject> objectA, objectB;
  };
  struct Event {
    bool enter;
    Pair pair;
  };

  static Physics3DWorld& Get() {
    static Physics3DWorld w;
    return w;
  }

  int hook = 0;
  std::vector<Ref<Rigidbody>> bodies;     // in the order enabled
  std::vector<Ref<Collider>> colliders;   // in creation order
  std::vector<Pair> touching;             // sorted by (idA, idB)
  // Scratch kept for its capacity.
  std::vector<Pair> now;
  std::vector<Event> events;
  std::vector<Event> enters;
  // Runs parallel to `live`: shapes[i] is the world shape of live[i].
  std::vector<Collider::Placed> shapes;
  std::vector<Collider*> live;

  void Acquire() {
    // Zero means no hook is installed, so repeated calls from each enable add only one.
    if (hook == 0) hook = Engine::AddHook(FramePhase::Physics, "3D physics", [] { Get().Step(Time::fixedDeltaTime()); });
  }

  void ReleaseIfEmpty() {
    if (!bodies.empty() || !colliders.empty()) return;
    if (hook != 0) Engine::RemoveHook(hook);
    hook = 0;
    touching.clear();
  }

  void AddCollider(Collider* c) {
    // Creation order, so the pass and its events come in an order that does not depend on
    // when each collider was last enabled.
    const auto at = std::lower_bound(colliders.begin(), colliders.end(), c->GetInstanceID(),
                                     [](const Ref<Collider>& r, int id) { return r.get() && r.get()->GetInstanceID() < id; });
    colliders.insert(at, Ref<Collider>(c));
  }

  void RemoveCollider(const Collider* c) {
    // Also sweeps out references whose collider is already gone.
    std::erase_if(colliders, [c](const Ref<Collider>& r) { return !r || r.get() == c; });
    // Dropping the pairs here means the next pass sees no old contact to end, so no exit event
    // follows. A collider enabled again while still overlapping gets a fresh enter.
    std::erase_if(touching, [c](const Pair& p) { return p.a.get() == c || p.b.get() == c || !p.a || !p.b; });
  }

  void Step(float dt) {
    // Bodies enabled by a body's step wait for the next one; the list may grow meanwhile.
    const std::size_t count = bodies.size();
    // Indexing survives a reallocation when a body is enabled midway, and the second bound covers
    // OnDisable clearing the list. A body disabled midway leaves an empty reference that is
    // skipped here and erased below.
    for (std::size_t i = 0; i < count && i < bodies.size(); ++i)
      if (Rigidbody* b = bodies[i].get()) b->FixedStep(dt);
    std::erase_if(bodies, [](const Ref<Rigidbody>& r) { return !r; });
    Pass();
  }

  void Pass() {
    if (colliders.empty() && touching.empty()) return;
    live.clear();
    shapes.clear();
    // Shapes are worked out once per pass, after the bodies have moved, rather than once per pair.
    for (const Ref<Collider>& r : colliders) {
      Collider* c = r.get();
      if (!c || !c->gameObject()->activeInHierarchy()) continue;
      live.push_back(c);
      shapes.push_back(c->WorldShape());
    }
    now.clear();
    for (std::size_t i = 0; i < live.size(); ++i)
      for (std::size_t j = i + 1; j < live.size(); ++j) {
        Collider* a = live[i];
        Collider* b = live[j];
        // Colliders on the same object do not make contacts with each other.
        if (a->gameObject() == b->gameObject() || !Collider::Overlap(shapes[i], shapes[j])) continue;
        now.push_back(Pair{a->GetInstanceID(), b->GetInstanceID(), a->isTrigger() || b->isTrigger(), a, b,
                           a->gameObject(), b->gameObject()});
      }
    // Pairs come out sorted: `live` is in creation order.
    events.clear();
    auto less = [](const Pair& x, const Pair& y) { return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB; };
    std::size_t i = 0, j = 0;
    enters.clear();
    // Merges two sorted lists: a pair only in `touching` has ended, a pair only in `now` has
    // begun. With (1,2),(1,5) before and (1,2),(3,4) now, (1,5) exits and (3,4) enters while (1,2)
    // stays silent.
    while (i < touching.size() || j < now.size()) {
      if (j == now.size() || (i < touching.size() && less(touching[i], now[j]))) {
        events.push_back({false, touching[i++]});
      } else if (i == touching.size() || less(now[j], touching[i])) {
        enters.push_back({true, now[j++]});
      } else {
        // A pair that changed between trigger and collision ends as its old kind and begins as its
        // new one, so receivers get matching enter and exit calls.
        if (touching[i].trigger != now[j].trigger) {
          events.push_back({false, touching[i]});
          enters.push_back({true, now[j]});
        }
        ++i, ++j;
      }
    }
    // Exits go ahead of enters throughout the pass.
    events.insert(events.end(), enters.begin(), enters.end());
    // Swapped before delivery, so a receiver that disables a collider edits the current contacts
    // and contactCount() already shows the new state.
    touching.swap(now);
    if (events.empty()) return;
    // Receivers may change the world: the events are delivered from a list of their own.
    std::vector<Event> delivering;
    delivering.swap(events);
    for (const Event& e : delivering) {
      Deliver(e, true);
      Deliver(e, false);
    }
    delivering.clear();
    // Hands the buffer back to keep its capacity, unless `events` was filled again meanwhile.
    if (events.empty()) events.swap(delivering);
  }

  // A collider disabled or destroyed since the pass ends its contacts silently.
  static bool Standing(const Ref<Collider>& r) { return r && r->registered_; }

  // Notifies one side of the pair; Pass calls it twice per event, and each side sees its own
  // collider first in the contact.
  static void Deliver(const Event& e, bool sideA) {
    if (!Standing(e.pair.a) || !Standing(e.pair.b)) return;
    const Ref<GameObject>& self = sideA ? e.pair.objectA : e.pair.objectB;
    GameObject* go = self.get();
    if (!go || !go->activeInHierarchy()) return;
    const Contact contact = sideA ? Contact{e.pair.a, e.pair.b, e.pair.objectB} : Contact{e.pair.b, e.pair.a, e.pair.objectA};
    void (ContactReceiver::*call)(const Contact&) =
        e.pair.trigger ? (e.enter ? &ContactReceiver::OnTriggerEnter : &ContactReceiver::OnTriggerExit)
                       : (e.enter ? &ContactReceiver::OnCollisionEnter : &ContactReceiver::OnCollisionExit);
    const char* what = e.pair.trigger ? (e.enter ? "OnTriggerEnter" : "OnTriggerExit")
                                      : (e.enter ? "OnCollisionEnter" : "OnCollisionExit");
    // The components as they are now; one destroyed, or the object deactivated, by an earlier
    // receiver gets nothing more.
    std::vector<Ref<Component>> receivers(go->components().begin(), go->components().end());
    for (const auto& r : receivers) {
      Component* c = r.get();
      // A cross-cast, as ContactReceiver is a separate base from Component; it gives null for
      // other components and for a destroyed one.
      auto* receiver = dynamic_cast<ContactReceiver*>(c);
      if (!receiver) continue;
      // Checked again before each call because the previous receiver may have disabled either
      // collider or deactivated this object.
      if (!self || !self->activeInHierarchy() || !Standing(e.pair.a) || !Standing(e.pair.b)) return;
      detail::Guard(c, what, [&] { (receiver->*call)(contact); });
    }
  }
};

// ---------------------------------------------------------------------------------------------
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o), velocity_(o.velocity_), isKinematic_(o.isKinematic_), useGravity_(o.useGravity_) {}

// Placement has no copy in the body: these read and write the transform directly, and the next
// pass picks up the result.
Vector3 Rigidbody::position() const { return transform()->position(); }
void Rigidbody::position(const Vector3& p) { transform()->position(p); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }
void Rigidbody::rotation(const Quaternion& q) { transform()->rotation(q); }

void Rigidbody::OnEnable() {
  if (registered_) return;
  Physics3DWorld& w = Physics3DWorld::Get();
  w.Acquire();
  w.bodies.emplace_back(this);
  registered_ = true;
}

// The engine runs the disable entry before every destruction of an enabled component, so the
// world never steps a body that is gone.
void Rigidbody::OnDisable() {
  if (!registered_) return;
  Physics3DWorld& w = Physics3DWorld::Get();
  for (Ref<Rigidbody>& r : w.bodies)
    if (r.get() == this) r = {};  // the step in progress may be walking the list
  registered_ = false;
  // Empty references alone must not keep the world alive, otherwise ReleaseIfEmpty would leave the
  // hook installed.
  if (std::all_of(w.bodies.begin(), w.bodies.end(), [](const Ref<Rigidbody>& r) { return !r; })) w.bodies.clear();
  w.ReleaseIfEmpty();
}

void Rigidbody::FixedStep(float dt) {
  Transform* t = transform();
  if (!t) return;
  // Requested moves are applied once and then cleared. They come before the kinematic return, so
  // kinematic bodies obey them too.
  if (moveRotation_) {
    t->rotation(*moveRotation_);
    moveRotation_.reset();
  }
  bool moved = false;
  if (movePosition_) {
    t->position(*movePosition_);
    movePosition_.reset();
    moved = true;
  }
  if (isKinematic_) return;
  // A requested position replaces this step's velocity movement. Otherwise a velocity of 5 with a
  // dt of 0.02 moves the body 0.1.
  if (!moved) t->position(t->position() + velocity_ * dt);
  // Gravity is added after the move, so a body starting at rest gains speed in its first step and
  // begins to move in the second.
  if (useGravity_) velocity_ += kGravity * dt;
}

// ---------------------------------------------------------------------------------------------
Collider::Collider(const Collider& o) : Component(o), center_(o.center_), isTrigger_(o.isTrigger_) {}

void Collider::center(const Vector3& c) {
  if (Accept(this, "Collider:center", c)) center_ = c;
}

void Collider::OnEnable() {
  if (registered_) return;
  Physics3DWorld& w = Physics3DWorld::Get();
  w.Acquire();
  w.AddCollider(this);
  registered_ = true;
}

void Collider::OnDisable() {
  if (!registered_) return;
  Physics3DWorld& w = Physics3DWorld::Get();
  w.RemoveCollider(this);
  // Cleared so that Deliver drops events still waiting for this collider.
  registered_ = false;
  w.ReleaseIfEmpty();
}

Collider::Placed Collider::WorldShape() const {
  const Transform* t = transform();
  Placed out;
  out.centre = t->TransformPoint(center_);
  const Quaternion q = t->rotation();
  // The axes carry rotation only; scale enters through Size, which each collider type fills in its
  // own way.
  out.axis[0] = q * Vector3(1, 0, 0);
  out.axis[1] = q * Vector3(0, 1, 0);
  out.axis[2] = q * Vector3(0, 0, 1);
  Size(out, t->lossyScale());
  return out;
}

bool Collider::Overlap(const Placed& a, const Placed& b) {
  // A shape that is not finite touches nothing, which keeps NaN out of the comparisons below.
  if (!FiniteShape(a) || !FiniteShape(b)) return false;
  if (!a.box && !b.box) {
    const float r = a.radius + b.radius;
    // Squared lengths avoid a root, and equality counts as touching: radii 1 and 0.5 at distance
    // 1.5 give 2.25 <= 2.25.
    return (a.centre - b.centre).sqrMagnitude() <= r * r;
  }
  if (a.box && b.box) return BoxesOverlap(a, b);
  const Placed& box = a.box ? a : b;
  const Placed& ball = a.box ? b : a;
  // A ball whose centre lies inside the box has distance zero and so overlaps at any radius, even
  // 0.
  return (ball.centre - Nearest(box, ball.centre)).sqrMagnitude() <= ball.radius * ball.radius;
}

void SphereCollider::radius(float r) {
  if (Accept(this, "SphereCollider:radius", r)) radius_ = std::max(r, 0.0f);
}

void SphereCollider::Size(Placed& out, const Vector3& scale) const {
  out.box = false;
  // A sphere stays round under uneven scale by taking the largest factor: radius 0.5 with scale
  // (1, -3, 2) becomes 1.5.
  out.radius = radius_ * Abs3Max(scale);
}

void BoxCollider::size(const Vector3& s) {
  if (Accept(this, "BoxCollider:size", s)) size_ = Vector3(std::max(s.x, 0.0f), std::max(s.y, 0.0f), std::max(s.z, 0.0f));
}

void BoxCollider::Size(Placed& out, const Vector3& scale) const {
  out.box = true;
  // Halved because the overlap tests measure from the centre: a side of 2 under scale -3 gives a
  // half extent of 3.
  out.half = Vector3(size_.x * std::fabs(scale.x), size_.y * std::fabs(scale.y), size_.z * std::fabs(scale.z)) * 0.5f;
}

// Counts pairs, triggers included, from the last pass, less those dropped since by disabled
// colliders.
int Physics3D::contactCount() { return static_cast<int>(Physics3DWorld::Get().touching.size()); }

}  // namespace engine
