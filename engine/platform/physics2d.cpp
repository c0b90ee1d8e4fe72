#include "engine/platform/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/internal/guard.h"
#include "engine/log.h"

namespace engine {

namespace {

constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;
// Box2D refuses degenerate polygons; a zero-sized box still takes part with a sliver.
constexpr float kMinHalfSide = 0.0005f;

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
Vector2 Xy(const Vector3& v) { return {v.x, v.y}; }

// Placements mostly repeat the rotation of the one before (a board of upright bubbles), and the
// full Euler read is the dearest part of a placement: the angle of the last quaternion is kept,
// keyed by its bits.
float ZAngle(const Quaternion& q) {
  static Quaternion last;
  static float angle = 0;
  static bool known = false;
  if (!known || std::memcmp(&q, &last, sizeof q) != 0) {
    last = q;
    angle = q.eulerAngles().z * kDegToRad;
    known = true;
  }
  return angle;
}

Vector2 Rotate(Vector2 v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

bool NearlySame(const Quaternion& a, const Quaternion& b) {
  constexpr float eps = 1e-6f;
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps &&
         std::fabs(a.w - b.w) <= eps;
}

b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    case RigidbodyType2D::Dynamic: break;
  }
  return b2_dynamicBody;
}

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Box2D aborts on values that are not finite: a setter refuses them with a warning and keeps
// the old value.
template <class... V>
bool Accept(const Object* who, std::string_view what, V... values) {
  if ((Finite(values) && ...)) return true;
  Debug::LogWarning(fmt::format("{}:not a finite number, refused", what), who);
  return false;
}

// The transform's placement in the plane, or false (warned once until it is finite again) when
// some part of it is not finite: the body then stays where it was.
bool Placement(const Component& c, bool& warned, b2Vec2& p, float& angle) {
  const Transform* t = c.transform();
  const Vector3 pos = t->position();
  const Vector3 scale = t->lossyScale();
  p = b2Vec2(pos.x, pos.y);
  angle = ZAngle(t->rotation());
  if (Finite(Vector2(pos.x, pos.y)) && Finite(angle) && Finite(Vector2(scale.x, scale.y))) {
    warned = false;
    return true;
  }
  if (!warned)
    Debug::LogWarning(fmt::format("{}:the transform's placement is not finite; the body stays where it was",
                                  c.TypeName()),
                      &c);
  warned = true;
  return false;
}

}  // namespace

// The one world: it exists while some collider or body is in it, and its Physics hook with it.
struct Physics2DWorld {
  struct Pending {
    bool enter;
    bool trigger;
    Ref<Collider2D> a, b;
    Ref<GameObject> objectA, objectB;
  };

  // Box2D reports contacts from inside its step and from fixture removals; both are only noted.
  struct Listener : b2ContactListener {
    void BeginContact(b2Contact* c) override { Note(c, true); }
    void EndContact(b2Contact* c) override { Note(c, false); }
    void Note(b2Contact* c, bool enter) {
      Collider2D* a = ColliderOf(c->GetFixtureA());
      Collider2D* b = ColliderOf(c->GetFixtureB());
      Get().pending.push_back(Pending{enter, c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor(), a, b,
                                      a->gameObject(), b->gameObject()});
    }
  };

  static Physics2DWorld& Get() {
    static Physics2DWorld w;
    return w;
  }

  Vector2 gravity{0.0f, -9.81f};
  std::unique_ptr<b2World> world;
  // Grows whenever a body comes or goes, which can change the host of any collider.
  std::uint64_t bodyEpoch = 1;
  int hook = 0;
  // Enabled, in creation of their fixtures' order. A collider leaving empties its entry, and the
  // list closes up once half of it is empty, so tearing down a board is linear.
  std::vector<Ref<Collider2D>> colliders;
  std::size_t emptyColliders = 0;
  std::vector<Ref<Rigidbody2D>> bodies;    // enabled
  std::vector<Pending> pending;
  std::vector<Pending> spareEvents;
  std::vector<Collider2D*> firstFound;  // the buffer of the queries that return one collider
  Listener listener;
  // Something in the world was made, moved or removed since its last step. A world of static
  // bodies only, unchanged since a step, steps to nothing (no contact can exist, no proxy moved),
  // so that step is left out: Box2D's step reads the wall clock several times for its profile.
  bool changed = true;
  // What the last Sync saw: the newest transform stamp, and no change of a setting since. While
  // both stand nothing can have moved, so the walk over every collider is left out.
  std::uint64_t syncedStamp = 0;
  bool settingsChanged = true;
  // Scratch of the sync, kept for their capacity.
  std::vector<Ref<Transform>> written;
  std::vector<Transform*> walk;
  std::vector<Collider2D*> found;

  b2World& Acquire() {
    if (!world) {
      world = std::make_unique<b2World>(ToB2(gravity));
      world->SetContactListener(&listener);
      // A sleeping body would miss a static collider moved onto it.
      world->SetAllowSleeping(false);
      // Bodies collide discretely, as the engine's 2D bodies do by default; the time-of-impact
      // pass cost most of a game frame and nothing here moves fast enough to tunnel.
      world->SetContinuousPhysics(false);
      changed = true;
      settingsChanged = true;
      Transform::NoteWrites(true);
    }
    if (hook == 0)
      hook = Engine::AddHook(FramePhase::Physics, "2D physics", [] { Get().Step(Time::fixedDeltaTime()); });
    return *world;
  }

  // The last member gone: the world and its hook go too (nothing remains to report to).
  void ReleaseIfEmpty() {
    if (colliders.size() != emptyColliders || !bodies.empty()) return;
    colliders.clear();
    emptyColliders = 0;
    if (hook != 0) Engine::RemoveHook(hook);
    hook = 0;
    world.reset();
    pending.clear();
    Transform::NoteWrites(false);
  }

  void AddCollider(Collider2D* c) {
    c->slot_ = colliders.size();
    colliders.emplace_back(c);
  }

  void RemoveCollider(const Collider2D* c) {
    if (c->slot_ < colliders.size() && colliders[c->slot_].get() == c) {
      colliders[c->slot_] = {};
      if (++emptyColliders * 2 <= colliders.size()) return;
    }
    // Half empty, or the collider not where it was put: close up and renumber.
    std::erase_if(colliders, [c](const Ref<Collider2D>& r) { return !r || r.get() == c; });
    emptyColliders = 0;
    for (std::size_t i = 0; i < colliders.size(); ++i) colliders[i]->slot_ = i;
  }

  template <class T>
  static void Erase(std::vector<Ref<T>>& list, const T* item) {
    std::erase_if(list, [item](const Ref<T>& r) { return r.get() == item || !r; });
  }

  Rigidbody2D* BodyOwning(const b2Body* b) const {
    for (const auto& r : bodies)
      if (r && r->body_ == b) return r.get();
    return nullptr;
  }

  // Brings the world up to the transforms and the components' settings.
  void Sync() {
    if (!world) return;
    if (!settingsChanged && syncedStamp == Transform::NewestStamp()) return;
    const bool listed = Transform::TakeWritten(written);
    for (const auto& r : bodies)
      if (r) r->SyncFromTransform();
    if (settingsChanged || !listed || !PlaceBelowWritten()) {
      for (const auto& r : colliders)
        if (r) Place(*r);
    }
    for (const auto& r : bodies)
      if (r && r->massDirty_) r->ApplyMass();
    written.clear();
    syncedStamp = Transform::NewestStamp();
    settingsChanged = false;
  }

  // Places the colliders at or below the transforms written since the last sync. False when the
  // walk grows past a few times the colliders (a written root over a large scene): then the walk
  // over every collider is the cheaper one.
  bool PlaceBelowWritten() {
    const std::size_t budget = 4 * colliders.size() + 64;
    std::size_t visited = 0;
    found.clear();
    for (const Ref<Transform>& r : written) {
      Transform* top = r.get();
      if (!top) continue;
      walk.clear();
      walk.push_back(top);
      while (!walk.empty()) {
        Transform* t = walk.back();
        walk.pop_back();
        if (++visited > budget) return false;
        if (t->followers() > 0)
          for (Component* c : t->gameObject()->components())
            if (auto* collider = dynamic_cast<Collider2D*>(c); collider && collider->registered_) found.push_back(collider);
        for (Transform* child : t->children()) walk.push_back(child);
      }
    }
    // Creation order, as the walk over every collider places them.
    std::sort(found.begin(), found.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());  // nested written subtrees
    for (Collider2D* c : found) Place(*c);
    return true;
  }

  void Place(Collider2D& c) {
    Transform* t = c.transform();
    const std::uint64_t stamp = t->ChainStamp();
    if (c.fixture_ && !c.dirty_ && c.placedStamp_ == stamp && c.placedBodies_ == bodyEpoch) return;
    b2Vec2 p;
    float a;
    if (!Placement(c, c.badPlacement_, p, a)) return;
    Rigidbody2D* rb = c.GetComponent<Rigidbody2D>();
    b2Body* host = rb && rb->body_ ? rb->body_ : nullptr;
    const Vector3 s3 = t->lossyScale();
    const Vector2 scale{s3.x, s3.y};
    const bool hostChanged = host ? c.host_ != host : (c.ownBody_ == nullptr || c.host_ != c.ownBody_);
    if (c.dirty_ || !c.fixture_ || hostChanged || !(scale == c.builtScale_)) {
      changed = true;
      c.DropFixture();
      if (!host) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = p;
        def.angle = a;
        c.ownBody_ = world->CreateBody(&def);
        host = c.ownBody_;
      } else {
        rb->massDirty_ = true;
      }
      c.fixture_ = c.MakeFixture(host, Vector2::Scale(c.offset_, scale), scale);
      c.fixture_->SetSensor(c.isTrigger_);
      c.host_ = host;
      c.builtScale_ = scale;
      c.dirty_ = false;
    }
    if (c.ownBody_) {
      if (!(c.ownBody_->GetPosition() == p) || c.ownBody_->GetAngle() != a) {
        c.ownBody_->SetTransform(p, a);
        changed = true;
      }
    }
    c.placedStamp_ = stamp;
    c.placedBodies_ = bodyEpoch;
  }

  void Step(float dt) {
    if (!world) return;
    Sync();
    if (changed || !bodies.empty() || world->GetContactCount() != 0) {
      world->Step(dt, 8, 3);
      changed = false;
    }
    for (const auto& r : bodies)
      if (r) {
        r->ApplyMoveRotation();
        r->WriteBack();
      }
    Dispatch();  // last: a receiver may empty the world
  }

  void Dispatch() {
    // Two buffers take turns, so contacts cost no allocation once both have grown.
    std::vector<Pending> events = std::move(spareEvents);
    events.clear();
    events.swap(pending);
    for (const Pending& e : events) {
      Deliver(e.objectA, Contact2D{e.a, e.b, e.objectB}, e);
      Deliver(e.objectB, Contact2D{e.b, e.a, e.objectA}, e);
    }
    events.clear();
    spareEvents = std::move(events);
  }

  static void Deliver(const Ref<GameObject>& self, const Contact2D& contact, const Pending& e) {
    GameObject* go = self.get();
    if (!go || !go->activeInHierarchy()) return;
    void (ContactReceiver2D::*call)(const Contact2D&) =
        e.trigger ? (e.enter ? &ContactReceiver2D::OnTriggerEnter2D : &ContactReceiver2D::OnTriggerExit2D)
                  : (e.enter ? &ContactReceiver2D::OnCollisionEnter2D : &ContactReceiver2D::OnCollisionExit2D);
    const char* what = e.trigger ? (e.enter ? "OnTriggerEnter2D" : "OnTriggerExit2D")
                                 : (e.enter ? "OnCollisionEnter2D" : "OnCollisionExit2D");
    // The components as they are now; one destroyed or an object deactivated by an earlier
    // receiver gets nothing more. The list's buffer is kept (a nested delivery makes its own).
    static std::vector<Ref<Component>> spare;
    std::vector<Ref<Component>> receivers = std::move(spare);
    receivers.assign(go->components().begin(), go->components().end());
    struct KeepBuffer {
      std::vector<Ref<Component>>& list;
      ~KeepBuffer() {
        list.clear();
        spare = std::move(list);
      }
    } keep{receivers};
    for (const auto& r : receivers) {
      Component* c = r.get();
      auto* receiver = dynamic_cast<ContactReceiver2D*>(c);
      if (!receiver) continue;
      if (!self || !self->activeInHierarchy()) return;
      detail::Guard(c, what, [&] { (receiver->*call)(contact); });
    }
  }

  std::vector<Collider2D*> Query(std::string_view what, Vector2 lo, Vector2 hi, int layerMask, const auto& exact) {
    std::vector<Collider2D*> found;
    QueryInto(found, what, lo, hi, layerMask, exact);
    return found;
  }

  // The colliders found, in creation order, into `found` (its buffer reused).
  void QueryInto(std::vector<Collider2D*>& found, std::string_view what, Vector2 lo, Vector2 hi, int layerMask,
                 const auto& exact) {
    found.clear();
    if (!Accept(nullptr, what, lo, hi) || !world) return;
    Sync();
    struct Callback : b2QueryCallback {
      std::vector<Collider2D*>* out;
      bool ReportFixture(b2Fixture* f) override {
        out->push_back(ColliderOf(f));
        return true;
      }
    } cb;
    cb.out = &found;
    b2AABB box;
    box.lowerBound = ToB2(lo);
    box.upperBound = ToB2(hi);
    world->QueryAABB(&cb, box);
    std::erase_if(found, [&](Collider2D* c) {
      return !((1u << c->gameObject()->layer()) & static_cast<unsigned>(layerMask)) || !exact(*c);
    });
    std::sort(found.begin(), found.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  }
};

// ---------------------------------------------------------------------------------------------
Collider2D::Collider2D(const Collider2D& o) : Component(o), offset_(o.offset_), isTrigger_(o.isTrigger_) {}

void Collider2D::offset(Vector2 v) {
  if (!Accept(this, "Collider2D:offset", v)) return;
  offset_ = v;
  ShapeChanged();
}

void Collider2D::isTrigger(bool v) {
  isTrigger_ = v;
  if (fixture_) {
    fixture_->SetSensor(v);
    Physics2DWorld::Get().changed = true;
  }
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  Physics2DWorld& w = Physics2DWorld::Get();
  w.Sync();
  return host_ && host_ != ownBody_ ? w.BodyOwning(host_) : nullptr;
}

void Collider2D::ShapeChanged() {
  dirty_ = true;
  Physics2DWorld::Get().settingsChanged = true;
}

void Collider2D::OnEnable() {
  if (registered_) return;
  Physics2DWorld& w = Physics2DWorld::Get();
  w.Acquire();
  w.settingsChanged = true;
  w.AddCollider(this);
  registered_ = true;
  dirty_ = true;
  transform()->followers(transform()->followers() + 1);
}

// The engine runs the disable entry before the destruction of an enabled component, so the
// fixture never outlives the collider.
void Collider2D::OnDisable() {
  if (!registered_) return;
  Physics2DWorld& w = Physics2DWorld::Get();
  DropFixture();
  w.RemoveCollider(this);
  registered_ = false;
  transform()->followers(transform()->followers() - 1);
  w.settingsChanged = true;
  w.ReleaseIfEmpty();
}

void Collider2D::DropFixture() {
  Physics2DWorld& w = Physics2DWorld::Get();
  if (fixture_ || ownBody_) w.changed = true;
  if (fixture_ && host_) {
    if (host_ != ownBody_)
      if (Rigidbody2D* rb = w.BodyOwning(host_)) rb->massDirty_ = true;
    host_->DestroyFixture(fixture_);
  }
  if (ownBody_ && w.world) w.world->DestroyBody(ownBody_);
  fixture_ = nullptr;
  host_ = nullptr;
  ownBody_ = nullptr;
}

// Density 1: the body's mass is its own setting, the shapes only place the centre and inertia.
b2Fixture* Collider2D::AddFixture(b2Body* body, const b2Shape& shape) {
  b2FixtureDef def;
  def.shape = &shape;
  def.density = 1;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  return body->CreateFixture(&def);
}

// The shape as the world holds it: the host body's placement and the scale it was built with.
Collider2D::Pose Collider2D::WorldPose() const {
  const b2Vec2 c = host_->GetWorldPoint(ToB2(Vector2::Scale(offset_, builtScale_)));
  return Pose{FromB2(c), host_->GetAngle(), builtScale_};
}

bool Collider2D::InWorld() const {
  Physics2DWorld::Get().Sync();
  return fixture_ != nullptr;
}

bool Collider2D::OverlapPoint(Vector2 point) const { return InWorld() && ContainsPoint(WorldPose(), point); }

bool Collider2D::OverlapCircle(Vector2 center, float radius) const {
  return InWorld() && TouchesCircle(WorldPose(), center, std::max(radius, 0.0f));
}

// ---------------------------------------------------------------------------------------------
void CircleCollider2D::radius(float r) {
  if (!Accept(this, "CircleCollider2D:radius", r)) return;
  radius_ = std::max(r, 0.0f);
  ShapeChanged();
}

float CircleCollider2D::WorldRadius(Vector2 scale) const {
  return radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

bool CircleCollider2D::ContainsPoint(const Pose& pose, Vector2 point) const {
  const float r = WorldRadius(pose.scale);
  return (point - pose.center).sqrMagnitude() <= r * r;
}

bool CircleCollider2D::TouchesCircle(const Pose& pose, Vector2 center, float radius) const {
  const float r = WorldRadius(pose.scale) + radius;
  return (center - pose.center).sqrMagnitude() <= r * r;
}

b2Fixture* CircleCollider2D::MakeFixture(b2Body* body, Vector2 local, Vector2 scale) {
  b2CircleShape shape;
  shape.m_p = ToB2(local);
  shape.m_radius = WorldRadius(scale);
  return AddFixture(body, shape);
}

// ---------------------------------------------------------------------------------------------
void BoxCollider2D::size(Vector2 s) {
  if (!Accept(this, "BoxCollider2D:size", s)) return;
  size_ = Vector2(std::max(s.x, 0.0f), std::max(s.y, 0.0f));
  ShapeChanged();
}

namespace {
// The box's half sides, and the point in the box's own frame.
Vector2 HalfSides(Vector2 size, Vector2 scale) {
  return {size.x * std::fabs(scale.x) * 0.5f, size.y * std::fabs(scale.y) * 0.5f};
}
}  // namespace

bool BoxCollider2D::ContainsPoint(const Pose& pose, Vector2 point) const {
  const Vector2 h = HalfSides(size_, pose.scale);
  const Vector2 p = Rotate(point - pose.center, -pose.angle);
  return std::fabs(p.x) <= h.x && std::fabs(p.y) <= h.y;
}

bool BoxCollider2D::TouchesCircle(const Pose& pose, Vector2 center, float radius) const {
  const Vector2 h = HalfSides(size_, pose.scale);
  const Vector2 p = Rotate(center - pose.center, -pose.angle);
  const Vector2 nearest(std::clamp(p.x, -h.x, h.x), std::clamp(p.y, -h.y, h.y));
  return (p - nearest).sqrMagnitude() <= radius * radius;
}

b2Fixture* BoxCollider2D::MakeFixture(b2Body* body, Vector2 local, Vector2 scale) {
  const Vector2 h = HalfSides(size_, scale);
  b2PolygonShape shape;
  shape.SetAsBox(std::max(h.x, kMinHalfSide), std::max(h.y, kMinHalfSide), ToB2(local), 0.0f);
  return AddFixture(body, shape);
}

// ---------------------------------------------------------------------------------------------
Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : Component(o),
      type_(o.type_),
      gravityScale_(o.gravityScale_),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_) {}

void Rigidbody2D::bodyType(RigidbodyType2D t) {
  type_ = t;
  if (t != RigidbodyType2D::Dynamic) {
    velocity_ = Vector2();
    angularVelocity_ = 0;
  }
  if (!body_) return;
  body_->SetType(ToB2(t));
  if (t != RigidbodyType2D::Dynamic) {
    body_->SetLinearVelocity(b2Vec2(0, 0));
    body_->SetAngularVelocity(0);
  }
  massDirty_ = true;
  Physics2DWorld::Get().settingsChanged = true;
}

void Rigidbody2D::gravityScale(float g) {
  if (!Accept(this, "Rigidbody2D:gravityScale", g)) return;
  gravityScale_ = g;
  if (body_) body_->SetGravityScale(g);
}

void Rigidbody2D::mass(float m) {
  if (!Accept(this, "Rigidbody2D:mass", m)) return;
  mass_ = std::max(m, 0.0001f);
  massDirty_ = true;
  Physics2DWorld::Get().settingsChanged = true;
}

void Rigidbody2D::drag(float d) {
  if (!Accept(this, "Rigidbody2D:drag", d)) return;
  drag_ = std::max(d, 0.0f);
  if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::angularDrag(float d) {
  if (!Accept(this, "Rigidbody2D:angularDrag", d)) return;
  angularDrag_ = std::max(d, 0.0f);
  if (body_) body_->SetAngularDamping(angularDrag_);
}

Vector2 Rigidbody2D::velocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : velocity_; }
void Rigidbody2D::velocity(Vector2 v) {
  if (!Accept(this, "Rigidbody2D:velocity", v)) return;
  if (type_ == RigidbodyType2D::Static) return;
  velocity_ = v;
  if (body_) body_->SetLinearVelocity(ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}
void Rigidbody2D::angularVelocity(float degPerSec) {
  if (!Accept(this, "Rigidbody2D:angularVelocity", degPerSec)) return;
  if (type_ == RigidbodyType2D::Static) return;
  angularVelocity_ = degPerSec;
  if (body_) body_->SetAngularVelocity(degPerSec * kDegToRad);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (!Accept(this, "Rigidbody2D:AddForce", force)) return;
  if (!body_ || type_ != RigidbodyType2D::Dynamic) return;
  if (mode == ForceMode2D::Force) {
    body_->ApplyForceToCenter(ToB2(force), true);
    return;
  }
  Physics2DWorld::Get().Sync();  // the impulse divides by the current mass
  body_->ApplyLinearImpulseToCenter(ToB2(force), true);
}

Vector2 Rigidbody2D::position() const { return body_ ? FromB2(body_->GetPosition()) : Xy(transform()->position()); }
void Rigidbody2D::position(Vector2 p) {
  if (!Accept(this, "Rigidbody2D:position", p)) return;
  Transform* t = transform();
  t->position(Vector3(p.x, p.y, t->position().z));
  SyncFromTransform();
}

float Rigidbody2D::rotation() const {
  return body_ ? body_->GetAngle() * kRadToDeg : transform()->eulerAngles().z;
}
void Rigidbody2D::rotation(float deg) {
  if (!Accept(this, "Rigidbody2D:rotation", deg)) return;
  transform()->rotation(Quaternion::Euler(0, 0, deg));
  if (!body_) return;
  SyncFromTransform();
  body_->SetTransform(body_->GetPosition(), deg * kDegToRad);  // keeps the unwrapped angle
}

void Rigidbody2D::MoveRotation(float deg) {
  if (!Accept(this, "Rigidbody2D:MoveRotation", deg)) return;
  moveRotation_ = deg;
  moveRotationPending_ = true;
}

void Rigidbody2D::ApplyMoveRotation() {
  if (!moveRotationPending_ || !body_) return;
  moveRotationPending_ = false;
  body_->SetTransform(body_->GetPosition(), moveRotation_ * kDegToRad);
}

void Rigidbody2D::OnEnable() {
  if (body_) return;
  Physics2DWorld& w = Physics2DWorld::Get();
  b2World& world = w.Acquire();
  Transform* t = transform();
  b2BodyDef def;
  def.type = ToB2(type_);
  // A transform that is not finite places the body at the origin until it is.
  if (!Placement(*this, badPlacement_, def.position, def.angle)) {
    def.position = b2Vec2(0, 0);
    def.angle = 0;
  }
  def.gravityScale = gravityScale_;
  def.linearDamping = drag_;
  def.angularDamping = angularDrag_;
  def.linearVelocity = ToB2(velocity_);
  def.angularVelocity = angularVelocity_ * kDegToRad;
  body_ = world.CreateBody(&def);
  ++w.bodyEpoch;
  w.changed = true;
  w.settingsChanged = true;
  written_ = Xy(t->position());
  writtenRotation_ = t->rotation();
  massDirty_ = true;
  w.bodies.emplace_back(this);
}

void Rigidbody2D::OnDisable() {
  moveRotationPending_ = false;  // a request does not outlive the body's time in the world
  if (!body_) return;
  Physics2DWorld& w = Physics2DWorld::Get();
  // Kept for the next enable.
  velocity_ = FromB2(body_->GetLinearVelocity());
  angularVelocity_ = body_->GetAngularVelocity() * kRadToDeg;
  // The colliders on it fall back to bodies of their own at the next step.
  for (const auto& r : w.colliders)
    if (r && r->host_ == body_) {
      r->fixture_ = nullptr;
      r->host_ = nullptr;
    }
  if (w.world) w.world->DestroyBody(body_);
  body_ = nullptr;
  ++w.bodyEpoch;
  w.changed = true;
  w.settingsChanged = true;
  Physics2DWorld::Erase(w.bodies, this);
  w.ReleaseIfEmpty();
}

// The mass is the component's setting; the colliders give the centre and the inertia.
void Rigidbody2D::ApplyMass() {
  massDirty_ = false;
  if (!body_ || type_ != RigidbodyType2D::Dynamic) return;
  body_->ResetMassData();
  b2MassData md;
  body_->GetMassData(&md);
  const float c2 = b2Dot(md.center, md.center);
  if (md.mass > 0) {
    const float k = mass_ / md.mass;
    md.I = (md.I - md.mass * c2) * k + mass_ * c2;
  } else {
    md.center = b2Vec2(0, 0);
    md.I = 0;
  }
  md.mass = mass_;
  body_->SetMassData(&md);
}

void Rigidbody2D::SyncFromTransform() {
  if (!body_) return;
  Transform* t = transform();
  const Vector2 p = Xy(t->position());
  const Quaternion q = t->rotation();
  if (p.x == written_.x && p.y == written_.y && NearlySame(q, writtenRotation_)) return;
  b2Vec2 at;
  float angle;
  if (!Placement(*this, badPlacement_, at, angle)) return;
  body_->SetTransform(at, angle);
  written_ = p;
  writtenRotation_ = q;
}

void Rigidbody2D::WriteBack() {
  if (!body_ || type_ == RigidbodyType2D::Static) return;
  Transform* t = transform();
  const Vector2 p = FromB2(body_->GetPosition());
  t->position(Vector3(p.x, p.y, t->position().z));
  t->rotation(Quaternion::Euler(0, 0, body_->GetAngle() * kRadToDeg));
  // What the transform reports, so that only a later move by other code reads as a teleport.
  written_ = Xy(t->position());
  writtenRotation_ = t->rotation();
}

// ---------------------------------------------------------------------------------------------
Vector2 Physics2D::gravity() { return Physics2DWorld::Get().gravity; }
void Physics2D::gravity(Vector2 g) {
  if (!Accept(nullptr, "Physics2D:gravity", g)) return;
  Physics2DWorld& w = Physics2DWorld::Get();
  w.gravity = g;
  if (w.world) w.world->SetGravity(ToB2(g));
  w.changed = true;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
  Physics2DWorld& w = Physics2DWorld::Get();
  w.QueryInto(w.firstFound, "Physics2D:OverlapPoint", point, point, layerMask,
              [&](const Collider2D& c) { return c.ContainsPoint(c.WorldPose(), point); });
  return w.firstFound.empty() ? nullptr : w.firstFound.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius, int layerMask) {
  radius = std::max(radius, 0.0f);
  const Vector2 r(radius, radius);
  return Physics2DWorld::Get().Query("Physics2D:OverlapCircle", center - r, center + r, layerMask,
                                     [&](const Collider2D& c) { return c.TouchesCircle(c.WorldPose(), center, radius); });
}

Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, int layerMask) {
  radius = std::max(radius, 0.0f);
  const Vector2 r(radius, radius);
  Physics2DWorld& w = Physics2DWorld::Get();
  w.QueryInto(w.firstFound, "Physics2D:OverlapCircle", center - r, center + r, layerMask,
              [&](const Collider2D& c) { return c.TouchesCircle(c.WorldPose(), center, radius); });
  return w.firstFound.empty() ? nullptr : w.firstFound.front();
}

int Physics2D::bodyCount() {
  auto& w = Physics2DWorld::Get();
  w.Sync();
  return w.world ? w.world->GetBodyCount() : 0;
}

}  // namespace engine
