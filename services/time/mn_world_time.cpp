#include "services/time/mn_world_time.h"

#include "core/ext.h"
#include "engine/engine.h"

namespace rEri {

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
  int back = (7 + static_cast<int>(date.DayOfWeek()) - static_cast<int>(startDay)) % 7;
  auto moved = date.AddDays(-back);
  return (moved ? *moved : engine::DateTime::MinValue()).Date();
}

engine::DateTime MnWorldTime::DateTimeUtc() const { return dateTimeAnchor; }
void MnWorldTime::DateTimeUtc(engine::DateTime value) { dateTimeAnchor = value; }
void MnWorldTime::OnRefresh() {}
void MnWorldTime::WorkNow() {}
void MnWorldTime::WorkDay() {}
void MnWorldTime::WorkWeek() {}
void MnWorldTime::Started() {}

}  // namespace rEri
