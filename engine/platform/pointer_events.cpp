/*
 * Turns each frame's mouse and touch input into pointer calls on the objects under them. Enabling
 * a target installs one Input-phase hook, whose step passes positions through the hit test into
 * the press and hover handling. Both are tracked by pointer id in one shared state, so the mouse
 * and several fingers can be down at once. That state is dropped when the last enabled target
 * goes.
 */
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/platform/pointer.h"

namespace engine {

namespace {

constexpr int kMouseId = -1;

struct Press {
  int id = 0;
  Ref<GameObject> target;  // null: pressed over nothing, the pointer stays away from targets
  // Position at the last press or move; the next drag's delta is measured from here.
  Vector2 last;
  Vector2 pressPosition;
};

struct Hover {
  int id = 0;
  Ref<GameObject> target;
};

struct PointerEventsState {
  std::vector<Ref<PointerTarget>> enabled;  // in the order they were enabled
  std::vector<Press> presses;
  std::vector<Hover> hovers;
  // OnEnable adds the hook only while this is 0, so the step is not installed twice.
  int hook = 0;
};

PointerEventsState& State() {
  static PointerEventsState s;
  return s;
}

// The receivers are collected first: a call may add or remove components.
void Send(GameObject* go, void (PointerReceiver::*call)(const PointerEventData&), const PointerEventData& data) {
  if (!go || !go->IsAlive()) return;
  std::vector<Ref<Component>> receivers;
  for (Component* c : go->components())
    if (dynamic_cast<PointerReceiver*>(c)) receivers.emplace_back(c);
  for (const Ref<Component>& r : receivers) {
    Component* c = r.get();
    // Checked again before each call, because an earlier receiver may have destroyed or disabled
    // this one.
    if (!c || !c->isActiveAndEnabled()) continue;
    (dynamic_cast<PointerReceiver*>(c)->*call)(data);
  }
}

GameObject* ObjectAt(Vector2 screen) {
  PointerTarget* t = PointerEvents::TargetAt(screen);
  return t ? t->gameObject() : nullptr;
}

PointerEventData Record(int id, Vector2 at, Vector2 delta, Vector2 pressPosition) {
  PointerEventData d;
  d.pointerId = id;
  d.position = at;
  d.delta = delta;
  d.pressPosition = pressPosition;
  d.pressEventCamera = Ref<Camera>(Camera::main());
  return d;
}

Press* FindPress(int id) {
  for (Press& p : State().presses)
    if (p.id == id) return &p;
  return nullptr;
}

void SetHover(int id, GameObject* now, Vector2 at) {
  PointerEventsState& s = State();
  auto it = std::find_if(s.hovers.begin(), s.hovers.end(), [id](const Hover& h) { return h.id == id; });
  GameObject* before = it == s.hovers.end() ? nullptr : it->target.get();
  // The comparison is by object, so moving between two targets on one object sends nothing.
  if (before == now) return;
  if (it == s.hovers.end()) {
    s.hovers.push_back({id, Ref<GameObject>(now)});
  } else {
    // A pointer that has left everything keeps its entry with a null target, which its next hover
    // reuses.
    it->target = Ref<GameObject>(now);
  }
  const PointerEventData d = Record(id, at, {0, 0}, at);
  if (before) Send(before, &PointerReceiver::OnPointerExit, d);
  if (now) Send(now, &PointerReceiver::OnPointerEnter, d);
}

void PressAt(int id, Vector2 at) {
  PointerEventsState& s = State();
  // A leftover press of this id goes without an up call, which keeps at most one press per id.
  std::erase_if(s.presses, [id](const Press& p) { return p.id == id; });
  GameObject* go = ObjectAt(at);
  // Stored even when go is null, so a press begun over nothing does not start dragging a target it
  // later crosses.
  s.presses.push_back({id, Ref<GameObject>(go), at, at});
  if (go) Send(go, &PointerReceiver::OnPointerDown, Record(id, at, {0, 0}, at));
}

void MoveTo(int id, Vector2 at) {
  Press* p = FindPress(id);
  if (!p) return;
  // From (100, 50) to (103, 48) the delta is (3, -2); a zero delta sends no drag.
  const Vector2 delta{at.x - p->last.x, at.y - p->last.y};
  if (delta.x == 0 && delta.y == 0) return;
  p->last = at;
  if (GameObject* go = p->target.get()) Send(go, &PointerReceiver::OnDrag, Record(id, at, delta, p->pressPosition));
}

void ReleaseAt(int id, Vector2 at) {
  // Any last movement arrives as a drag before the up call. The press is looked up afterwards
  // because that drag's receivers may have changed the list.
  MoveTo(id, at);
  PointerEventsState& s = State();
  auto it = std::find_if(s.presses.begin(), s.presses.end(), [id](const Press& p) { return p.id == id; });
  if (it == s.presses.end()) return;
  // Copied and erased before sending, so receivers run with the press already over and cannot
  // invalidate what is used below.
  const Press p = *it;
  s.presses.erase(it);
  GameObject* go = p.target.get();
  if (!go) return;
  const PointerEventData d = Record(id, at, {0, 0}, p.pressPosition);
  Send(go, &PointerReceiver::OnPointerUp, d);
  // The hit test runs after the up call, so a target that its own up handler disabled or moved
  // away gets no click.
  if (ObjectAt(at) == go) Send(go, &PointerReceiver::OnPointerClick, d);
}

void Step() {
  const Vector3 m = Input::mousePosition();
  const Vector2 mouse{m.x, m.y};
  // A press seen first by its down edge; the hover follows the mouse without a press.
  if (!Input::mousePresent()) {
    // No mouse yet: nothing hovers at its resting place.
  } else if (Input::GetMouseButtonDown(0)) {
    // Hover goes first so that enter precedes down; on release the order is reversed, and up and
    // click precede exit.
    SetHover(kMouseId, ObjectAt(mouse), mouse);
    PressAt(kMouseId, mouse);
  } else if (Input::GetMouseButtonUp(0)) {
    ReleaseAt(kMouseId, mouse);
    SetHover(kMouseId, ObjectAt(mouse), mouse);
  } else {
    // During a press the drag goes to the pressed object, while hover still follows whatever is
    // under the mouse.
    MoveTo(kMouseId, mouse);
    SetHover(kMouseId, ObjectAt(mouse), mouse);
  }
  const Vector2 scroll = Input::mouseScrollDelta();
  if (scroll.x != 0 || scroll.y != 0) {
    if (GameObject* go = ObjectAt(mouse)) {
      PointerEventData d = Record(kMouseId, mouse, {0, 0}, mouse);
      d.scrollDelta = scroll;
      Send(go, &PointerReceiver::OnScroll, d);
    }
  }
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    switch (t.phase) {
      case TouchPhase::Began:
        SetHover(t.fingerId, ObjectAt(t.position), t.position);
        PressAt(t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
        MoveTo(t.fingerId, t.position);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        ReleaseAt(t.fingerId, t.position);
        // A lifted finger hovers over nothing, so its object gets exit after up.
        SetHover(t.fingerId, nullptr, t.position);
        break;
      case TouchPhase::Stationary:
        break;
    }
  }
}

}  // namespace

bool PointerTarget::Contains(Vector2 screen) const {
  const Camera* camera = Camera::main();
  if (!camera) return false;
  const Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
  const Vector3 centre = transform()->position();
  // An upright rectangle in world x and y, edges included; the object's rotation and scale play no
  // part. Size (2, 1) centred on (5, 3) covers x 4 to 6 and y 2.5 to 3.5.
  return std::abs(world.x - centre.x) <= size.x / 2 && std::abs(world.y - centre.y) <= size.y / 2;
}

void PointerTarget::OnEnable() {
  PointerEventsState& s = State();
  // Removing before appending puts a re-enabled target on top and keeps it listed once; dead
  // references go too.
  std::erase_if(s.enabled, [this](const Ref<PointerTarget>& t) { return !t || t.get() == this; });
  s.enabled.emplace_back(this);
  if (s.hook == 0) s.hook = Engine::AddHook(FramePhase::Input, "pointer events", [] { Step(); });
}

void PointerTarget::OnDisable() {
  PointerEventsState& s = State();
  std::erase_if(s.enabled, [this](const Ref<PointerTarget>& t) { return !t || t.get() == this; });
  // Presses and hovers still open end here without up or exit calls.
  if (s.enabled.empty()) PointerEvents::Reset();
}

PointerTarget* PointerEvents::TargetAt(Vector2 screen) {
  const std::vector<Ref<PointerTarget>>& list = State().enabled;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    PointerTarget* t = it->get();
    if (t && t->isActiveAndEnabled() && t->Contains(screen)) return t;
  }
  return nullptr;
}

void PointerEvents::Reset() {
  PointerEventsState& s = State();
  if (s.hook != 0) Engine::RemoveHook(s.hook);
  // The enabled list is emptied too, so a target can be hit again only after its next OnEnable.
  s = PointerEventsState{};
}

}  // namespace engine
