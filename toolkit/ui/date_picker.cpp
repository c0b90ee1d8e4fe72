/*
 * Shows one month as a grid of day cells and lets the user pick a day or step through the
 * calendar. ReferenceDate decides which month is on show and SelectedDate which cell is
 * highlighted; the handlers change these and call SetupVariables, which rewrites the texts and has
 * Generate lay out the cells again. Generate in turn wires the visible buttons to OnDaySelected.
 * Start has to collect the cells first, since an empty DayList gives no grid.
 */
#include "toolkit/ui/date_picker.h"

#include <array>
#include <cstdint>
#include <optional>

#include "engine/event.h"
#include "engine/log.h"
#include "engine/platform/text_format.h"
#include "toolkit/ui/text.h"

// Runs again whenever the cell is given a day, so both components are looked up afresh. Either may
// be missing: the number or the background colour is then left out.
void DayScript::Setup(engine::DateTime date, bool selected) {
  engine::GameObject* go = gameObject();
  DayText = go->GetComponentInChildren<engine::Text>();
  Bg = go->GetComponent<engine::Image>();
  if (DayText) rEri::WriteText(DayText.get(), std::to_string(date.Day()));
  SetSelected(selected);
}

void DayScript::SetSelected(bool sel) {
  Selected = sel;
  if (Bg) Bg->color = sel ? SelectedColor : NormalColor;
}

// Relies on SelectedDate being declared before ReferenceDate, as members initialise in declaration
// order.
DatePicker::DatePicker() : SelectedDate(engine::Clock::Today()), ReferenceDate(SelectedDate) {}

void DatePicker::Start() {
  DayList.clear();
  for (DayScript* cell : gameObject()->GetComponentsInChildren<DayScript>()) DayList.emplace_back(cell);
  SetupVariables();
}

// Moves only the month on show; the selected day stays as it was.
void DatePicker::OnToday() {
  ReferenceDate = engine::Clock::Today();
  SetupVariables();
}

void DatePicker::OnCurrentSelectedDay() {
  ReferenceDate = SelectedDate;
  SetupVariables();
}

void DatePicker::OnDaySelected(engine::DateTime date) {
  SelectedDate = date;
  ReferenceDate = date;
  SetupVariables();
}

// Does not reject the date. Its effect is that OnToday may replace ReferenceDate, which Step
// depends on.
bool DatePicker::ValidateForwardPickOnly(engine::DateTime date) {
  if (ForwardPickOnly && date < engine::Clock::Today()) OnToday();
  return true;
}

void DatePicker::Step(int k, bool years) {
  auto moved = [&](engine::DateTime from) { return years ? from.AddYears(k) : from.AddMonths(k); };
  const std::optional<engine::DateTime> first = moved(ReferenceDate);
  if (!first) {
    engine::Debug::LogWarning(gameObject()->name() + ":DatePicker:step leaves the calendar", this);
    return;
  }
  ValidateForwardPickOnly(*first);
  // Back into the past stops at today's month, which the check above has just put on show: one
  // more unit back would be a month whose days are all hidden.
  if (k < 0 && ForwardPickOnly && *first < engine::Clock::Today()) return;
  // Computed again because the check may have moved ReferenceDate. With ForwardPickOnly, today 15
  // June and 10 January on show, a month forward first gives 10 February; the check jumps to 15
  // June and this step lands on 15 July.
  const std::optional<engine::DateTime> next = moved(ReferenceDate);
  if (!next) {
    engine::Debug::LogWarning(gameObject()->name() + ":DatePicker:step leaves the calendar", this);
    return;
  }
  ReferenceDate = *next;
  SetupVariables();
}

std::string DatePicker::GetMonth(int month) const {
  static constexpr std::array<const char*, 12> kNames = {"January", "February", "March",     "April",
                                                         "May",     "Jun",      "July",      "August",
                                                         "September", "October", "November", "December"};
  if (month >= 1 && month <= 12) return kNames[static_cast<std::size_t>(month - 1)];
  engine::Debug::LogError(gameObject()->name() + engine::text::Format(":GetMonth:index:{0}", month), this);
  return kNames[0];
}

void DatePicker::SetupVariables() {
  if (SelectedDateText) rEri::WriteText(SelectedDateText.get(), SelectedDate.ToString(DateFormat));
  if (CurrentMonth) rEri::WriteText(CurrentMonth.get(), GetMonth(ReferenceDate.Month()));
  if (CurrentYear) rEri::WriteText(CurrentYear.get(), std::to_string(ReferenceDate.Year()));
  Generate();
}

void DatePicker::Generate() {
  const int year = ReferenceDate.Year();
  const int month = ReferenceDate.Month();
  // Number of cells before the 1st. If it falls on a Wednesday, w is 3, so cell 3 shows day 1 and
  // cell 33 shows day 31. A 31-day month starting on Saturday needs 37 cells; days beyond the end
  // of DayList are not shown.
  const int w = static_cast<int>(engine::DateTime::Make(year, month, 1)->DayOfWeek());
  const int n = engine::DateTime::DaysInMonth(year, month);
  const engine::DateTime today = engine::Clock::Today();
  // Indexed, not iterated: a cell's listener may change the list while it runs.
  for (std::size_t g = 0; g < DayList.size(); ++g) {
    DayScript* cell = DayList[g].get();
    if (!cell) continue;
    engine::GameObject* go = cell->gameObject();
    const int day = static_cast<int>(g) + 1 - w;
    const std::optional<engine::DateTime> date =
        day >= 1 && day <= n ? engine::DateTime::Make(year, month, day) : std::nullopt;
    if (!date || (ForwardPickOnly && *date < today)) {
      go->SetActive(false);
      continue;
    }
    go->SetActive(true);
    cell->Setup(*date, *date == SelectedDate);
    if (engine::Button* button = go->GetComponentInChildren<engine::Button>()) {
      // Cells are reused from month to month, so the earlier listener must go first, or one tap
      // would also select the day the cell showed before.
      button->onClick.RemoveAllListeners();
      const engine::DateTime picked = *date;
      button->onClick.AddListener(
          engine::Event<>::Listener::Lambda(this, cell, [this, picked] { OnDaySelected(picked); }));
    }
  }
}
