#include "engine/input.h"

#include <algorithm>

namespace engine {

namespace {

enum class Kind { MouseMove, MouseDown, MouseUp, Touch };

struct Event {
  Kind kind;
  int button;  // mouse button or finger id
  TouchPhase phase;
  Vector2 position;
};

struct State {
  bool held[Input::kMouseButtons] = {};
  bool down[Input::kMouseButtons] = {};
  bool up[Input::kMouseButtons] = {};
  Vector2 mouse;
  std::vector<Touch> touches;
  std::vector<Event> pending;
  std::vector<Event> later;  // scratch: events that wait for the next frame
  std::vector<int> edgedFingers;  // scratch: fingers that began or ended this frame
};

State& S() {
  static State s;
  return s;
}

bool ValidButton(int b) { return b >= 0 && b < Input::kMouseButtons; }

void ApplyTouch(State& s, const Event& e) {
  auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == e.button; });
  if (e.phase == TouchPhase::Began) {
    if (it == s.touches.end()) {
      s.touches.push_back(Touch{e.button, e.position, {0, 0}, TouchPhase::Began});
    } else {
      *it = Touch{e.button, e.position, {0, 0}, TouchPhase::Began};
    }
    return;
  }
  if (it == s.touches.end()) return;  // no such finger down: nothing to move or end
  // A finger that ended this frame is up: a late move must not bring it back.
  if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) return;
  // Every move of the frame counts toward its delta.
  it->deltaPosition = {it->deltaPosition.x + e.position.x - it->position.x,
                       it->deltaPosition.y + e.position.y - it->position.y};
  it->position = e.position;
  if (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary) {
    if (it->phase != TouchPhase::Began) it->phase = e.phase;
  } else {
    it->phase = e.phase;
  }
}

}  // namespace

bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && S().down[button]; }
bool Input::GetMouseButton(int button) { return ValidButton(button) && S().held[button]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && S().up[button]; }
Vector3 Input::mousePosition() { return {S().mouse.x, S().mouse.y, 0}; }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
  const State& s = S();
  if (index < 0 || static_cast<std::size_t>(index) >= s.touches.size()) return Touch{0, {0, 0}, {0, 0}, TouchPhase::Canceled};
  return s.touches[static_cast<std::size_t>(index)];
}

void Input::MouseMove(Vector2 screen) { S().pending.push_back({Kind::MouseMove, 0, TouchPhase::Moved, screen}); }
void Input::MouseDown(int button, Vector2 screen) {
  if (ValidButton(button)) S().pending.push_back({Kind::MouseDown, button, TouchPhase::Began, screen});
}
void Input::MouseUp(int button, Vector2 screen) {
  if (ValidButton(button)) S().pending.push_back({Kind::MouseUp, button, TouchPhase::Ended, screen});
}
void Input::TouchEvent(int fingerId, TouchPhase phase, Vector2 screen) {
  S().pending.push_back({Kind::Touch, fingerId, phase, screen});
}
bool Input::HasPendingEvents() { return !S().pending.empty(); }

void Input::BeginFrame() {
  State& s = S();
  std::fill(std::begin(s.down), std::end(s.down), false);
  std::fill(std::begin(s.up), std::end(s.up), false);
  // Last frame's ended touches leave; the others rest until an event moves them.
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  bool edged[kMouseButtons] = {};
  // One edge per finger and frame keeps each of its phases visible; other fingers are free.
  s.edgedFingers.clear();
  s.later.clear();
  for (const Event& e : s.pending) {
    // Once an event waits, every later one waits too, so order is kept.
    if (!s.later.empty()) {
      s.later.push_back(e);
      continue;
    }
    switch (e.kind) {
      case Kind::MouseMove:
        s.mouse = e.position;
        break;
      case Kind::MouseDown:
      case Kind::MouseUp:
        if (edged[e.button]) {
          s.later.push_back(e);
          break;
        }
        edged[e.button] = true;
        s.mouse = e.position;
        if (e.kind == Kind::MouseDown) {
          s.down[e.button] = !s.held[e.button];
          s.held[e.button] = true;
        } else {
          s.up[e.button] = s.held[e.button];
          s.held[e.button] = false;
        }
        break;
      case Kind::Touch:
        if (e.phase != TouchPhase::Moved) {
          if (std::find(s.edgedFingers.begin(), s.edgedFingers.end(), e.button) != s.edgedFingers.end()) {
            s.later.push_back(e);
            break;
          }
          s.edgedFingers.push_back(e.button);
        }
        ApplyTouch(s, e);
        break;
    }
  }
  s.pending.swap(s.later);
}

void Input::Reset() {
  State& s = S();
  s = State{};
}

}  // namespace engine
