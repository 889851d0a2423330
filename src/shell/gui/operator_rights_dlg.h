#pragma once
// "操作员及其操作权限表": the operators of the open year file on the left, the rights of
// the chosen operator on the right, one tab per right group (the shared rights, then
// one per module). Operators are added, changed and deleted from the operators list;
// rights are granted and withdrawn by ticking them. Every change is written at once.

#include <string>
#include <vector>

#include "shell/qv_operator.h"
#include "ui/qv_dlg.h"

class CQvApp;
class CQvDatabase;
class CQvEnvironment;
class COperatorList;
class COperatorRightsList;
class QLabel;
class QTabBar;

class COperatorRightsDlg : public CQvDlg {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 810;
  static constexpr int kCloseCommand = 1063;

  /// signedIn: the environment of the signed-in operator, whose name follows a change
  /// of his own row (null when the dialog works on another file).
  COperatorRightsDlg(CQvApp& app, CQvDatabase& db, CQvEnvironment* signedIn, QWidget* parent = nullptr);

  QTabBar* Tabs() const { return tabs_; }
  COperatorRightsList* RightsList() const { return rightsList_; }
  COperatorList* OperatorList() const { return operatorList_; }
  QString Caption() const;

  /// Enter or OK: the operators list's modify command; the dialog stays open.
  bool SaveData() override;
  void OnTabChange();
  void OnOperatorChanged();

 protected:
  void OnInitDialog() override;

 private:
  CQvApp& app_;
  CQvDatabase& db_;
  QTabBar* tabs_;
  COperatorRightsList* rightsList_;
  COperatorList* operatorList_;
  QLabel* caption_;
};
