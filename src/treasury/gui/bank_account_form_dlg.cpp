/*
 * Builds the entry form and the filter form of a bank account on a common base that owns the
 * shared controls, their grid rows and the unit lookup. Both forms keep their values in an entry
 * structure: DataExchange(true) reads the controls into it, the qvtreasury rules work on it, and
 * DataExchange(false) shows it again, after which enabling and looked-up names are refreshed. The
 * constructors only create and lay out the controls; masks, phrases and combo entries come in
 * OnInitDialog, and combo indexes can be set only after that. The entry form also marks values
 * carried over from the previous account, so that typing replaces them.
 */
#include "treasury/gui/bank_account_form_dlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/gui/account_chart_dlg.h"
#include "accounting/voucher_rules.h"
#include "accounting/zw_subt.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "ui/guarded.h"
#include "ui/ok_cancel_row.h"
#include "ui/phrase_combo.h"
#include "ui/ui_kit.h"
#include "ui/valid_edit.h"

namespace {

using qvui::Named;
using qvui::Q;
using qvui::S;

// Clearing first keeps a repeated call from doubling the entries. An entry's combo index equals
// its position in the vector, which the stored kind and method indexes rely on.
void FillCombo(QComboBox* combo, const std::vector<std::string>& entries) {
  combo->clear();
  for (const std::string& e : entries) combo->addItem(Q(e));
}

}  // namespace

// ---- proposed values ----------------------------------------------------------------------

namespace qvtreasury::gui {

// The mark is dropped on textEdited, which reports typing but not setText, so DataExchange can
// write a field without ending its proposal. The handler searches by the edit pointer instead of
// keeping a reference to the Field, because a later push_back may move the vector's elements.
void ProposedFields::Watch(QLineEdit* edit, QWidget* focus) {
  fields_.push_back({edit, focus});
  focus->installEventFilter(this);
  connect(edit, &QLineEdit::textEdited, this, [this, edit] {
    for (Field& f : fields_)
      if (f.edit == edit) f.proposed = false;
  });
}

// Sets the mark of every field anew: a field that is empty now loses an earlier mark, and one
// typed into before is a proposal again if it still shows text.
void ProposedFields::ProposeShownValues() {
  for (Field& f : fields_) f.proposed = !f.edit->text().isEmpty();
}

bool ProposedFields::IsProposed(const QLineEdit* edit) const {
  for (const Field& f : fields_)
    if (f.edit == edit) return f.proposed;
  return false;
}

// Only observes the focus change; the event goes on to the base filter, so the widget handles it
// as usual.
bool ProposedFields::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    for (const Field& f : fields_) {
      if (f.focus != watched || !f.proposed) continue;
      // After the click that brought the focus has placed the caret.
      QPointer<QLineEdit> edit = f.edit;
      // Queued, so the selection is made once the current event has been handled; selecting at
      // once would be undone by the click placing the caret. By then the edit may be gone or the
      // focus elsewhere, hence both tests. For a combo's line edit, hasFocus() answers for the
      // combo, its focus proxy.
      QMetaObject::invokeMethod(
          this, [edit] { if (edit && edit->hasFocus()) edit->selectAll(); }, Qt::QueuedConnection);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qvtreasury::gui

// ---- shared ---------------------------------------------------------------------------------

CBankAccountFormDlg::CBankAccountFormDlg(int dialogId, CQvDatabase& db, QWidget* parent)
    : CQvDlg(dialogId, parent),
      db_(db),
      grid_(new QGridLayout),
      kind_(Named(new QComboBox(this), qvtreasury::kKindCombo)),
      unit_(Named(new CValidEdit(this), qvtreasury::kUnitEdit)),
      unitButton_(Named(new QPushButton(QStringLiteral("…"), this), qvtreasury::kUnitButton)),
      unitName_(Named(new QLineEdit(this), qvtreasury::kUnitName)),
      nature_(Named(new CPhraseCombo(this), qvtreasury::kNatureCombo)),
      bank_(Named(new CPhraseCombo(this), qvtreasury::kBankCombo)),
      open_(Named(new CValidEdit(this), qvtreasury::kOpenDateEdit)),
      close_(Named(new CValidEdit(this), qvtreasury::kCloseDateEdit)),
      method_(Named(new QComboBox(this), qvtreasury::kMethodCombo)) {
  // Push buttons in a dialog are auto-default, so without this Enter could press the picker button
  // instead of OK.
  unitButton_->setAutoDefault(false);
  unitName_->setReadOnly(true);
  // The name is only looked up, so the Tab order passes it by.
  unitName_->setFocusPolicy(Qt::NoFocus);
  nature_->setEditable(true);
  bank_->setEditable(true);
  connect(unitButton_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { OnPickUnit(); }); });
  // Only typing arrives here. Code that fills the unit by setText, such as the picker or
  // DataExchange, has to refresh the name itself.
  connect(unit_, &QLineEdit::textEdited, this, [this] { qvui::Guarded([this] { RefreshUnitName(); }); });
}

void CBankAccountFormDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  unit_->SetMask("STRING DIGIT", 15);
  open_->SetMask("STRING DIGIT", 8);
  close_->SetMask("STRING DIGIT", 8);
  nature_->Init(1, 9281, &db_);
  bank_->Init(1, 9282, &db_);
  // lineEdit() is null for a combo that is not editable, so this depends on the setEditable calls
  // in the constructor.
  nature_->lineEdit()->setMaxLength(80);
  bank_->lineEdit()->setMaxLength(80);
  FillCombo(method_, CBankAccountRecord::GetPaymentMethods());
}

// Finds the control by its object name, which must be the control number in decimal. Returns null
// and leaves the focus where it is if no child has that name.
QWidget* CBankAccountFormDlg::Focus(int control) const {
  QWidget* widget = findChild<QWidget*>(QString::number(control));
  if (widget != nullptr) widget->setFocus();
  return widget;
}

// The field holds the unit code without the leading "9" of its stored form: 0102 in the field is
// looked up as 90102. A blank or unknown code empties the name, so no name of an earlier code
// stays beside it.
void CBankAccountFormDlg::RefreshUnitName() {
  const std::string code = S(unit_->text().trimmed());
  std::string name;
  if (!code.empty()) {
    CCkKm unit;
    unit.KNO = "9" + code;
    if (unit.Select(db_, 0) > 0) name = unit.NA;
  }
  unitName_->setText(Q(name));
}

void CBankAccountFormDlg::OnPickUnit() {
  CSubAccountTableDlg dlg(db_, 1, "9" + S(unit_->text().trimmed()), false, false, this);
  if (dlg.exec() == QDialog::Accepted) {
    const std::string picked = dlg.PickedCode();
    // Drops the leading "9" again: a pick of 90102 puts 0102 in the field. A pick of one character
    // has no code behind the digit and leaves the field as it was.
    if (picked.size() > 1) unit_->setText(Q(picked.substr(1)));
  }
  // setText does not emit textEdited, so the name would otherwise stay that of the old code.
  RefreshUnitName();
  unit_->setFocus();
}

QLabel* CBankAccountFormDlg::Caption(const char* text) { return new QLabel(QString::fromUtf8(text), this); }

// The last widget of each row advances `row`, so the result is the next free row: the entry form
// starts at 1, below its code, and gets 5 back; the filter starts at 0 and gets 4.
int CBankAccountFormDlg::AddKindToBankRows(int row) {
  grid_->addWidget(Caption("类    别："), row, 0);
  grid_->addWidget(kind_, row++, 1);
  grid_->addWidget(Caption("单    位："), row, 0);
  grid_->addWidget(unit_, row, 1);
  grid_->addWidget(unitButton_, row, 2);
  grid_->addWidget(unitName_, row++, 3);
  grid_->addWidget(Caption("资金性质："), row, 0);
  grid_->addWidget(nature_, row++, 1, 1, 3);
  grid_->addWidget(Caption("开 户 行："), row, 0);
  grid_->addWidget(bank_, row++, 1, 1, 3);
  return row;
}

// Takes three rows: the filter passes 4 and puts its check boxes in row 7, the entry form passes 8
// and puts the account in row 11.
int CBankAccountFormDlg::AddDateAndMethodRows(int row) {
  grid_->addWidget(Caption("开户时间："), row, 0);
  grid_->addWidget(open_, row, 1);
  grid_->addWidget(Caption("（如20260101）"), row++, 2, 1, 2);
  grid_->addWidget(Caption("销户时间："), row, 0);
  grid_->addWidget(close_, row, 1);
  grid_->addWidget(Caption("（如20260101）"), row++, 2, 1, 2);
  grid_->addWidget(Caption("受款方式："), row, 0);
  grid_->addWidget(method_, row++, 1);
  return row;
}

// Reads the kind through the virtual KindOfEntry(), because the two forms number their combo
// entries differently. A result of -1, the filter's empty first entry, also keeps the unit
// enabled.
void CBankAccountFormDlg::ApplyEnabling() {
  const int kind = KindOfEntry();
  const bool unit = kind < CBankAccountRecord::kFiscal;
  // Emptied as well as disabled, since DataExchange(true) reads disabled fields too and would
  // otherwise keep a unit that the kind does not have.
  if (!unit) {
    unit_->clear();
    unitName_->clear();
  }
  unit_->setEnabled(unit);
  unitButton_->setEnabled(unit);
  method_->setEnabled(qvtreasury::MethodEnabled(kind));
}

// ---- dialog 928 -------------------------------------------------------------------------------

CBankAccountEditDlg::CBankAccountEditDlg(bool isNew, const std::string& code, CQvDatabase& db, QWidget* parent)
    : CBankAccountFormDlg(kDialogId, db, parent),
      isNew_(isNew),
      storedCode_(code),
      code_(Named(new CValidEdit(this), qvtreasury::kCodeEdit)),
      bankNo_(Named(new CValidEdit(this), qvtreasury::kBankNoEdit)),
      holder_(Named(new CValidEdit(this), qvtreasury::kHolderEdit)),
      address_(Named(new CPhraseCombo(this), qvtreasury::kAddressCombo)),
      account_(Named(new CValidEdit(this), qvtreasury::kAccountEdit)),
      accountButton_(Named(new QPushButton(QStringLiteral("…"), this), qvtreasury::kAccountButton)),
      accountName_(Named(new QLineEdit(this), qvtreasury::kAccountName)),
      proposed_(new qvtreasury::gui::ProposedFields(this)) {
  setWindowTitle(QStringLiteral("设置银行账户"));
  address_->setEditable(true);
  accountButton_->setAutoDefault(false);
  accountName_->setReadOnly(true);
  accountName_->setFocusPolicy(Qt::NoFocus);
  int row = 0;
  grid_->addWidget(Caption("代    码："), row, 0);
  grid_->addWidget(code_, row++, 1);
  row = AddKindToBankRows(row);
  grid_->addWidget(Caption("账    号："), row, 0);
  grid_->addWidget(bankNo_, row++, 1, 1, 3);
  grid_->addWidget(Caption("户    名："), row, 0);
  grid_->addWidget(holder_, row++, 1, 1, 3);
  grid_->addWidget(Caption("行    址："), row, 0);
  grid_->addWidget(address_, row++, 1, 1, 3);
  row = AddDateAndMethodRows(row);
  grid_->addWidget(Caption("对应科目："), row, 0);
  grid_->addWidget(account_, row, 1);
  grid_->addWidget(accountButton_, row, 2);
  grid_->addWidget(accountName_, row++, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid_);
  layout->addLayout(qvui::MakeOkCancelRow(this, 1).layout);

  // The casts give the braced list one element type, without which the loop could not deduce it.
  for (QLineEdit* edit : {static_cast<QLineEdit*>(code_), static_cast<QLineEdit*>(unit_),
                          static_cast<QLineEdit*>(bankNo_), static_cast<QLineEdit*>(holder_),
                          static_cast<QLineEdit*>(open_), static_cast<QLineEdit*>(close_),
                          static_cast<QLineEdit*>(account_)})
    proposed_->Watch(edit, edit);
  // For these the text is in the line edit but the focus goes to the combo, so the two are watched
  // as separate widgets.
  for (QComboBox* combo : {static_cast<QComboBox*>(nature_), static_cast<QComboBox*>(bank_),
                           static_cast<QComboBox*>(address_)})
    proposed_->Watch(combo->lineEdit(), combo);
  connect(accountButton_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { OnPickAccount(); }); });
  connect(account_, &QLineEdit::textEdited, this, [this] { qvui::Guarded([this] { OnAccountCodeChange(); }); });
  // activated reports only a choice made by the user, so the setCurrentIndex in
  // DataExchange(false) does not call OnKindCloseUp again.
  connect(kind_, qOverload<int>(&QComboBox::activated), this, [this] { qvui::Guarded([this] { OnKindCloseUp(); }); });
}

void CBankAccountEditDlg::OnInitDialog() {
  CBankAccountFormDlg::OnInitDialog();
  code_->SetMask("STRING DIGIT", 4);
  bankNo_->SetMask("MDBSTRING", 80);
  holder_->SetMask("MDBSTRING", 80);
  account_->SetMask("CLASSNOSTRING");
  address_->Init(1, 9283, &db_);
  address_->lineEdit()->setMaxLength(40);
  // Without the empty first entry the combo index is itself the kind, as KindOfEntry() returns it
  // here.
  FillCombo(kind_, CBankAccountRecord::KindEntries(false));
}

// Runs again each time the same dialog object is shown, which is how the next new account gets a
// fresh start while entry_ still holds the values of the last one.
void CBankAccountEditDlg::showEvent(QShowEvent* e) {
  CBankAccountFormDlg::showEvent(e);
  qvui::Guarded([this] { Start(); });
}

void CBankAccountEditDlg::Start() {
  setWindowTitle(isNew_ ? QStringLiteral("新增资金账户") : QStringLiteral("修改资金账户"));
  // If the entry cannot be started, the form still shows the code it was asked for.
  if (!qvtreasury::StartBankAccountEntry(isNew_, storedCode_, db_, entry_)) entry_.account.KNO = storedCode_;
  // The order matters: ApplyEnabling reads the kind just shown and empties the fields it rules
  // out, and only then are names looked up for the codes that remain.
  DataExchange(false);
  ApplyEnabling();
  OnAccountCodeChange();
  RefreshUnitName();
  // A new account starts from the previous one's values: each is a proposal that what is
  // typed replaces.
  if (isNew_) proposed_->ProposeShownValues();
  // Selected directly and not left to the proposal filter: no FocusIn comes if the field already
  // has the focus, and nothing is marked as a proposal when an existing account is modified.
  code_->setFocus();
  code_->selectAll();
}

int CBankAccountEditDlg::KindOfEntry() const { return kind_->currentIndex(); }

// Extends the base rule to the account and its picker. The account is emptied when the kind has
// none, for the same reason as the unit.
void CBankAccountEditDlg::ApplyEnabling() {
  CBankAccountFormDlg::ApplyEnabling();
  const bool account = qvtreasury::AccountEnabled(KindOfEntry());
  if (!account) {
    account_->clear();
    accountName_->clear();
  }
  account_->setEnabled(account);
  accountButton_->setEnabled(account);
}

void CBankAccountEditDlg::OnKindCloseUp() {
  // Everything typed so far has to be in entry_ first, because the write-back below overwrites all
  // the controls with it.
  DataExchange(true);
  qvtreasury::ApplyKindToEntry(entry_);
  DataExchange(false);
  ApplyEnabling();
  RefreshUnitName();
}

// Text is trimmed on the way in, and the unit stays without its leading "9". Nothing is checked
// here and the result is true both ways; a refusal comes from SaveData.
bool CBankAccountEditDlg::DataExchange(bool toMembers) {
  CBankAccountRecord& a = entry_.account;
  if (toMembers) {
    a.KNO = S(code_->text().trimmed());
    entry_.unitCode = S(unit_->text().trimmed());
    a.NA = S(nature_->currentText().trimmed());
    a.BkNa = S(bank_->currentText().trimmed());
    a.BkNo = S(bankNo_->text().trimmed());
    a.BkHa = S(holder_->text().trimmed());
    a.BkAdr = S(address_->currentText().trimmed());
    a.T0 = S(open_->text().trimmed());
    a.T1 = S(close_->text().trimmed());
    a.KKO = S(account_->text().trimmed());
    entry_.kindIndex = kind_->currentIndex();
    entry_.methodIndex = method_->currentIndex();
  } else {
    code_->setText(Q(a.KNO));
    unit_->setText(Q(entry_.unitCode));
    nature_->setEditText(Q(a.NA));
    bank_->setEditText(Q(a.BkNa));
    bankNo_->setText(Q(a.BkNo));
    holder_->setText(Q(a.BkHa));
    address_->setEditText(Q(a.BkAdr));
    open_->setText(Q(a.T0));
    close_->setText(Q(a.T1));
    account_->setText(Q(a.KKO));
    kind_->setCurrentIndex(entry_.kindIndex);
    method_->setCurrentIndex(entry_.methodIndex);
  }
  return true;
}

// Saves entry_, not the controls, so DataExchange(true) must have run before. A refusal names the
// control to correct, which gets the focus, and storedCode_ stays unchanged.
bool CBankAccountEditDlg::SaveData() {
  const qvtreasury::BankFormResult result =
      qvtreasury::SaveBankAccountEntry(entry_, isNew_, storedCode_, qvacc::FileYear(db_), db_);
  if (!result.saved) {
    Focus(result.focus);
    return false;
  }
  // The code itself can be edited, so from here on the account has to be found under the code just
  // saved.
  storedCode_ = entry_.account.KNO;
  DataExchange(false);
  return true;
}

void CBankAccountEditDlg::OnAccountCodeChange() {
  std::string name;
  const std::string code = S(account_->text().trimmed());
  if (!code.empty()) {
    CZwSubt account(CZwSubt::kAccounts);
    account.KNO() = code;
    std::vector<std::string> codes, names;
    // A failed lookup shows nothing, whatever it may have left in `name`.
    if (account.GetNamePath(&db_, name, codes, names) <= 0) name.clear();
  }
  accountName_->setText(Q(name));
}

void CBankAccountEditDlg::OnPickAccount() {
  qvacc::AccountChartSettings settings;
  settings.startCode = S(account_->text().trimmed());
  settings.query = true;
  AccountChartResult result;
  // Cancelling, or accepting without a code, leaves the field and its name as they were.
  if (!CAccountChartDlg::Pick(db_, settings, true, "", result, this) || result.pickedCode.empty()) return;
  account_->setText(Q(result.pickedCode));
  OnAccountCodeChange();
  account_->setFocus();
}

// ---- dialog 929 -------------------------------------------------------------------------------

CBankAccountFilterDlg::CBankAccountFilterDlg(const qvtreasury::BankFilterEntry& entry, CQvDatabase& db,
                                             QWidget* parent)
    : CBankAccountFormDlg(kDialogId, db, parent),
      entry_(entry),
      inUse_(Named(new QCheckBox(QStringLiteral("在使用"), this), qvtreasury::kInUseCheck)),
      closed_(Named(new QCheckBox(QStringLiteral("已销户"), this), qvtreasury::kClosedCheck)) {
  setWindowTitle(QStringLiteral("打开银行账户表"));
  // The entry form leaves this setting alone; only the filter turns it off.
  SetEnterMovesFocus(false);
  int row = 0;
  row = AddKindToBankRows(row);
  row = AddDateAndMethodRows(row);
  grid_->addWidget(inUse_, row, 1);
  grid_->addWidget(closed_, row++, 2, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid_);
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setText(QStringLiteral("&O.打开"));
  buttons.cancel->setText(QStringLiteral("&X.关闭"));
  layout->addLayout(buttons.layout);

  // clicked is emitted for the user's click but not for setChecked, so the write-back in
  // OnFilterChange does not start it again.
  connect(inUse_, &QCheckBox::clicked, this, [this] { OnFilterChange(); });
  connect(closed_, &QCheckBox::clicked, this, [this] { OnFilterChange(); });
  connect(kind_, qOverload<int>(&QComboBox::activated), this, [this] { OnFilterChange(); });
}

void CBankAccountFilterDlg::OnInitDialog() {
  CBankAccountFormDlg::OnInitDialog();
  // Puts an empty choice before the methods filled in by the base, so method 0 stands at index 1.
  // It has to be there before DataExchange(false), because methodIndex counts it.
  method_->insertItem(0, QString());
  FillCombo(kind_, CBankAccountRecord::KindEntries(true));
  DataExchange(false);
  qvui::Guarded([this] { RefreshUnitName(); });
  ApplyEnabling();
}

// Undoes the shift of the empty first entry: index 0 gives -1 for no kind, index 1 gives kind 0.
int CBankAccountFilterDlg::KindOfEntry() const { return kind_->currentIndex() - 1; }

void CBankAccountFilterDlg::ApplyEnabling() {
  CBankAccountFormDlg::ApplyEnabling();
  // Accounts in use are not searched by closing date. This is asked again after each click, as
  // OnFilterChange ends in ApplyEnabling.
  close_->setEnabled(!inUse_->isChecked());
}

void CBankAccountFilterDlg::OnFilterChange() {
  // Kept before DataExchange overwrites them: if "in use" has just been ticked, the rule sees
  // false here and true in entry_, and so can tell which box changed.
  const bool inUseBefore = entry_.inUse;
  const bool closedBefore = entry_.closed;
  DataExchange(true);
  qvtreasury::ApplyFilterChange(entry_, inUseBefore, closedBefore);
  DataExchange(false);
  ApplyEnabling();
  qvui::Guarded([this] { RefreshUnitName(); });
}

bool CBankAccountFilterDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    entry_.unitCode = S(unit_->text().trimmed());
    // A combo without a current entry reports -1, which becomes 0, the empty first entry.
    entry_.kindIndex = std::max(0, kind_->currentIndex());
    entry_.methodIndex = std::max(0, method_->currentIndex());
    entry_.nature = S(nature_->currentText().trimmed());
    entry_.bankName = S(bank_->currentText().trimmed());
    entry_.openPrefix = S(open_->text().trimmed());
    entry_.closePrefix = S(close_->text().trimmed());
    entry_.inUse = inUse_->isChecked();
    entry_.closed = closed_->isChecked();
  } else {
    unit_->setText(Q(entry_.unitCode));
    kind_->setCurrentIndex(entry_.kindIndex);
    method_->setCurrentIndex(entry_.methodIndex);
    nature_->setEditText(Q(entry_.nature));
    bank_->setEditText(Q(entry_.bankName));
    open_->setText(Q(entry_.openPrefix));
    close_->setText(Q(entry_.closePrefix));
    inUse_->setChecked(entry_.inUse);
    closed_->setChecked(entry_.closed);
  }
  return true;
}
