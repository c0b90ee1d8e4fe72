#pragma once
// Dates, times of day and time spans as the system keeps them: signed 64-bit counts of 100-ns
// ticks, a date-time counted from 1 January of year 1, 00:00:00 (the .NET DateTime tick epoch),
// so tick values stored in value nodes and save files read back as the same instant.
//
// A DateTime carries no zone: the caller knows whether it holds UTC or the device's local time,
// and converts with ToLocal/ToUtc through the tz database (Debian's tzdata, read by
// libhowardhinnant-date). The device's zone is the system's unless SetLocalZone picks another
// (tests pin one). Only Clock reads the wall clock.
//
// Nothing throws. Arithmetic that would leave year 1..9999 gives nullopt; span arithmetic
// saturates at TimeSpan::MinValue/MaxValue. Texts use the invariant culture.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A signed count of 100-ns ticks. Its components (Days, Hours 0..23, Minutes 0..59, Seconds
// 0..59, Milliseconds 0..999) all carry the span's sign: -90 minutes is -1 h -30 min.
struct TimeSpan {
  static constexpr std::int64_t TicksPerMillisecond = 10'000;
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerMinute = 600'000'000;
  static constexpr std::int64_t TicksPerHour = 36'000'000'000;
  static constexpr std::int64_t TicksPerDay = 864'000'000'000;

  std::int64_t ticks = 0;

  static constexpr TimeSpan FromTicks(std::int64_t t) { return TimeSpan{t}; }
  static constexpr TimeSpan MinValue() { return TimeSpan{INT64_MIN}; }
  static constexpr TimeSpan MaxValue() { return TimeSpan{INT64_MAX}; }
  // The sum of the parts, each of which may exceed its natural range (90 minutes is 1 h 30 min)
  // or be negative; nullopt when the total does not fit in 64-bit ticks.
  static std::optional<TimeSpan> FromParts(std::int64_t days, std::int64_t hours, std::int64_t minutes,
                                           std::int64_t seconds, std::int64_t milliseconds = 0);
  // Seconds rounded to the nearest millisecond, a half away from zero (as the .NET runtime does);
  // nullopt for a value that is not a number or does not fit.
  static std::optional<TimeSpan> FromSeconds(double seconds);

  constexpr std::int32_t Days() const { return static_cast<std::int32_t>(ticks / TicksPerDay); }
  constexpr std::int32_t Hours() const { return static_cast<std::int32_t>(ticks / TicksPerHour % 24); }
  constexpr std::int32_t Minutes() const { return static_cast<std::int32_t>(ticks / TicksPerMinute % 60); }
  constexpr std::int32_t Seconds() const { return static_cast<std::int32_t>(ticks / TicksPerSecond % 60); }
  constexpr std::int32_t Milliseconds() const { return static_cast<std::int32_t>(ticks / TicksPerMillisecond % 1000); }
  constexpr double TotalDays() const { return static_cast<double>(ticks) / TicksPerDay; }
  constexpr double TotalHours() const { return static_cast<double>(ticks) / TicksPerHour; }
  constexpr double TotalMinutes() const { return static_cast<double>(ticks) / TicksPerMinute; }
  constexpr double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
  constexpr double TotalMilliseconds() const { return static_cast<double>(ticks) / TicksPerMillisecond; }

  // Saturating: a sum or difference past the 64-bit range stops at MinValue or MaxValue.
  friend TimeSpan operator+(TimeSpan a, TimeSpan b);
  friend TimeSpan operator-(TimeSpan a, TimeSpan b);
  friend TimeSpan operator-(TimeSpan a);

  friend constexpr bool operator==(const TimeSpan&, const TimeSpan&) = default;
  friend constexpr auto operator<=>(const TimeSpan&, const TimeSpan&) = default;
};

enum class DayOfWeek : std::int32_t { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// An instant of the proleptic Gregorian calendar from 0001-01-01 00:00:00 to
// 9999-12-31 23:59:59.9999999, to the tick.
class DateTime {
 public:
  static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
  // Ticks of 1970-01-01 00:00:00.
  static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

  constexpr DateTime() = default;  // 0001-01-01 00:00:00
  static constexpr DateTime MinValue() { return DateTime(); }
  static constexpr DateTime MaxValue() {
    DateTime d;
    d.ticks_ = MaxTicks;
    return d;
  }
  // nullopt outside 0..MaxTicks.
  static std::optional<DateTime> FromTicks(std::int64_t ticks);
  // nullopt unless the date exists (year 1..9999, month 1..12, a day of that month) and the time of
  // day is in range (hour 0..23, minute and second 0..59, millisecond 0..999).
  static std::optional<DateTime> Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                      int millisecond = 0);

  static bool IsLeapYear(int year);
  // 28..31; 0 for a month or year out of range.
  static int DaysInMonth(int year, int month);

  constexpr std::int64_t Ticks() const { return ticks_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int DayOfYear() const;  // 1..366
  engine::DayOfWeek DayOfWeek() const;
  int Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
  int Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
  int Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
  // Midnight of the same day.
  DateTime Date() const;
  TimeSpan TimeOfDay() const { return TimeSpan{ticks_ % TimeSpan::TicksPerDay}; }

  // Calendar arithmetic; nullopt when the result leaves year 1..9999.
  std::optional<DateTime> Add(TimeSpan span) const;
  std::optional<DateTime> AddTicks(std::int64_t ticks) const { return Add(TimeSpan{ticks}); }
  std::optional<DateTime> AddDays(std::int64_t days) const;
  // Months the calendar way: the same day of the month, cut back to the last day of a shorter
  // month (31 January plus one month is 28 or 29 February); the time of day is kept.
  std::optional<DateTime> AddMonths(std::int64_t months) const;
  std::optional<DateTime> AddYears(std::int64_t years) const;  // 29 February of a leap year -> 28th

  friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan{a.ticks_ - b.ticks_}; }
  friend constexpr bool operator==(const DateTime&, const DateTime&) = default;
  friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;

  // Custom date-time pattern, invariant culture, as the .NET runtime writes them:
  //   d dd (day), ddd dddd (day name), M MM (month), MMM MMMM (month name), y yy (year % 100),
  //   yyy.. (year, at least that many digits), h hh (12-hour), H HH, m mm, s ss, f..fffffff
  //   (fraction digits), F..FFFFFFF (the same without trailing zeros), t tt (A/AM, P/PM),
  //   ':' and '/' (the invariant separators), 'text' and "text" (literal), \c (the character c),
  //   %c (the one-letter specifier c). Every other character is copied.
  // A one-letter pattern is read as a custom one (the runtime's standard formats are not offered).
  // An unclosed quote runs to the end; more than seven f or F write seven. Never fails.
  std::string ToString(std::string_view pattern) const;

 private:
  std::int64_t ticks_ = 0;
};

// The device's time zone, used by ToLocal and ToUtc.
class TimeZones {
 public:
  // Picks a zone of the tz database by name ("Europe/Berlin", "UTC"). An unknown name is
  // reported and keeps the zone in use; returns whether it was taken.
  static bool SetLocalZone(std::string_view name);
  // The zone's name ("UTC" when the system's could not be read).
  static std::string LocalZoneName();
  // Back to the system's zone (TZ, else /etc/localtime).
  static void ResetForTests();
};

// The wall clock: the one place that reads it, for what needs the real date (the date picker's
// "today"). Tests pin it with SetUtcNowForTests; nothing here drives frames.
class Clock {
 public:
  static DateTime UtcNow();
  // UtcNow in the device's zone.
  static DateTime LocalNow();
  // Midnight of the local date.
  static DateTime Today() { return LocalNow().Date(); }
  // A fixed UTC instant in place of the wall clock, until ResetForTests.
  static void SetUtcNowForTests(DateTime utc);
  static void ResetForTests();
};

// UTC to the device's local time. A result outside the calendar's range is clamped to MinValue or
// MaxValue (the first and last hours near year 1 and 9999).
DateTime ToLocal(DateTime utc);
// The device's local time to UTC, clamped the same way. A local time the zone repeats (the hour
// after clocks go back) reads as standard time, the later of the two; one the zone skips (the
// hour clocks jump over) reads with the offset in force before the jump.
DateTime ToUtc(DateTime local);

}  // namespace engine
