// The world clock: day count and next boundary in the device's zone, the tick values, the
// countdown texts and the cooldown catch-up, all on explicitly stepped engine time.
#include "services/time/mn_world_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/datetime.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"
#include "services/services_support.h"
#include "services/time/time_counters.h"
#include "toolkit/base/time_span.h"

namespace rEri::testing {
namespace {

using engine::DateTime;
using engine::DayOfWeek;
using engine::LogType;
using engine::TimeSpan;
using yNode::NodeObject::NodeInt;
using yNode::NodeObject::NodeLong;

constexpr std::int64_t kHour = TimeSpan::TicksPerHour;
constexpr std::int64_t kMinute = TimeSpan::TicksPerMinute;

// Dereferences the result of Make unchecked, so only dates that exist may be passed. Dates meant
// to be refused go through Entered instead.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return *DateTime::Make(y, mo, d, h, mi, s); }

// Fills in the separate fields and nothing else. No check happens here, so the result may describe
// a date that does not exist, such as 30 February; Fill() is what turns the fields into dateTime
// or refuses them.
yDateTime Entered(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  yDateTime e;
  e.year = y, e.month = mo, e.day = d, e.hour = h, e.minute = mi, e.second = s;
  return e;
}

// Counts the raises of an event.
class Raised : public engine::Component {
 public:
  int loops = 0;
  int finishes = 0;
  void Loop() { ++loops; }
  void Finish() { ++finishes; }
};

// Fixture that pins the local zone to UTC, so day boundaries do not depend on the machine running
// the tests. Tests about other zones set their own one before making the clock.
class WorldTimeTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    engine::TimeZones::SetLocalZone("UTC");
  }
  void TearDown() override {
    // The zone is shared state outside the fixture object, so it is put back here, or a zone
    // chosen by one test would carry over into the next.
    engine::TimeZones::ResetForTests();
    ServicesTest::TearDown();
  }

  // A started clock whose default date is `origin`, with every tick node linked.
  MnWorldTime* MakeClock(yDateTime origin) {
    auto* go = engine::GameObject::Create("WorldTime");
    auto* clock = go->AddComponent<MnWorldTime>();
    // The default date and the nodes must be in place before the Step below, because the clock's
    // start already reads the date and sets the clock from it.
    clock->dateTimeDefault = origin;
    clock->totalDaysCurrent = MakeNode<NodeInt>("totalDaysCurrent", 0);
    clock->currentTicksUTC = MakeNode<NodeLong>("currentTicksUTC", std::int64_t{0});
    clock->currentTicksLocal = MakeNode<NodeLong>("currentTicksLocal", std::int64_t{0});
    clock->nextDayTicksUTC = MakeNode<NodeLong>("nextDayTicksUTC", std::int64_t{0});
    clock->nextDayTicksLocal = MakeNode<NodeLong>("nextDayTicksLocal", std::int64_t{0});
    clock->nextWeekTicksUTC = MakeNode<NodeLong>("nextWeekTicksUTC", std::int64_t{0});
    clock->nextWeekTicksLocal = MakeNode<NodeLong>("nextWeekTicksLocal", std::int64_t{0});
    // A step of zero length runs the start without letting time pass, so the clock then reads
    // exactly `origin`.
    engine::Engine::Step(0);
    return clock;
  }

  // Leaves tickTime unset, so the text changes when the test calls Tick itself. The counter is
  // handed no clock, yet its text follows the one from MakeClock, which therefore has to exist
  // before Tick is called.
  yNew::DailyTimeCounter* MakeDaily() {
    auto* go = engine::GameObject::Create("Daily");
    auto* counter = go->AddComponent<yNew::DailyTimeCounter>();
    counter->text = go->AddComponent<engine::Text>();
    return counter;
  }
};

struct Fired {
  int count = 0;
  void On() { ++count; }
};

TEST_F(WorldTimeTest, StartRunsFromTheDefaultDateOnUnscaledRealTime) {
  Fired fired;
  auto* refreshed = engine::Assets::Load<yNode::NodeObject::NodeVoid>("onRefresh");
  refreshed->Listener(true, engine::Delegate<void()>::Bind(&fired, &Fired::On), false);
  auto* go = engine::GameObject::Create("WorldTime");
  // Held inactive while the date and the event are assigned, so both are there when the clock is
  // activated and the refresh raised by its start can be counted.
  go->SetActive(false);
  auto* early = go->AddComponent<MnWorldTime>();
  early->dateTimeDefault = Entered(2020, 1, 1);
  early->onRefresh = refreshed;
  go->SetActive(true);
  engine::Engine::Step(0);
  EXPECT_EQ(fired.count, 1);  // the start sets the clock once
  early->DateTimeUtc(At(2020, 2, 1));
  // Setting the clock raises the refresh again: one from the start, one from this call.
  EXPECT_EQ(fired.count, 2);
  early->WorkNow();  // tick writes do not refresh
  EXPECT_EQ(fired.count, 2);
  // `fired` lives on this test's stack while the event node is a loaded asset, so the listener is
  // taken off before it could be left pointing at a dead object.
  refreshed->Listener(false, engine::Delegate<void()>::Bind(&fired, &Fired::On), false);
  // Removes the first clock so that the one made next is the only one running.
  engine::DestroyImmediate(go);

  MnWorldTime* clock = MakeClock(Entered(2020, 1, 1));
  EXPECT_EQ(clock->DateTimeUtc(), At(2020, 1, 1));
  EXPECT_EQ(clock->totalDaysCurrent->Value(), 0);
  EXPECT_EQ(clock->dateTimeNext, At(2020, 1, 2));

  // Game time stands still; the clock does not.
  engine::Time::timeScale(0);
  // Six steps of 0.25 s make 1.5 s of real time. The expected value below is one second plus
  // 5,000,000 ticks of 100 ns, the remaining half second.
  for (int i = 0; i < 6; ++i) engine::Engine::Step(0.25f);
  EXPECT_EQ(clock->DateTimeUtc(), *At(2020, 1, 1, 0, 0, 1).AddTicks(5'000'000)) << clock->DateTimeUtc().ToString("HH:mm:ss.fff");
}

TEST_F(WorldTimeTest, TheClockKeepsMillisecondsAfterDaysOfRunning) {
  MnWorldTime* clock = MakeClock(Entered(2020, 1, 1));
  // Around 1,000,000 s neighbouring float values lie 0.0625 s apart, so a running total kept in a
  // float would swallow the 1 ms steps that follow.
  engine::Engine::Step(1'000'000.0f);  // eleven and a half days
  const DateTime before = clock->DateTimeUtc();
  EXPECT_EQ(before, *At(2020, 1, 1).AddTicks(1'000'000 * TimeSpan::TicksPerSecond));
  for (int i = 0; i < 3; ++i) engine::Engine::Step(0.001f);
  // The difference must be exactly 30,000 ticks, three times 10,000, although 0.001f itself is not
  // exactly a thousandth.
  EXPECT_EQ((clock->DateTimeUtc() - before).ticks, 3 * TimeSpan::TicksPerMillisecond);
}

TEST_F(WorldTimeTest, DayCountAndNextBoundaryFollowTheLocalTime) {
  struct Case {
    const char* zone;
    DateTime network;  // UTC
    // Whole days from the default date to the local time, rounded down. 25 December 06:00 lies
    // 6.75 days before 1 January, which gives -7.
    int days;
    // The next midnight as a local date, not a UTC one. For New York, 03:00 UTC on the 11th is
    // 22:00 on the 10th, so the boundary is the 11th, two hours away.
    DateTime next;
    const char* counter;
  };
  const std::vector<Case> cases = {
      {"UTC", At(2020, 1, 11, 14, 24), 10, At(2020, 1, 12), "09:36:00"},
      {"UTC", At(2020, 1, 1, 23, 59, 59), 0, At(2020, 1, 2), "00:00:01"},
      // Half a day before the default date is day -1: the count rounds down, not to zero.
      {"UTC", At(2019, 12, 31, 12), -1, At(2020, 1, 1), "12:00:00"},
      {"UTC", At(2019, 12, 25, 6), -7, At(2019, 12, 26), "18:00:00"},
      // 23:30 UTC is already the next day in Berlin (UTC+1 in winter).
      {"Europe/Berlin", At(2020, 1, 11, 23, 30), 11, At(2020, 1, 13), "23:30:00"},
      {"America/New_York", At(2020, 1, 11, 3), 9, At(2020, 1, 11), "02:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.network.ToString("yyyy-MM-dd HH:mm:ss"));
    // Each case starts from an emptied engine, so the clock and counter of the case before cannot
    // influence this one.
    ResetServicesState();
    engine::Engine::Reset();
    // The zone is set before the clock is made, since the start already works out a day count and
    // a boundary from the local time.
    ASSERT_TRUE(engine::TimeZones::SetLocalZone(c.zone));
    MnWorldTime* clock = MakeClock(Entered(2020, 1, 1));
    yNew::DailyTimeCounter* daily = MakeDaily();
    clock->DateTimeUtc(c.network);
    EXPECT_EQ(clock->totalDaysCurrent->Value(), c.days);
    EXPECT_EQ(clock->dateTimeNext, c.next);
    daily->Tick(0);
    EXPECT_EQ(daily->text->text, c.counter);
  }
}

TEST_F(WorldTimeTest, DailyCounterRestsAtZeroOnceTheBoundaryHasPassed) {
  MnWorldTime* clock = MakeClock(Entered(2020, 1, 1));
  // Driven by its tick node, as a scene wires it.
  auto* go = engine::GameObject::Create("Daily");
  // Inactive until tickTime is assigned, so the counter already has its node when it is activated.
  go->SetActive(false);
  auto* daily = go->AddComponent<yNew::DailyTimeCounter>();
  daily->text = go->AddComponent<engine::Text>();
  auto* tick = MakeNode<yNode::NodeObject::NodeFloat>("dailyTick", 0.0f);
  daily->tickTime = tick;
  go->SetActive(true);
  engine::Engine::Step(0);
  clock->DateTimeUtc(At(2020, 1, 11, 23, 59, 58));
  // From 23:59:58 the steps lead to 23:59:59, 00:00:00, 00:00:01 and 01:00:01. Running past
  // midnight does not move the boundary, so the remaining time would turn negative; the text has
  // to stay at zero instead.
  const std::vector<std::pair<float, const char*>> steps = {
      {1, "00:00:01"}, {1, "00:00:00"}, {1, "00:00:00"}, {3600, "00:00:00"}};
  float value = 0;
  for (const auto& [seconds, shown] : steps) {
    engine::Engine::Step(seconds);
    // A new number is written each round, so the node's value really changes and the counter is
    // driven without a direct call to Tick.
    tick->Value(value += 1);
    EXPECT_EQ(daily->text->text, shown) << clock->DateTimeUtc().ToString("HH:mm:ss");
  }
  // The next setting of the clock moves the boundary on.
  clock->DateTimeUtc(clock->DateTimeUtc());
  // The clock stands at 01:00:01 on the 12th and the boundary is now the 13th, which leaves
  // 22:59:59.
  daily->Tick(0);
  EXPECT_EQ(daily->text->text, "22:59:59");
}

TEST_F(WorldTimeTest, TickValuesInUtcAndLocal) {
  struct Case {
    const char* zone;
    DateTime now;  // UTC
    // The next day is the same time 24 hours on, not a midnight. The next week is the coming
    // Monday 00:00 in UTC. Both local values are those UTC moments converted to the zone, so the
    // local week value need not be a midnight: in New York it is Sunday 19:00.
    DateTime localNow, nextDayUtc, nextDayLocal, nextWeekUtc, nextWeekLocal;
  };
  const std::vector<Case> cases = {
      // Sunday 23:00 UTC: the week after starts on Monday the 13th.
      {"UTC", At(2020, 1, 12, 23), At(2020, 1, 12, 23), At(2020, 1, 13, 23), At(2020, 1, 13, 23), At(2020, 1, 13),
       At(2020, 1, 13)},
      // Exactly Monday 00:00: a whole week on.
      {"UTC", At(2020, 1, 13), At(2020, 1, 13), At(2020, 1, 14), At(2020, 1, 14), At(2020, 1, 20), At(2020, 1, 20)},
      // Already Monday in Tokyo, but the week is taken on the UTC value; its local ticks are 09:00.
      {"Asia/Tokyo", At(2020, 1, 12, 23), At(2020, 1, 13, 8), At(2020, 1, 13, 23), At(2020, 1, 14, 8),
       At(2020, 1, 13), At(2020, 1, 13, 9)},
      {"America/New_York", At(2020, 1, 15, 2), At(2020, 1, 14, 21), At(2020, 1, 16, 2), At(2020, 1, 15, 21),
       At(2020, 1, 20), At(2020, 1, 19, 19)},
      // Across the spring change in Berlin (29 March 2020): one day ahead is 25 hours of local time.
      {"Europe/Berlin", At(2020, 3, 28, 12), At(2020, 3, 28, 13), At(2020, 3, 29, 12), At(2020, 3, 29, 14),
       At(2020, 3, 30), At(2020, 3, 30, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.now.ToString("yyyy-MM-dd HH:mm"));
    ResetServicesState();
    engine::Engine::Reset();
    ASSERT_TRUE(engine::TimeZones::SetLocalZone(c.zone));
    MnWorldTime* clock = MakeClock(Entered(2020, 1, 1));
    clock->DateTimeUtc(c.now);
    // No Step runs between setting the clock and the checks, so the time has not moved and all six
    // nodes can be compared to the exact tick.
    clock->Interval();
    clock->WorkDay();
    clock->WorkWeek();
    EXPECT_EQ(clock->currentTicksUTC->Value(), c.now.Ticks());
    EXPECT_EQ(clock->currentTicksLocal->Value(), c.localNow.Ticks());
    EXPECT_EQ(clock->nextDayTicksUTC->Value(), c.nextDayUtc.Ticks());
    EXPECT_EQ(clock->nextDayTicksLocal->Value(), c.nextDayLocal.Ticks());
    EXPECT_EQ(clock->nextWeekTicksUTC->Value(), c.nextWeekUtc.Ticks());
    EXPECT_EQ(clock->nextWeekTicksLocal->Value(), c.nextWeekLocal.Ticks());
  }
}

TEST_F(WorldTimeTest, StartOfWeekGoesBackToTheStartDaysMidnight) {
  // The expected date is reached by going back (weekday - start + 7) % 7 days and dropping the
  // time of day. Sunday the 12th with a Monday start gives (0 - 1 + 7) % 7 = 6 days back, the 6th;
  // Monday the 13th gives 0 and stays.
  struct Case {
    DateTime date;
    DayOfWeek start;
    DateTime expected;
  };
  const std::vector<Case> cases = {
      {At(2020, 1, 15, 13, 5), DayOfWeek::Monday, At(2020, 1, 13)},   // Wednesday
      {At(2020, 1, 13), DayOfWeek::Monday, At(2020, 1, 13)},          // Monday midnight itself
      {At(2020, 1, 12, 23, 59, 59), DayOfWeek::Monday, At(2020, 1, 6)},  // Sunday ends the week
      {At(2020, 1, 12, 8), DayOfWeek::Sunday, At(2020, 1, 12)},
      {At(2020, 1, 11, 8), DayOfWeek::Sunday, At(2020, 1, 5)},
      {At(2020, 3, 2, 1), DayOfWeek::Saturday, At(2020, 2, 29)},  // across a leap day
      {At(1, 1, 3, 5), DayOfWeek::Sunday, At(1, 1, 1)},           // would go before year 1: stops there
  };
  for (const Case& c : cases)
    EXPECT_EQ(yDateTime::StartOfWeek(c.date, c.start), c.expected) << c.date.ToString("yyyy-MM-dd HH:mm:ss");
}

TEST_F(WorldTimeTest, AnInvalidEnteredDateIsReportedAndKeepsItsLastValue) {
  // One entry for each way to leave the calendar: a day missing from its month, in leap and common
  // years, months 0 and 13, hour 24, minute 60, and years on either side of 1 to 9999.
  const std::vector<yDateTime> invalid = {Entered(2020, 2, 30), Entered(2019, 2, 29), Entered(2020, 13, 1),
                                          Entered(2020, 0, 1),  Entered(2020, 1, 1, 24), Entered(2020, 1, 1, 0, 60),
                                          Entered(0, 1, 1),     Entered(10000, 1, 1)};
  for (yDateTime entered : invalid) {
    // A marker date unlike any of the entered ones, so the check below can tell that a refused
    // Fill left dateTime untouched.
    entered.dateTime = At(2021, 6, 1);
    // A new sink for each date, so the count of one covers this Fill alone. An exception and an
    // error entry count alike, but two reports for one date would fail.
    engine::LogSink sink;
    EXPECT_FALSE(entered.Fill());
    EXPECT_EQ(entered.dateTime, At(2021, 6, 1));
    EXPECT_EQ(sink.Count(LogType::Exception) + sink.Count(LogType::Error), 1u) << entered.year << "-" << entered.month;
  }
  // The counterpart to the refused dates: 29 February in a leap year, at the last second of the
  // day, is accepted with its time intact.
  yDateTime leap = Entered(2020, 2, 29, 23, 59, 59);
  EXPECT_TRUE(leap.Fill());
  EXPECT_EQ(leap.dateTime, At(2020, 2, 29, 23, 59, 59));
}

TEST_F(WorldTimeTest, WeeklyCounterShowsTheTimeToTheNextWeeksMonday) {
  struct Case {
    std::int64_t ticks;
    // Added to the current ticks before the start of the week is looked up. From Sunday the 12th
    // 23:00, a week on is Sunday the 19th, whose week began on Monday the 13th, one hour after the
    // current time.
    std::int64_t addTicks;
    const char* shown;
  };
  // Seven days in ticks: 7 times 864,000,000,000.
  const std::int64_t week = 6'048'000'000'000;
  const std::vector<Case> cases = {
      {At(2020, 1, 12, 23).Ticks(), week, "00:01:00:00"},  // Sunday 23:00
      {At(2020, 1, 13).Ticks(), week, "07:00:00:00"},      // Monday 00:00: a full week
      {At(2020, 1, 15, 12, 30, 15).Ticks(), week, "04:11:29:45"},
      {At(2020, 1, 15, 12).Ticks(), 0, "-02:-12:00:00"},  // no week ahead: this week's Monday is past
  };
  for (const Case& c : cases) {
    auto* go = engine::GameObject::Create("Weekly");
    auto* counter = go->AddComponent<yNew::WeeklyTimeCounter>();
    counter->text = go->AddComponent<engine::Text>();
    counter->currentTime = MakeNode<NodeLong>("weeklyNow", c.ticks);
    // Written explicitly because the node name repeats from case to case; the case then does not
    // depend on what MakeNode does with a name already used.
    counter->currentTime->Value(c.ticks);
    counter->addTicks = c.addTicks;
    counter->Tick(0);
    EXPECT_EQ(counter->text->text, c.shown) << DateTime::FromTicks(c.ticks)->ToString("yyyy-MM-dd HH:mm:ss");
  }
  // A tick value outside the calendar is reported and leaves the text alone.
  for (std::int64_t bad : {std::int64_t{-1}, DateTime::MaxTicks}) {
    auto* go = engine::GameObject::Create("Weekly");
    auto* counter = go->AddComponent<yNew::WeeklyTimeCounter>();
    counter->text = go->AddComponent<engine::Text>();
    // Marker text: if Tick wrote anything despite the bad value, even an empty countdown, the
    // check below would show it.
    counter->text->text = "kept";
    counter->currentTime = MakeNode<NodeLong>("weeklyBad", bad);
    counter->currentTime->Value(bad);
    engine::LogSink sink;
    counter->Tick(0);
    EXPECT_EQ(counter->text->text, "kept");
    EXPECT_TRUE(sink.Contains(LogType::Exception, "Weekly:Tick:ticks:")) << bad;
  }
}

TEST_F(WorldTimeTest, TimeSpanCounterWritesOnlyWhileItsWorkSwitchIsOn) {
  // One counter serves all the cases in turn. The third case relies on this, as it expects the
  // text the second one left behind.
  auto* go = engine::GameObject::Create("Span");
  auto* counter = go->AddComponent<yNew::TimeSpanCounter>();
  counter->text = go->AddComponent<engine::Text>();
  counter->currentTime = MakeNode<NodeLong>("spanNow", std::int64_t{0});
  counter->nextTime = MakeNode<NodeLong>("spanNext", std::int64_t{0});
  struct Case {
    std::int64_t now, next;
    bool on;
    // In a negative span each non-zero part carries its own sign: 90 minutes in the past is -1
    // hour and -30 minutes, shown as 00:-01:-30:00.
    std::string shown;
  };
  const std::vector<Case> cases = {
      {1000 * kHour, 1000 * kHour + 26 * kHour + 3 * kMinute, true, "01:02:03:00"},
      {1000 * kHour, 1000 * kHour - 90 * kMinute, true, "00:-01:-30:00"},
      {0, 5 * kHour, false, "00:-01:-30:00"},  // switched off: the last text stays
      {INT64_MIN, INT64_MAX, true, yTimeSpan::ToStringCustom(TimeSpan::MaxValue(), "dd:hh:mm:ss")},
  };
  for (const Case& c : cases) {
    counter->CanWork(c.on);
    counter->currentTime->Value(c.now);
    counter->nextTime->Value(c.next);
    // Called after both nodes are written, so the text belongs to this pair of times and not to a
    // mix with the previous case.
    counter->Call();
    EXPECT_EQ(counter->text->text, c.shown) << c.now << " " << c.next;
  }
}

TEST_F(WorldTimeTest, EnergyCatchUpFiresOneLoopPerCooldownUpToMaxLoop) {
  struct Case {
    const char* what;
    std::int64_t cooldown;
    int maxLoop;
    std::int64_t current, next;  // before
    bool on;
    // One loop is raised for each cooldown added while the next time still lies before the current
    // one. At 90 minutes behind with a one-hour cooldown it goes to -30 and then +30 minutes, so
    // two loops. Finish is raised once if the next time was due, even when no loop was needed.
    int loops, finishes;
    // If maxLoop stops the catch-up while still behind, the rest is dropped and the next time
    // becomes now plus one cooldown. Five hours behind with at most three loops gives now + 1 h,
    // not now - 2 h. A cooldown of zero or less leaves it at now.
    std::int64_t nextAfter;
    // Set only where a cooldown of zero or less meets a time that is behind. When exactly due, no
    // cooldown has to be added and the fault goes unreported.
    bool reported;
  };
  const std::int64_t now = At(2020, 1, 11, 14).Ticks();
  const std::vector<Case> cases = {
      {"5 h behind, 3 at most", kHour, 3, now, now - 5 * kHour, true, 3, 1, now + kHour, false},
      {"90 min behind", kHour, 10, now, now - 90 * kMinute, true, 2, 1, now + 30 * kMinute, false},
      {"exactly due", kHour, 10, now, now, true, 0, 1, now, false},
      {"not yet due", kHour, 10, now, now + kMinute, true, 0, 0, now + kMinute, false},
      {"no current time", kHour, 10, 0, -5 * kHour, true, 0, 0, -5 * kHour, false},
      {"switched off", kHour, 10, now, now - 5 * kHour, false, 0, 0, now - 5 * kHour, false},
      {"maxLoop 0 is one", kHour, 0, now, now - 5 * kHour, true, 1, 1, now + kHour, false},
      {"zero cooldown", 0, 4, now, now - kHour, true, 4, 1, now, true},
      {"negative cooldown", -kHour, 3, now, now - kHour, true, 3, 1, now, true},
      {"negative cooldown, maxLoop 1", -kHour, 1, now, now - kHour, true, 1, 1, now, true},
      {"zero cooldown, exactly due", 0, 4, now, now, true, 0, 1, now, false},
      {"cooldown near the top", INT64_MAX, 5, INT64_MAX - 1, 1, true, 1, 1, INT64_MAX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* go = engine::GameObject::Create("Energy");
    auto* energy = go->AddComponent<yNew::EnergySystem>();
    auto* raised = go->AddComponent<Raised>();
    energy->eventLoop.eventUnity.AddListener(engine::Bind(raised, &Raised::Loop));
    energy->eventFinish.eventUnity.AddListener(engine::Bind(raised, &Raised::Finish));
    energy->cooldown = c.cooldown;
    energy->maxLoop = c.maxLoop;
    // The case's description is part of the node name, which gives each case its own pair of
    // nodes.
    energy->currentTime = MakeNode<NodeLong>(std::string("energyNow") + c.what, c.current);
    energy->nextTime = MakeNode<NodeLong>(std::string("energyNext") + c.what, c.next);
    energy->currentTime->Value(c.current);
    energy->nextTime->Value(c.next);
    energy->CanWork(c.on);
    engine::LogSink sink;
    energy->Call();
    EXPECT_EQ(raised->loops, c.loops);
    EXPECT_EQ(raised->finishes, c.finishes);
    // In the last case 1 + INT64_MAX would overflow; the sum has to stop at INT64_MAX.
    EXPECT_EQ(energy->nextTime->Value(), c.nextAfter);
    EXPECT_EQ(sink.Contains(LogType::Exception, "Energy:Call:cooldown:"), c.reported);
  }
}

TEST_F(WorldTimeTest, AFaultyCooldownIsReportedOnceAcrossCalls) {
  auto* go = engine::GameObject::Create("Energy");
  auto* energy = go->AddComponent<yNew::EnergySystem>();
  // The cooldown stays at its default, which the checks below expect to be treated as faulty.
  energy->maxLoop = 2;
  energy->currentTime = MakeNode<NodeLong>("energyNow", std::int64_t{0});
  energy->nextTime = MakeNode<NodeLong>("energyNext", std::int64_t{0});
  // Opened outside the loop, so its count covers all three calls together.
  engine::LogSink sink;
  for (int call = 0; call < 3; ++call) {
    // The current time moves on an hour per call, so the next time is behind again and the faulty
    // cooldown is met each time. It starts at 1000 hours because a current time of 0 counts as not
    // set and would do nothing.
    energy->currentTime->Value(std::int64_t{1000} * kHour + call * kHour);
    energy->Call();
    EXPECT_EQ(energy->nextTime->Value(), energy->currentTime->Value());
  }
  EXPECT_EQ(sink.Count(LogType::Exception), 1u);
}

}  // namespace
}  // namespace rEri::testing
