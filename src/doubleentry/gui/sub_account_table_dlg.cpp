/*
 * Shows the sub-account items of a group with their parent, level length and totals, and lets the
 * user browse, edit or pick them. The dialog derives from SubAccountTableLogic, so buttons, combo
 * boxes and list pass their commands to inherited methods, and the shared `state` supplies what is
 * drawn. ShowRows and ShowControls put that state on the screen, and the Run methods open the
 * dialogs for one item or group. While the code itself fills the combo boxes, filling_ makes the
 * group, length and month handlers ignore their signals.
 */
#include "doubleentry/gui/sub_account_table_dlg.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "docframe/command_list.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/gui/sub_account_group_dlg.h"
#include "doubleentry/gui/sub_account_item_dlg.h"
#include "foundation/db/qv_database.h"
#include "foundation/lists/list_commands.h"
#include "foundation/text_helpers.h"
#include "ui/folder_dlg.h"
#include "ui/guarded.h"
#include "ui/list_menus.h"
#include "ui/qv_list_view.h"
#include "ui/ui_kit.h"
#include "ui/wait_box.h"

using namespace qvlist;
using qvui::Q;
using qvui::S;

// ---- the list -------------------------------------------------------------------------

CSubAccountListCtrl::CSubAccountListCtrl(CSubAccountTableDlg& owner, QWidget* parent)
    : CCodeLogicListCtrl(owner, parent), owner_(owner) {}

// The owner describes its entries in a plain command list, and this turns them into menu entries
// in the same order, each with Cut as its reference entry.
void CSubAccountListCtrl::CustomizeContextMenu(QMenu* menu) {
  docframe::CommandList extra;
  owner_.CustomizeMenu(extra, 0);
  for (const docframe::CommandItem& item : extra.Items()) {
    if (item.separator)
      qvui::InsertMenuSeparator(menu, kCmdCut);
    else
      qvui::InsertMenuCommand(menu, kCmdCut, item.id, Q(item.text));
  }
}

// Activating a row takes the same route as accept(), so OnOk decides what it means.
void CSubAccountListCtrl::OnActivate(bool) {
  qvui::Guarded([&] { owner_.OnOk(); });
}

// ---- the dialog ------------------------------------------------------------------------

CSubAccountTableDlg::CSubAccountTableDlg(CQvDatabase& db, int pickMode, const std::string& initialCode,
                                         bool groupSelectable, bool unitData, QWidget* parent)
    : CQvDlg(kDialogId, parent), SubAccountTableLogic(db, pickMode, initialCode, groupSelectable, unitData) {
  SetEnterMovesFocus(false);
  setWindowTitle(QStringLiteral("多维子目科目表"));
  list_ = new CSubAccountListCtrl(*this, this);
  list_->setObjectName(QStringLiteral("1000"));
  // Gives the logic access to the list, which it needs before OnInitDialog calls Initialise.
  AttachCodeList(&list_->Logic());
  groups_ = new QComboBox(this);
  groups_->setObjectName(QStringLiteral("1006"));
  lengths_ = new QComboBox(this);
  lengths_->setObjectName(QStringLiteral("1007"));
  parent_ = new QLineEdit(this);
  parent_->setReadOnly(true);
  parent_->setObjectName(QStringLiteral("1001"));
  monthLabel_ = new QLabel(QStringLiteral("&T.月份："), this);
  months_ = new QComboBox(this);
  months_->setObjectName(QStringLiteral("1107"));
  monthLabel_->setBuddy(months_);
  choices_ = new QComboBox(this);
  choices_->setObjectName(QStringLiteral("1109"));

  auto* top = new QGridLayout;
  auto* groupLabel = new QLabel(QStringLiteral("&P.子目组："), this);
  groupLabel->setBuddy(groups_);
  auto* lengthLabel = new QLabel(QStringLiteral("&L.当前组子目级长："), this);
  lengthLabel->setBuddy(lengths_);
  auto* parentLabel = new QLabel(QStringLiteral("&F.父科目："), this);
  parentLabel->setBuddy(parent_);
  top->addWidget(groupLabel, 0, 0);
  top->addWidget(groups_, 0, 1);
  top->addWidget(lengthLabel, 0, 2);
  top->addWidget(lengths_, 0, 3);
  top->addWidget(new QLabel(QStringLiteral("位"), this), 0, 4);
  top->addWidget(parentLabel, 1, 0);
  top->addWidget(parent_, 1, 1, 1, 2);
  top->addWidget(monthLabel_, 1, 3);
  top->addWidget(months_, 1, 4);
  // Occupies the same cells as the month label and month list. OnInitDialog shows those by
  // state.unitData and this one by state.choiceList.
  top->addWidget(choices_, 1, 3, 1, 2);

  new_ = new QPushButton(QStringLiteral("&A.新增"), this);
  modify_ = new QPushButton(QStringLiteral("&M.修改"), this);
  delete_ = new QPushButton(QStringLiteral("&D.删除"), this);
  groupName_ = new QPushButton(QStringLiteral("子目组名"), this);
  open_ = new QPushButton(QStringLiteral("&O.打开"), this);
  close_ = new QPushButton(QStringLiteral("&X.关闭"), this);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {new_, modify_, delete_, groupName_, open_, close_}) {
    // An auto-default button takes over Enter while it has the focus; switching this off leaves
    // Enter to the Open button.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  open_->setDefault(true);
  // Open has no clicked handler among those below, since it is handed to the base dialog as its OK
  // button.
  SetOkButton(open_);
  buttons->addStretch(1);

  totalRow_ = new QWidget(this);
  auto* total = new QHBoxLayout(totalRow_);
  total->setContentsMargins(0, 0, 0, 0);
  totalDirection_ = new QLabel(totalRow_);
  totalDirection_->setObjectName(QStringLiteral("1025"));
  totalAmount_ = new QLabel(totalRow_);
  totalAmount_->setObjectName(QStringLiteral("1026"));
  total->addStretch(1);
  total->addWidget(new QLabel(QStringLiteral("年初余额合计："), totalRow_));
  total->addWidget(totalDirection_);
  total->addWidget(totalAmount_);

  // Builds a click handler for a command. The returned lambda holds `command` by value, because
  // run has long returned when the click arrives.
  auto run = [this](int command) {
    return [this, command] { qvui::Guarded([&] { RunCommand(command); }); };
  };
  connect(new_, &QPushButton::clicked, this, run(kCmdNew));
  // UpdateButtons looks only at the edit right, so Modify and Delete can be clicked with no
  // suitable row selected. Both therefore ask IsCodeListCommandEnabled at the moment of the click.
  connect(modify_, &QPushButton::clicked, this, [this] {
    qvui::Guarded([this] {
      if (IsCodeListCommandEnabled(kCmdModify)) RunCommand(kCmdModify);
    });
  });
  connect(delete_, &QPushButton::clicked, this, [this] {
    qvui::Guarded([this] {
      if (IsCodeListCommandEnabled(kCmdDelete)) RunCommand(kCmdDelete);
    });
  });
  connect(groupName_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { EditGroup(); }); });
  connect(close_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { BackOrClose(); }); });
  connect(groups_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (!filling_) qvui::Guarded([&] { ChangeGroup(index); });
  });
  connect(lengths_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (filling_) return;
    bool changed = false;
    qvui::Guarded([&] { changed = ChangeLevelLength(index); });
    // After a refused or failed change the combo box still shows the length the user picked, so
    // the controls are redrawn with the one in force.
    if (!changed) ShowControls();
  });
  connect(months_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (!filling_) qvui::Guarded([&] { ChangeMonth(index); });
  });
  connect(choices_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    // Entries are matched by position, so the combo box must be filled in the order of
    // state.choiceEntries, as OnInitDialog does. The choice is only recorded here.
    if (index >= 0 && index < static_cast<int>(state.choiceEntries.size()))
      state.chosenChoice = state.choiceEntries[static_cast<std::size_t>(index)];
  });
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });

  auto* body = new QHBoxLayout;
  body->addWidget(list_, 1);
  body->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(body, 1);
  layout->addWidget(totalRow_);
  resize(660, 420);
}

void CSubAccountTableDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  list_->Init();
  AddListExtendedStyle(list_, kListGridLines | kListFullRowSelect);
  filling_ = true;
  // Everything below reads `state`, so it has to wait for Initialise. On failure the dialog ends
  // through done(), because reject() is overridden and would ask BackOrClose.
  if (!qvui::Guarded([this] { Initialise(); })) {
    filling_ = false;
    done(QDialog::Rejected);
    return;
  }
  const bool unitData = state.unitData;
  monthLabel_->setVisible(unitData);
  months_->setVisible(unitData);
  if (unitData) {
    // The index counts from 0 while the captions count from 1: monthIndex 2 shows "03".
    for (int m = 1; m <= 12; ++m) months_->addItem(Q(FormatString("%02d", m)));
    months_->setCurrentIndex(state.monthIndex);
  }
  choices_->setVisible(state.choiceList);
  if (state.choiceList) {
    choices_->setPlaceholderText(QStringLiteral("选择科目"));
    for (const std::string& entry : state.choiceEntries) choices_->addItem(Q(entry));
    const auto at = std::find(state.choiceEntries.begin(), state.choiceEntries.end(), state.chosenChoice);
    // If the recorded choice is not among the entries, index -1 selects nothing and the
    // placeholder text appears.
    choices_->setCurrentIndex(at == state.choiceEntries.end() ? -1
                                                              : static_cast<int>(at - state.choiceEntries.begin()));
  }
  // A negative balancePosition means there is no total to show, so the whole row disappears.
  totalRow_->setVisible(state.balancePosition >= 0);
  FillGroups();
  groups_->setEnabled(state.groupSelectable);
  groupName_->setEnabled(state.editRight);
  filling_ = false;
  ShowControls();
  UpdateButtons();
  list_->setFocus();
}

// Rebuilds the group list and selects the current group again. Callers set filling_ around it.
void CSubAccountTableDlg::FillGroups() {
  groups_->clear();
  for (const std::string& caption : qvde::GroupComboEntries(*Database())) groups_->addItem(Q(caption));
  groups_->setCurrentIndex(state.group);
}

void CSubAccountTableDlg::UpdateButtons() {
  new_->setEnabled(state.editRight);
  modify_->setEnabled(state.editRight);
  delete_->setEnabled(state.editRight);
}

// Does nothing, as ShowRows inserts the columns together with the rows each time.
void CSubAccountTableDlg::SetupColumns() {}

// Replaces columns and rows together, so the cells of Rows() must follow the order of Columns().
// The totals are set on every call, even while their row is hidden.
void CSubAccountTableDlg::ShowRows() {
  std::vector<int> widths;
  std::vector<std::string> headings;
  for (const qvde::ItemColumn& c : Columns()) {
    widths.push_back(c.width);
    headings.push_back(c.heading);
  }
  list_->clear();
  list_->InsertColumns(widths, headings);
  for (const auto& row : Rows()) list_->AppendRow(row);
  totalDirection_->setText(Q(state.totalDirection));
  totalAmount_->setText(Q(state.totalAmount));
}

void CSubAccountTableDlg::ShowControls() {
  // The old value is restored at the end, so a call made while filling_ is already set does not
  // clear it too early.
  const bool was = filling_;
  filling_ = true;
  parent_->setText(Q(ParentText()));
  close_->setText(Q(CloseButtonText()));
  lengths_->clear();
  for (int n : LengthChoices()) lengths_->addItem(QString::number(n));
  // ShownLength() is a position among the choices, not a number of digits: with choices 2, 3 and
  // 4, position 1 shows 3. Without choices nothing is selected and the box is disabled.
  lengths_->setCurrentIndex(LengthChoices().empty() ? -1 : ShownLength());
  lengths_->setEnabled(LengthEditable() && !LengthChoices().empty());
  // The group list is empty until FillGroups has run, and then there is nothing to select.
  if (groups_->count() > 0) groups_->setCurrentIndex(state.group);
  filling_ = was;
}

// Does not close the dialog itself: OnOk decides, and EndDialog does the closing. reject() works
// the same way with BackOrClose.
void CSubAccountTableDlg::accept() {
  qvui::Guarded([this] { OnOk(); });
}

void CSubAccountTableDlg::reject() {
  qvui::Guarded([this] { BackOrClose(); });
}

// Calls done() directly, because accept() and reject() lead back into the logic and would not
// simply close the window.
void CSubAccountTableDlg::EndDialog(bool ok) { done(ok ? QDialog::Accepted : QDialog::Rejected); }

bool CSubAccountTableDlg::RunItemDialog(qvde::SubAccountItemLogic& item) {
  CSubAccountItemDlg dlg(item, this);
  const int result = dlg.exec();
  // The item dialog has rejected itself in this case, so the caller gets false while this table
  // closes too. done() only ends the dialog and does not delete it, so returning from here still
  // works.
  if (dlg.LevelsChanged()) EndDialog(false);
  return result == QDialog::Accepted;
}

bool CSubAccountTableDlg::RunGroupDialog(qvde::SubAccountGroupLogic& group) {
  CSubAccountGroupDlg dlg(group, this);
  if (dlg.exec() != QDialog::Accepted) return false;
  // The group's caption may have changed, so the list is read again, with filling_ set to keep the
  // group handler quiet.
  filling_ = true;
  FillGroups();
  filling_ = false;
  return true;
}

// `folder` is both the starting folder and the result. Cancel leaves it untouched, and accepting
// with no folder chosen also counts as false.
bool CSubAccountTableDlg::ChooseFolder(std::string& folder) {
  CFolderDlg dlg(folder, this);
  if (dlg.exec() != QDialog::Accepted) return false;
  folder = dlg.GetFolder();
  return !folder.empty();
}

void CSubAccountTableDlg::ShowWait(bool shown) {
  if (shown) {
    // At most one wait box exists: showing again replaces the old one, and deleting a null pointer
    // does nothing. Resetting wait_ to null after hiding lets a second hide pass without effect.
    delete wait_;
    wait_ = new CWaitBox;
    wait_->Show();
  } else if (wait_ != nullptr) {
    wait_->Hide();
    delete wait_;
    wait_ = nullptr;
  }
}
