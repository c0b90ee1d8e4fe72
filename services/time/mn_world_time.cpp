/*
 * Keeps UTC as an anchor plus the engine's running time, so the clock advances without being
 * updated. Setting it to 12:00:00 after 30 seconds stores 11:59:30, and reading it at 90 seconds
 * gives 12:01:00. Started sets it from the default date, and each set runs OnRefresh, which
 * recomputes the day count and boundary in local time. The tick nodes change only when their Work
 * method is called.
 */
#include "services/time/mn_world_time.h"

#include <cmath>

#include "core/ext.h"
#include "engine/engine.h"

namespace rEri {

namespace {

constexpr std::int64_t kTicksPerDay = engine::TimeSpan::TicksPerDay;

// The engine's unscaled real time since start, in ticks. Kept in double until the one rounding,
// so the clock does not lose the sub-millisecond part of long sessions.
std::int64_t RealTicks() {
  const double ticks = engine::Time::realtimeSinceStartupAsDouble() * engine::TimeSpan::TicksPerSecond;
  // Written as a negation so that NaN also ends up as 0. The upper bound below keeps llround
  // within the 64-bit range.
  if (!(ticks > 0)) return 0;
  if (ticks >= static_cast<double>(engine::DateTime::MaxTicks)) return engine::DateTime::MaxTicks;
  return std::llround(ticks);
}

// Calendar results that leave year 1..9999 stop at its ends.
engine::DateTime ClampAdd(engine::DateTime d, std::int64_t ticks) {
  if (auto r = d.AddTicks(ticks)) return *r;
  return ticks < 0 ? engine::DateTime::MinValue() : engine::DateTime::MaxValue();
}

// C++ division truncates towards zero, so a negative inexact quotient is moved down by one: -5 /
// 10 gives 0 and becomes -1, while -10 / 10 stays -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

template <class N, class V>
void Write(const engine::Ref<N>& node, V value) {
  if (N* n = node.get()) n->Value(value);
}

}  // namespace

bool yDateTime::Fill() {
  auto made = engine::DateTime::Make(year, month, day, hour, minute, second);
  if (!made) {
    yDebug::LogExceptionFormat("yDateTime:Fill:invalid:{0}-{1}-{2} {3}:{4}:{5}", year, month, day, hour, minute,
                               second);
    return false;
  }
  dateTime = *made;
  return true;
}

engine::DateTime yDateTime::StartOfWeek(engine::DateTime date, engine::DayOfWeek startDay) {
  // The added 7 keeps the sum from going negative. With Sunday as 0 and Monday as 1, a Sunday
  // gives (7 + 0 - 1) % 7 = 6 days back.
  const int back = (7 + static_cast<int>(date.DayOfWeek()) - static_cast<int>(startDay)) % 7;
  return ClampAdd(date, -back * kTicksPerDay).Date();
}

engine::DateTime MnWorldTime::DateTimeUtc() const { return ClampAdd(dateTimeAnchor, RealTicks()); }

void MnWorldTime::DateTimeUtc(engine::DateTime value) {
  dateTimeAnchor = ClampAdd(value, -RealTicks());
  OnRefresh();
}

void MnWorldTime::OnRefresh() {
  const engine::DateTime local = engine::ToLocal(DateTimeUtc());
  const engine::DateTime origin = dateTimeDefault.dateTime;
  // Rounded down, so the half day before the default date is day -1, not 0.
  const std::int64_t days = FloorDiv((local - origin).ticks, kTicksPerDay);
  Write(totalDaysCurrent, static_cast<int>(days));
  // With the default date at 1 January 00:00 and local time 3 January 06:00, days is 2 and the
  // boundary is 4 January 00:00. If the sum leaves the calendar, the sign of days picks which end
  // to use.
  auto next = origin.AddDays(days + 1);
  dateTimeNext = next ? *next : (days < 0 ? engine::DateTime::MinValue() : engine::DateTime::MaxValue());
  // Fired last, so listeners read the new day count and boundary.
  if (yNode::NodeObject::NodeVoid* n = onRefresh.get()) n->Call();
}

void MnWorldTime::WorkNow() {
  const engine::DateTime now = DateTimeUtc();
  Write(currentTicksUTC, now.Ticks());
  Write(currentTicksLocal, engine::ToLocal(now).Ticks());
}

void MnWorldTime::WorkDay() {
  const engine::DateTime d = ClampAdd(DateTimeUtc(), kTicksPerDay);
  Write(nextDayTicksUTC, d.Ticks());
  Write(nextDayTicksLocal, engine::ToLocal(d).Ticks());
}

void MnWorldTime::WorkWeek() {
  // From Wednesday the 10th, seven days on is the 17th, and its week starts on Monday the 15th.
  // The local node holds that same UTC midnight converted, not midnight local time.
  const engine::DateTime w = yDateTime::StartOfWeek(ClampAdd(DateTimeUtc(), 7 * kTicksPerDay), engine::DayOfWeek::Monday);
  Write(nextWeekTicksUTC, w.Ticks());
  Write(nextWeekTicksLocal, engine::ToLocal(w).Ticks());
}

void MnWorldTime::Started() {
  // If the fields form no valid date, dateTime keeps its earlier value and the clock starts from
  // that.
  dateTimeDefault.Fill();
  DateTimeUtc(dateTimeDefault.dateTime);
}

}  // namespace rEri
