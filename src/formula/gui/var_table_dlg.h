#pragma once
// "变量的增加、修改及删除": the variables of one set, edited on a copy. On "&S.确认" the
// result table is the edited copy; the caller reads it and saves or keeps it.
//
//   CQvVarTable edited = table;
//   if (formula::gui::EditVariableTable(edited, yearFileName, parent)) ... edited changed ...

#include <string>

#include "formula/var_table.h"
#include "ui/qv_dlg.h"

class CVarListCtrl;
class QPushButton;

class CVarTableDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 820;

  /// `listName`: the open year data file's name.
  CVarTableDlg(const CQvVarTable& table, const std::string& listName, QWidget* parent = nullptr);

  /// The edited table (after OK).
  const CQvVarTable& Result() const { return result_; }
  CVarListCtrl* List() const { return list_; }
  QPushButton* NewButton() const { return new_; }
  QPushButton* ModifyButton() const { return modify_; }
  QPushButton* DeleteButton() const { return delete_; }

  bool SaveData() override;
  /// "&M.修改" with exactly one selected row, "&D.删除" with at least one.
  void UpdateButtons();

 protected:
  void OnInitDialog() override;

 private:
  CVarListCtrl* list_;
  CQvVarTable result_;
  QPushButton* new_;
  QPushButton* modify_;
  QPushButton* delete_;
};

namespace formula::gui {

/// Runs the variable table dialog on a copy of `table`; on OK the copy replaces `table`.
/// True when the user confirmed and the variables differ from before. Messages and
/// questions go through the installed interface services.
bool EditVariableTable(CQvVarTable& table, const std::string& listName, QWidget* parent = nullptr);

}  // namespace formula::gui
