#pragma once
// The world clock: a UTC date-time that never reads the device's clock. It starts at a
// designer-set default date, is reset by each network time answer, and between them runs on the
// engine's unscaled real time since start (double precision, so it keeps sub-millisecond steps
// after days of play). From it come the day count since the default date, the next day boundary
// and the tick values (now, one day ahead, the next week's Monday) that counters and cooldowns read.
#include <cstdint>

#include "core/base.h"
#include "engine/platform/datetime.h"
#include "nodes/node_value.h"
#include "nodes/node_void.h"

namespace rEri {

// A designer-entered date; Fill builds dateTime from the six fields.
class yDateTime {
 public:
  engine::DateTime dateTime;
  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;

  // A date that does not exist (month 13, 30 February, hour 24, ...) is reported and dateTime
  // keeps its last value; returns whether it was taken.
  bool Fill();

  // The midnight that starts the week of `date`, weeks starting on `startDay`.
  static engine::DateTime StartOfWeek(engine::DateTime date, engine::DayOfWeek startDay);
};

class MnWorldTime : public SingletonM<MnWorldTime> {
 public:
  // The trusted UTC time minus the unscaled seconds that had run when it was set.
  engine::DateTime dateTimeAnchor;
  yDateTime dateTimeDefault;
  // The next day boundary: the default date plus (day count + 1) days.
  engine::DateTime dateTimeNext;

  engine::Ref<yNode::NodeObject::NodeInt> totalDaysCurrent;
  engine::Ref<yNode::NodeObject::NodeVoid> onRefresh;
  engine::Ref<yNode::NodeObject::NodeLong> currentTicksUTC;
  engine::Ref<yNode::NodeObject::NodeLong> currentTicksLocal;
  engine::Ref<yNode::NodeObject::NodeLong> nextDayTicksUTC;
  engine::Ref<yNode::NodeObject::NodeLong> nextDayTicksLocal;
  engine::Ref<yNode::NodeObject::NodeLong> nextWeekTicksUTC;
  engine::Ref<yNode::NodeObject::NodeLong> nextWeekTicksLocal;

  const char* TypeName() const override { return "MnWorldTime"; }

  // Now, in UTC: the anchor plus the unscaled seconds since start.
  engine::DateTime DateTimeUtc() const;
  // Sets the clock to `value` (UTC), then OnRefresh.
  void DateTimeUtc(engine::DateTime value);

  // Day count and next day boundary from now in local time, then onRefresh fires.
  void OnRefresh();
  void Interval() { WorkNow(); }
  // currentTicks* = now.
  void WorkNow();
  // nextDayTicks* = now plus one day.
  void WorkDay();
  // nextWeekTicks* = the Monday 00:00 that starts the week after the current one (UTC).
  void WorkWeek();

 protected:
  void Started() override;
};

}  // namespace rEri
