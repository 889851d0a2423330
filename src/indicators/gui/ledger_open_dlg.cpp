/*
 * Asks with which conditions an indicator ledger is to be opened, through two dialogs on a common
 * base. The caller's conditions are copied in, the account and unit are edited as short texts
 * without their leading group digit, and SaveData puts the full codes together again. DataExchange
 * moves values between controls and members; handlers first read the controls, then change
 * members, then write back, so that text typed in the meantime is not lost. InstallLedgerWindows
 * registers the function that picks the dialog by ledger number and hands the result back only
 * after OK.
 */
#include "indicators/gui/ledger_open_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "doubleentry/level_lookup.h"
#include "foundation/interface_services.h"
#include "indicators/budget_account_item.h"
#include "indicators/dept_budget_hooks.h"
#include "ui/ok_cancel_row.h"
#include "ui/valid_edit.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The order matters, because categories are turned into groups by list position. An empty first
// entry shifts them by one: 基金预算支出 is at 1 without it and at 2 with it.
constexpr const char* kCategories[] = {"一般预算支出", "基金预算支出", "其他项目"};
// Indexed by the ledger number, 0 to 2.
constexpr const char* kLedgerNames[] = {"指标总账", "上级指标账", "本级待分指标账"};
constexpr int kDepartmentGroup = 8;

// "50101" becomes "0101". The size test also keeps substr(1) away from an empty string, where it
// would throw.
std::string WithoutGroup(const std::string& code) { return code.size() > 1 ? code.substr(1) : std::string(); }

QPushButton* PickButton(QWidget* parent, const char* id) {
  auto* button = new QPushButton(QStringLiteral("…"), parent);
  button->setObjectName(QString::fromLatin1(id));
  // Keeps Enter for the dialog's default button when the picker has the focus.
  button->setAutoDefault(false);
  button->setFixedWidth(28);
  return button;
}

}  // namespace

// ---- CLedgerOpenDlg ------------------------------------------------------------------

CLedgerOpenDlg::CLedgerOpenDlg(int dialogId, CQvDatabase& db, const qvind::LedgerConditions& conditions,
                               QWidget* parent)
    : CQvDlg(dialogId, parent), db_(db), conditions_(conditions), accountText_(WithoutGroup(conditions.account)) {
  category_ = new QComboBox(this);
  category_->setObjectName(QStringLiteral("1002"));
  account_ = new CValidEdit(this);
  account_->setObjectName(QStringLiteral("1012"));
  pickAccount_ = PickButton(this, "1011");
  // activated comes only from the user's choice, so filling the list in code does not run the
  // handler.
  connect(category_, &QComboBox::activated, this, [this] { OnCategoryCloseUp(); });
  connect(pickAccount_, &QPushButton::clicked, this, [this] { OnPickAccount(); });
}

// Selects by conditions_.group, so that has to be set beforehand. GetGroup must translate with the
// same kind of list as is passed here.
void CLedgerOpenDlg::FillCategories(qvind::CategoryList list) {
  category_->clear();
  if (list == qvind::CategoryList::WithEmptyEntry) category_->addItem(QString());
  for (const char* name : kCategories) category_->addItem(Q(name));
  category_->setCurrentIndex(qvind::CategoryIndexOfGroup(list, conditions_.group));
}

// Uses rows 0 and 1; the derived dialogs add their own controls from row 2 on and put the grid
// into their layout.
QGridLayout* CLedgerOpenDlg::CategoryAndAccountGrid() {
  auto* grid = new QGridLayout;
  AddCaption(grid, "&L.类    别：", category_, 0);
  grid->addWidget(category_, 0, 1, 1, 2);
  AddCaption(grid, "&K.科    目：", account_, 1);
  grid->addWidget(account_, 1, 1);
  grid->addWidget(pickAccount_, 1, 2);
  return grid;
}

void CLedgerOpenDlg::AddCaption(QGridLayout* grid, const char* text, QWidget* buddy, int row) {
  auto* caption = new QLabel(QString::fromUtf8(text), this);
  caption->setBuddy(buddy);
  grid->addWidget(caption, row, 0);
}

// Fits a list filled with the empty entry. The dialog without that entry overrides this, and the
// shared handlers reach the right version through the virtual call.
int CLedgerOpenDlg::GetGroup() const {
  return qvind::GroupOfCategoryIndex(qvind::CategoryList::WithEmptyEntry, category_->currentIndex());
}

void CLedgerOpenDlg::UpdateAccountControls() {
  account_->SetMask("STRING DIGIT", 15);
  const bool group = GetGroup() >= 0;
  // Member and edit are both emptied, so neither direction of DataExchange can bring the old
  // account back.
  if (!group) {
    accountText_.clear();
    account_->clear();
  }
  account_->setEnabled(group);
  pickAccount_->setEnabled(group);
}

void CLedgerOpenDlg::OnCategoryCloseUp() {
  // Read first, or the write-back at the end would replace a freshly typed account with the old
  // text. Changing from one category to another keeps the account text; only the empty choice
  // drops it.
  DataExchange(true);
  conditions_.group = GetGroup();
  UpdateAccountControls();
  DataExchange(false);
}

void CLedgerOpenDlg::OnPickAccount() {
  DataExchange(true);
  const int group = GetGroup();
  if (group < 0) return;
  std::string picked;
  // The picker starts from the full code: group 4 and text "101" give "4101". The answer loses its
  // first character again, so a group has to be one digit, and a result shorter than two
  // characters has no account in it.
  if (!qvind::PickSubAccountItem(db_, 2, std::to_string(group) + accountText_, picked) || picked.size() < 2) return;
  accountText_ = picked.substr(1);
  account_->setText(Q(accountText_));
  account_->setFocus();
}

// The part of OK used by dialog 926. A missing category is accepted, so FullAccountCode can be
// called with group -1.
bool CLedgerOpenDlg::SaveData() {
  DataExchange(true);
  conditions_.group = GetGroup();
  conditions_.account = qvind::FullAccountCode(conditions_.group, accountText_);
  return true;
}

// ---- dialog 926 -------------------------------------------------------------------

CIndicatorLedgerOpenDlg::CIndicatorLedgerOpenDlg(int ledger, CQvDatabase& db,
                                                 const qvind::LedgerConditions& conditions, QWidget* parent)
    : CLedgerOpenDlg(kDialogId, db, conditions, parent), ledger_(ledger) {
  department_ = new QComboBox(this);
  department_->setObjectName(QStringLiteral("1005"));
  allocations_ = new QCheckBox(QStringLiteral("&F.含分配业务"), this);
  allocations_->setObjectName(QStringLiteral("1010"));

  QGridLayout* grid = CategoryAndAccountGrid();
  AddCaption(grid, "&B.业务部门：", department_, 2);
  grid->addWidget(department_, 2, 1, 1, 2);
  grid->addWidget(allocations_, 3, 1, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  const qvui::OkCancelRow row = qvui::MakeOkCancelRow(this, 1);
  row.ok->setText(QStringLiteral("&O.打开"));
  row.ok->setDefault(true);
  row.cancel->setText(QStringLiteral("&X.关闭"));
  layout->addLayout(row.layout);
}

void CIndicatorLedgerOpenDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  // Any other ledger number gets the title and box state of ledger 0, which also keeps the index
  // within kLedgerNames.
  const int ledger = ledger_ >= 0 && ledger_ <= 2 ? ledger_ : 0;
  setWindowTitle(QStringLiteral("打开") + Q(kLedgerNames[ledger]));
  // Has to come before DataExchange, which ticks the box only if it is enabled.
  allocations_->setEnabled(ledger != 0);
  FillCategories(qvind::CategoryList::WithEmptyEntry);
  std::vector<std::string> items;
  qvind::FillDepartmentCombo(items, db_);
  department_->clear();
  department_->addItem(QString());
  // The list is searched for the code without its group digit: "801" looks for the first item that
  // starts with "01".
  const std::string remembered = WithoutGroup(conditions_.department);
  // 0 is the empty entry and also means "nothing found yet", as real items start at position 1.
  int selected = 0;
  for (const std::string& item : items) {
    department_->addItem(Q(item));
    if (selected == 0 && !remembered.empty() && item.compare(0, remembered.size(), remembered) == 0)
      selected = department_->count() - 1;
  }
  department_->setCurrentIndex(selected);
  DataExchange(false);
  // Runs after the account text has been put in, and empties it again if no category is selected.
  UpdateAccountControls();
}

bool CIndicatorLedgerOpenDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    accountText_ = account_->text().trimmed().toStdString();
    // A disabled box counts as not ticked, so ledger 0 gives false whatever flag was passed in.
    conditions_.flag = allocations_->isEnabled() && allocations_->isChecked();
  } else {
    account_->setText(Q(accountText_));
    allocations_->setChecked(conditions_.flag && allocations_->isEnabled());
  }
  return true;
}

bool CIndicatorLedgerOpenDlg::SaveData() {
  // The base call also runs this class's DataExchange, which fetches the account and the flag;
  // only the department is left to read.
  CLedgerOpenDlg::SaveData();
  const int index = department_->currentIndex();
  // Position 0 is the empty entry and -1 no selection; both mean no department.
  conditions_.department =
      index <= 0 ? std::string()
                 : qvind::FullDepartmentCode(department_->currentText().toStdString(),
                                             qvde::GetSubAccountLevelLength(kDepartmentGroup, 0));
  return true;
}

// ---- dialog 935 -------------------------------------------------------------------

CThreeColumnLedgerOpenDlg::CThreeColumnLedgerOpenDlg(CQvDatabase& db, const qvind::LedgerConditions& conditions,
                                                     QWidget* parent)
    : CLedgerOpenDlg(kDialogId, db, conditions, parent), unitText_(WithoutGroup(conditions.unit)) {
  setWindowTitle(QStringLiteral("打开三栏式指标账"));
  unit_ = new CValidEdit(this);
  unit_->setObjectName(QStringLiteral("1013"));
  pickUnit_ = PickButton(this, "1014");
  // Captions, ids and the flags table in DataExchange share one order: allocated, superior, own
  // level.
  const char* captions[] = {"&0.已分指标", "&1.上级待分", "&2.本级待分"};
  const char* ids[] = {"1059", "1061", "1062"};
  for (int k = 0; k < 3; ++k) {
    classes_[k] = new QCheckBox(QString::fromUtf8(captions[k]), this);
    classes_[k]->setObjectName(QString::fromLatin1(ids[k]));
  }
  QGridLayout* grid = CategoryAndAccountGrid();
  AddCaption(grid, "&D.单    位：", unit_, 2);
  grid->addWidget(unit_, 2, 1);
  grid->addWidget(pickUnit_, 2, 2);
  auto* boxes = new QHBoxLayout;
  for (QCheckBox* box : classes_) boxes->addWidget(box);
  grid->addLayout(boxes, 3, 0, 1, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  const qvui::OkCancelRow row = qvui::MakeOkCancelRow(this, 1);
  row.ok->setText(QStringLiteral("&O.打开"));
  row.ok->setDefault(true);
  row.cancel->setText(QStringLiteral("&X.关闭"));
  layout->addLayout(row.layout);
  // textChanged also follows setText, so OnChangeUnit can be entered again from DataExchange.
  connect(unit_, &QLineEdit::textChanged, this, [this] { OnChangeUnit(); });
  connect(pickUnit_, &QPushButton::clicked, this, [this] { OnPickUnit(); });
}

int CThreeColumnLedgerOpenDlg::GetGroup() const {
  return qvind::GroupOfCategoryIndex(qvind::CategoryList::WithoutEmptyEntry, category_->currentIndex());
}

void CThreeColumnLedgerOpenDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  FillCategories(qvind::CategoryList::WithoutEmptyEntry);
  UpdateAccountControls();
  unit_->SetMask("STRING DIGIT", 15);
  DataExchange(false);
  // Called directly because an empty unit leaves the edit unchanged and sends no signal.
  OnChangeUnit();
}

bool CThreeColumnLedgerOpenDlg::DataExchange(bool toMembers) {
  bool* flags[] = {&conditions_.allocated, &conditions_.superior, &conditions_.ownLevel};
  if (toMembers) {
    accountText_ = account_->text().trimmed().toStdString();
    unitText_ = unit_->text().trimmed().toStdString();
    for (int k = 0; k < 3; ++k) *flags[k] = classes_[k]->isChecked();
  } else {
    account_->setText(Q(accountText_));
    for (int k = 0; k < 3; ++k) classes_[k]->setChecked(*flags[k]);
    // Last: a changed unit text runs OnChangeUnit, which takes the boxes' states.
    if (unit_->text().toStdString() != unitText_) unit_->setText(Q(unitText_));
  }
  return true;
}

void CThreeColumnLedgerOpenDlg::OnChangeUnit() {
  DataExchange(true);
  const bool unit = !unitText_.empty();
  // The two ticks are dropped for good: emptying the unit later enables the boxes but does not
  // tick them again.
  if (unit) conditions_.superior = conditions_.ownLevel = false;
  classes_[1]->setEnabled(!unit);
  classes_[2]->setEnabled(!unit);
  // May call this method once more through textChanged. If the edit held "12 ", unitText_ is "12",
  // the edit is set to that, and the nested call then finds both equal and ends the chain.
  DataExchange(false);
}

void CThreeColumnLedgerOpenDlg::OnPickUnit() {
  DataExchange(true);
  std::string picked;
  // "9" is the leading group digit of units, put in front for the picker and taken off its answer.
  if (!qvind::PickSubAccountItem(db_, 2, "9" + unitText_, picked) || picked.size() < 2) return;
  unitText_ = picked.substr(1);
  unit_->setText(Q(unitText_));
  // setText sends no signal when the same unit is picked again; this call applies the unit rule
  // either way.
  OnChangeUnit();
  unit_->setFocus();
}

// Does not call the base version: group, account and unit are stored only after the choice has
// been accepted.
bool CThreeColumnLedgerOpenDlg::SaveData() {
  DataExchange(true);
  const int group = GetGroup();
  const qvind::ThreeColumnVerdict verdict =
      qvind::CheckThreeColumnChoice(group, conditions_.allocated, conditions_.superior, conditions_.ownLevel);
  if (verdict != qvind::ThreeColumnVerdict::Accepted) {
    ShowMessage(qvind::ThreeColumnRefusal(verdict), MessageIcon::Error);
    if (verdict == qvind::ThreeColumnVerdict::NoCategory)
      category_->setFocus();
    else
      classes_[0]->setFocus();
    return false;
  }
  conditions_.group = group;
  conditions_.account = qvind::FullAccountCode(group, accountText_);
  // "0101" becomes "90101", while an empty unit stays empty instead of turning into a bare "9".
  conditions_.unit = unitText_.empty() ? std::string() : "9" + unitText_;
  return true;
}

void qvind::gui::InstallLedgerWindows() {
  qvind::InstallLedgerOpenDialog([](int ledger, CQvDatabase& db, qvind::LedgerConditions& conditions) {
    // Ledger 6 is the three-column ledger; every other number goes to dialog 926.
    if (ledger == 6) {
      CThreeColumnLedgerOpenDlg dlg(db, conditions, QApplication::activeWindow());
      if (dlg.exec() != QDialog::Accepted) return false;
      conditions = dlg.Conditions();
      return true;
    }
    CIndicatorLedgerOpenDlg dlg(ledger, db, conditions, QApplication::activeWindow());
    if (dlg.exec() != QDialog::Accepted) return false;
    // Copied only after OK, so cancelling leaves the caller's conditions as they were.
    conditions = dlg.Conditions();
    return true;
  });
}
