#pragma once
// The tick loop: tick sources write each frame's, late step's, fixed step's and interval's time
// into float value nodes, and every BaseTick listening to one of those nodes advances inside the
// write, in registration order. MnTime holds the framework's time scale and pause flag.
//
// The tick nodes' equality gate must be off: their values repeat (fixed step, intervals) and a
// refused write calls no listener.
#include <cstddef>
#include <vector>

#include "core/base.h"
#include "core/lifecycle.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace rEri {

namespace yNode::NodeObject {
class NodeBool;
class NodeFloat;
}  // namespace yNode::NodeObject

// A component driven by the writes of one float node. It is ticked exactly while registered.
class BaseTick : public BaseRegister {
 public:
  engine::Ref<yNode::NodeObject::NodeFloat> tickTime;

  // Adds (true) or removes (false) the tick listener; with onRegister set, an added listener is
  // called at once with the node's value. Returns value.
  bool Register(bool value) override;

 protected:
  BaseTick() = default;
  // A copy registers on its own.
  BaseTick(const BaseTick& o) : BaseRegister(o), tickTime(o.tickTime) {}

  // The value just written to tickTime, under the component's owner id.
  virtual void Tick(float tickTime) { (void)tickTime; }

 private:
  void TickMulti(float tickTime);
  // The node the listener went on, so a later change of tickTime still unregisters it.
  engine::Ref<yNode::NodeObject::NodeFloat> registered_;
};

namespace yTick {

struct TickInterval {
  bool unscaled = false;  // wait in real time instead of game time
  float interval = 1;     // seconds; also the value written
  engine::Ref<yNode::NodeObject::NodeFloat> tickInterval;
};

// Interval ticks of a tick source. It must live inside its host (a field of the component that
// hosts its routines): the routines read it on every cycle.
struct TickIntervalGroup {
  engine::Ref<engine::Component> mono;
  std::vector<TickInterval> tickInterval;

  // Stores the host and starts one endless interval routine per entry, in array order.
  void IntervalStart(engine::Component* host);

 private:
  engine::Routine IntervalLoop(std::size_t index);
  engine::Routine IntervalWrite(std::size_t index);
};

// The fields and steps shared by the three tick source classes.
class TickSource : public BaseWork {
 public:
  engine::Ref<yNode::NodeObject::NodeBool> isAppPause;
  engine::Ref<yNode::NodeObject::NodeFloat> tickUpdate;
  engine::Ref<yNode::NodeObject::NodeFloat> tickUnscaledUpdate;
  engine::Ref<yNode::NodeObject::NodeFloat> tickSmooth;
  engine::Ref<yNode::NodeObject::NodeFloat> tickUnscaledSmooth;
  engine::Ref<yNode::NodeObject::NodeFloat> tickLate;
  engine::Ref<yNode::NodeObject::NodeFloat> tickUnscaledLate;
  engine::Ref<yNode::NodeObject::NodeFloat> tickFixed;
  engine::Ref<yNode::NodeObject::NodeFloat> tickUnscaledFixed;
  engine::Ref<yNode::NodeObject::NodeFloat> tickStart;
  engine::Ref<yNode::NodeObject::NodeFloat> tickUnscaledStart;
  engine::Ref<yNode::NodeObject::NodeFloat> tickLevel;
  engine::Ref<yNode::NodeObject::NodeFloat> tickUnscaledLevel;
  TickIntervalGroup tickIntervalGroup;

 protected:
  TickSource() = default;
  TickSource(const TickSource&) = default;

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  // Work switch and time checks, the local player id, then the pause flag.
  bool Begin(float stepTime);
};

// Three classes so that each can have its own place in the per-frame order.
class Tick final : public TickSource {
 public:
  const char* TypeName() const override { return "Tick"; }
};
class Tickn1 final : public TickSource {
 public:
  const char* TypeName() const override { return "Tickn1"; }
};
class Tickp1 final : public TickSource {
 public:
  const char* TypeName() const override { return "Tickp1"; }
};

}  // namespace yTick

// ---------------------------------------------------------------------------------------------
// The framework's time scale s and pause flag. Tick sources scale their times by s and stop the
// scaled ones while s is 0; the engine runs at 0.002 + 0.998 * clamp01(s).
//
// Without a scale node s reads 1.
class MnTime : public SingletonM<MnTime> {
 public:
  engine::Ref<yNode::NodeObject::NodeBool> timePause;
  engine::Ref<yNode::NodeObject::NodeFloat> timeScale;
  // The scale to come back to after a pause.
  engine::Ref<yNode::NodeObject::NodeFloat> timeScaleCache;

  const char* TypeName() const override { return "MnTime"; }

  float TimeScale() const;
  // Caches the old scale when it is not 0, stores v, sets the pause flag to v == 0 and passes
  // the bounded scale to the engine. NaN is ignored.
  void TimeScale(float v);
  bool TimePause() const;
  // true: caches a running scale, sets the flag and the scale 0. false: clears the flag and,
  // when paused (scale 0), brings back the scale that ran when the pause began. The engine's
  // scale follows in both cases.
  void TimePause(bool p);

  static float EngineScale(float s);
};

}  // namespace rEri
