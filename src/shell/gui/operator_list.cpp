/*
 * Keeps the operator records and the visible rows in step: LoadOperators fills both in the same
 * order, so a row number is also an index into operators_. The new, modify and delete handlers do
 * their dialog or database step, reload, reselect a row and then call the changed callback if one
 * is set. A reload replaces operators_, so each handler copies the operator it works on first.
 */
#include "shell/gui/operator_list.h"

#include <QMenu>

#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "foundation/lists/list_commands.h"
#include "ui/guarded.h"
#include "shell/gui/edit_operator_dlg.h"
#include "shell/operator_admin.h"
#include "shell/qv_environment.h"

using namespace qvlist;

COperatorList::COperatorList(CQvApp& app, CQvDatabase& db, CQvEnvironment* signedIn, QWidget* parent)
    : CQvListCtrl(parent), app_(app), db_(db), signedIn_(signedIn) {}

std::string COperatorList::GetDatabaseName() { return db_.GetName(); }

void COperatorList::LoadOperators() {
  operators_.clear();
  clear();
  ListOperators(operators_, &db_, true);
  for (const CQvOperator& op : operators_) AppendRow({op.m_sOpno, op.m_sName}, 0);
}

// The old selection is dropped only after a match, so an unknown number leaves it as it was.
bool COperatorList::SelectOperator(const std::string& number) {
  for (std::size_t i = 0; i < operators_.size(); ++i) {
    if (operators_[i].m_sOpno != number) continue;
    Logic().DeselectAll();
    Logic().SelectRow(static_cast<int>(i));
    return true;
  }
  return false;
}

// The pointer leads into operators_ and must not be used after the next LoadOperators.
const CQvOperator* COperatorList::SelectedOperator() const {
  const int row = Logic().FirstSelected();
  if (row < 0 || row >= static_cast<int>(operators_.size())) return nullptr;
  return &operators_[static_cast<std::size_t>(row)];
}

void COperatorList::CustomizeContextMenu(QMenu* menu) {
  for (QAction* a : menu->actions()) {
    const int id = MenuCommandId(a);
    if (id == kCmdCut || id == kCmdCopy || id == kCmdPaste) menu->removeAction(a);
  }
}

bool COperatorList::IsCommandAllowed(int commandId) {
  const std::vector<int> rows = Logic().SelectedRows();
  switch (commandId) {
    case kCmdOpen:
    case kCmdModify: return rows.size() == 1;
    case kCmdDelete:
      // Row 0 is barred by position and 101 by number, so 101 stays protected wherever it is
      // listed.
      return rows.size() == 1 && rows[0] > 0 && operators_[static_cast<std::size_t>(rows[0])].m_sOpno != "101";
    case kCmdCut:
    case kCmdCopy:
    case kCmdPaste: return false;
    default: return true;
  }
}

void COperatorList::OnNew() {
  if (const CQvOperator* selected = SelectedOperator())
    current_ = *selected;
  else if (!operators_.empty())
    current_ = operators_.back();
  else
    current_ = CQvOperator();
  // Every accepted dialog is followed by another, whose number is worked out from the reloaded
  // operators_; cancelling is the way out.
  for (;;) {
    CEditOperatorDlg dlg(app_, db_, qvopr::NextOperatorNumber(operators_), current_.m_sName, true, this);
    if (dlg.exec() != QDialog::Accepted) return;
    qvui::Guarded([&] { LoadOperators(); });
    SelectOperator(dlg.Number());
    current_.m_sOpno = dlg.Number();
    current_.m_sName = dlg.Name();
    if (changed) changed();
  }
}

void COperatorList::OnModify() {
  const CQvOperator* selected = SelectedOperator();
  if (selected == nullptr || Logic().SelectedRows().size() != 1) return;
  current_ = *selected;
  CEditOperatorDlg dlg(app_, db_, current_.m_sOpno, current_.m_sName, false, this);
  if (dlg.exec() != QDialog::Accepted) return;
  if (dlg.Number() == current_.m_sOpno && dlg.Name() == current_.m_sName) return;
  // current_ still holds the number from before the dialog, which is the one the environment
  // knows.
  if (signedIn_ != nullptr && signedIn_->GetOperatorNo() == current_.m_sOpno) signedIn_->SetOperatorName(dlg.Name());
  qvui::Guarded([&] { LoadOperators(); });
  SelectOperator(dlg.Number());
  if (changed) changed();
}

void COperatorList::OnDelete() {
  const int row = Logic().FirstSelected();
  const CQvOperator* selected = SelectedOperator();
  if (selected == nullptr || row == 0) return;
  const CQvOperator op = *selected;
  qvopr::DeleteOutcome outcome = qvopr::DeleteOutcome::Referenced;
  if (!qvui::Guarded([&] { outcome = qvopr::DeleteOperator(app_, db_, op); })) return;
  if (outcome != qvopr::DeleteOutcome::Deleted) {
    ShowMessage(qvopr::DeleteRefusalText(outcome), MessageIcon::Error);
    return;
  }
  qvui::Guarded([&] { LoadOperators(); });
  // The selection stays at the same position, or moves to the new last row: of 5 rows, deleting
  // row 2 selects row 2 again, deleting row 4 selects min(4, 3) = 3.
  if (!operators_.empty()) Logic().SelectRow(std::min(row, static_cast<int>(operators_.size()) - 1));
  if (changed) changed();
}
