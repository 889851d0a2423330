#pragma once
// The rows of the business-month calendar in the business-month dialog: the name and
// the date of each month start and of the year end. Modify (double click, Enter) opens
// the dialog's date field for the selected row.

#include <functional>
#include <string>

#include "shell/period_calendar.h"
#include "ui/qv_list_ctrl.h"

class CQvApp;
class CQvDatabase;

class CBusinessMonthList : public CQvListCtrl {
  Q_OBJECT

 public:
  CBusinessMonthList(CQvApp& app, CQvDatabase& db, int year, QWidget* parent);

  const CPeriodCalendar& Calendar() const { return calendar_; }
  /// Reads the calendar and shows its first 13 rows.
  void LoadMonths();
  /// Applies a new date to row `index` (see qvmonth::ChangeMonthStart); a refusal shows
  /// its message. True when the date was changed.
  bool ChangeMonthStart(int index, const std::string& value);

  void CustomizeContextMenu(QMenu* menu) override;
  bool IsCommandAllowed(int commandId) override;
  void GetIconIds(std::vector<int>& ids) override { ids = {609}; }
  std::string GetDatabaseName() override;
  void OnOpen() override { OnModify(); }
  void OnModify() override;

  // The dialog opens its date field.
  std::function<void()> modify;

 private:
  CQvApp& app_;
  CQvDatabase& db_;
  int year_;
  CPeriodCalendar calendar_;
};
