/*
 * Checks dates, spans, text patterns, zone conversion and the clock, with ticks of 100 nanoseconds
 * as the common unit. Tables of cases feed the functions, and At and Text turn calendar fields
 * into dates and dates into text that shows single ticks. Date arithmetic that leaves the years 1
 * to 9999 yields an empty optional, while span sums and zone conversions stop at their limits. The
 * local zone and the pinned clock are process-wide, so a test sets the zone before it converts and
 * the fixture resets it afterwards.
 */
#include "engine/platform/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/log.h"

namespace {

using engine::DateTime;
using engine::DayOfWeek;
using engine::TimeSpan;
using engine::TimeZones;

// Reports a date that does not exist as a failure and then returns a default DateTime, so the test
// goes on without reading an empty optional.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  const auto v = DateTime::Make(y, mo, d, h, mi, s, ms);
  EXPECT_TRUE(v.has_value()) << y << "-" << mo << "-" << d << " " << h << ":" << mi << ":" << s;
  return v.value_or(DateTime());
}

std::string Text(DateTime d) { return d.ToString("yyyy-MM-dd HH:mm:ss.fffffff"); }

class DateTimeTest : public ::testing::Test {
 protected:
  void TearDown() override { TimeZones::ResetForTests(); }
};

// Tick values the stored nodes and save files hold, as the .NET runtime computes them.
TEST_F(DateTimeTest, TicksCountFromYearOneAndReadBackAsTheSameDate) {
  struct Case {
    int y, mo, d, h, mi, s, ms;
    std::int64_t ticks;
    DayOfWeek weekday;
    int dayOfYear;
  };
  // A day is 864,000,000,000 ticks, and 2020-01-01 lies 737,424 days after the start, which gives
  // 637,134,336,000,000,000. Day 60 falls on March 1 in 1900 but on February 29 in 2000, as just
  // the second is a leap year. The last row ends in .999 and so stops 9,999 ticks short of the
  // maximum.
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 0, 0, DayOfWeek::Monday, 1},
      {1900, 3, 1, 0, 0, 0, 0, 599'317'056'000'000'000, DayOfWeek::Thursday, 60},
      {1970, 1, 1, 0, 0, 0, 0, DateTime::UnixEpochTicks, DayOfWeek::Thursday, 1},
      {2000, 2, 29, 12, 0, 0, 0, 630'874'224'000'000'000, DayOfWeek::Tuesday, 60},
      {2020, 1, 1, 0, 0, 0, 0, 637'134'336'000'000'000, DayOfWeek::Wednesday, 1},
      {2024, 12, 31, 23, 59, 59, 999, 638'712'863'999'990'000, DayOfWeek::Tuesday, 366},
      {9999, 12, 31, 23, 59, 59, 999, DateTime::MaxTicks - 9'999, DayOfWeek::Friday, 365},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    const DateTime d = At(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
    EXPECT_EQ(d.Ticks(), c.ticks);
    EXPECT_EQ(d.Year(), c.y);
    EXPECT_EQ(d.Month(), c.mo);
    EXPECT_EQ(d.Day(), c.d);
    EXPECT_EQ(d.Hour(), c.h);
    EXPECT_EQ(d.Minute(), c.mi);
    EXPECT_EQ(d.Second(), c.s);
    EXPECT_EQ(d.Millisecond(), c.ms);
    EXPECT_EQ(d.DayOfWeek(), c.weekday);
    EXPECT_EQ(d.DayOfYear(), c.dayOfYear);
    EXPECT_EQ(d.Date(), At(c.y, c.mo, c.d));
    EXPECT_EQ(DateTime::FromTicks(c.ticks), d);
  }
  EXPECT_FALSE(DateTime::FromTicks(-1).has_value());
  EXPECT_FALSE(DateTime::FromTicks(DateTime::MaxTicks + 1).has_value());
  EXPECT_EQ(DateTime::FromTicks(DateTime::MaxTicks), DateTime::MaxValue());
}

TEST_F(DateTimeTest, OnlyDatesThatExistAreMade) {
  struct Case {
    int y, mo, d, h, mi, s, ms;
  };
  // One field is out of range in each row while the others fit, so a refusal points to that field.
  // Hour 24 and second 60 are refused too, with no rollover into the next day or minute.
  const Case bad[] = {
      {0, 12, 31, 0, 0, 0, 0},    {10000, 1, 1, 0, 0, 0, 0}, {2019, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0},
      {2020, 13, 1, 0, 0, 0, 0},  {2020, 0, 1, 0, 0, 0, 0},  {2020, 4, 31, 0, 0, 0, 0}, {2020, 1, 0, 0, 0, 0, 0},
      {2020, 1, 1, 24, 0, 0, 0},  {2020, 1, 1, 0, 60, 0, 0}, {2020, 1, 1, 0, 0, 60, 0}, {2020, 1, 1, 0, 0, 0, 1000},
      {2020, 1, 1, -1, 0, 0, 0},
  };
  for (const Case& c : bad)
    EXPECT_FALSE(DateTime::Make(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms).has_value()) << c.y << "-" << c.mo << "-" << c.d;
  EXPECT_TRUE(DateTime::Make(2000, 2, 29).has_value());
  EXPECT_TRUE(DateTime::Make(2024, 2, 29).has_value());
}

TEST_F(DateTimeTest, LeapYearsAndMonthLengths) {
  const std::pair<int, bool> leap[] = {{1, false}, {4, true}, {1900, false}, {2000, true}, {2023, false}, {2024, true}, {2100, false}, {9996, true}};
  for (auto [y, is] : leap) EXPECT_EQ(DateTime::IsLeapYear(y), is) << y;
  const int lengths2023[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(DateTime::DaysInMonth(2023, m), lengths2023[m - 1]) << m;
  EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DateTime::DaysInMonth(2024, 13), 0);
  EXPECT_EQ(DateTime::DaysInMonth(0, 1), 0);
}

TEST_F(DateTimeTest, CalendarArithmeticKeepsTheDayOrCutsItBack) {
  struct Case {
    const char* what;
    std::optional<DateTime> got;
    std::optional<DateTime> want;
  };
  const DateTime jan31 = At(2020, 1, 31, 10, 30);
  // A missing day is cut back to the month's last, so January 31 plus one month is February 29 in
  // 2020 and February 28 in 2021. Counting back 13 months from January 2020 crosses two year ends
  // and lands in December 2018. The huge counts would overflow 64-bit arithmetic if used
  // unchecked, and have to come back empty.
  const Case cases[] = {
      {"Jan 31 + 1 month, leap", jan31.AddMonths(1), At(2020, 2, 29, 10, 30)},
      {"Jan 31 + 1 month", At(2021, 1, 31).AddMonths(1), At(2021, 2, 28)},
      {"Mar 31 - 1 month", At(2020, 3, 31).AddMonths(-1), At(2020, 2, 29)},
      {"Dec 15 + 1 month", At(2020, 12, 15).AddMonths(1), At(2021, 1, 15)},
      {"Jan 15 - 13 months", At(2020, 1, 15).AddMonths(-13), At(2018, 12, 15)},
      {"Feb 29 + 1 year", At(2020, 2, 29).AddYears(1), At(2021, 2, 28)},
      {"Feb 29 + 4 years", At(2020, 2, 29).AddYears(4), At(2024, 2, 29)},
      {"+ 366 days", At(2020, 1, 1).AddDays(366), At(2021, 1, 1)},
      {"- 1 day across a year", At(2021, 1, 1).AddDays(-1), At(2020, 12, 31)},
      {"+ 90 minutes", At(2020, 1, 1, 23).Add(*TimeSpan::FromParts(0, 0, 90, 0)), At(2020, 1, 2, 0, 30)},
      {"past 9999 by a tick", DateTime::MaxValue().AddTicks(1), std::nullopt},
      {"before year 1 by a tick", DateTime::MinValue().AddTicks(-1), std::nullopt},
      {"past 9999 by a month", At(9999, 12, 1).AddMonths(1), std::nullopt},
      {"before year 1 by a month", At(1, 1, 31).AddMonths(-1), std::nullopt},
      {"before year 1 by a year", At(1, 6, 1).AddYears(-1), std::nullopt},
      {"huge day count", At(2020, 1, 1).AddDays(INT64_MAX / 2), std::nullopt},
      {"huge month count", At(2020, 1, 1).AddMonths(INT64_MIN), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.got.has_value(), c.want.has_value());
    if (c.want) {
      EXPECT_EQ(Text(*c.got), Text(*c.want));
    }
  }
  EXPECT_EQ(At(2020, 1, 11, 14, 24) - At(2020, 1, 1), *TimeSpan::FromParts(10, 14, 24, 0));
  EXPECT_EQ((DateTime::MinValue() - DateTime::MaxValue()).ticks, -DateTime::MaxTicks);
}

TEST_F(DateTimeTest, SpanComponentsCarryTheSign) {
  struct Case {
    std::optional<TimeSpan> span;
    int days, hours, minutes, seconds, millis;
  };
  // Parts are summed first and then split, cutting toward zero: 25 hours, 61 seconds and 1,001
  // milliseconds read back as 1 day, 1 hour, 1 minute, 2 seconds, 1 millisecond. In a negative
  // span the non-zero parts are negative, so -90 minutes is -1 hour and -30 minutes.
  const Case cases[] = {
      {TimeSpan::FromParts(1, 2, 3, 4, 5), 1, 2, 3, 4, 5},
      {TimeSpan::FromParts(0, 0, 90, 0), 0, 1, 30, 0, 0},
      {TimeSpan::FromParts(0, 0, -90, 0), 0, -1, -30, 0, 0},
      {TimeSpan::FromParts(0, 25, 0, 61, 1001), 1, 1, 1, 2, 1},
      {TimeSpan::FromParts(-3, 0, 0, 0), -3, 0, 0, 0, 0},
      {TimeSpan::FromParts(0, 0, 0, -1), 0, 0, 0, -1, 0},
      {TimeSpan::MaxValue(), 10675199, 2, 48, 5, 477},
      {TimeSpan::MinValue(), -10675199, -2, -48, -5, -477},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.span.has_value());
    SCOPED_TRACE(c.span->ticks);
    EXPECT_EQ(c.span->Days(), c.days);
    EXPECT_EQ(c.span->Hours(), c.hours);
    EXPECT_EQ(c.span->Minutes(), c.minutes);
    EXPECT_EQ(c.span->Seconds(), c.seconds);
    EXPECT_EQ(c.span->Milliseconds(), c.millis);
  }
  EXPECT_DOUBLE_EQ(TimeSpan::FromParts(0, 36, 0, 0)->TotalDays(), 1.5);
  EXPECT_FALSE(TimeSpan::FromParts(INT32_MAX, 0, 0, 0).has_value());
  EXPECT_FALSE(TimeSpan::FromParts(10675199, 2, 48, 5, 478).has_value());
  EXPECT_FALSE(TimeSpan::FromParts(INT64_MAX, 0, 0, 0).has_value());
}

TEST_F(DateTimeTest, SpanArithmeticSaturatesAndSecondsRoundToMilliseconds) {
  const TimeSpan one{1};
  EXPECT_EQ(TimeSpan::MaxValue() + one, TimeSpan::MaxValue());
  EXPECT_EQ(TimeSpan::MinValue() - one, TimeSpan::MinValue());
  EXPECT_EQ(TimeSpan::MinValue() + TimeSpan::MinValue(), TimeSpan::MinValue());
  EXPECT_EQ(-TimeSpan::MinValue(), TimeSpan::MaxValue());
  EXPECT_EQ(TimeSpan{5} - TimeSpan{7}, TimeSpan{-2});

  // Halves round away from zero: 1.0005 s is 1000.5 ms and becomes 1001, -1.0005 becomes -1001.
  // Other fractions go to the nearest, so 0.4 ms is 0.
  const std::pair<double, std::int64_t> seconds[] = {
      {1.0, 1000}, {1.0005, 1001}, {-1.0005, -1001}, {0.0004, 0}, {1.25e-3, 1}, {86400.0, 86'400'000}};
  for (auto [s, ms] : seconds) EXPECT_EQ(TimeSpan::FromSeconds(s), TimeSpan{ms * TimeSpan::TicksPerMillisecond}) << s;
  // Unlike the sums above, a conversion from seconds does not saturate: NaN and values out of
  // range give an empty optional.
  EXPECT_FALSE(TimeSpan::FromSeconds(std::nan("")).has_value());
  EXPECT_FALSE(TimeSpan::FromSeconds(1e300).has_value());
  EXPECT_FALSE(TimeSpan::FromSeconds(-1e300).has_value());
}

TEST_F(DateTimeTest, CustomPatternsWriteTheInvariantTexts) {
  const DateTime d = At(2020, 9, 3, 14, 5, 9, 70);  // a Thursday
  const DateTime early = At(7, 1, 2, 0, 0, 0);
  struct Case {
    DateTime at;
    const char* pattern;
    const char* text;
  };
  // Fractions are cut, not rounded, and stop at seven digits: 70 ms reads 070, 07, 0, and ten f's
  // print as seven. F drops trailing zeros and takes the point with it when nothing is left, so
  // s.F gives 9. Quotes and the backslash keep letters literal, an unclosed quote runs to the end,
  // % makes a single letter a pattern, and letters without a meaning, such as T and Z, are copied.
  const Case cases[] = {
      {d, "HH:mm:ss", "14:05:09"},
      {d, "dd-MM-yyyy", "03-09-2020"},
      {d, "d/M/yy", "3/9/20"},
      {d, "dddd, MMMM d, yyyy", "Thursday, September 3, 2020"},
      {d, "ddd MMM", "Thu Sep"},
      {d, "h:mm tt", "2:05 PM"},
      {d, "hh t", "02 P"},
      {early, "h tt", "12 AM"},
      {early, "yyyy|yyy|yy|y|yyyyy", "0007|007|07|7|00007"},
      {d, "fff|ff|f|fffffff|ffffffffff", "070|07|0|0700000|0700000"},
      {d, "ss.FFF|ss.FF|s.F", "09.07|09.07|9"},
      {d, "'HH' \"mm\" \\d %d", "HH mm d 3"},
      {d, "'unclosed HH", "unclosed HH"},
      {d, "Tag: T.Z!", "Tag: T.Z!"},
      {d, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.at.ToString(c.pattern), c.text) << c.pattern;
}

// Two zones on both sides of each clock change, and round trips over a whole year.
TEST_F(DateTimeTest, LocalTimeFollowsTheZoneAcrossClockChanges) {
  struct Case {
    const char* zone;
    DateTime utc;
    DateTime local;
  };
  // Berlin jumps at 01:00 UTC in March, so one second turns 01:59:59 into 03:00:00. In October
  // both 00:30 and 01:30 UTC read 02:30, which is why the way back needs a rule for the repeated
  // hour.
  const Case toLocal[] = {
      {"UTC", At(2021, 3, 28, 1, 0), At(2021, 3, 28, 1, 0)},
      {"Europe/Berlin", At(2021, 1, 15, 12, 0), At(2021, 1, 15, 13, 0)},
      {"Europe/Berlin", At(2021, 3, 28, 0, 59, 59), At(2021, 3, 28, 1, 59, 59)},
      {"Europe/Berlin", At(2021, 3, 28, 1, 0, 0), At(2021, 3, 28, 3, 0, 0)},
      {"Europe/Berlin", At(2021, 10, 31, 0, 30), At(2021, 10, 31, 2, 30)},
      {"Europe/Berlin", At(2021, 10, 31, 1, 30), At(2021, 10, 31, 2, 30)},
      {"America/New_York", At(2021, 3, 14, 6, 59, 59), At(2021, 3, 14, 1, 59, 59)},
      {"America/New_York", At(2021, 3, 14, 7, 0, 0), At(2021, 3, 14, 3, 0, 0)},
      {"America/New_York", At(2021, 11, 7, 5, 30), At(2021, 11, 7, 1, 30)},
      {"America/New_York", At(2021, 11, 7, 6, 30), At(2021, 11, 7, 1, 30)},
      {"America/New_York", At(2020, 1, 1, 3, 0), At(2019, 12, 31, 22, 0)},
  };
  for (const Case& c : toLocal) {
    ASSERT_TRUE(TimeZones::SetLocalZone(c.zone));
    EXPECT_EQ(Text(engine::ToLocal(c.utc)), Text(c.local)) << c.zone << " " << Text(c.utc);
  }
  // Local times the zone repeats read as standard time; skipped ones with the offset before the jump.
  const Case toUtc[] = {
      {"Europe/Berlin", At(2021, 10, 31, 1, 30), At(2021, 10, 31, 2, 30)},
      {"Europe/Berlin", At(2021, 3, 28, 1, 30), At(2021, 3, 28, 2, 30)},
      {"America/New_York", At(2021, 11, 7, 6, 30), At(2021, 11, 7, 1, 30)},
      {"America/New_York", At(2021, 3, 14, 7, 30), At(2021, 3, 14, 2, 30)},
  };
  for (const Case& c : toUtc) {
    ASSERT_TRUE(TimeZones::SetLocalZone(c.zone));
    // Here local is the input and utc the expected value. Berlin's skipped 02:30 on March 28 is
    // read at UTC+1 and gives 01:30 UTC, and so does its repeated 02:30 on October 31.
    EXPECT_EQ(Text(engine::ToUtc(c.local)), Text(c.utc)) << c.zone << " " << Text(c.local);
  }
  // Every half hour of a year goes to local time and back, except the first pass through the
  // repeated hour (two half hours), which comes back as the standard-time pass.
  for (const char* zone : {"Europe/Berlin", "America/New_York", "Australia/Sydney"}) {
    ASSERT_TRUE(TimeZones::SetLocalZone(zone));
    EXPECT_EQ(TimeZones::LocalZoneName(), zone);
    int changed = 0;
    const TimeSpan half = *TimeSpan::FromParts(0, 0, 30, 0);
    for (DateTime u = At(2021, 1, 1); u < At(2022, 1, 1); u = *u.Add(half)) {
      const DateTime back = engine::ToUtc(engine::ToLocal(u));
      if (back == u) continue;
      ++changed;
      EXPECT_EQ(back - u, *TimeSpan::FromParts(0, 1, 0, 0)) << zone << " " << Text(u);
    }
    EXPECT_EQ(changed, 2) << zone;
  }
}

TEST_F(DateTimeTest, ConversionsAtTheCalendarsEndsClamp) {
  ASSERT_TRUE(TimeZones::SetLocalZone("America/New_York"));
  // New York lies behind UTC, so the first instant would fall before year 1 and the last, taken as
  // local time, after 9999; both stay at the limit. Berlin lies ahead, and there the two ends swap
  // roles.
  EXPECT_EQ(engine::ToLocal(DateTime::MinValue()), DateTime::MinValue());
  EXPECT_EQ(engine::ToUtc(DateTime::MaxValue()), DateTime::MaxValue());
  EXPECT_EQ(Text(engine::ToLocal(DateTime::MaxValue())), "9999-12-31 18:59:59.9999999");
  ASSERT_TRUE(TimeZones::SetLocalZone("Europe/Berlin"));
  EXPECT_EQ(engine::ToLocal(DateTime::MaxValue()), DateTime::MaxValue());
  EXPECT_EQ(engine::ToUtc(DateTime::MinValue()), DateTime::MinValue());
  // Year 1 reads with the zone's earliest (local mean time) offset, and comes back.
  const DateTime jan2 = At(1, 1, 2);
  EXPECT_EQ(engine::ToUtc(engine::ToLocal(jan2)), jan2);
  // Berlin's mean time is 53 minutes 28 seconds ahead of UTC. January 2 is a day away from the
  // limit, which keeps clamping out of the round trip.
  EXPECT_EQ(Text(engine::ToLocal(jan2)), "0001-01-02 00:53:28.0000000");
}

TEST_F(DateTimeTest, AnUnknownZoneIsReportedAndKeepsTheZoneInUse) {
  ASSERT_TRUE(TimeZones::SetLocalZone("Europe/Berlin"));
  engine::LogSink sink;
  // The name ends in a newline, and the warning has to show it as a backslash and n so that the
  // message stays on one line.
  EXPECT_FALSE(TimeZones::SetLocalZone("Nowhere/Atlantis\n"));
  EXPECT_TRUE(sink.Contains(engine::LogType::Warning, "unknown zone \"Nowhere/Atlantis\\n\""));
  EXPECT_EQ(TimeZones::LocalZoneName(), "Europe/Berlin");
  EXPECT_EQ(engine::ToLocal(At(2021, 1, 15, 12)), At(2021, 1, 15, 13));
}

}  // namespace

namespace {

TEST_F(DateTimeTest, ThePinnedClockGivesTheLocalDateAtMidnight) {
  engine::Clock::SetUtcNowForTests(At(2024, 3, 10, 15, 30));
  ASSERT_TRUE(TimeZones::SetLocalZone("Pacific/Auckland"));  // UTC+13 in March
  EXPECT_EQ(Text(engine::Clock::UtcNow()), "2024-03-10 15:30:00.0000000");
  EXPECT_EQ(Text(engine::Clock::LocalNow()), "2024-03-11 04:30:00.0000000");
  // 15:30 UTC plus 13 hours is 04:30 on the 11th, so a Today taken from the UTC date would give
  // the 10th.
  EXPECT_EQ(Text(engine::Clock::Today()), "2024-03-11 00:00:00.0000000");
  // TearDown resets the zone but does not call this, so the test lifts the pin itself.
  engine::Clock::ResetForTests();
  EXPECT_GT(engine::Clock::UtcNow(), At(2024, 3, 11));  // the wall clock again
}

}  // namespace
