#pragma once
// Dialog 866 "Quvane软件(利息计算)": the period, account, rate (in a chosen unit), method
// and listing choices of the interest table; dialog 867 "Quvane软件(利息记账)": the date
// and summary of an interest posting. Their checks are qvbooks::CheckInterestConditions
// and qvbooks::CheckPostingInput.

#include <map>
#include <string>

#include "books/interest.h"
#include "ui/qv_dlg.h"

class CValidEdit;
class QComboBox;
class QPushButton;

class CInterestConditionDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 866;

  /// accounts: the chart of accounts (else the items). The conditions are shown and, on
  /// OK, written back.
  CInterestConditionDlg(CQvDatabase& db, bool accounts, qvbooks::InterestConditions& c, QWidget* parent = nullptr);

  /// The controls by their ids (1105, 1201-1206 dates and rate, 1211 account, 1212 browse,
  /// 1000 unit list, 1207-1210 and 1045/1046 choices, 1052/1054/1057/1008 checks, 1200 OK).
  [[nodiscard]] QWidget* Control(int id) const;
  bool SaveData() override;
  /// The unit list closed on a unit: the shown rate converted into it.
  void OnUnitChanged(int unit);
  void OnBrowse();

 private:
  [[nodiscard]] CValidEdit* Edit(int id) const;
  CQvDatabase& db_;
  bool accounts_;
  qvbooks::InterestConditions& c_;
  int unit_ = 0;
  std::map<int, QWidget*> controls_;
};

class CInterestPostingDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 867;

  /// proposedDate "yyyymmdd"; the summary starts as "利息".
  CInterestPostingDlg(CQvDatabase& db, const std::string& proposedDate, QWidget* parent = nullptr);

  [[nodiscard]] QWidget* Control(int id) const;
  bool SaveData() override;
  /// After OK: the date "yyyymmdd" and the summary.
  void GetValues(std::string& date, std::string& summary) const;

 private:
  void UpdateOk();
  [[nodiscard]] CValidEdit* Edit(int id) const;
  CQvDatabase& db_;
  std::string date_;
  std::string summary_;
  std::map<int, QWidget*> controls_;
};
