/*
 * Turns the engine's frame times into values on tick nodes, and delivers those values to
 * components that listen. A TickSource writes the unscaled node first and derives the scaled one
 * from it, using the scale held by MnTime, or 1 when there is none. Interval routines write their
 * own nodes beside this. BaseTick subscribes to one such node and runs Tick under its owner's
 * player id. MnTime keeps the scale node, its cached running value, the pause node and the
 * engine's own scale in step.
 */
#include "runtime/tick.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "core/player.h"
#include "nodes/node_value.h"
#include "engine/engine.h"

namespace rEri {

using yNode::NodeObject::NodeBool;
using yNode::NodeObject::NodeFloat;

namespace {

float Read(const engine::Ref<NodeFloat>& node, float fallback) {
  const NodeFloat* n = node.get();
  return n ? n->Value() : fallback;
}

void Write(const engine::Ref<NodeFloat>& node, float v) {
  if (NodeFloat* n = node.get()) n->Value(v);
}

// Accumulates through the node's setter, so listeners receive the new total rather than the step.
void Add(const engine::Ref<NodeFloat>& node, float v) {
  if (NodeFloat* n = node.get()) n->Value(n->Value() + v);
}

float Scale() {
  const MnTime* t = MnTime::ins.get();
  return t ? t->TimeScale() : 1.0f;
}

// A NaN wait would never end.
float Seconds(float s) { return s > 0 ? s : 0.0f; }

// The framework's own place in the per-frame order: the tick sources write the frame's times
// before the other components' per-frame calls read them; Tickp1 runs after them.
[[maybe_unused]] const bool kTickOrder = [] {
  engine::ExecutionOrder::Set<yTick::Tickn1>(-2, "runtime: tick sources");
  engine::ExecutionOrder::Set<yTick::Tick>(-1, "runtime: tick sources");
  engine::ExecutionOrder::Set<yTick::Tickp1>(1, "runtime: tick sources");
  return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------
bool BaseTick::Register(bool value) {
  const auto call = engine::Bind(this, &BaseTick::TickMulti);
  if (value) {
    if (NodeFloat* n = tickTime.get()) {
      // Remembers the node actually subscribed to, because tickTime may point elsewhere by the
      // time the listener is removed.
      registered_ = tickTime;
      n->Listener(true, call, baseRegister.onRegister);
    }
  } else {
    if (NodeFloat* n = registered_.get()) n->Listener(false, call, false);
    registered_.reset();
  }
  // Echoes the request and does not tell success: true comes back even when tickTime has no node.
  return value;
}

void BaseTick::TickMulti(float t) {
  // Ticks come by the thousand each frame: when the owner id is current already and no bracket
  // of this component is open, opening one would change nothing, so only the restore remains.
  // Tick may change viewId, so the guard keeps the id it found (a short id costs no allocation).
  if (SameId(MnPlayer::CurrentId(), viewId) && SameId(lastId, viewId)) {
    PlayerIdScope keep;
    // Caught inside the id scope, so one failing Tick is reported here and does not travel back
    // into the node that is notifying its listeners.
    try {
      Tick(t);
    } catch (...) {
      detail::ReportCurrentException(this, "Tick");
    }
    return;
  }
  Bracket b(*this, false);
  try {
    Tick(t);
  } catch (...) {
    detail::ReportCurrentException(this, "Tick");
  }
}

// ---------------------------------------------------------------------------------------------
namespace yTick {

void TickIntervalGroup::IntervalStart(engine::Component* host) {
  mono = host;
  if (!host) return;
  // One routine per entry present now; entries added later get none until this runs again.
  for (std::size_t i = 0; i < tickInterval.size(); ++i) host->StartCoroutine(IntervalLoop(i));
}

engine::Routine TickIntervalGroup::IntervalLoop(std::size_t index) {
  for (;;) {
    // Checked again each round, since the list may have shrunk during the waits. The reference
    // below is taken afresh for the same reason and is not used after a suspension.
    if (index >= tickInterval.size()) co_return;
    const TickInterval& t = tickInterval[index];
    if (t.unscaled)
      co_await engine::WaitForSecondsRealtime{Seconds(t.interval)};
    else
      co_await engine::WaitForSeconds{Seconds(t.interval)};
    co_await engine::WaitForEndOfFrame{};
    // IntervalWrite also waits for the next frame, so an interval of 0 still yields to the frame
    // loop, and the real spacing is a little longer than the interval.
    co_await IntervalWrite(index);
  }
}

engine::Routine TickIntervalGroup::IntervalWrite(std::size_t index) {
  if (index < tickInterval.size()) {
    const TickInterval& t = tickInterval[index];
    if (NodeFloat* n = t.tickInterval.get()) {
      // The inner block closes this scope before the routine suspends. Held across the wait, id
      // "0" would stay current for unrelated code.
      PlayerIdScope local("0");
      // Listeners get the configured interval, not the time that really passed.
      n->Value(t.interval);
    }
  }
  co_await engine::NextFrame();
}

// ---------------------------------------------------------------------------------------------
bool TickSource::Begin(float stepTime) {
  // A zero step is dropped before anything is touched. After that the current player id becomes
  // "0" for the writes that follow, and it is set even if the pause flag then stops the step. A
  // source without a pause node counts as running.
  if (!CanWork() || stepTime == 0) return false;
  MnPlayer::CurrentId("0");
  const NodeBool* pause = isAppPause.get();
  return !(pause && pause->Value());
}

void TickSource::Start() {
  detail::Guarded(this, "Start", [&] {
    if (CanWork()) tickIntervalGroup.IntervalStart(this);
  });
}

void TickSource::Update() {
  detail::Guarded(this, "Update", [&] {
    const float dt = engine::Time::unscaledDeltaTime();
    if (!Begin(dt)) return;
    Write(tickUnscaledUpdate, dt);
    // Read back because listeners may have changed the node during the write; later steps use what
    // it holds now. Without a node, dt stands in.
    const float unscaled = Read(tickUnscaledUpdate, dt);
    if (NodeFloat* n = tickUnscaledSmooth.get()) {
      const float a = n->Value();
      // Closes half the gap to the newest step. With steady steps of 0.02 and a start at 0, the
      // node goes 0.01, 0.015, 0.0175.
      n->Value(a + (unscaled - a) * 0.5f);
    }
    Add(tickUnscaledStart, Read(tickUnscaledUpdate, dt));
    Add(tickUnscaledLevel, Read(tickUnscaledUpdate, dt));
    const float s = Scale();
    // At scale 0 the unscaled nodes have already advanced, while the scaled ones keep their last
    // values and notify nobody.
    if (s == 0) return;
    // With dt 0.02, a scale of 0.5 and a smoothed step of 0.015, tickUpdate becomes 0.01 and
    // tickSmooth 0.0075.
    Write(tickUpdate, s * Read(tickUnscaledUpdate, dt));
    Write(tickSmooth, s * Read(tickUnscaledSmooth, unscaled));
    // Serves only as the fallback, so the scaled totals keep growing when no tickUpdate node is
    // wired.
    const float scaled = s * dt;
    Add(tickStart, Read(tickUpdate, scaled));
    Add(tickLevel, Read(tickUpdate, scaled));
  });
}

void TickSource::LateUpdate() {
  detail::Guarded(this, "LateUpdate", [&] {
    const float dt = engine::Time::unscaledDeltaTime();
    if (!Begin(dt)) return;
    Write(tickUnscaledLate, dt);
    const float s = Scale();
    if (s == 0) return;
    // Scales the value the unscaled node holds after its listeners have run, as Update does.
    Write(tickLate, s * Read(tickUnscaledLate, dt));
  });
}

void TickSource::FixedUpdate() {
  detail::Guarded(this, "FixedUpdate", [&] {
    const float real = engine::Time::fixedUnscaledDeltaTime();
    if (!Begin(real)) return;
    Write(tickUnscaledFixed, real);
    // Pausing sets the engine's scale to 0.002 and not to 0, so a fixed step can still arrive;
    // this test keeps it from the scaled node.
    if (Scale() == 0) return;
    // The scale only decides whether to write here; the value is the engine's own fixed step, not
    // a product with Scale.
    Write(tickFixed, engine::Time::fixedDeltaTime());
  });
}

}  // namespace yTick

// ---------------------------------------------------------------------------------------------
float MnTime::EngineScale(float s) {
  // Clamps to 0..1 and then maps that range onto 0.002..1: 0 gives 0.002, 0.5 gives 0.501, and 2
  // gives 1. The result stays above zero even when paused.
  const float c = s < 0 ? 0.0f : (s > 1 ? 1.0f : s);
  return 0.002f + (1 - 0.002f) * c;
}

float MnTime::TimeScale() const { return Read(timeScale, 1.0f); }

void MnTime::TimeScale(float v) {
  detail::Guarded(this, "TimeScale", [&] {
    // NaN would pass both comparisons in EngineScale and reach the engine, so it is dropped before
    // any node changes.
    if (std::isnan(v)) return;
    if (NodeFloat* scale = timeScale.get()) {
      const float old = scale->Value();
      // Only a running scale is cached, so setting 0 twice does not lose the value to resume with.
      // It is stored before the new scale is written, so listeners of the scale find it ready.
      if (old != 0) Write(timeScaleCache, old);
      scale->Value(v);
    }
    if (NodeBool* pause = timePause.get()) pause->Value(v == 0);
    // The node keeps v as given while the engine gets the clamped value: a v of 2 leaves 2 in the
    // node and 1 in the engine.
    engine::Time::timeScale(EngineScale(v));
  });
}

bool MnTime::TimePause() const {
  const NodeBool* p = timePause.get();
  return p && p->Value();
}

void MnTime::TimePause(bool p) {
  detail::Guarded(this, "TimePause", [&] {
    const float current = TimeScale();
    // From 0.5, pausing caches 0.5 and sets the scale to 0; unpausing reads 0.5 back, and the
    // engine gets 0.501. Pausing again while at 0 leaves the cache alone.
    if (p && current != 0) Write(timeScaleCache, current);
    if (NodeBool* pause = timePause.get()) pause->Value(p);
    // Unpausing a running scale leaves it as it is.
    const float next = p ? 0.0f : (current == 0 ? Read(timeScaleCache, 1.0f) : current);
    Write(timeScale, next);
    engine::Time::timeScale(EngineScale(next));
  });
}

}  // namespace rEri
