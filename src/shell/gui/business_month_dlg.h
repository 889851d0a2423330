#pragma once
// "设置业务月": the thirteen dates of the business-month calendar (twelve month starts
// and the year end). The person picks a row, opens its date with modify, types the new
// date and confirms it; each confirmed date is written at once, there is no OK.

#include <string>

#include "ui/qv_dlg.h"

class CBusinessMonthList;
class CQvApp;
class CQvDatabase;
class QLabel;
class QLineEdit;
class QPushButton;

class CBusinessMonthDlg : public CQvDlg {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 814;

  CBusinessMonthDlg(CQvApp& app, CQvDatabase& db, int year, QWidget* parent = nullptr);

  CBusinessMonthList* List() const { return list_; }
  QLineEdit* DateEdit() const { return edit_; }
  QPushButton* ConfirmButton() const { return confirm_; }
  QPushButton* CloseButton() const { return close_; }
  QLabel* RowName() const { return rowName_; }
  int SelectedIndex() const { return selected_; }

  void OnRowSelected();
  void OnDateEdited();
  void OnConfirm();
  /// The list's modify command: the date field opens with the day selected.
  void OnModify();
  /// Enter: confirms a typed date; the dialog stays open (it has no OK).
  bool SaveData() override;

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;

 private:
  CBusinessMonthList* list_;
  std::string text_;
  CQvDatabase& db_;
  int selected_ = -1;
  int year_;
  std::string word_ = "业务";
  QLabel* rowName_;
  QLineEdit* edit_;
  QPushButton* confirm_;
  QPushButton* close_;
};
