#pragma once
// "数据关系检测...": the topics of the data relation check of the open year file, checked
// for a chosen month. Right "0003" runs checks, right "0004" edits topics; the results
// stay while the dialog is open and follow the topic numbers.

#include <string>

#include "formula/relation_check.h"
#include "ui/qv_dlg.h"

class CQvDatabase;
class CRelationTopicListCtrl;
class QComboBox;
class QPushButton;

class CDataRelationDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 797;

  struct Rights {
    bool check = false;  // "0003"
    bool edit = false;   // "0004"
  };

  /// `year`: the year of the open year file.
  CDataRelationDlg(CQvDatabase& yearDb, int year, Rights rights, QWidget* parent = nullptr);

  [[nodiscard]] bool MayCheck() const { return rights_.check; }
  [[nodiscard]] bool MayEdit() const { return rights_.edit; }
  formula::RelationStatusBook& Statuses() { return statuses_; }

  /// "&S.检测" and the list's 检测: checks the selected topics (all when none is selected)
  /// for the chosen month and shows the results; the dialog stays open.
  void RunCheck();
  /// "&V.变量表": the variables of module 0 in the variable table dialog, saved when changed.
  void OnVariables();
  /// Enables or disables cancel, check, variables, the list and the month box together.
  void EnableControls(bool enable);
  /// The check's OK: runs the check and keeps the dialog open.
  bool SaveData() override;

  CRelationTopicListCtrl* List() const { return list_; }
  QComboBox* MonthBox() const { return month_; }
  QPushButton* CheckButton() const { return check_; }
  QPushButton* VariablesButton() const { return variables_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  void OnInitDialog() override;

 private:
  CQvDatabase& db_;
  int year_;
  Rights rights_;
  formula::RelationStatusBook statuses_;
  CRelationTopicListCtrl* list_;
  QComboBox* month_;
  QPushButton* check_;
  QPushButton* variables_;
  QPushButton* cancel_;
};

namespace formula::gui {
/// Makes the dialog the action of "数据关系检测..." (the main window's command 43123, right
/// 0003 or 0004): on the open year file of the signed-in session, checks allowed by
/// "0003" and edits by "0004". Caller: the program at start-up.
void InstallRelationCheck();
}  // namespace formula::gui
