/*
 * Lists the multi-dimensional accounts with their structures and lets the user add, change, delete
 * or pick one. The list forwards its commands to the dialog, which checks them again with
 * IsCommandAllowed or MayEdit and then works through the structure logic. After each successful
 * change Reload rebuilds the rows from the database. CSubAccountAssignDlg edits a single account:
 * its DataExchange moves texts and indices to and from the SubAccountAssignLogic, and its SaveData
 * puts the focus on the field that stopped a save.
 */
#include "doubleentry/gui/sub_account_structure_dlg.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "accounting/gui/account_chart_dlg.h"
#include "doubleentry/ck_km.h"
#include "foundation/db/qv_database.h"
#include "foundation/lists/list_commands.h"
#include "ui/guarded.h"
#include "ui/list_menus.h"
#include "ui/ok_cancel_row.h"
#include "ui/qv_list_view.h"
#include "ui/ui_kit.h"
#include "ui/valid_edit.h"
#include "shell/qv_app.h"

using namespace qvlist;
using qvui::Q;
using qvui::S;

namespace {
// The single check behind New, Modify and Delete, and behind Open in mode 0, where Open means
// Modify.
bool MayEdit() { return HasModuleRight(1, "11"); }
}  // namespace

CSubAccountStructureList::CSubAccountStructureList(CSubAccountStructureDlg& owner, QWidget* parent)
    : CQvListCtrl(parent), owner_(owner) {}

void CSubAccountStructureList::CustomizeContextMenu(QMenu* menu) {
  // Cut, copy and paste are refused in IsCommandAllowed, so their entries go as well. actions()
  // returns a copy of the list, so removing an action does not disturb the loop.
  for (int id : {kCmdCut, kCmdCopy, kCmdPaste})
    for (QAction* action : menu->actions())
      if (action->data().toInt() == id) menu->removeAction(action);
}

// Also the precondition of ModifyStructure, DeleteSelected and picking: it guarantees exactly one
// selected row, which makes SelectedTexts().front() valid there. In mode 1 a user without the edit
// right can still open, since that only picks.
bool CSubAccountStructureList::IsCommandAllowed(int commandId) {
  const int selected = Logic().SelectedCount();
  switch (commandId) {
    case kCmdNew: return MayEdit();
    case kCmdOpen: return selected == 1 && (owner_.Mode() == 1 || MayEdit());
    case kCmdModify:
    case kCmdDelete: return selected == 1 && MayEdit();
    case kCmdCopy:
    case kCmdCut:
    case kCmdPaste: return false;
    default: return true;
  }
}

std::string CSubAccountStructureList::GetDatabaseName() { return owner_.Database().GetName(); }
void CSubAccountStructureList::OnNew() { qvui::Guarded([this] { owner_.NewStructure(); }); }
void CSubAccountStructureList::OnOpen() {
  qvui::Guarded([this] {
    if (owner_.Mode() == 0) owner_.ModifyStructure();
    else owner_.accept();
  });
}
void CSubAccountStructureList::OnModify() { qvui::Guarded([this] { owner_.ModifyStructure(); }); }
void CSubAccountStructureList::OnDelete() { qvui::Guarded([this] { owner_.DeleteSelected(); }); }

CSubAccountStructureDlg::CSubAccountStructureDlg(int mode, const std::string& accountCode, CQvDatabase& db,
                                                 QWidget* parent)
    : CQvDlg(kDialogId, parent), mode_(mode), db_(db) {
  setWindowTitle(QStringLiteral("设置子目结构"));
  // Until a pick succeeds, account_ carries just this code, which OnInitDialog uses to select the
  // starting row.
  account_.KNO() = accountCode;
  list_ = new CSubAccountStructureList(*this, this);
  list_->setObjectName(QStringLiteral("1000"));
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons.layout);
  resize(580, 360);
}

void CSubAccountStructureDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  list_->Init();
  AddListExtendedStyle(list_, kListGridLines | kListFullRowSelect);
  list_->SetSingleSelection(true);
  // Every column shows whole: the structure names up to five groups.
  list_->InsertColumns({90, 150, 220, 72}, {"会计科目", "名称", "子目结构", "余额方向"});
  qvui::Guarded([this] { Reload(account_.KNO()); });
}

// Rebuilds the whole list from the database. An empty `select` leaves the choice of row to the
// caller, as DeleteSelected needs.
void CSubAccountStructureDlg::Reload(const std::string& select) {
  list_->clear();
  for (const qvde::StructureRow& row : qvde::ListStructures(db_))
    list_->AppendRow({row.code, row.name, row.structure, row.direction});
  if (!select.empty()) list_->SelectItemByText(select, false);
}

// Keeps offering the assign dialog until it is cancelled, so several accounts can be set up in one
// go. The first round proposes the selected row's code, or nothing without a selection. Every
// round gets a fresh logic object, and the list is reloaded with the saved account selected.
void CSubAccountStructureDlg::NewStructure() {
  if (!MayEdit()) return;
  std::vector<std::string> selected = list_->Logic().SelectedTexts();
  std::string proposal = selected.empty() ? std::string() : selected.front();
  for (;;) {
    qvde::SubAccountAssignLogic logic(db_, true, proposal);
    logic.Start();
    CSubAccountAssignDlg dlg(logic, this);
    if (dlg.exec() != QDialog::Accepted) return;
    Reload(logic.accountCode);
    // The account just saved is multi-dimensional now: the next one starts empty.
    proposal.clear();
  }
}

void CSubAccountStructureDlg::ModifyStructure() {
  if (!list_->IsCommandAllowed(kCmdModify)) return;
  // A copy, because the code is needed again after the dialog, when Reload rebuilds the list.
  const std::string code = list_->Logic().SelectedTexts().front();
  qvde::SubAccountAssignLogic logic(db_, false, code);
  logic.Start();
  CSubAccountAssignDlg dlg(logic, this);
  if (dlg.exec() == QDialog::Accepted) Reload(code);
}

// Deletes the selected structure and keeps the selection near its place. The row index is taken
// first, because Reload clears the list. With five rows, deleting row 1 selects the new row 1;
// deleting row 4 leaves four rows, so row 3, now the last, is selected. An empty list gets no
// selection, and if DeleteStructure returns false the list stays as it is.
void CSubAccountStructureDlg::DeleteSelected() {
  if (!list_->IsCommandAllowed(kCmdDelete)) return;
  const int row = list_->Logic().FirstSelected();
  if (!qvde::DeleteStructure(list_->Logic().SelectedTexts().front(), db_)) return;
  Reload(std::string());
  const int count = list_->Logic().Rows().RowCount();
  if (count > 0) list_->Logic().SelectRow(row < count ? row : count - 1);
}

bool CSubAccountStructureDlg::SaveData() {
  // Managing, Enter on a row modifies it (the list's Open); the button closes.
  if (mode_ == 0) return true;
  if (!list_->IsCommandAllowed(kCmdOpen)) return false;
  // Loaded into a local first, so a failed load leaves account_ as it was.
  CZwSubt picked(CZwSubt::kAccounts);
  if (!picked.LoadMultiDimAccount(list_->Logic().SelectedTexts().front(), &db_)) return false;
  account_ = picked;
  return true;
}

// ---- the assign dialog ------------------------------------------------------------------

CSubAccountAssignDlg::CSubAccountAssignDlg(qvde::SubAccountAssignLogic& logic, QWidget* parent)
    : CPosDlg(kDialogId, parent), logic_(logic) {
  account_ = new CValidEdit(this);
  account_->setObjectName(QStringLiteral("1004"));
  auto* pick = new QPushButton(QStringLiteral("..."), this);
  pick->setAutoDefault(false);
  // Together with the disabled account edit in OnInitDialog, this fixes the account once it has a
  // structure; only a new entry may choose one.
  pick->setEnabled(logic_.IsNew());
  name_ = new QLabel(this);
  summary_ = new CValidEdit(this);
  summary_->setObjectName(QStringLiteral("1200"));
  // Both radio buttons have the same parent, so Qt keeps them exclusive without a button group,
  // and DataExchange needs to read only the credit one.
  debit_ = new QRadioButton(QStringLiteral("借"), this);
  credit_ = new QRadioButton(QStringLiteral("贷"), this);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("&K.会计科目："), this), 0, 0);
  grid->addWidget(account_, 0, 1);
  grid->addWidget(pick, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("&M.名    称："), this), 1, 0);
  grid->addWidget(name_, 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("&H.在汇总账套中对应的科目："), this), 2, 0);
  grid->addWidget(summary_, 2, 1, 1, 2);
  auto* directions = new QHBoxLayout;
  directions->addWidget(debit_);
  directions->addWidget(credit_);
  grid->addWidget(new QLabel(QStringLiteral("&Y.余额方向："), this), 3, 0);
  grid->addLayout(directions, 3, 1);
  auto* placesLabel = new QLabel(QStringLiteral("&W.位置     科目组"), this);
  grid->addWidget(placesLabel, 4, 0, 1, 3);
  entries_ = qvde::DimensionComboEntries(logic_.Database());
  // One row per dimension, below the heading in grid row 4. For i = 4 the edit is named "1104",
  // the combo box "1011", and both go into grid row 9.
  for (int i = 0; i < 5; ++i) {
    auto* position = new CValidEdit(this);
    position->setObjectName(QString::number(1100 + i));
    auto* group = new QComboBox(this);
    group->setObjectName(QString::number(1007 + i));
    positions_[static_cast<std::size_t>(i)] = position;
    groups_[static_cast<std::size_t>(i)] = group;
    grid->addWidget(position, 5 + i, 0);
    grid->addWidget(group, 5 + i, 1, 1, 2);
  }
  placesLabel->setBuddy(positions_[0]);  // the head of the rows below: Alt+W to the first
  // textChanged also fires for setText, so the name follows a code taken from the account chart as
  // well as a typed one.
  connect(account_, &QLineEdit::textChanged, this, [this] {
    logic_.accountCode = S(account_->text());
    name_->setText(Q(logic_.AccountName()));
  });
  connect(pick, &QPushButton::clicked, this, [this] {
    qvui::Guarded([this] {
      // Brings the logic up to date with the edits, so the chart opens at the code now typed.
      // Cancelling the chart leaves the code alone.
      DataExchange(true);
      qvacc::AccountChartSettings settings;
      settings.kind = 2;
      settings.startCode = logic_.accountCode;
      AccountChartResult result;
      if (CAccountChartDlg::Pick(logic_.Database(), settings, true, std::string(), result, this)) {
        logic_.accountCode = result.pickedCode;
        account_->setText(Q(logic_.accountCode));
      }
      account_->setFocus();
    });
  });
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons.layout);
}

void CSubAccountAssignDlg::OnInitDialog() {
  CPosDlg::OnInitDialog();
  setWindowTitle(Q(logic_.Caption()));
  account_->SetMask("STRING 0123456789-", 25);
  summary_->SetMask("STRING 0123456789-", 25);
  account_->setEnabled(logic_.IsNew());
  for (int i = 0; i < 5; ++i) {
    const auto d = static_cast<std::size_t>(i);
    positions_[d]->SetMask("STRING DIGIT", 1);
    // The blank entry takes index 0 and stands for no group, so the captions start at 1: three
    // captions give indices 1 to 3. A dimension beyond the end of entries_ offers just the blank.
    groups_[d]->addItem(QString());
    if (d < entries_.size())
      for (const std::string& caption : entries_[d]) groups_[d]->addItem(Q(caption));
    positions_[d]->setEnabled(logic_.PositionEditable(i));
    groups_[d]->setEnabled(logic_.GroupEditable());
  }
  // Has to follow the loop above, as setCurrentIndex can select only entries that already exist.
  DataExchange(false);
  // With an empty code the edit's text does not change and textChanged stays silent, so the name
  // is set here in any case.
  name_->setText(Q(logic_.AccountName()));
}

bool CSubAccountAssignDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    logic_.accountCode = S(account_->text());
    logic_.summaryAccount = S(summary_->text());
    logic_.credit = credit_->isChecked();
    for (std::size_t d = 0; d < 5; ++d) {
      logic_.positions[d] = S(positions_[d]->text());
      // A combo box without a selection reports -1, which becomes 0, the blank entry.
      logic_.groupIndex[d] = std::max(0, groups_[d]->currentIndex());
    }
  } else {
    account_->setText(Q(logic_.accountCode));
    summary_->setText(Q(logic_.summaryAccount));
    debit_->setChecked(!logic_.credit);
    credit_->setChecked(logic_.credit);
    for (std::size_t d = 0; d < 5; ++d) {
      positions_[d]->setText(Q(logic_.positions[d]));
      groups_[d]->setCurrentIndex(logic_.groupIndex[d]);
    }
  }
  return true;
}

bool CSubAccountAssignDlg::SaveData() {
  const bool saved = logic_.Save();
  if (saved) return true;
  // Used as an index only for Position and Group, so for those two the dimension must lie between
  // 0 and 4. Account and None ignore it.
  const auto d = static_cast<std::size_t>(logic_.FocusDimension());
  switch (logic_.FocusField()) {
    case qvde::AssignField::Account: account_->setFocus(); break;
    case qvde::AssignField::Position: positions_[d]->setFocus(); break;
    case qvde::AssignField::Group: groups_[d]->setFocus(); break;
    case qvde::AssignField::None: break;
  }
  return false;
}
