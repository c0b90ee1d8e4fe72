/*
 * Turns 64-bit tick counts into calendar fields, text and zone-shifted times, and back. Day
 * arithmetic goes through the date library: Civil splits ticks into year, month and day, DayNumber
 * does the reverse, and results that may leave the calendar pass through DateTime::FromTicks,
 * which holds the range check. The zone and the pinned test clock are process-wide atomics; in
 * each pair the value is stored before the flag that announces it. ToLocal and ToUtc read the zone
 * through Zone, which looks up the system's zone on first use, and they hand back their input when
 * no conversion can be made.
 */
#include "engine/platform/datetime.h"

#include <date/date.h>
#include <date/tz.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <string>

#include "engine/log.h"
#include "engine/platform/storage.h"

namespace engine {

namespace {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using std::chrono::seconds;

// Returns true on overflow, when out holds the wrapped value and must not be used. out may be the
// same variable as an operand, as the running totals below rely on.
bool AddOverflows(std::int64_t a, std::int64_t b, std::int64_t& out) { return __builtin_add_overflow(a, b, &out); }
bool MulOverflows(std::int64_t a, std::int64_t b, std::int64_t& out) { return __builtin_mul_overflow(a, b, &out); }

constexpr std::int64_t kTicksPerDay = TimeSpan::TicksPerDay;

// Days from 0001-01-01 to the civil date.
std::int64_t DayNumber(int year, unsigned month, unsigned day) {
  // The date must exist: callers check it or cut the day to the month's length first. 0001-01-01
  // gives 0 and 0001-02-01 gives 31.
  const date::sys_days d = date::year{year} / date::month{month} / date::day{day};
  const date::sys_days origin = date::year{1} / date::January / date::day{1};
  return (d - origin).count();
}

// Ticks must not be negative, since the division truncates toward zero and would put a time before
// the origin on the wrong day. DateTime keeps its ticks in range, which meets this.
date::year_month_day Civil(std::int64_t ticks) {
  const date::sys_days origin = date::year{1} / date::January / date::day{1};
  return date::year_month_day{origin + date::days{ticks / kTicksPerDay}};
}

std::optional<DateTime> FromDayNumber(std::int64_t day, std::int64_t time_of_day) {
  std::int64_t ticks;
  if (MulOverflows(day, kTicksPerDay, ticks) || AddOverflows(ticks, time_of_day, ticks)) return std::nullopt;
  return DateTime::FromTicks(ticks);
}

}  // namespace

// ---- TimeSpan ----

std::optional<TimeSpan> TimeSpan::FromParts(std::int64_t days, std::int64_t hours, std::int64_t minutes,
                                            std::int64_t seconds, std::int64_t milliseconds) {
  const std::int64_t parts[] = {days, hours, minutes, seconds, milliseconds};
  const std::int64_t scale[] = {TicksPerDay, TicksPerHour, TicksPerMinute, TicksPerSecond, TicksPerMillisecond};
  std::int64_t total = 0;
  for (int i = 0; i < 5; ++i) {
    std::int64_t t;
    if (MulOverflows(parts[i], scale[i], t) || AddOverflows(total, t, total)) return std::nullopt;
  }
  return TimeSpan{total};
}

std::optional<TimeSpan> TimeSpan::FromSeconds(double seconds) {
  if (std::isnan(seconds)) return std::nullopt;
  // Adding half a unit away from zero and letting the cast truncate does the rounding: 0.0625 s is
  // 62.5 ms, becomes 63.0 and gives 63 ms; -0.0625 s gives -63 ms.
  const double millis = seconds * 1000.0 + (seconds >= 0 ? 0.5 : -0.5);
  // The largest whole milliseconds whose ticks fit.
  constexpr double kLimit = static_cast<double>(INT64_MAX / TicksPerMillisecond);
  // Checked before the cast, because converting an out-of-range double to an integer is undefined.
  // Infinities fail here too, and within the limit the multiplication below cannot overflow.
  if (!(millis < kLimit && millis > -kLimit)) return std::nullopt;
  return TimeSpan{static_cast<std::int64_t>(millis) * TicksPerMillisecond};
}

TimeSpan operator+(TimeSpan a, TimeSpan b) {
  std::int64_t out;
  // A sum overflows only when both operands have the same sign, so the sign of b alone tells which
  // end was passed.
  if (AddOverflows(a.ticks, b.ticks, out)) return b.ticks > 0 ? TimeSpan::MaxValue() : TimeSpan::MinValue();
  return TimeSpan{out};
}

TimeSpan operator-(TimeSpan a, TimeSpan b) {
  std::int64_t out;
  // A difference overflows only when the signs differ: taking away a negative b runs past the top,
  // a positive b past the bottom.
  if (__builtin_sub_overflow(a.ticks, b.ticks, &out)) return b.ticks < 0 ? TimeSpan::MaxValue() : TimeSpan::MinValue();
  return TimeSpan{out};
}

// INT64_MIN has no positive counterpart in 64 bits, so negating it saturates like the other
// operators.
TimeSpan operator-(TimeSpan a) { return a.ticks == INT64_MIN ? TimeSpan::MaxValue() : TimeSpan{-a.ticks}; }

// ---- DateTime ----

std::optional<DateTime> DateTime::FromTicks(std::int64_t ticks) {
  // Computed ticks are admitted here, so a DateTime in hand always lies in 0..MaxTicks and the
  // calendar code need not check again.
  if (ticks < 0 || ticks > MaxTicks) return std::nullopt;
  DateTime d;
  d.ticks_ = ticks;
  return d;
}

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::DaysInMonth(int year, int month) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<DateTime> DateTime::Make(int year, int month, int day, int hour, int minute, int second,
                                       int millisecond) {
  // DaysInMonth gives 0 for a bad year or month, so this one test rejects those as well. It has to
  // come before DayNumber, which expects a real date.
  if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    return std::nullopt;
  const std::int64_t time = hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
                            second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
  return FromDayNumber(DayNumber(year, static_cast<unsigned>(month), static_cast<unsigned>(day)), time);
}

int DateTime::Year() const { return static_cast<int>(Civil(ticks_).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(Civil(ticks_).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(Civil(ticks_).day())); }

int DateTime::DayOfYear() const {
  const date::year_month_day ymd = Civil(ticks_);
  // Whole days since 1 January of the same year, counted from 1: for 1 February that is 31 + 1 =
  // 32.
  return static_cast<int>(ticks_ / kTicksPerDay - DayNumber(static_cast<int>(ymd.year()), 1, 1)) + 1;
}

// The added 1 lines the count up with an enum that starts at Sunday = 0: day 0 gives 1, Monday,
// and day 6 gives 7 % 7 = 0, Sunday.
engine::DayOfWeek DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<engine::DayOfWeek>((ticks_ / kTicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const {
  DateTime d;
  d.ticks_ = ticks_ - ticks_ % kTicksPerDay;
  return d;
}

std::optional<DateTime> DateTime::Add(TimeSpan span) const {
  std::int64_t out;
  if (AddOverflows(ticks_, span.ticks, out)) return std::nullopt;
  return FromTicks(out);
}

std::optional<DateTime> DateTime::AddDays(std::int64_t days) const {
  std::int64_t t;
  if (MulOverflows(days, kTicksPerDay, t)) return std::nullopt;
  return AddTicks(t);
}

std::optional<DateTime> DateTime::AddMonths(std::int64_t months) const {
  // 120000 months are 10000 years, so a larger step leaves the calendar from any start. The bound
  // also keeps the index sum below from overflowing.
  if (months < -120000 || months > 120000) return std::nullopt;
  const date::year_month_day ymd = Civil(ticks_);
  // Months counted from January of year 0. 31 January 2023 plus one month is 2023 * 12 + 0 + 1 =
  // 24277, which splits into year 2023 and month 2; the day is then cut from 31 to 28.
  const std::int64_t index = static_cast<int>(ymd.year()) * 12LL + (static_cast<unsigned>(ymd.month()) - 1) + months;
  // Rounds down for negative indexes too, so month stays in 1..12: index -1 gives year -1, month
  // 12, and the year check then refuses it.
  const std::int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
  const int month = static_cast<int>(index - year * 12) + 1;
  if (year < 1 || year > 9999) return std::nullopt;
  const int y = static_cast<int>(year);
  const int day = std::min(static_cast<int>(static_cast<unsigned>(ymd.day())), DaysInMonth(y, month));
  return FromDayNumber(DayNumber(y, static_cast<unsigned>(month), static_cast<unsigned>(day)), TimeOfDay().ticks);
}

std::optional<DateTime> DateTime::AddYears(std::int64_t years) const {
  // Keeps the product within the ±120000 months that AddMonths accepts, and so clear of overflow.
  if (years < -10000 || years > 10000) return std::nullopt;
  return AddMonths(years * 12);
}

// ---- text ----

namespace {

constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

// Pads but never cuts: 12 with one digit still writes "12". Values are expected to be
// non-negative, as a minus sign would land after the zeros.
void AppendPadded(std::string& out, std::int64_t value, int digits) {
  const std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < digits) out.append(static_cast<std::size_t>(digits) - text.size(), '0');
  out += text;
}

std::size_t RunLength(std::string_view p, std::size_t at) {
  std::size_t n = 1;
  while (at + n < p.size() && p[at + n] == p[at]) ++n;
  return n;
}

}  // namespace

// Walks the pattern one run of equal letters at a time; the run's length picks the form. Each case
// must move i forward, or the loop would not end.
std::string DateTime::ToString(std::string_view p) const {
  std::string out;
  const date::year_month_day ymd = Civil(ticks_);
  const int year = static_cast<int>(ymd.year());
  const int month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  const int day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  std::size_t i = 0;
  while (i < p.size()) {
    const char ch = p[i];
    const std::size_t n = RunLength(p, i);
    // Caps the zeros a long run of y can ask for. The position still advances by n, so the whole
    // run is consumed.
    const int len = static_cast<int>(std::min<std::size_t>(n, 64));
    switch (ch) {
      case 'd':
        if (len <= 2) AppendPadded(out, day, len);
        else if (len == 3) out.append(kDayNames[static_cast<int>(DayOfWeek())], 3);
        else out += kDayNames[static_cast<int>(DayOfWeek())];
        i += n;
        break;
      case 'M':
        if (len <= 2) AppendPadded(out, month, len);
        else if (len == 3) out.append(kMonthNames[month - 1], 3);
        else out += kMonthNames[month - 1];
        i += n;
        break;
      case 'y':
        // The remainder is padded to the run's length: 2005 gives "5" for y and "05" for yy, while
        // yyyyy gives "02005".
        AppendPadded(out, len <= 2 ? year % 100 : year, len);
        i += n;
        break;
      case 'h':
        // Midnight and noon both have remainder 0 and are written as 12; 13 becomes 1.
        AppendPadded(out, Hour() % 12 == 0 ? 12 : Hour() % 12, std::min(len, 2));
        i += n;
        break;
      case 'H':
        AppendPadded(out, Hour(), std::min(len, 2));
        i += n;
        break;
      case 'm':
        AppendPadded(out, Minute(), std::min(len, 2));
        i += n;
        break;
      case 's':
        AppendPadded(out, Second(), std::min(len, 2));
        i += n;
        break;
      case 'f':
      case 'F': {
        const int digits = std::min(len, 7);
        std::string fraction;
        // The fraction is written with all seven digits and then cut, not rounded: 1,230,000 ticks
        // are "1230000", so ff gives "12" and FFFF gives "1230", trimmed to "123".
        AppendPadded(fraction, ticks_ % TimeSpan::TicksPerSecond, 7);
        fraction.resize(static_cast<std::size_t>(digits));
        if (ch == 'F') {
          while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
          // With F and nothing left to show, the point just written goes too, so "ss.FFF" on a
          // whole second ends without a dangling dot.
          if (fraction.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += fraction;
        i += n;
        break;
      }
      case 't':
        out.append(Hour() < 12 ? "AM" : "PM", len == 1 ? 1 : 2);
        i += n;
        break;
      case '\'':
      case '"': {
        // Only the same kind of quote closes the text, so the other kind can stand inside it; a
        // backslash in there is copied as it is.
        const std::size_t close = p.find(ch, i + 1);
        const std::size_t end = close == std::string_view::npos ? p.size() : close;
        out.append(p.substr(i + 1, end - i - 1));
        i = close == std::string_view::npos ? p.size() : close + 1;
        break;
      }
      case '\\':
        if (i + 1 < p.size()) out.push_back(p[i + 1]);
        // For a backslash at the very end this steps past the size, which the loop's less-than
        // test accepts.
        i += 2;
        break;
      case '%':
        // Marks the next letter as a one-letter specifier; on its own it writes nothing.
        ++i;
        break;
      default:
        out.push_back(ch);  // ':' and '/' are the invariant separators themselves
        ++i;
        break;
    }
  }
  return out;
}

// ---- zones ----

namespace {

// Tries the system's zone, then UTC. A null result means that neither could be loaded, and callers
// then treat local time as UTC.
const date::time_zone* SystemZone() noexcept {
  try {
    return date::current_zone();
  } catch (const std::exception& e) {
    Debug::LogWarning(std::string("TimeZones:system zone unreadable, using UTC: ") + ReportText(e.what(), false));
  } catch (...) {
  }
  try {
    return date::locate_zone("UTC");
  } catch (...) {
    return nullptr;
  }
}

std::atomic<const date::time_zone*> g_zone{nullptr};
// Kept apart from the pointer because null is a valid outcome of the lookup; without the flag a
// failed lookup would be repeated on every use.
std::atomic<bool> g_zone_set{false};

const date::time_zone* Zone() noexcept {
  if (!g_zone_set.load(std::memory_order_acquire)) {
    // Pointer first, flag second: a thread that sees the flag set with acquire also sees the
    // pointer stored before it.
    g_zone.store(SystemZone(), std::memory_order_release);
    g_zone_set.store(true, std::memory_order_release);
  }
  return g_zone.load(std::memory_order_acquire);
}

DateTime ClampTicks(std::int64_t ticks) {
  if (ticks < 0) return DateTime::MinValue();
  if (ticks > DateTime::MaxTicks) return DateTime::MaxValue();
  return *DateTime::FromTicks(ticks);
}

// Seconds of the zone's offset at a UTC instant, or of the one a local time reads with.
std::int64_t OffsetAtUtc(const date::time_zone* zone, std::int64_t ticks) {
  // Rounds down, which matters before 1970: one tick before the epoch belongs to second -1, where
  // truncation would give second 0.
  const date::sys_seconds at{std::chrono::floor<seconds>(Ticks{ticks - DateTime::UnixEpochTicks})};
  return zone->get_info(at).offset.count();
}

// In Berlin a skipped 02:30 in spring takes the earlier offset, +1 h, and reads as 01:30 UTC. A
// repeated 02:30 in autumn has +2 h first and +1 h second; the second is standard time and also
// gives 01:30 UTC.
std::int64_t OffsetForLocal(const date::time_zone* zone, std::int64_t ticks) {
  const date::local_seconds at{std::chrono::floor<seconds>(Ticks{ticks - DateTime::UnixEpochTicks})};
  const date::local_info li = zone->get_info(at);
  switch (li.result) {
    case date::local_info::unique:
    case date::local_info::nonexistent:  // first: the offset before the jump
      return li.first.offset.count();
    case date::local_info::ambiguous:
      // Covers a zone whose earlier reading is the standard one; otherwise the second is taken.
      if (li.first.save == std::chrono::minutes{0} && li.second.save != std::chrono::minutes{0})
        return li.first.offset.count();
      return li.second.offset.count();
  }
  return li.first.offset.count();
}

}  // namespace

bool TimeZones::SetLocalZone(std::string_view name) {
  try {
    // Throws for an unknown name before anything is stored, which is what keeps the zone in use.
    const date::time_zone* zone = date::locate_zone(name);
    g_zone.store(zone, std::memory_order_release);
    g_zone_set.store(true, std::memory_order_release);
    return true;
  } catch (...) {
    Debug::LogWarning("TimeZones:SetLocalZone:unknown zone " + ReportText(name));
    return false;
  }
}

std::string TimeZones::LocalZoneName() {
  const date::time_zone* zone = Zone();
  return zone ? std::string(zone->name()) : std::string("UTC");
}

// Clears only the flag; the next call to Zone looks the system's zone up again and overwrites the
// old pointer.
void TimeZones::ResetForTests() { g_zone_set.store(false, std::memory_order_release); }

namespace {
std::atomic<bool> g_now_pinned{false};
std::atomic<std::int64_t> g_now_ticks{0};
}  // namespace

DateTime Clock::UtcNow() {
  // The pinned ticks come from a DateTime, so FromTicks cannot come back empty here.
  if (g_now_pinned.load(std::memory_order_acquire)) return *DateTime::FromTicks(g_now_ticks.load());
  const auto since_epoch = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
  const std::int64_t ticks = since_epoch.count() + DateTime::UnixEpochTicks;
  if (ticks < 0) return DateTime::MinValue();
  if (ticks > DateTime::MaxTicks) return DateTime::MaxValue();
  return *DateTime::FromTicks(ticks);
}

DateTime Clock::LocalNow() { return ToLocal(UtcNow()); }

void Clock::SetUtcNowForTests(DateTime utc) {
  // The instant is stored before the flag, so a reader that sees the clock pinned also gets the
  // new instant.
  g_now_ticks.store(utc.Ticks());
  g_now_pinned.store(true, std::memory_order_release);
}

void Clock::ResetForTests() { g_now_pinned.store(false, std::memory_order_release); }

DateTime ToLocal(DateTime utc) {
  const date::time_zone* zone = Zone();
  if (!zone) return utc;
  try {
    // The offset is added going to local time and taken away in ToUtc: at +1 h, 12:00 UTC is 13:00
    // local. Offsets are tiny beside the 64-bit range, so only the calendar's limits need
    // clamping.
    return ClampTicks(utc.Ticks() + OffsetAtUtc(zone, utc.Ticks()) * TimeSpan::TicksPerSecond);
  } catch (...) {
    return utc;
  }
}

DateTime ToUtc(DateTime local) {
  const date::time_zone* zone = Zone();
  if (!zone) return local;
  try {
    return ClampTicks(local.Ticks() - OffsetForLocal(zone, local.Ticks()) * TimeSpan::TicksPerSecond);
  } catch (...) {
    return local;
  }
}

}  // namespace engine
