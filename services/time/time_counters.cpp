/*
 * Turns clock values into countdown texts and catches up on cooldowns that have run out. The two
 * Tick methods work out their text afresh on each call and keep no state between calls. The two
 * Call methods return at once when CanWork is false. EnergySystem also writes its result back to
 * nextTime, which is where its next call starts.
 */
#include "services/time/time_counters.h"

#include "core/ext.h"
#include "engine/platform/datetime.h"
#include "services/time/mn_world_time.h"
#include "toolkit/base/time_span.h"

namespace rEri::yNew {

namespace {

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  // Addition overflows only when both operands have the same sign, so the sign of b alone tells
  // which end to clamp to.
  if (__builtin_add_overflow(a, b, &r)) return b < 0 ? INT64_MIN : INT64_MAX;
  return r;
}

void Show(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.get()) t->text = std::move(value);
}

}  // namespace

void DailyTimeCounter::Tick(float) {
  MnWorldTime* clock = MnWorldTime::ins.get();
  if (!clock) return;
  const engine::DateTime local = engine::ToLocal(clock->DateTimeUtc());
  engine::TimeSpan span = clock->dateTimeNext - local;
  if (span.ticks < 0) span.ticks = 0;
  // Year 1 plus the span: a span of a day or more wraps, as the hour field does.
  auto shown = engine::DateTime::MinValue().Add(span);
  Show(text, (shown ? *shown : engine::DateTime::MaxValue()).ToString(format));
}

void WeeklyTimeCounter::Tick(float) {
  const std::int64_t c = currentTime ? currentTime->Value() : 0;
  auto from = engine::DateTime::FromTicks(c);
  auto ahead = from ? from->AddTicks(addTicks) : std::nullopt;
  if (!ahead) {
    yDebug::LogExceptionFormat(this, "{0}:Tick:ticks:{1}", detail::ObjectName(this), c);
    return;
  }
  const engine::DateTime target = yDateTime::StartOfWeek(*ahead, engine::DayOfWeek::Monday);
  Show(text, yTimeSpan::ToStringCustom(target - *from, format));
}

void TimeSpanCounter::Call() {
  if (!CanWork()) return;
  const std::int64_t current = currentTime ? currentTime->Value() : 0;
  const std::int64_t next = nextTime ? nextTime->Value() : 0;
  Show(text, yTimeSpan::ToStringCustom(engine::TimeSpan{next} - engine::TimeSpan{current}, format));
}

void EnergySystem::Call() {
  if (!CanWork() || !currentTime || !nextTime) return;
  const std::int64_t current = currentTime->Value();
  if (current == 0) return;
  std::int64_t next = nextTime->Value();
  // A nextTime still ahead raises neither event; one equal to currentTime skips the loop and
  // raises eventFinish alone.
  if (next > current) return;
  if (cooldown <= 0 && next < current && !reportedCooldown_) {
    reportedCooldown_ = true;
    yDebug::LogExceptionFormat(this, "{0}:Call:cooldown:{1}", detail::ObjectName(this), cooldown);
  }
  // With nextTime 100, currentTime 125, cooldown 10 and maxLoop 5, nextTime goes 110, 120, 130:
  // three events. With maxLoop 2 the second pass jumps to 125 + 10 = 135 and ends the loop.
  for (int i = 1; current > next; ++i) {
    if (i < maxLoop)
      next = SaturatingAdd(next, cooldown);
    else
      // Without a positive cooldown the catch-up would never end: the next one starts now.
      next = cooldown > 0 ? SaturatingAdd(current, cooldown) : current;
    // Stored before the event, so a listener that reads nextTime sees the step just taken.
    nextTime->Value(next);
    eventLoop.Invoke();
  }
  eventFinish.Invoke();
}

}  // namespace rEri::yNew
