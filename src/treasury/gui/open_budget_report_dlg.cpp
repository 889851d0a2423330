/*
 * Lets the user choose the conditions of the budget accounting report and hands them back only
 * once they pass the checks. The constructor builds the controls, OnInitDialog fills the
 * department list and shows the given conditions, and UpdateControls then enables what applies,
 * again after each user change that can affect it. SaveData reads the controls through
 * FromControls, has the list choices checked and replaces params_, which the installed callback
 * copies to its caller after an accepted run. InstallReportWindows registers that callback and a
 * similar one for the payment list.
 */
#include "treasury/gui/open_budget_report_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/dates.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "indicators/budget_account_item.h"
#include "treasury/bk_sheet_doc.h"
#include "treasury/gui/open_payment_list_dlg.h"
#include "treasury/zb_rpt_doc.h"
#include "shell/qv_app.h"
#include "treasury/zys_data_type.h"
#include "ui/ok_cancel_row.h"

using qvui::Q;
using qvui::S;

namespace {

// Entries keep their order, so a combo index equals the position in the vector. An empty vector
// gives an empty list, as for the department, which OnInitDialog fills later.
QComboBox* List(QWidget* parent, const char* id, const std::vector<std::string>& entries) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(id));
  for (const std::string& e : entries) list->addItem(Q(e));
  return list;
}

// Takes up to 15 characters out of digits, * and ?. The pattern also matches empty text, so the
// field may stay blank. The edit is the validator's parent and deletes it.
QLineEdit* CodeEdit(QWidget* parent, const char* id) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(id));
  edit->setMaxLength(15);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9*?]*")), edit));
  return edit;
}

}  // namespace

// The dialog works on its own copy of the conditions, so the caller's stay unchanged until it
// reads Params(). The database is kept by reference and must outlive the dialog.
COpenBudgetReportDlg::COpenBudgetReportDlg(const qvtreasury::BudgetReportParams& params, bool extraBudgetary,
                                           CQvDatabase& db, QWidget* parent)
    : CQvDlg(kDialogId, parent), params_(params), extraBudgetary_(extraBudgetary), db_(db) {
  setWindowTitle(QStringLiteral("打开报表"));
  std::vector<std::string> months;
  FillMonthCombo(months, false);
  month_ = List(this, "1050", months);
  selection_ = List(this, "1051", qvtreasury::ReportSelectionEntries(extraBudgetary));
  department_ = List(this, "1052", {});
  unit_ = CodeEdit(this, "1053");
  unitButton_ = new QPushButton(QStringLiteral("…"), this);
  unitButton_->setObjectName(QStringLiteral("1054"));
  item_ = CodeEdit(this, "1055");
  itemButton_ = new QPushButton(QStringLiteral("…"), this);
  itemButton_->setObjectName(QStringLiteral("1056"));
  index_ = List(this, "1057", qvtreasury::ReportIndexEntries());
  own_ = new QCheckBox(QStringLiteral("&1.本账单据凭证"), this);
  own_->setObjectName(QStringLiteral("1058"));
  lower_ = new QCheckBox(QStringLiteral("&2.下级单位报表"), this);
  lower_->setObjectName(QStringLiteral("1059"));
  level_ = List(this, "1060", qvtreasury::ReportLevelEntries());
  amountUnit_ = List(this, "1061", qvtreasury::ReportAmountUnitEntries());
  unreviewed_ = new QCheckBox(QStringLiteral("&F.包含未核单据、凭证"), this);
  unreviewed_->setObjectName(QStringLiteral("1062"));
  // An autoDefault button becomes the default one while it has the focus; switching that off keeps
  // Enter on the open button.
  for (QPushButton* b : {unitButton_, itemButton_}) {
    b->setAutoDefault(false);
    b->setFixedWidth(28);
  }

  auto* grid = new QGridLayout;
  int row = 0;
  // A given button shares the grid cell with its field. The buddy lets the & key of the caption
  // move the focus to the field. The row counter is captured by reference, so the order of the
  // calls is the order on screen.
  auto add = [&](const QString& label, QWidget* field, QWidget* button = nullptr) {
    auto* caption = new QLabel(label, this);
    caption->setBuddy(field);
    grid->addWidget(caption, row, 0);
    if (button == nullptr) {
      grid->addWidget(field, row, 1);
    } else {
      auto* line = new QHBoxLayout;
      line->addWidget(field);
      line->addWidget(button);
      grid->addLayout(line, row, 1);
    }
    ++row;
  };
  add(QStringLiteral("月份："), month_);
  add(QStringLiteral("&A.收支项目："), selection_);
  add(QStringLiteral("&D.业务部门："), department_);
  add(QStringLiteral("单位："), unit_, unitButton_);
  add(QStringLiteral("科目："), item_, itemButton_);
  add(QStringLiteral("&C.索 引 栏："), index_);
  add(QStringLiteral("&J.科目级次："), level_);
  add(QStringLiteral("&E.金额单位："), amountUnit_);
  auto* checks = new QVBoxLayout;
  checks->addWidget(own_);
  checks->addWidget(lower_);
  checks->addWidget(unreviewed_);

  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setText(QStringLiteral("&O.打开"));
  buttons.ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(checks);
  layout->addLayout(buttons.layout);

  // activated and clicked fire on user action only, so UpdateControls can set combos and checks
  // itself without being called again from here.
  connect(selection_, qOverload<int>(&QComboBox::activated), this, [this] { UpdateControls(); });
  connect(index_, qOverload<int>(&QComboBox::activated), this, [this] { UpdateControls(); });
  connect(department_, qOverload<int>(&QComboBox::activated), this, [this] { UpdateControls(); });
  connect(own_, &QCheckBox::clicked, this, [this] { UpdateControls(); });
  connect(lower_, &QCheckBox::clicked, this, [this] { UpdateControls(); });
  connect(unitButton_, &QPushButton::clicked, this, [this] { OnPickUnit(); });
  connect(itemButton_, &QPushButton::clicked, this, [this] { OnPickItem(); });
}

void COpenBudgetReportDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  std::vector<std::string> departments;
  qvind::FillDepartmentCombo(departments, db_);
  department_->clear();
  // The blank first entry means no department and shifts the list by one: departments[i] sits at
  // combo index i + 1.
  department_->addItem(QString());
  int chosen = 0;
  for (std::size_t i = 0; i < departments.size(); ++i) {
    department_->addItem(Q(departments[i]));
    // The stored code is compared with the start of each entry, and the first match wins because
    // chosen is then no longer 0. A match at i = 1 selects index 2; no match leaves the blank
    // entry.
    if (!params_.department.empty() && departments[i].compare(0, params_.department.size(), params_.department) == 0 &&
        chosen == 0)
      chosen = static_cast<int>(i) + 1;
  }
  department_->setCurrentIndex(chosen);
  // Months count from 1 and combo indexes from 0, so month "03" selects index 2.
  month_->setCurrentIndex(TextToInt(params_.month, 1) - 1);
  // The selection list varies in length with the kind of data, so a stored index may lie past its
  // end. With four entries a stored 6 becomes 3.
  selection_->setCurrentIndex(std::min(params_.selection, selection_->count() - 1));
  unit_->setText(Q(params_.unit));
  item_->setText(Q(params_.item));
  index_->setCurrentIndex(params_.index);
  own_->setChecked(params_.own);
  lower_->setChecked(params_.lower);
  level_->setCurrentIndex(params_.level);
  amountUnit_->setCurrentIndex(params_.amountUnit);
  unreviewed_->setChecked(params_.unreviewed);
  // Must come after all values are set, since the enabling is worked out from what the controls
  // show.
  UpdateControls();
}

// Starts from params_, so month, level and amount unit keep their former values here; SaveData
// passes those three through ApplyReportChoices instead. A combo without a choice has index -1,
// which is read as 0 for selection and index column.
qvtreasury::BudgetReportParams COpenBudgetReportDlg::FromControls() const {
  qvtreasury::BudgetReportParams p = params_;
  p.selection = std::max(0, selection_->currentIndex());
  p.index = std::max(0, index_->currentIndex());
  p.department.clear();
  if (department_->currentIndex() > 0) {
    const std::string entry = S(department_->currentText());
    // The code is the text before the first space: "02 abc" gives "02". Without a space find
    // returns npos and the whole entry is taken.
    p.department = entry.substr(0, entry.find(' '));
  }
  p.unit = S(unit_->text());
  p.item = S(item_->text());
  p.own = own_->isChecked();
  p.lower = lower_->isChecked();
  p.unreviewed = unreviewed_->isChecked();
  return p;
}

// Works on a temporary copy, so params_ does not change while the user is still choosing. Of the
// values in that copy only own is written back to the controls.
void COpenBudgetReportDlg::UpdateControls() {
  qvtreasury::BudgetReportParams p = FromControls();
  const qvtreasury::ReportControls c = qvtreasury::UpdateReportControls(p);
  department_->setEnabled(c.department);
  // A disabled department or lower-unit check is also cleared, so FromControls cannot pick up a
  // choice that no longer applies. The item text is kept when its field is disabled.
  if (!c.department) department_->setCurrentIndex(0);
  item_->setEnabled(c.item);
  itemButton_->setEnabled(c.item);
  lower_->setEnabled(c.lower);
  if (!c.lower) lower_->setChecked(false);
  level_->setEnabled(c.level);
  own_->setChecked(p.own);
}

bool COpenBudgetReportDlg::SaveData() {
  qvtreasury::BudgetReportParams p = FromControls();
  qvtreasury::ReportChoices choices;
  // The raw indexes go in, unlike the clamped ones of FromControls, so a missing choice stays
  // visible as -1 to the check.
  choices.month = month_->currentIndex();
  choices.selection = selection_->currentIndex();
  choices.index = index_->currentIndex();
  // A disabled level list still has a current index; -1 reports that no level was chosen from it.
  choices.level = level_->isEnabled() ? level_->currentIndex() : -1;
  choices.amountUnit = amountUnit_->currentIndex();
  const std::string message = qvtreasury::ApplyReportChoices(choices, p);
  if (!message.empty()) {
    ShowMessage(message, MessageIcon::Error);
    QWidget* focus = month_;
    // The field is found by comparing the message text, so these strings must equal those of
    // ApplyReportChoices exactly. A message that matches none of them puts the focus on the month.
    if (message == "未选择索引栏！") focus = index_;
    if (message == "未选择科目级次！") focus = level_;
    if (message == "未选择金额单位！") focus = amountUnit_;
    focus->setFocus();
    return false;
  }
  (void)qvtreasury::UpdateReportControls(p);
  // Reached only when the checks pass; a refused attempt leaves the earlier conditions in place.
  params_ = p;
  return true;
}

void COpenBudgetReportDlg::OnPickUnit() {
  // Unit codes carry a leading "9" in the chooser that the edit does not show: "0101" goes in as
  // "90101", and a picked "90102" comes back as "0102".
  CSubAccountTableDlg dlg(db_, 2, "9" + S(unit_->text()), false, false, this);
  if (dlg.exec() != QDialog::Accepted) return;
  const std::string code = dlg.PickedCode();
  // A picked code of one character or none has nothing after the prefix and empties the field.
  unit_->setText(Q(code.size() > 1 ? code.substr(1) : std::string()));
  unit_->setFocus();
}

void COpenBudgetReportDlg::OnPickItem() {
  const int selection = selection_->currentIndex();
  // The first four selections have no item table to choose from, and the subtraction below would
  // turn negative for them.
  if (selection < 4) return;
  // The table prefix follows from the selection: 4 gives "0", 5 gives "1". With selection 5 and
  // item "201" the chooser starts from "1201"; the first character is dropped again from the
  // picked code.
  CSubAccountTableDlg dlg(db_, 2, std::to_string(selection - 4) + S(item_->text()), false, false, this);
  if (dlg.exec() != QDialog::Accepted) return;
  const std::string code = dlg.PickedCode();
  item_->setText(Q(code.size() > 1 ? code.substr(1) : std::string()));
  item_->setFocus();
}

// Each callback runs its dialog modally on the stack and writes to the caller's conditions only
// after acceptance. Returning false tells the caller that the user cancelled and nothing changed.
void qvtreasury::gui::InstallReportWindows() {
  qvtreasury::InstallPaymentListClasses();
  qvtreasury::InstallBudgetReportClasses();
  qvtreasury::InstallPaymentListDialog([](CQvDatabase& db, qvtreasury::PaymentListConditions& conditions) {
    COpenPaymentListDlg dlg(conditions, db, QApplication::activeWindow());
    if (dlg.exec() != QDialog::Accepted) return false;
    conditions = dlg.Conditions();
    return true;
  });
  qvtreasury::InstallBudgetReportDialog([](CQvDatabase& db, qvtreasury::BudgetReportParams& params) {
    // HasApp() is tested first so that GetApp() is not called without an application; in that case
    // the ordinary selection list is used.
    const bool ywd = HasApp() && CZysDataType::IsYwdVariant(GetApp().GetDataFileExtension());
    COpenBudgetReportDlg dlg(params, ywd, db, QApplication::activeWindow());
    if (dlg.exec() != QDialog::Accepted) return false;
    params = dlg.Params();
    return true;
  });
}
