/*
 * Edits the conditions of a sub-account ledger: the account and dimension codes from the common
 * dialog, plus a month range and the page and column options. OnInitDialog copies the caller's
 * conditions into the logic and the widgets, and SaveData copies them back once the logic has
 * accepted the input. The account, codes, months and column choice pass through the logic, while
 * the remaining options travel directly between conditions and widgets. An installed callback
 * opens the dialog modally and returns whether it was accepted.
 */
#include "doubleentry/gui/md_sub_ledger_open_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "ui/guarded.h"
#include "ui/ok_cancel_row.h"
#include "ui/ui_kit.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;

namespace {

// Turns a month text into a combo index: "07" gives 6, and a number outside 1 to 12 gives -1,
// which leaves the combo without a selection.
int MonthIndex(const std::string& month) {
  const int m = TextToInt(month, 0);
  return m >= 1 && m <= 12 ? m - 1 : -1;
}

}  // namespace

CMdSubLedgerOpenDlg::CMdSubLedgerOpenDlg(qvde::SubLedgerConditions& conditions, CQvDatabase& db, QWidget* parent)
    : CMdSubOpenDlg(logic_, db, true, "STRING DIGIT", parent), conditions_(conditions), logic_(db) {
  start_ = new QComboBox(this);
  end_ = new QComboBox(this);
  for (int m = 1; m <= 12; ++m) {
    start_->addItem(QString::asprintf("%02d", m));
    end_->addItem(QString::asprintf("%02d", m));
  }
  auto* months = new QHBoxLayout;
  months->addWidget(new QLabel(QStringLiteral("起始月："), this));
  months->addWidget(start_);
  months->addWidget(new QLabel(QStringLiteral("终止月："), this));
  months->addWidget(end_);
  months->addStretch();
  Grid()->addLayout(months, 6, 0, 1, 4);

  unreviewed_ = new QCheckBox(QStringLiteral("&6.包含未核凭证"), this);
  subPages_ = new QCheckBox(QStringLiteral("子目账页"), this);
  multiColumn_ = new QCheckBox(QStringLiteral("多栏账"), this);
  hideEmpty_ = new QCheckBox(QStringLiteral("隐藏空栏"), this);
  repeatText_ = new QCheckBox(QStringLiteral("栏多需分页时续页需要日期摘要栏"), this);
  QComboBox* columns = ColumnsCombo();
  firstColumns_ = new QSpinBox(this);
  firstColumns_->setRange(3, 50);
  auto* options = new QGridLayout;
  options->addWidget(unreviewed_, 0, 0);
  options->addWidget(subPages_, 0, 1);
  options->addWidget(multiColumn_, 1, 0);
  options->addWidget(hideEmpty_, 1, 1);
  options->addWidget(new QLabel(QStringLiteral("栏按："), this), 2, 0);
  options->addWidget(columns, 2, 1);
  options->addWidget(new QLabel(QStringLiteral("首页金额栏数："), this), 3, 0);
  options->addWidget(firstColumns_, 3, 1);
  options->addWidget(repeatText_, 4, 0, 1, 2);

  // activated is raised by the user's choice and not by setCurrentIndex, so filling the combo does
  // not change the chosen dimension through this handler.
  connect(columns, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (!Refreshing()) logic_.ChooseColumn(index);
  });
  connect(multiColumn_, &QCheckBox::toggled, this, [this](bool on) {
    // The column choice needs both the multi-column option and an account with at least one
    // dimension; the other three controls depend on the option alone.
    ColumnCombo()->setEnabled(on && logic_.UsesAnyDimension());
    hideEmpty_->setEnabled(on);
    firstColumns_->setEnabled(on);
    repeatText_->setEnabled(on);
  });
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setText(QStringLiteral("&O.打开"));
  buttons.ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(Grid());
  layout->addLayout(options);
  layout->addLayout(buttons.layout);
}

void CMdSubLedgerOpenDlg::OnInitDialog() {
  CMdSubOpenDlg::OnInitDialog();
  logic_.accountCode = conditions_.account;
  logic_.multiColumn = conditions_.multiColumn;
  logic_.chosenDimension = conditions_.columnDimension;
  logic_.startMonth = MonthIndex(conditions_.startMonth);
  logic_.endMonth = MonthIndex(conditions_.endMonth);
  AccountEdit()->setText(Q(conditions_.account));
  qvui::Guarded([this] {
    // The logic is refreshed directly, because the dialog's own RefreshAccount would first read
    // the month combos and the multi-column box, which still hold their defaults, over the values
    // just set.
    logic_.RefreshAccount();
    for (std::size_t d = 0; d < 5; ++d) {
      const std::string& code = conditions_.codes[d];
      // Codes are restored after the account, since the account decides which dimensions accept
      // one. The leading mark is dropped: "312" shows as "12", and a mark alone leaves the field
      // as it was.
      if (logic_.CodeEnabled(static_cast<int>(d)) && code.size() > 1) logic_.codeTexts[d] = code.substr(1);
    }
    ShowDimensions();
  });
  start_->setCurrentIndex(logic_.startMonth);
  end_->setCurrentIndex(logic_.endMonth);
  unreviewed_->setChecked(conditions_.includeUnreviewed);
  subPages_->setChecked(conditions_.subPages);
  hideEmpty_->setChecked(conditions_.hideEmptyColumns);
  repeatText_->setChecked(conditions_.repeatTextColumns);
  firstColumns_->setValue(conditions_.firstPageColumns);
  // toggled is raised only on a change and a new box starts unchecked, so setting false alone
  // would leave the dependent controls enabled.
  multiColumn_->setChecked(!conditions_.multiColumn);  // fire the enabling once
  multiColumn_->setChecked(conditions_.multiColumn);
}

void CMdSubLedgerOpenDlg::ShowColumnChoice() {
  QComboBox* columns = ColumnCombo();
  // Without a valid choice the first entry is taken, so a filled combo does not start out blank.
  if (logic_.ColumnIndex() < 0 && columns->count() > 0) logic_.ChooseColumn(0);
  columns->setCurrentIndex(logic_.ColumnIndex());
  columns->setEnabled(multiColumn_ != nullptr && multiColumn_->isChecked() && logic_.UsesAnyDimension());
}

bool CMdSubLedgerOpenDlg::DataExchange(bool toMembers) {
  // Nothing is shown in this direction; the widgets are filled by OnInitDialog and ShowDimensions.
  if (!toMembers) return true;
  TakeCodes();
  logic_.multiColumn = multiColumn_->isChecked();
  logic_.startMonth = start_->currentIndex();
  logic_.endMonth = end_->currentIndex();
  return true;
}

QWidget* CMdSubLedgerOpenDlg::FieldControl(qvde::OpenField field) const {
  switch (field) {
    case qvde::OpenField::StartMonth: return start_;
    case qvde::OpenField::EndMonth: return end_;
    // The account, code and column fields belong to the base dialog, which also answers null for a
    // field it does not have.
    default: return CMdSubOpenDlg::FieldControl(field);
  }
}

bool CMdSubLedgerOpenDlg::SaveData() {
  DataExchange(true);
  // The conditions are written only after the logic accepts, so a refused or cancelled dialog
  // leaves the caller's values as they were.
  if (!logic_.Save()) {
    FocusRefusedField();
    return false;
  }
  conditions_.account = logic_.Account().KNO();
  conditions_.codes = logic_.Items();
  conditions_.startMonth = logic_.StartMonthText();
  conditions_.endMonth = logic_.EndMonthText();
  conditions_.includeUnreviewed = unreviewed_->isChecked();
  conditions_.subPages = subPages_->isChecked();
  conditions_.multiColumn = multiColumn_->isChecked();
  // The stored dimension is never negative: a choice of -1 becomes 0, the first dimension.
  conditions_.columnDimension = logic_.chosenDimension < 0 ? 0 : logic_.chosenDimension;
  conditions_.hideEmptyColumns = hideEmpty_->isChecked();
  conditions_.repeatTextColumns = repeatText_->isChecked();
  conditions_.firstPageColumns = firstColumns_->value();
  return true;
}

void qvde::gui::InstallSubLedgerWindows() {
  qvde::InstallSubLedgerConditionsDialog([](CQvDatabase& db, qvde::SubLedgerConditions& conditions) {
    CMdSubLedgerOpenDlg dlg(conditions, db, QApplication::activeWindow());
    return dlg.exec() == QDialog::Accepted;
  });
}
