/*
 * Takes pointer input out of the engine as events and puts it back. The recorder's hook runs in
 * the Input phase and appends to a recording owned by the caller, which must outlive it. The
 * replay walks its events once with a cursor and must be fed before each engine step. Both scale
 * by the screen size of the current frame.
 */
#include "app/input_record.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/platform/device.h"

namespace app {

namespace {

engine::Vector2 ScreenSize() {
  // At least 1 by 1, so a screen without a size causes no division by zero.
  return {static_cast<float>(std::max(engine::Screen::width(), 1)), static_cast<float>(std::max(engine::Screen::height(), 1))};
}

}  // namespace

InputRecorder::InputRecorder(InputRecording& into) : into_(into) {
  hook_ = engine::Engine::AddHook(engine::FramePhase::Input, "input recorder", [this] { Take(); });
}

InputRecorder::~InputRecorder() { engine::Engine::RemoveHook(hook_); }

// What the frame's input shows is what its events did: a last position, at most one edge per
// button, each touch's phase. Feeding that back gives the frame the same input.
void InputRecorder::Take() {
  const std::int64_t frame = static_cast<std::int64_t>(engine::Time::frameCount());
  const engine::Vector2 size = ScreenSize();
  const engine::Vector3 m = engine::Input::mousePosition();
  const double x = static_cast<double>(m.x) / size.x, y = static_cast<double>(m.y) / size.y;
  using Kind = RecordedEvent::Kind;
  bool moved = m.x != mouse_.x || m.y != mouse_.y;
  for (int b = 0; b < engine::Input::kMouseButtons; ++b) {
    const bool down = engine::Input::GetMouseButtonDown(b), up = engine::Input::GetMouseButtonUp(b);
    if (down || up) {
      into_.events.push_back({frame, down ? Kind::Down : Kind::Up, b, 0, x, y});
      moved = false;  // the edge carries the position
    }
  }
  if (moved) into_.events.push_back({frame, Kind::Move, 0, 0, x, y});
  mouse_ = {m.x, m.y};
  for (int i = 0; i < engine::Input::touchCount(); ++i) {
    const engine::Touch t = engine::Input::GetTouch(i);
    // A resting finger adds nothing new and gets no event.
    if (t.phase == engine::TouchPhase::Stationary) continue;
    into_.events.push_back({frame, Kind::Touch, t.fingerId, static_cast<int>(t.phase),
                            static_cast<double>(t.position.x) / size.x, static_cast<double>(t.position.y) / size.y});
  }
}

void InputReplay::Feed() {
  // frameCount still names the last frame run: at 41, the events recorded as frame 42 are fed.
  const std::int64_t frame = static_cast<std::int64_t>(engine::Time::frameCount()) + 1;
  const engine::Vector2 size = ScreenSize();
  const auto& events = from_.events;
  while (next_ < events.size() && events[next_].frame <= frame) {
    const RecordedEvent& e = events[next_++];
    // Late events are passed over, not applied to the wrong frame.
    if (e.frame < frame) continue;  // a frame that already ran
    // Scaled to the present screen: x 0.5 is 360 on a width of 720 and 540 on 1080.
    const engine::Vector2 at{static_cast<float>(e.x * size.x), static_cast<float>(e.y * size.y)};
    switch (e.kind) {
      case RecordedEvent::Kind::Move: engine::Input::MouseMove(at); break;
      case RecordedEvent::Kind::Down: engine::Input::MouseDown(e.button, at); break;
      case RecordedEvent::Kind::Up: engine::Input::MouseUp(e.button, at); break;
      case RecordedEvent::Kind::Touch:
        // A parsed recording has its phase checked to be 0 to 4.
        engine::Input::TouchEvent(e.button, static_cast<engine::TouchPhase>(e.phase), at);
        break;
    }
  }
}

// Compares frames, not events, so the run goes on after the last event until the recorded length
// is reached.
bool InputReplay::done() const { return static_cast<std::int64_t>(engine::Time::frameCount()) >= from_.frames; }

}  // namespace app
