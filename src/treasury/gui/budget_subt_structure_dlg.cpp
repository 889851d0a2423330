/*
 * Two dialogs over one list maintain the budget-account groups and their accounts. The list builds
 * its rows through the qvtreasury rules and keeps them beside the items on screen, so that a
 * selected index leads back to its row. New, modify and delete work on such a row and then build
 * the list again from the database; the outer dialog sends its OK button to the same modify step
 * or hands back one picked account. The edit dialog loads a row into members, exchanges them with
 * the controls in DataExchange, and leaves checking and storing to the rules.
 */
#include "treasury/gui/budget_subt_structure_dlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "accounting/gui/account_chart_dlg.h"
#include "accounting/zw_subt.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/lists/list_commands.h"
#include "shell/qv_app.h"
#include "treasury/zys_data_type.h"
#include "ui/guarded.h"
#include "ui/ok_cancel_row.h"
#include "ui/valid_edit.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool IsOneOf(int id, std::initializer_list<int> ids) {
  for (int i : ids)
    if (i == id) return true;
  return false;
}

// Without an application object the answer is false: GetApp() is reached only after HasApp() has
// said yes.
bool ExtraBudgetary() { return HasApp() && CZysDataType::IsYwdVariant(GetApp().GetDataFileExtension()); }

bool HasEditRight() { return HasModuleRight(CZysDataType::kModuleId, "11"); }

using Kind = qvtreasury::BudgetGroupRow::Kind;

}  // namespace

// ---- the list -----------------------------------------------------------------------------------

CBudgetGroupListCtrl::CBudgetGroupListCtrl(qvtreasury::GroupListMode mode, CQvDatabase& db, QWidget* parent)
    : CQvListCtrl(parent), mode_(mode), db_(db) {}

// Item n on screen must be row n of rows_, since the handlers use GetFirstSelected() as an index
// into it; both are filled here in the same order. A row without a code shows one blank in the
// first column, while its entry in rows_ keeps the empty code.
void CBudgetGroupListCtrl::Refill() {
  clear();
  rows_ = qvtreasury::BuildGroupRows(mode_, ExtraBudgetary(), db_);
  for (const qvtreasury::BudgetGroupRow& row : rows_) AppendRow({row.code.empty() ? " " : row.code, row.name});
}

int CBudgetGroupListCtrl::SelectedCount() const {
  int count = 0;
  for (int row = 0; row < topLevelItemCount(); ++row)
    if (topLevelItem(row)->isSelected()) ++count;
  return count;
}

bool CBudgetGroupListCtrl::IsCommandAllowed(int commandId) {
  if (IsOneOf(commandId, {qvlist::kCmdCut, qvlist::kCmdCopy, qvlist::kCmdPaste})) return false;
  if (commandId == qvlist::kCmdNew) return HasEditRight();
  // In pick mode open only chooses, so one selected row is enough; when managing it leads to
  // OnModify() and needs the edit right too.
  if (commandId == qvlist::kCmdOpen)
    return SelectedCount() == 1 && (mode_ == qvtreasury::GroupListMode::Pick || HasEditRight());
  if (commandId == qvlist::kCmdModify || commandId == qvlist::kCmdDelete) return SelectedCount() == 1 && HasEditRight();
  return true;
}

void CBudgetGroupListCtrl::OnNew() {
  if (!IsCommandEnabled(qvlist::kCmdNew)) return;
  const int row = GetFirstSelected();
  qvtreasury::BudgetGroupRow start;
  start.group = CBudgetAccountItem::kSpecialGroup;
  if (row >= 0 && row < static_cast<int>(rows_.size())) start.code = rows_[static_cast<std::size_t>(row)].code;
  // Entry goes on until the person cancels: each save refills the list, selects the saved code and
  // opens a fresh dialog. A cancel ends the loop and leaves what earlier rounds saved.
  for (;;) {
    CBudgetGroupDlg dlg(true, start, db_, window());
    if (dlg.exec() != QDialog::Accepted) break;
    Refill();
    SelectItemByText(dlg.SavedCode(), false);
  }
}

void CBudgetGroupListCtrl::OnOpen() {
  if (mode_ == qvtreasury::GroupListMode::Pick) {
    if (auto* owner = qobject_cast<CQvDlg*>(window())) owner->accept();
    return;
  }
  OnModify();
}

void CBudgetGroupListCtrl::OnModify() {
  if (!IsCommandEnabled(qvlist::kCmdModify)) return;
  const int row = GetFirstSelected();
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  CBudgetGroupDlg dlg(false, rows_[static_cast<std::size_t>(row)], db_, window());
  if (dlg.exec() != QDialog::Accepted) return;
  // The dialog holds its own copy of the row, so replacing rows_ here does not touch it, and
  // SavedCode() can still name the row to select.
  Refill();
  SelectItemByText(dlg.SavedCode(), false);
}

void CBudgetGroupListCtrl::OnDelete() {
  if (!IsCommandEnabled(qvlist::kCmdDelete)) return;
  const int row = GetFirstSelected();
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  // A refused deletion leaves the list and its selection as they were.
  if (!qvtreasury::DeleteGroupRow(rows_[static_cast<std::size_t>(row)], db_)) return;
  Refill();
  const int count = topLevelItemCount();
  if (count == 0) return;
  // The selection stays at the same position or moves to the new last row. Deleting index 4 of 5
  // rows leaves a count of 4, so keep is 3; deleting index 1 keeps 1, now the row that moved up.
  const int keep = row < count ? row : count - 1;
  setCurrentItem(topLevelItem(keep));
  topLevelItem(keep)->setSelected(true);
  scrollToItem(topLevelItem(keep));
}

// ---- dialog 952 -------------------------------------------------------------------------------

CBudgetSubtStructureDlg::CBudgetSubtStructureDlg(int mode, const std::string& code, CQvDatabase& db, QWidget* parent)
    : CQvDlg(kDialogId, parent),
      mode_(mode == 1 ? qvtreasury::GroupListMode::Pick : qvtreasury::GroupListMode::Manage),
      code_(code),
      db_(db),
      list_(new CBudgetGroupListCtrl(mode_, db, this)) {
  setWindowTitle(QStringLiteral("收、支、余、往来科目"));
  SetEnterMovesFocus(false);
  list_->setObjectName(QStringLiteral("1000"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(qvui::MakeOkCancelRow(this, 1).layout);
  resize(480, 380);
}

// The columns are set before the rows that fill them, and the selection comes last because it
// looks for the text of a row already listed. With an empty code_ no row is selected here.
void CBudgetSubtStructureDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  list_->Init();
  list_->SetSingleSelection(true);
  list_->InsertColumns({120, 320}, {"会计科目", "名称"});
  qvui::Guarded([this] { list_->Refill(); });
  if (!code_.empty()) list_->SelectItemByText(code_, false);
}

bool CBudgetSubtStructureDlg::SaveData() {
  // Managing, 确认 modifies the chosen row as Enter on it does (the list's Open), and
  // the list stays open for the next choice; 取消 closes it.
  if (mode_ == qvtreasury::GroupListMode::Manage) {
    list_->OnModify();
    return false;
  }
  const int row = list_->GetFirstSelected();
  if (!list_->IsCommandEnabled(qvlist::kCmdOpen) || row < 0 ||
      row >= static_cast<int>(list_->RowsShown().size()))
    return false;
  const std::string code = list_->RowsShown()[static_cast<std::size_t>(row)].code;
  // picked_ is set only after the account has passed this check, so a refusal leaves PickedCode()
  // unchanged.
  if (!qvtreasury::CanPickAccount(code, db_)) return false;
  picked_ = code;
  return true;
}

// ---- dialog 930 -------------------------------------------------------------------------------

CBudgetGroupDlg::CBudgetGroupDlg(bool isNew, const qvtreasury::BudgetGroupRow& row, CQvDatabase& db, QWidget* parent)
    : CPosDlg(kDialogId, parent),
      isNew_(isNew),
      row_(row),
      db_(db),
      extraBudgetary_(ExtraBudgetary()),
      account_(new CValidEdit(this)),
      name_(new QLineEdit(this)),
      pick_(new QPushButton(QStringLiteral("…"), this)),
      byUnit_(new QCheckBox(QStringLiteral("按单位核算"), this)),
      debit_(new QRadioButton(QStringLiteral("借"), this)),
      credit_(new QRadioButton(QStringLiteral("贷"), this)) {
  setWindowTitle(QStringLiteral("收、支、余、往来科目"));
  account_->setObjectName(QStringLiteral("1020"));
  name_->setObjectName(QStringLiteral("1019"));
  pick_->setObjectName(QStringLiteral("1021"));
  // A push button in a dialog is an auto-default button unless told otherwise, and Enter could
  // then open the chooser instead of confirming.
  pick_->setAutoDefault(false);
  byUnit_->setObjectName(QStringLiteral("1024"));
  debit_->setObjectName(QStringLiteral("1022"));
  credit_->setObjectName(QStringLiteral("1023"));
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("会计科目："), this), 0, 0);
  grid->addWidget(account_, 0, 1);
  grid->addWidget(pick_, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("名    称："), this), 1, 0);
  grid->addWidget(name_, 1, 1, 1, 2);
  grid->addWidget(byUnit_, 2, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("余额方向："), this), 3, 0);
  auto* directions = new QHBoxLayout;
  directions->addWidget(debit_);
  directions->addWidget(credit_);
  directions->addStretch(1);
  grid->addLayout(directions, 3, 1, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(qvui::MakeOkCancelRow(this, 1).layout);
  connect(pick_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { OnPick(); }); });
  // textEdited is raised by typing, not by setText(), so code that fills in the account itself has
  // to call ShowAccountName() too, as OnPick() does.
  connect(account_, &QLineEdit::textEdited, this, [this] { qvui::Guarded([this] { ShowAccountName(); }); });
}

void CBudgetGroupDlg::ShowAccountName() {
  if (!isNew_ && row_.kind != Kind::Group) return;
  // A name counts as typed when the field is enabled, not blank and different from the last name
  // this method put there. If the chart gave "A" and the person wrote "B", "B" stays; once he
  // empties the field, the next change of the account fills it again. A name set by DataExchange()
  // is not noted in shownName_, so in an enabled field it counts as typed too.
  if (name_->isEnabled() && !name_->text().trimmed().isEmpty() && name_->text() != Q(shownName_)) return;
  const std::string code = account_->text().trimmed().toStdString();
  std::string name;
  if (!code.empty()) {
    // A code that is not found leaves the name empty, which clears the name shown for the code
    // before it.
    CZwSubt account(1);
    account.KNO() = code;
    if (account.TryLoad(&db_, 0, false).Found()) name = account.NA();
  }
  shownName_ = name;
  name_->setText(Q(name));
}

void CBudgetGroupDlg::OnInitDialog() {
  CPosDlg::OnInitDialog();
  account_->SetMask("STRING 0123456789;-", 25);
  // A fixed row works on fixedValue_ alone and never loads edit_; a group row or a new structure
  // works on edit_. That is why the switches for name, direction and check box below test for a
  // fixed row before they rely on the group.
  const bool fixed = !isNew_ && row_.kind != Kind::Group;
  if (fixed) {
    setWindowTitle(Q("设置" + row_.name + " ..."));
    fixedValue_ = row_.code;
  } else if (!isNew_) {
    setWindowTitle(QStringLiteral("设置收、支、余、往来科目 ..."));
    // Every group from kSpecialGroup upwards is loaded as kSpecialGroup, with row_.code telling
    // which structure is meant: kSpecialGroup + 2 becomes kSpecialGroup, while a lower group keeps
    // its own number.
    const int group = row_.group >= CBudgetAccountItem::kSpecialGroup ? CBudgetAccountItem::kSpecialGroup : row_.group;
    qvui::Guarded([&] { edit_ = qvtreasury::LoadGroupEdit(group, row_.code, extraBudgetary_, db_); });
  } else {
    setWindowTitle(QStringLiteral("新增往来科目 ..."));
    edit_ = qvtreasury::NewSpecialStructure();
  }
  const int group = edit_.item.group;
  const bool special = !fixed && group >= CBudgetAccountItem::kSpecialGroup;
  // The account of an existing, linked structure is locked. It can be changed in a new structure,
  // in a group that loads as new, and in a fixed row, where it is the only value to edit.
  account_->setEnabled(edit_.isNew || fixed);
  pick_->setEnabled(edit_.isNew || fixed);
  name_->setEnabled(special);
  debit_->setEnabled(special);
  credit_->setEnabled(special);
  const bool box = !fixed && qvtreasury::ShowsCheckBox(group, extraBudgetary_);
  byUnit_->setVisible(box);
  byUnit_->setText(Q(qvtreasury::CheckBoxCaption(group)));
  // With hadBookRecords set the box stays visible and shows its state but can no longer be
  // switched.
  byUnit_->setEnabled(box && !edit_.hadBookRecords);
  // This must follow the loading above, since it copies the members into the controls.
  DataExchange(false);
}

bool CBudgetGroupDlg::DataExchange(bool toMembers) {
  const bool fixed = !isNew_ && row_.kind != Kind::Group;
  if (toMembers) {
    const std::string account = account_->text().trimmed().toStdString();
    // Only the account of a fixed row is read back; its name is display only.
    if (fixed) {
      fixedValue_ = account;
    } else {
      edit_.item.structure.KNO() = account;
      edit_.item.structure.NA() = name_->text().trimmed().toStdString();
      edit_.ticked = byUnit_->isChecked();
      edit_.debit = debit_->isChecked();
    }
  } else {
    account_->setText(Q(fixed ? fixedValue_ : edit_.item.structure.KNO()));
    name_->setText(Q(fixed ? row_.name : edit_.item.structure.NA()));
    byUnit_->setChecked(edit_.ticked);
    debit_->setChecked(edit_.debit);
    // Radio buttons with one parent exclude each other, and a checked one is released by checking
    // another, not by unchecking it. Setting both buttons therefore gives the right state
    // whichever was checked before.
    credit_->setChecked(!edit_.debit);
  }
  return true;
}

// Works on the members, not the controls, so DataExchange(true) has to run first. saved_ changes
// only after a save went through, because the list selects its row by it.
bool CBudgetGroupDlg::SaveData() {
  if (!isNew_ && row_.kind == Kind::Bearer) {
    if (!qvtreasury::SaveBearerUnit(fixedValue_, db_)) return false;
    saved_ = fixedValue_;
    return true;
  }
  if (!isNew_ && row_.kind == Kind::FiscalIncome) {
    qvtreasury::SaveFiscalIncomeAccount(fixedValue_, db_);
    saved_ = fixedValue_;
    return true;
  }
  if (!qvtreasury::SaveGroupEdit(edit_, extraBudgetary_, db_)) {
    account_->setFocus();
    return false;
  }
  saved_ = edit_.item.structure.KNO();
  return true;
}

void CBudgetGroupDlg::OnPick() {
  // Takes over the typed text first, so that the chooser starts from the account now in the field
  // and not from the one loaded.
  DataExchange(true);
  const bool fiscalIncome = !isNew_ && row_.kind == Kind::FiscalIncome;
  const bool fixed = !isNew_ && row_.kind != Kind::Group;
  if ((!fixed && edit_.isNew) || fiscalIncome) {
    // An account of the chart: a new structure's, a group's not linked yet (the dialog
    // works as new), or the local fiscal income account.
    qvacc::AccountChartSettings settings;
    settings.startCode = fiscalIncome ? fixedValue_ : edit_.item.structure.KNO();
    AccountChartResult result;
    if (!CAccountChartDlg::Pick(db_, settings, true, "", result, this) || result.pickedCode.empty()) return;
    account_->setText(Q(result.pickedCode));
    // On the fiscal income row this returns at once, so the row keeps its fixed name.
    ShowAccountName();
  } else if (row_.kind == Kind::Bearer) {
    // The table lists units with a leading "9" that the field does not show. With "01" in the
    // field the table starts at "901", and picking "902" puts "02" back; a pick shorter than two
    // characters has nothing after the prefix and is dropped.
    CSubAccountTableDlg dlg(db_, 1, "9" + fixedValue_, false, false, this);
    if (dlg.exec() != QDialog::Accepted || dlg.PickedCode().size() < 2) return;
    account_->setText(Q(dlg.PickedCode().substr(1)));
  }
}
