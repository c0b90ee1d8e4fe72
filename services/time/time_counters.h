#pragma once
// Countdown texts and the cooldown catch-up that work on the world clock's tick values.
#include <cstdint>
#include <string>

#include "core/base.h"
#include "core/events.h"
#include "engine/platform/ui.h"
#include "nodes/node_value.h"
#include "runtime/tick.h"

namespace rEri::yNew {

// The time left until the world clock's next day boundary, in local time.
class DailyTimeCounter : public BaseTick {
 public:
  engine::Ref<engine::Text> text;
  std::string format = "HH:mm:ss";

  const char* TypeName() const override { return "DailyTimeCounter"; }

  // Once the boundary has passed (the clock was not set again), the counter rests at zero.
  void Tick(float tickTime) override;
};

// The time from currentTime to the Monday 00:00 that starts the week of currentTime + addTicks.
class WeeklyTimeCounter : public BaseTick {
 public:
  engine::Ref<yNode::NodeObject::NodeLong> currentTime;
  std::int64_t addTicks = 6'048'000'000'000;  // seven days
  engine::Ref<engine::Text> text;
  std::string format = "dd:hh:mm:ss";

  const char* TypeName() const override { return "WeeklyTimeCounter"; }

  // A tick value outside the calendar is reported and leaves the text as it was.
  void Tick(float tickTime) override;
};

// nextTime - currentTime as text, when the work switch is on.
class TimeSpanCounter : public BaseWork {
 public:
  engine::Ref<engine::Text> text;
  std::string format = "dd:hh:mm:ss";
  engine::Ref<yNode::NodeObject::NodeLong> currentTime;
  engine::Ref<yNode::NodeObject::NodeLong> nextTime;

  const char* TypeName() const override { return "TimeSpanCounter"; }

  void Call();
};

// Cooldown catch-up: one eventLoop per cooldown that has run out since nextTime, at most maxLoop
// per call; past that, the next cooldown starts at currentTime. Then eventFinish.
class EnergySystem : public BaseWork {
 public:
  std::int64_t cooldown = 0;  // ticks
  engine::Ref<yNode::NodeObject::NodeLong> currentTime;
  engine::Ref<yNode::NodeObject::NodeLong> nextTime;
  int maxLoop = 0;
  ToolEventClass::EventUnity eventLoop;
  ToolEventClass::EventUnity eventFinish;

  const char* TypeName() const override { return "EnergySystem"; }

  // A cooldown of zero or less never catches up: nextTime then restarts at currentTime after at
  // most maxLoop events, and the component reports it the first time.
  void Call();

 private:
  bool reportedCooldown_ = false;
};

}  // namespace rEri::yNew
