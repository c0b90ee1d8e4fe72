#pragma once
// A month-grid calendar: the picker lays one month over its day cells (Sunday first), a tap on a
// cell selects that day, and scene-wired buttons step the month or year or jump to today or to the
// selected day. Dates are local calendar dates at midnight; "today" comes from engine::Clock.
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/platform/datetime.h"
#include "engine/platform/ui.h"
#include "engine/scene.h"

// One day cell: a button, a text showing the day of the month and a background image.
class DayScript : public engine::Component {
 public:
  const char* TypeName() const override { return "DayScript"; }

  engine::Ref<engine::Text> DayText;  // the first text on the cell or below it, found at set-up
  engine::Ref<engine::Image> Bg;      // the cell's own image, found at set-up
  engine::Color SelectedColor = engine::Color::white;
  engine::Color NormalColor = engine::Color::white;
  bool Selected = false;

  void Setup(engine::DateTime date, bool selected);
  void SetSelected(bool sel);
};

class DatePicker : public engine::Component {
 public:
  const char* TypeName() const override { return "DatePicker"; }

  DatePicker();

  std::vector<engine::Ref<DayScript>> DayList;  // filled on the first frame, in hierarchy order
  engine::Ref<engine::Text> SelectedDateText;
  engine::Ref<engine::Text> CurrentMonth;
  engine::Ref<engine::Text> CurrentYear;
  std::string DateFormat = "dd-MM-yyyy";
  bool ForwardPickOnly = false;  // days before today are hidden
  engine::DateTime SelectedDate;   // today when made
  engine::DateTime ReferenceDate;  // a date in the month on show; today when made

  void OnToday();
  void OnCurrentSelectedDay();
  void OnYearInc() { Step(+1, true); }
  void OnYearDec() { Step(-1, true); }
  void OnMonthInc() { Step(+1, false); }
  void OnMonthDec() { Step(-1, false); }
  void OnDaySelected(engine::DateTime date);
  engine::DateTime GetSelectedDate() const { return SelectedDate; }
  // With ForwardPickOnly, a date before today first brings today's month on show. Always true.
  bool ValidateForwardPickOnly(engine::DateTime date);

  // The month's name by its number 1..12; any other number is logged and reads "January".
  std::string GetMonth(int month) const;

  // Writes the texts and lays out the grid.
  void SetupVariables();
  void Generate();

 protected:
  void Start() override;

 private:
  void Step(int k, bool years);
};
