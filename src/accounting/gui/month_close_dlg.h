#pragma once
// The month-closing dialog (879): shows the month the next closing closes and, on
// "&S.确认", closes it after its checks and the warning (accounting/month_close.h).
// With December closed it says so and ends at once.

#include <string>

#include "ui/qv_dlg.h"

class CQvDatabase;
class QLabel;
class QPushButton;

class CMonthCloseDlg : public CQvDlg {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 879;
  static constexpr int kCommand = 43506;

  /// The open year database (not owned).
  explicit CMonthCloseDlg(CQvDatabase& yearDb, QWidget* parent = nullptr);

  QLabel* MonthText() const { return monthText_; }
  QPushButton* OkButtonOfDialog() const { return ok_; }
  const std::string& Month() const { return month_; }

  /// "&S.确认": checks, asks and closes; the dialog ends with OK when the month was
  /// closed, else with Cancel.
  void CloseMonth();
  void accept() override;

 protected:
  void OnInitDialog() override;

 private:
  CQvDatabase& db_;
  QLabel* monthText_;
  QPushButton* ok_;
  QPushButton* cancel_;
  std::string month_;
  int year_ = 0;
};
