// The month-grid date picker on a pinned "today": the grid for each weekday of the 1st, day taps
// and their colours, calendar stepping, and forward-only picking.
#include "toolkit/ui/date_picker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/datetime.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"

namespace {

using engine::DateTime;

// The two colours must differ, since SelectedCells reads the selection from the cell image.
const engine::Color kSelected{1, 0, 0, 1};
const engine::Color kNormal{0, 0, 1, 1};

// Dereferences the result of Make unchecked, so it may be given only dates that exist.
DateTime D(int y, int m, int d) { return *DateTime::Make(y, m, d); }

enum class Step { MonthInc, MonthDec, YearInc, YearDec };

// Lets the case tables name a step as data. The switch has no default, so a compiler can warn when
// a new step is not handled.
void Do(DatePicker& p, Step s) {
  switch (s) {
    case Step::MonthInc: return p.OnMonthInc();
    case Step::MonthDec: return p.OnMonthDec();
    case Step::YearInc: return p.OnYearInc();
    case Step::YearDec: return p.OnYearDec();
  }
}

class DatePickerTest : public ::testing::Test {
 protected:
  // Pins the zone and the clock, so that "today" is Sunday 10 March 2024 whenever and wherever the
  // tests run. A failed zone lookup is fatal and keeps the test body from running.
  void SetUp() override {
    engine::Engine::Reset();
    ASSERT_TRUE(engine::TimeZones::SetLocalZone("UTC"));
    engine::Clock::SetUtcNowForTests(*DateTime::Make(2024, 3, 10, 15, 30));
  }
  // Clock and zone are process-wide, so they are put back for the tests that follow.
  void TearDown() override {
    engine::Engine::Reset();
    engine::Clock::ResetForTests();
    engine::TimeZones::ResetForTests();
  }

  // A picker with `cells` day cells under a grid object: each cell has its background image and
  // button, and its day text on a child.
  DatePicker* Make(int cells = 42) {
    engine::GameObject* root = engine::GameObject::Create("Picker");
    auto* picker = root->AddComponent<DatePicker>();
    picker->SelectedDateText = Label(root, "Selected");
    picker->CurrentMonth = Label(root, "Month");
    picker->CurrentYear = Label(root, "Year");
    engine::GameObject* grid = engine::GameObject::Create("Grid");
    grid->transform()->SetParent(root->transform());
    for (int i = 0; i < cells; ++i) {
      engine::GameObject* cell = engine::GameObject::Create("Day" + std::to_string(i));
      cell->transform()->SetParent(grid->transform());
      auto* day = cell->AddComponent<DayScript>();
      day->SelectedColor = kSelected;
      day->NormalColor = kNormal;
      cell->AddComponent<engine::Image>();
      cell->AddComponent<engine::Button>();
      Label(cell, "Text");
    }
    // Returned before any engine step, so a test can still set ReferenceDate or ForwardPickOnly
    // ahead of the picker's start.
    return picker;
  }

  static engine::Text* Label(engine::GameObject* parent, const char* name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform());
    return go->AddComponent<engine::Text>();
  }

  // Runs the one engine step in which the picker starts; DayList and the labels are read only
  // after it.
  static DatePicker* Started(DatePicker* picker) {
    engine::Engine::Step(0.02f);
    return picker;
  }

  // The day numbers of the shown cells in order, and the index of the first shown cell.
  static std::vector<int> ShownDays(const DatePicker& p, int* firstShown = nullptr) {
    std::vector<int> days;
    // Stays -1 when no cell is shown, which cannot be mistaken for cell 0.
    if (firstShown) *firstShown = -1;
    for (std::size_t g = 0; g < p.DayList.size(); ++g) {
      const DayScript* cell = p.DayList[g].get();
      // Hidden cells may lie before, between or after the shown ones; skipping them keeps the
      // index g as the true grid position.
      if (!cell->gameObject()->activeSelf()) continue;
      if (firstShown && *firstShown < 0) *firstShown = static_cast<int>(g);
      days.push_back(std::stoi(cell->DayText->text));
    }
    return days;
  }

  // Returns grid indices, not day numbers. On the way it checks that each shown cell's Selected
  // flag agrees with the colour drawn. Hidden cells are left out, as their state is not visible.
  static std::vector<int> SelectedCells(const DatePicker& p) {
    std::vector<int> out;
    for (std::size_t g = 0; g < p.DayList.size(); ++g) {
      const DayScript* cell = p.DayList[g].get();
      if (!cell->gameObject()->activeSelf()) continue;
      const engine::Color c = cell->gameObject()->GetComponent<engine::Image>()->color;
      EXPECT_EQ(cell->Selected, c == kSelected) << g;
      if (c == kSelected) out.push_back(static_cast<int>(g));
    }
    return out;
  }

  // Both ends are included, and a start above the end gives an empty list.
  static std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
  }

  // Finds a day by its text among the shown cells, or null when it is hidden or absent. The tests
  // use the result unchecked, so they ask only for days the current month shows.
  static DayScript* CellOfDay(const DatePicker& p, int day) {
    for (const auto& cell : p.DayList)
      if (cell->gameObject()->activeSelf() && cell->DayText->text == std::to_string(day)) return cell.get();
    return nullptr;
  }
};

TEST_F(DatePickerTest, TheGridStartsAtTheWeekdayOfTheFirstAndHidesEveryOtherCell) {
  struct Case {
    int year, month;
    int firstCell;  // Sunday 0 .. Saturday 6
    int days;
    const char* name;
    int cells;
  };
  // The first seven rows put the 1st on each weekday in turn, from Sunday in cell 0 to Saturday in
  // cell 6. The others change the number of cells.
  const Case cases[] = {
      {2023, 10, 0, 31, "October", 42},  {2024, 1, 1, 31, "January", 42},    {2024, 10, 2, 31, "October", 42},
      {2023, 11, 3, 30, "November", 42}, {2024, 2, 4, 29, "February", 42},   {2023, 9, 5, 30, "September", 42},
      {2024, 6, 6, 30, "Jun", 42},       {2023, 2, 3, 28, "February", 31},  // cells past the end: none shown
      {2024, 6, 6, 30, "Jun", 60},       {2023, 12, 5, 31, "December", 30},  // too few cells: the rest is cut
  };
  for (const Case& c : cases) {
    engine::Engine::Reset();
    DatePicker* p = Make(c.cells);
    // Set before the start, which must keep a date given in advance and not replace it with today.
    p->ReferenceDate = D(c.year, c.month, 15);
    Started(p);
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + " cells " + std::to_string(c.cells));
    ASSERT_EQ(p->DayList.size(), static_cast<std::size_t>(c.cells));
    int first = -1;
    const std::vector<int> shown = ShownDays(*p, &first);
    EXPECT_EQ(first, c.firstCell);
    // The grid ends either at the month's last day or at its last cell. December 2023 begins in
    // cell 5, so 30 cells leave room for min(31, 30 - 5) = 25 days; February 2023 begins in cell 3
    // and exactly fills 31 cells with its 28.
    EXPECT_EQ(shown, Range(1, std::min(c.days, c.cells - c.firstCell)));
    EXPECT_EQ(p->CurrentMonth->text, c.name);
    EXPECT_EQ(p->CurrentYear->text, std::to_string(c.year));
  }
}

TEST_F(DatePickerTest, TodayComesFromTheLocalClock) {
  // 10 March 15:30 UTC is already 11 March in Auckland.
  ASSERT_TRUE(engine::TimeZones::SetLocalZone("Pacific/Auckland"));
  // Started only after the zone is set, because the start reads the local date. Auckland is 13
  // hours ahead in March, which makes it 04:30 on the 11th.
  DatePicker* p = Started(Make());
  EXPECT_EQ(p->GetSelectedDate(), D(2024, 3, 11));
  EXPECT_EQ(p->ReferenceDate, D(2024, 3, 11));
  EXPECT_EQ(p->SelectedDateText->text, "11-03-2024");
  // Moves the shown month away first, so that OnToday has something to bring back.
  p->OnMonthInc();
  p->OnToday();
  EXPECT_EQ(p->ReferenceDate, D(2024, 3, 11));
}

TEST_F(DatePickerTest, ATapSelectsTheDayWhichIsDrawnSelectedOnlyInItsMonth) {
  DatePicker* p = Started(Make());
  // March 2024 starts on a Friday: today, the 10th, is cell 14.
  EXPECT_EQ(SelectedCells(*p), std::vector<int>{14});
  EXPECT_EQ(p->SelectedDateText->text, "10-03-2024");

  // The new format takes effect with the next tap. M and d print without a leading zero, yy gives
  // the last two digits of the year, and the time is midnight because a tapped day does not carry
  // the clock's 15:30.
  p->DateFormat = "yyyy/M/d HH:mm:ss yy";
  CellOfDay(*p, 5)->gameObject()->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(p->GetSelectedDate(), D(2024, 3, 5));
  EXPECT_EQ(p->SelectedDateText->text, "2024/3/5 00:00:00 24");
  // The 1st is in cell 5, so the 5th is in cell 5 + 4 = 9.
  EXPECT_EQ(SelectedCells(*p), std::vector<int>{9});

  // Each refresh replaces a cell's click listener, so a tap in another month picks that month's day.
  p->OnMonthInc();
  EXPECT_EQ(p->CurrentMonth->text, "April");
  // April has a 5th as well, but the selection is a full date and not a day number, so nothing is
  // drawn selected there.
  EXPECT_TRUE(SelectedCells(*p).empty());
  auto* button = CellOfDay(*p, 5)->gameObject()->GetComponent<engine::Button>();
  // Listeners added without removing the old ones would pile up with each refresh, and one tap
  // would then select several dates in turn.
  EXPECT_EQ(button->onClick.GetRuntimeListenerCount(), 1);
  // Now in May, two months from the selection, so the return to March cannot pass for a single
  // step back.
  p->OnMonthInc();
  p->OnCurrentSelectedDay();
  EXPECT_EQ(p->CurrentMonth->text, "March");
  EXPECT_EQ(SelectedCells(*p), std::vector<int>{9});
  p->OnMonthInc();
  CellOfDay(*p, 20)->gameObject()->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(p->GetSelectedDate(), D(2024, 4, 20));
  // A tap moves the reference date along with the selection, so later steps start from the tapped
  // day.
  EXPECT_EQ(p->ReferenceDate, D(2024, 4, 20));
}

TEST_F(DatePickerTest, StepsMoveTheCalendarWayCuttingBackToTheMonthsLastDay) {
  struct Case {
    DateTime from;
    Step step;
    DateTime to;
    const char* month;
  };
  // A day the target month lacks is cut to its last one: 31 January becomes 29 February in 2024
  // but 28 February in 2023. Month steps carry over the year's end, and a year step from 29
  // February lands on the 28th.
  const Case cases[] = {
      {D(2024, 1, 31), Step::MonthInc, D(2024, 2, 29), "February"},
      {D(2023, 1, 31), Step::MonthInc, D(2023, 2, 28), "February"},
      {D(2024, 3, 31), Step::MonthDec, D(2024, 2, 29), "February"},
      {D(2024, 12, 15), Step::MonthInc, D(2025, 1, 15), "January"},
      {D(2024, 1, 15), Step::MonthDec, D(2023, 12, 15), "December"},
      {D(2024, 2, 29), Step::YearInc, D(2025, 2, 28), "February"},
      {D(2024, 2, 29), Step::YearDec, D(2023, 2, 28), "February"},
  };
  for (const Case& c : cases) {
    engine::Engine::Reset();
    DatePicker* p = Started(Make());
    p->ReferenceDate = c.from;
    Do(*p, c.step);
    SCOPED_TRACE(c.from.ToString("yyyy-MM-dd"));
    EXPECT_EQ(p->ReferenceDate, c.to);
    EXPECT_EQ(p->CurrentMonth->text, c.month);
    EXPECT_EQ(ShownDays(*p), Range(1, DateTime::DaysInMonth(c.to.Year(), c.to.Month())));
  }
}

TEST_F(DatePickerTest, AStepOffTheCalendarIsReportedAndKeepsTheMonth) {
  DatePicker* p = Started(Make());
  // The calendar runs from year 1 to year 9999, and each of these steps would leave it at one end
  // or the other.
  const struct {
    DateTime from;
    Step step;
  } cases[] = {{D(9999, 12, 31), Step::MonthInc}, {D(9999, 3, 1), Step::YearInc}, {D(1, 1, 5), Step::MonthDec}};
  for (const auto& c : cases) {
    // Selecting the day brings the picker to the edge date, so the step starts from there and the
    // year label has a value to keep.
    p->OnDaySelected(c.from);
    // A new sink for each case, opened after the selection, so the single warning counted belongs
    // to the step.
    engine::LogSink sink;
    Do(*p, c.step);
    EXPECT_EQ(p->ReferenceDate, c.from);
    EXPECT_EQ(sink.Count(engine::LogType::Warning), 1u);
    EXPECT_EQ(p->CurrentYear->text, std::to_string(c.from.Year()));
  }
}

TEST_F(DatePickerTest, ForwardOnlyHidesThePastAndSteppingBackStopsAtTodaysMonth) {
  DatePicker* p = Make();
  // Set before the start, so that the very first grid already hides the past days.
  p->ForwardPickOnly = true;
  Started(p);
  int first = -1;
  EXPECT_EQ(ShownDays(*p, &first), Range(10, 31));
  EXPECT_EQ(first, 14);  // today keeps its own cell
  // Today itself is not past and must stay pickable.
  CellOfDay(*p, 10)->gameObject()->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(p->GetSelectedDate(), D(2024, 3, 10));

  struct Case {
    Step step;
    DateTime reference;
    std::vector<int> shown;
  };
  // The steps build on one another, each starting where the previous one ended. Going a year back
  // from April 2025 is allowed, as April 2024 is still ahead; another year back would reach April
  // 2023, so the picker returns to 10 March 2024, today's date and not merely its month.
  const Case steps[] = {
      {Step::MonthDec, D(2024, 3, 10), Range(10, 31)},  // already today's month
      {Step::MonthInc, D(2024, 4, 10), Range(1, 30)},
      {Step::YearInc, D(2025, 4, 10), Range(1, 30)},
      {Step::YearDec, D(2024, 4, 10), Range(1, 30)},
      {Step::YearDec, D(2024, 3, 10), Range(10, 31)},  // a year back would be all past
      {Step::MonthInc, D(2024, 4, 10), Range(1, 30)},
      {Step::MonthDec, D(2024, 3, 10), Range(10, 31)},
      {Step::MonthDec, D(2024, 3, 10), Range(10, 31)},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    Do(*p, steps[i].step);
    SCOPED_TRACE(i);
    EXPECT_EQ(p->ReferenceDate, steps[i].reference);
    EXPECT_EQ(ShownDays(*p), steps[i].shown);
  }
  // The check alone brings today's month back for a past date.
  EXPECT_TRUE(p->ValidateForwardPickOnly(D(2024, 3, 9)));
  // The first check ran with today's month already showing; moving to April makes the second one
  // prove that the calendar is really brought back.
  p->OnMonthInc();
  EXPECT_TRUE(p->ValidateForwardPickOnly(D(2024, 3, 9)));
  EXPECT_EQ(p->ReferenceDate, D(2024, 3, 10));
}

TEST_F(DatePickerTest, MonthNamesAndABadIndexIsLogged) {
  DatePicker* p = Started(Make());
  const char* names[] = {"January", "February", "March",     "April",   "May",      "Jun",
                         "July",    "August",   "September", "October", "November", "December"};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(p->GetMonth(m), names[m - 1]);
  // Opened after the valid lookups, so it holds just the two bad ones.
  engine::LogSink sink;
  EXPECT_EQ(p->GetMonth(13), "January");
  EXPECT_EQ(p->GetMonth(0), "January");
  // Comparing the full list checks the order and the count of the errors as well as their text.
  // The leading "Picker" is the name Make gives the root object, so renaming it there breaks this
  // check.
  EXPECT_EQ(sink.Texts(engine::LogType::Error),
            (std::vector<std::string>{"Picker:GetMonth:index:13", "Picker:GetMonth:index:0"}));
}

}  // namespace
