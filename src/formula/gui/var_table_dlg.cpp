/*
 * Wraps the variable list in a dialog that hands back an edited table only on confirmation. The
 * buttons send command ids to the list, and the list's change handler calls UpdateButtons in
 * return. Edits stay in the list's copy until SaveData moves them to result_, which
 * EditVariableTable then compares with the caller's table.
 */
#include "formula/gui/var_table_dlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "formula/gui/var_list_ctrl.h"
#include "foundation/lists/list_commands.h"
#include "ui/guarded.h"

CVarTableDlg::CVarTableDlg(const CQvVarTable& table, const std::string& listName, QWidget* parent)
    : CQvDlg(kDialogId, parent), result_(table) {
  setWindowTitle(QStringLiteral("变量的增加、修改及删除"));
  SetEnterMovesFocus(false);
  list_ = new CVarListCtrl(table, listName, this);
  new_ = new QPushButton(QStringLiteral("&A.新增"), this);
  modify_ = new QPushButton(QStringLiteral("&M.修改"), this);
  delete_ = new QPushButton(QStringLiteral("&D.删除"), this);
  auto* ok = new QPushButton(QStringLiteral("&S.确认"), this);
  auto* cancel = new QPushButton(QStringLiteral("&X. 取消"), this);
  SetOkButton(ok);
  // Push buttons in a Qt dialog are auto-default, so Enter could press one while the focus is
  // elsewhere.
  for (QPushButton* b : {new_, modify_, delete_, ok, cancel}) b->setAutoDefault(false);
  auto run = [this](int command) {
    // The command is captured by value because the inner lambda lives on after run has returned.
    return [this, command] { qvui::Guarded([&] { list_->OnCommand(command); }); };
  };
  connect(new_, &QPushButton::clicked, this, run(qvlist::kCmdNew));
  connect(modify_, &QPushButton::clicked, this, run(qvlist::kCmdModify));
  connect(delete_, &QPushButton::clicked, this, run(qvlist::kCmdDelete));
  connect(cancel, &QPushButton::clicked, this, &CQvDlg::reject);
  // Setup already triggers this handler through FillList, so the buttons it enables must exist by
  // then.
  list_->SetChangeHandler([this] { UpdateButtons(); });

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {new_, modify_, delete_}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  resize(720, 400);
}

void CVarTableDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  list_->Setup();
  UpdateButtons();
}

void CVarTableDlg::UpdateButtons() {
  const std::size_t selected = list_->Logic().SelectedRows().size();
  modify_->setEnabled(selected == 1);
  delete_->setEnabled(selected >= 1);
}

bool CVarTableDlg::SaveData() {
  result_ = list_->Table();
  return true;
}

namespace formula::gui {

bool EditVariableTable(CQvVarTable& table, const std::string& listName, QWidget* parent) {
  CVarTableDlg dlg(table, listName, parent);
  if (dlg.exec() != QDialog::Accepted) return false;
  // The comparison has to come before the assignment; afterwards both tables would be equal.
  const bool changed = dlg.Result() != table;
  table = dlg.Result();
  return changed;
}

}  // namespace formula::gui
