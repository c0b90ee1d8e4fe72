/*
 * Turns raw input events into state that game code can poll during a frame. The event calls only
 * queue; BeginFrame clears last frame's edges, applies the queue in order, and the getters read
 * the result. A second edge of the same button, finger or key waits for the next frame, together
 * with everything queued behind it, so a quick press and release is seen as two separate frames.
 * Axes and sensor values skip the queue and change at once. Everything lives in one shared State,
 * used without locking.
 */
#include "engine/input.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

enum class Kind { MouseMove, MouseDown, MouseUp, Touch, Scroll, Key };

// One queued event; the kind decides what the fields mean. For Key, button is 1 for down and 0 for
// up; for Scroll, position holds the scroll amount.
struct Event {
  Kind kind;
  int button;  // mouse button or finger id
  TouchPhase phase;
  Vector2 position;
  std::string key = {};
};

// held lasts until the release is applied; down and up are true only in the frame that applied the
// change.
struct KeyState {
  std::string name;
  bool held = false;
  bool down = false;
  bool up = false;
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
  std::vector<std::string> edgedKeys;  // scratch: keys that went down or up this frame
  Vector2 scroll;
  bool mousePresent = false;
  // Grows by one entry per key name seen; entries stay after release, until Reset.
  std::vector<KeyState> keys;
  std::vector<std::pair<std::string, float>> axes;
  Vector3 acceleration;
  Vector3 gyroAttitude;
  Vector3 gyroRate;
  std::vector<float> microphone;
};

// The pointer goes into the key vector, so adding a key makes it invalid. Null means the key has
// had no event applied yet.
KeyState* FindKey(State& s, std::string_view name) {
  for (KeyState& k : s.keys)
    if (k.name == name) return &k;
  return nullptr;
}

// An axis that was never set reads 0, the same as one set to 0; GetAxis treats both as not set.
float SetAxisValue(const State& s, std::string_view name) {
  for (const auto& [n, v] : s.axes)
    if (n == name) return v;
  return 0;
}

bool Held(State& s, std::string_view name) {
  const KeyState* k = FindKey(s, name);
  return k && k->held;
}

State& S() {
  static State s;
  return s;
}

bool ValidButton(int b) { return b >= 0 && b < Input::kMouseButtons; }

// Applies one touch event to the finger's entry, creating it on Began. A second Began for a finger
// already listed restarts its entry at the new position with no delta.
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
  // Replaced only after the delta used the old position: from x 10, moves to 14 and then 20 add 4
  // and 6, a delta of 10.
  it->position = e.position;
  if (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary) {
    // A finger that lands and moves in the same frame still reads as Began, so its start is not
    // missed.
    if (it->phase != TouchPhase::Began) it->phase = e.phase;
  } else {
    it->phase = e.phase;
  }
}

}  // namespace

// The range check comes first, so a button number outside the array reads as not pressed.
bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && S().down[button]; }
bool Input::GetMouseButton(int button) { return ValidButton(button) && S().held[button]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && S().up[button]; }
Vector3 Input::mousePosition() { return {S().mouse.x, S().mouse.y, 0}; }
bool Input::mousePresent() { return S().mousePresent; }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
  const State& s = S();
  // A bad index gives a Canceled touch at the origin instead of failing.
  if (index < 0 || static_cast<std::size_t>(index) >= s.touches.size()) return Touch{0, {0, 0}, {0, 0}, TouchPhase::Canceled};
  return s.touches[static_cast<std::size_t>(index)];
}

void Input::MouseMove(Vector2 screen) { S().pending.push_back({Kind::MouseMove, 0, TouchPhase::Moved, screen}); }
void Input::MouseDown(int button, Vector2 screen) {
  // Invalid buttons are dropped here, which lets BeginFrame index its arrays without checking
  // again.
  if (ValidButton(button)) S().pending.push_back({Kind::MouseDown, button, TouchPhase::Began, screen});
}
void Input::MouseUp(int button, Vector2 screen) {
  if (ValidButton(button)) S().pending.push_back({Kind::MouseUp, button, TouchPhase::Ended, screen});
}
void Input::TouchEvent(int fingerId, TouchPhase phase, Vector2 screen) {
  S().pending.push_back({Kind::Touch, fingerId, phase, screen});
}
void Input::MouseScroll(Vector2 delta) {
  // An infinite or NaN amount would spoil the frame's sum, so it never enters the queue.
  if (std::isfinite(delta.x) && std::isfinite(delta.y)) S().pending.push_back({Kind::Scroll, 0, TouchPhase::Moved, delta});
}
void Input::KeyEvent(std::string_view key, bool down) {
  if (key.empty()) return;
  S().pending.push_back({Kind::Key, down ? 1 : 0, TouchPhase::Moved, {0, 0}, std::string(key)});
}
Vector2 Input::mouseScrollDelta() { return S().scroll; }
bool Input::GetKey(std::string_view key) { return Held(S(), key); }
bool Input::GetKeyDown(std::string_view key) {
  const KeyState* k = FindKey(S(), key);
  return k && k->down;
}
bool Input::GetKeyUp(std::string_view key) {
  const KeyState* k = FindKey(S(), key);
  return k && k->up;
}
void Input::SetAxis(std::string_view axis, float value) {
  // NaN would pass through the clamp unchanged, so it is turned into 0 first.
  if (!std::isfinite(value)) value = 0;
  value = std::clamp(value, -1.0f, 1.0f);
  State& s = S();
  for (auto& [n, v] : s.axes)
    if (n == axis) {
      v = value;
      return;
    }
  s.axes.emplace_back(std::string(axis), value);
}
// A non-zero value from SetAxis wins. At 0 the two named axes fall back to held keys, and other
// names read 0.
float Input::GetAxis(std::string_view axis) {
  State& s = S();
  const float set = SetAxisValue(s, axis);
  if (set != 0) return set;
  auto keys = [&](const char* minusA, const char* minusB, const char* plusA, const char* plusB) {
    // Either key of a side counts once: "right" and "d" together give 1, and adding "left" gives 1
    // - 1 = 0.
    return static_cast<float>((Held(s, plusA) || Held(s, plusB)) - (Held(s, minusA) || Held(s, minusB)));
  };
  if (axis == "Horizontal") return keys("left", "a", "right", "d");
  if (axis == "Vertical") return keys("down", "s", "up", "w");
  return 0;
}

Vector3 Sensors::acceleration() { return S().acceleration; }
void Sensors::SetAcceleration(Vector3 value) { S().acceleration = value; }
Vector3 Sensors::gyroAttitude() { return S().gyroAttitude; }
Vector3 Sensors::gyroRotationRate() { return S().gyroRate; }
void Sensors::SetGyro(Vector3 attitude, Vector3 rotationRate) {
  S().gyroAttitude = attitude;
  S().gyroRate = rotationRate;
}
const std::vector<float>& Sensors::microphoneSamples() { return S().microphone; }

// Stays true after BeginFrame when events were held over for the next frame.
bool Input::HasPendingEvents() { return !S().pending.empty(); }

// Must run before the frame's getters are used. Down, up, Moved and scroll describe one frame
// only, so they are cleared before the queue is applied; held buttons, keys and resting fingers
// carry over.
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
  s.scroll = {0, 0};
  for (KeyState& k : s.keys) k.down = k.up = false;
  s.edgedKeys.clear();
  bool edged[kMouseButtons] = {};
  // One edge per finger and frame keeps each of its phases visible; other fingers are free.
  s.edgedFingers.clear();
  s.later.clear();
  for (const Event& e : s.pending) {
    // Once an event waits, every later one waits too, so order is kept.
    if (!s.later.empty()) {
      // Example: down, up, down of one key queued together. The first frame applies the down, the
      // second the up and the third the last down.
      s.later.push_back(e);
      continue;
    }
    switch (e.kind) {
      case Kind::MouseMove:
        s.mousePresent = true;
        s.mouse = e.position;
        break;
      case Kind::MouseDown:
      case Kind::MouseUp:
        // Moves do not count as edges, and each button has its own flag, so pressing two buttons
        // in one frame holds nothing back.
        if (edged[e.button]) {
          s.later.push_back(e);
          break;
        }
        edged[e.button] = true;
        s.mousePresent = true;
        s.mouse = e.position;
        if (e.kind == Kind::MouseDown) {
          // A repeated down for a button already held gives no new edge, and likewise an up
          // without a press. Either still uses up the button's one change for this frame.
          s.down[e.button] = !s.held[e.button];
          s.held[e.button] = true;
        } else {
          s.up[e.button] = s.held[e.button];
          s.held[e.button] = false;
        }
        break;
      case Kind::Touch:
        // Moves may repeat within a frame and are summed; any other phase counts as the finger's
        // edge.
        if (e.phase != TouchPhase::Moved) {
          if (std::find(s.edgedFingers.begin(), s.edgedFingers.end(), e.button) != s.edgedFingers.end()) {
            s.later.push_back(e);
            break;
          }
          s.edgedFingers.push_back(e.button);
        }
        ApplyTouch(s, e);
        break;
      case Kind::Scroll:
        // Several scroll events in one frame add up: 1 and 2 read as 3.
        s.scroll = {s.scroll.x + e.position.x, s.scroll.y + e.position.y};
        break;
      case Kind::Key: {
        if (std::find(s.edgedKeys.begin(), s.edgedKeys.end(), e.key) != s.edgedKeys.end()) {
          s.later.push_back(e);
          break;
        }
        s.edgedKeys.push_back(e.key);
        KeyState* k = FindKey(s, e.key);
        if (!k) {
          s.keys.push_back(KeyState{e.key});
          // Taken again after the insertion, which may have moved the entries.
          k = &s.keys.back();
        }
        const bool down = e.button != 0;
        // Compared with the old held state before it is overwritten, so a repeated down from a key
        // kept pressed makes no second edge.
        if (down) k->down = !k->held;
        else k->up = k->held;
        k->held = down;
        break;
      }
    }
  }
  // The held-over events become the new queue, ahead of anything queued later. The old queue's
  // storage is reused as scratch and cleared by the next BeginFrame.
  s.pending.swap(s.later);
}

void Input::Reset() {
  State& s = S();
  // Also drops queued events, axes and sensor values. A button held at this moment reads as up
  // without an up edge.
  s = State{};
}

}  // namespace engine
