/*
 * Lists the bank accounts with new, modify and delete, wraps the list in a dialog that manages
 * them or picks one, and installs the hooks that open the filter and entry dialogs. The rows hold
 * text only: an account is known by the code in column 0, which the commands read from the
 * selected row. After a change the list is read again and a row selected anew, since a refill
 * discards the old items. The entry dialog reports each saved account through a callback, so the
 * list is already current when the next new account is entered.
 */
#include "treasury/gui/bank_accounts_dlg.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/lists/list_commands.h"
#include "shell/qv_app.h"
#include "treasury/bank_dialog_hooks.h"
#include "treasury/gui/bank_account_form_dlg.h"
#include "treasury/ys_bank_doc.h"
#include "treasury/zys_data_type.h"
#include "doubleentry/ck_km.h"
#include "ui/guarded.h"
#include "ui/ok_cancel_row.h"

namespace {

bool IsOneOf(int id, std::initializer_list<int> ids) {
  for (int i : ids)
    if (i == id) return true;
  return false;
}

bool HasEditRight() { return HasModuleRight(CZysDataType::kModuleId, qvtreasury::kBankEditRight); }

// Runs dialog 928; in new mode again after each saved account until it is cancelled.
void RunEntryDialog(CQvDatabase& db, bool isNew, const std::string& code, QWidget* parent,
                    const std::function<void(const std::string&)>& onSaved) {
  // One dialog object serves all the turns, so the values of the account just saved are there for
  // the next one.
  CBankAccountEditDlg dlg(isNew, code, db, parent);
  while (dlg.exec() == QDialog::Accepted) {
    onSaved(dlg.SavedCode());
    if (!isNew) break;
  }
}

}  // namespace

CBankAccountListCtrl::CBankAccountListCtrl(int mode, const std::string& unit, int kinds, CQvDatabase& db,
                                           QWidget* parent)
    : CQvListCtrl(parent), mode_(mode), unit_(unit), kinds_(kinds), db_(db) {}

void CBankAccountListCtrl::Refill() {
  clear();
  CBankAccountRecord filter;
  filter.jb = kinds_;
  filter.Fs = -1;
  filter.DNO = unit_;
  std::vector<CBankAccountRecord> accounts;
  CBankAccountRecord::QueryFiltered(filter, false, false, accounts, db_);
  const CBankAccountRecord* previous = nullptr;
  for (const CBankAccountRecord& a : accounts) {
    std::string unitText;
    // The unit is written only on the first row of a run: rows with units A, A, B show a name, a
    // blank and a name. Rows without a unit are grouped by kind instead. This needs the query to
    // return accounts of one unit next to each other.
    if (previous == nullptr || a.DNO != previous->DNO || (a.DNO.empty() && a.jb != previous->jb)) {
      if (a.jb <= CBankAccountRecord::kUnitBasic) {
        CCkKm unit;
        // DNO is already in stored form, so no "9" is put before it as in the forms. A missing or
        // unknown unit leaves the cell blank.
        unit.KNO = a.DNO;
        if (!a.DNO.empty() && unit.Select(db_, 0) > 0) unitText = unit.NA;
      } else {
        unitText = CBankAccountRecord::GetKindName(a.jb);
      }
    }
    const std::string method = a.jb == CBankAccountRecord::kFiscal ? "" : CBankAccountRecord::PaymentMethodText(a.Fs);
    // The order has to match the headings in CBankAccountsDlg::OnInitDialog, and the code must
    // stay first because RowCode reads column 0.
    AppendRow({a.KNO, unitText, a.NA, a.BkNa, a.BkNo, a.BkHa, a.BkAdr, a.T0, a.T1, method, a.KKO,
               CBankAccountRecord::GetKindName(a.jb)},
              0);
    previous = &a;
  }
}

// A row of -1 also gives "", which the commands take as nothing selected.
std::string CBankAccountListCtrl::RowCode(int row) const {
  if (row < 0 || row >= topLevelItemCount()) return {};
  return topLevelItem(row)->text(0).toStdString();
}

void CBankAccountListCtrl::SelectCode(const std::string& code) { SelectItemByText(code, false); }

void CBankAccountListCtrl::CustomizeContextMenu(QMenu* menu) {
  // actions() returns a copy of the list, so removing from the menu does not disturb the loop.
  for (QAction* action : menu->actions())
    if (IsOneOf(MenuCommandId(action), {qvlist::kCmdCut, qvlist::kCmdCopy, qvlist::kCmdPaste, qvlist::kCmdSelectAll}))
      menu->removeAction(action);
}

bool CBankAccountListCtrl::IsCommandAllowed(int commandId) {
  // Refused here as well as taken out of the menu, so the answer does not depend on how the
  // command was reached.
  if (IsOneOf(commandId, {qvlist::kCmdCut, qvlist::kCmdCopy, qvlist::kCmdPaste, qvlist::kCmdSelectAll})) return false;
  if (IsOneOf(commandId, {qvlist::kCmdNew, qvlist::kCmdModify, qvlist::kCmdDelete})) return HasEditRight();
  return true;
}

void CBankAccountListCtrl::OnNew() {
  if (!IsCommandEnabled(qvlist::kCmdNew)) return;
  // The callback runs between two turns of the entry dialog, so the account just saved is listed
  // and selected behind the next one.
  RunEntryDialog(db_, true, std::string(), window(), [this](const std::string& code) {
    Refill();
    SelectCode(code);
  });
}

void CBankAccountListCtrl::OnOpen() {
  // In pick mode opening a row means choosing it, so the dialog around the list is accepted; in
  // manage mode it means modifying.
  if (mode_ == 1) {
    if (auto* owner = qobject_cast<CQvDlg*>(window())) owner->accept();
    return;
  }
  OnModify();
}

void CBankAccountListCtrl::OnModify() {
  if (!IsCommandEnabled(qvlist::kCmdModify)) return;
  const std::string code = RowCode(GetFirstSelected());
  if (code.empty()) return;
  // Selects by the code reported back, as the entry dialog may have changed it.
  RunEntryDialog(db_, false, code, window(), [this](const std::string& saved) {
    Refill();
    SelectCode(saved);
  });
}

void CBankAccountListCtrl::OnDelete() {
  if (!IsCommandEnabled(qvlist::kCmdDelete)) return;
  const int row = GetFirstSelected();
  const std::string code = RowCode(row);
  if (code.empty() || !CBankAccountRecord::Delete(code, db_)) return;
  Refill();
  const int count = topLevelItemCount();
  if (count == 0) return;
  // Keeps the selection at the same place, which is now the following account. After the last of 5
  // rows (row 4) is deleted, 4 remain and row 3 is taken.
  const int keep = row < count ? row : count - 1;
  setCurrentItem(topLevelItem(keep));
  topLevelItem(keep)->setSelected(true);
  scrollToItem(topLevelItem(keep));
}

CBankAccountsDlg::CBankAccountsDlg(int mode, const std::string& code, const std::string& unit, int kinds,
                                   CQvDatabase& db, QWidget* parent)
    : CQvDlg(kDialogId, parent),
      mode_(mode),
      code_(code),
      db_(db),
      list_(new CBankAccountListCtrl(mode, unit, kinds, db, this)) {
  setWindowTitle(QStringLiteral("银行账户"));
  SetEnterMovesFocus(false);
  list_->setObjectName(QStringLiteral("1027"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  // In manage mode the OK button is the modify command; see SaveData.
  if (mode_ == 0) {
    buttons.ok->setText(QStringLiteral("&M.修改"));
    buttons.cancel->setText(QStringLiteral("&X.关闭"));
  }
  layout->addLayout(buttons.layout);
  resize(860, 360);
}

void CBankAccountsDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  list_->Init();
  list_->InsertColumns({60, 140, 110, 90, 200, 170, 140, 100, 100, 100, 100, 100},
                       {"代码", "单位", "资金性质", "开户行", "账号", "户名", "行址", "开户时间", "销户时间", "受款方式",
                        "会计科目", "备注"});
  // The columns have to exist before the rows are filled, and the rows before a code can be
  // selected.
  qvui::Guarded([this] { list_->Refill(); });
  if (!code_.empty()) list_->SelectCode(code_);
}

bool CBankAccountsDlg::SaveData() {
  if (mode_ == 0) {
    list_->OnModify();
    // False even after a successful change, so that modifying never accepts the dialog.
    return false;
  }
  std::vector<std::string> selected;
  if (!list_->IsCommandEnabled(qvlist::kCmdOpen) || list_->GetSelectedTexts(selected) != 1) return false;
  // The row holds only texts, so the whole account is read by its code; if that fails, nothing has
  // been picked.
  return picked_.LoadByCode(selected.front(), db_);
}

void qvtreasury::gui::InstallBankWindows() {
  qvtreasury::InstallBankDialogs(
      [](CQvDatabase& db, CBankAccountRecord& filter, bool& inUse, bool& closed) {
        CBankAccountFilterDlg dlg(qvtreasury::FilterEntryFrom(filter, inUse, closed), db, QApplication::activeWindow());
        // The caller's filter is written back only after OK.
        if (dlg.exec() != QDialog::Accepted) return false;
        qvtreasury::FilterFromEntry(dlg.Entry(), filter, inUse, closed);
        return true;
      },
      [](CQvDatabase& db, bool isNew, const std::string& code, const std::function<void(const std::string&)>& onSaved) {
        RunEntryDialog(db, isNew, code, QApplication::activeWindow(), onSaved);
      });
}
